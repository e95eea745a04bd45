// Receivers of the cut scenes' timeline signals: `TimeLineEvent` (the intro that turns the lined-up
// babies into hiding props), `Booster3CutScene` (the light bolt that reveals one hidden baby),
// `Cloud` (the intro's cloud) and `MoveByTween` (an unused second starter of the intro).
#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/gameobject.h"

class DestroyableObjectScript;

class TimeLineEvent : public engine::Behaviour {
  HS_COMPONENT(TimeLineEvent, engine::Behaviour)

 public:
  engine::Ref<engine::Animator> CloudAnimator;
  engine::Ref<engine::GameObject> uIDissolvePanel;  // not used

  // Out of line (here and below): the signals reach these classes only by name, and this keeps
  // their registrations linked in.
  TimeLineEvent();

  void BeginSetUp();
  void CloseEyes();
  void ChangeToHideObject();
  void EndSetUp();
  void OpenEyes();

  bool doneTimeLine() const { return DoneTimeLine; }

 private:
  bool DoneTimeLine = false;  // the props stand at their spots: the next OpenEyes starts the level
  engine::Ref<DestroyableObjectScript> crr;
};

class Booster3CutScene : public engine::Behaviour {
  HS_COMPONENT(Booster3CutScene, engine::Behaviour)

 public:
  Booster3CutScene();

  void SetUp();
  void ShowBaby();
  void EndCutScene();

  // The prop the light bolt strikes: the last of the target list that is not broken yet (a broken
  // one waits in the list while its icon flies), or null.
  static DestroyableObjectScript* Target();
  // MasterLevel::AutopCompleteOnceTarget: aims the booster camera at the target, switches to it
  // and shows the cut scene. Without a target nothing happens.
  static void Begin();
};

class Cloud : public engine::Behaviour {
  HS_COMPONENT(Cloud, engine::Behaviour)

 public:
  Cloud();
  void DisableClound();
};

class MoveByTween : public engine::Behaviour {
  HS_COMPONENT(MoveByTween, engine::Behaviour)

 public:
  int y = 0;  // a local height
  int x = 0;  // not used
  engine::Ref<engine::GameObject> choseRole;  // not used

  MoveByTween();
  void Start() override;
};
