// UIController, the base of the screen panels, and the panels that add nothing to it here.
#pragma once
#include "engine/core/component.h"
#include "engine/core/gameobject.h"

#include <string>

class UIController : public engine::Behaviour {
  HS_COMPONENT(UIController, engine::Behaviour)

 public:
  UIController() { SetUpdateMask(engine::kWantsNone); }
  // Shows or hides the panel's own object.
  void _SetActive(bool _isOn) { gameObject()->SetActive(_isOn); }
};

// Panels that add nothing to the base.
class SkinShopController : public UIController {
  HS_COMPONENT(SkinShopController, UIController)
};
class MainLobbyUI : public UIController {
  HS_COMPONENT(MainLobbyUI, UIController)
};

// The upgrades panel, shown from the second level on: one effect object per stat.
class StatsPlayer : public UIController {
  HS_COMPONENT(StatsPlayer, UIController)

 public:
  engine::Ref<engine::GameObject> eff[3];  // "MoveSpeed", "Size", "AttackSpeed"
  // Shows the effect of that stat; another name does nothing (upgarde_status_of_player.cpp).
  void EffUpdate(const std::string& statName);
};
