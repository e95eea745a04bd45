// The internet reachability probe of the menus: MainMenuOnEnable runs it whenever its object is
// enabled and shows its "no internet" popup when the probe fails; the popup's retry reloads
// "GameScene".
#pragma once
#include "engine/core/component.h"
#include "engine/core/gameobject.h"

// GETs the configured address (GameConfig) within its time limit; a failure of any kind (no
// connection, an error status, no answer in time) activates `popupNoInternet`. Belongs to the
// behaviour that starts it: hiding that object first ends it without effect.
engine::Routine CheckinternetConnecttion(engine::Ref<engine::GameObject> popupNoInternet);

class MainMenuOnEnable : public engine::Behaviour {
  HS_COMPONENT(MainMenuOnEnable, engine::Behaviour)

 public:
  engine::Ref<engine::GameObject> popupNoInternet;  // editor-set
  bool temp = false;  // set when disabled; nothing reads it

  MainMenuOnEnable() { SetUpdateMask(engine::kWantsNone); }
  void OnEnable() override;
  void OnDisable() override;

  engine::Routine CheckinternetConnecttion();
  // Bound in the editor to the popup's retry button.
  void TryAgain();
  // Waits 0.02 s of game time; nothing starts it.
  engine::Routine size();
};
