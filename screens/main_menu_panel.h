// MainMenuPanel: the menu before play; here the rate prompt, the buttons shown from level 2 on and
// the reachability probe that runs whenever the menu is enabled.
#pragma once
#include "screens/ui_controller.h"

class MainMenuPanel : public UIController {
  HS_COMPONENT(MainMenuPanel, UIController)

 public:
  engine::Ref<engine::GameObject> RateUsPanel;  // the rate prompt
  engine::Ref<engine::GameObject> spinButton;
  engine::Ref<engine::GameObject> skinButton;
  engine::Ref<engine::GameObject> popupNoInternet;  // the "no internet" popup; its retry is TryAgain
  bool temp = false;  // set when the menu is disabled; nothing reads it

  // Shows the spin and skin buttons.
  void EnableUILevelThanZezo();

  void OnEnable() override;
  void OnDisable() override;
  // The probe of MainMenuOnEnable, shown with this menu's popup.
  engine::Routine CheckinternetConnecttion();
  // Bound to the popup's retry button: the whole attempt starts again.
  void TryAgain();
};
