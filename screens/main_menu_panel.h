// MainMenuPanel: the menu before play; here the rate prompt and the buttons shown from level 2 on.
#pragma once
#include "screens/ui_controller.h"

class MainMenuPanel : public UIController {
  HS_COMPONENT(MainMenuPanel, UIController)

 public:
  engine::Ref<engine::GameObject> RateUsPanel;  // the rate prompt
  engine::Ref<engine::GameObject> spinButton;
  engine::Ref<engine::GameObject> skinButton;

  // Shows the spin and skin buttons.
  void EnableUILevelThanZezo();
};
