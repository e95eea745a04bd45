// UIController, the base of the screen panels, and the panels that add nothing to it here.
#pragma once
#include "engine/core/component.h"
#include "engine/core/gameobject.h"

class UIController : public engine::Behaviour {
  HS_COMPONENT(UIController, engine::Behaviour)

 public:
  UIController() { SetUpdateMask(engine::kWantsNone); }
  // Shows or hides the panel's own object.
  void _SetActive(bool _isOn) { gameObject()->SetActive(_isOn); }
};

// The upgrades panel, shown from the second level on.
class StatsPlayer : public UIController {
  HS_COMPONENT(StatsPlayer, UIController)
};
