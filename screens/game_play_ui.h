// GamePlayUI: the in-level HUD. Here the target icons (one per hidden baby, marked when found),
// the start countdown's objects and the level timer.
#pragma once
#include <vector>

#include "engine/core/templates.h"
#include "screens/ui_controller.h"

namespace engine {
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
  float timer1 = 0.0f;  // seconds left of the running level timer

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

 private:
  engine::RoutineHandle levelTimer;
};
