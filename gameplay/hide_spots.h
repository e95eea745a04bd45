// Hide spots: `itemHideAble` marks a hideable object (tagged "HideAble"), `HIdeController` is the
// zone that shows the gameplay screen's hide button beside such an object, and `HideButton` keeps
// that button over it on screen. The button does nothing when pressed.
#pragma once
#include "engine/core/component.h"
#include "engine/core/gameobject.h"

class itemHideAble : public engine::Behaviour {
  HS_COMPONENT(itemHideAble, engine::Behaviour)

 public:
  itemHideAble() { SetUpdateMask(engine::kWantsNone); }
  void ShowIcon();
  void HideIcon();
};

class HIdeController : public engine::Behaviour {
  HS_COMPONENT(HIdeController, engine::Behaviour)

 public:
  float hideRange = 1.5f;  // radius of the zone as the editor draws it, metres

  HIdeController() { SetUpdateMask(engine::kWantsNone); }
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
};

class HideButton : public engine::Behaviour {
  HS_COMPONENT(HideButton, engine::Behaviour)

 public:
  engine::Ref<itemHideAble> ItemHideAble;  // the object the button currently belongs to

  HideButton() { SetUpdateMask(engine::kWantsUpdate); }
  void Update() override;
};
