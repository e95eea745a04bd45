// GamePlayUI: the in-level HUD. Here the target icons (one per hidden baby, marked when found),
// the start countdown's objects, the level timer and the three boosters (boosters.cpp).
#pragma once
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/templates.h"
#include "screens/ui_controller.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
class DestroyableObjectScript;

// One target icon.
class TargetUI : public engine::Behaviour {
  HS_COMPONENT(TargetUI, engine::Behaviour)

 public:
  engine::Ref<engine::Image> TargetImage;      // shows the baby's icon
  engine::Ref<engine::GameObject> CompleteUI;  // the found mark

  TargetUI() { SetUpdateMask(engine::kWantsNone); }
};

// One booster's controls, set by the scene.
struct BoosterButton {
  engine::Ref<engine::Button> Button;
  engine::Ref<engine::GameObject> adsImage;  // shown while the booster costs a video
  engine::Ref<engine::GameObject> HandTut;   // the tutorial hand pointing at it
  int Time = 0;                              // seconds the booster lasts [>= 0]
  engine::Ref<engine::Text> timeCountDownText;  // not used
};

class GamePlayUI : public UIController {
  HS_COMPONENT(GamePlayUI, UIController)

 public:
  engine::Ref<engine::GameObject> TargetHolder;   // the icons, shown when play starts
  engine::Ref<engine::GameObject> TargetPreview;  // preview copies of the icons
  engine::TemplateRef InforImagerPerfabs;         // one icon, with a TargetUI
  std::vector<engine::Ref<TargetUI>> MainTargetObject;  // in GenUI order: index = the baby's id
  engine::Ref<engine::GameObject> CoutDownPanel;
  engine::Ref<engine::Text> StartIn3s;   // "STARTING IN 3"
  engine::Ref<engine::Text> TargetText;  // the goal
  engine::Ref<engine::GameObject> tutorialMove;
  engine::Ref<engine::GameObject> BoostGroup;
  engine::Ref<engine::GameObject> TimeLeft;
  engine::Ref<engine::Text> TimeLeftText;
  engine::Ref<engine::Image> TimeLeftImage;  // the clock's fill
  engine::Ref<engine::Transform> kim;        // the clock's hand
  engine::Ref<engine::Animator> watchShakeAnimator;  // the clock; its trigger "Shake" marks the last seconds
  float timer1 = 0.0f;  // seconds left of the running level timer
  // Entries 0, 1, 2: carton box, freeze, light bolt.
  std::vector<BoosterButton> boosterButtons;
  engine::Ref<engine::Text> CountDownBooster1;  // the carton box's seconds left
  engine::Ref<engine::Text> CountDownBooster2;  // the freeze's seconds left
  engine::Ref<engine::Image> Watch;             // not used

  void Awake() override;

  // The two icons of one hidden baby.
  void GenUI(DestroyableObjectScript* destroy);
  // Takes away every icon GenUI made: the level they stood for was taken down.
  void RemoveTargetUI();
  // Marks icon `index` found (a pop in real time), then checks for targets left.
  void FoundATarget(int index);
  engine::Routine waitToCheck();
  // The level timer of `Time` seconds; below zero it wins a bonus level and loses any other.
  engine::Routine StarCountDown(int Time);
  // Starts StarCountDown on `owner` and remembers it, so that a win can stop it.
  void StartLevelTimer(engine::Behaviour* owner, int Time);
  void StopLevelTimer();
  // A level timer stopped with time left (a catch) runs on from its seconds left on `owner`.
  void ResumeLevelTimer(engine::Behaviour* owner);
  // 30 s more, as a routine of the HUD object.
  void MoreTime();

  // Boosters: free at first use, then by rewarded video; each once per attempt.
  void OnClickBooster1();
  void OnClickBooster2();
  void OnClickBooster3();
  // At the end of the countdown: the buttons from the second level on, the ad icons by first use.
  void activeBooster();
  void BoosterIsInteractable(bool _isOn);
  engine::Routine ShowBoosterCountDown(int timeCountDown);
  engine::Routine ShowBooster2CountDown(int timeCountDown);

 private:
  // The level timer from `from` seconds left of a limit of `Time`.
  engine::Routine RunLevelTimer(int Time, float from);
  void StartTimer(engine::Behaviour* owner, int Time, float from);
  engine::RoutineHandle levelTimer;
  int timerLimit = 0;         // the limit of the timer last started
  bool timerStopped = false;  // stopped by a catch with time left
};
