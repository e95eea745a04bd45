// weaponPosition: where a weapon model sits in the player's hand.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

class weaponPosition : public engine::Behaviour {
  HS_COMPONENT(weaponPosition, engine::Behaviour)

 public:
  engine::Vector3 weaponPositionLocation;  // the model's local position under the hand

  weaponPosition() { SetUpdateMask(engine::kWantsNone); }
};
