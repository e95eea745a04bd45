// AnimationEvent: on the player's animated model, it receives the attack clips' events and passes
// them to the character. CharacterHitSight: the player's hit-sight zone (no behaviour of its own
// beyond a delayed attack that nothing starts).
#pragma once
#include "engine/core/component.h"

class Character;

class AnimationEvent : public engine::Behaviour {
  HS_COMPONENT(AnimationEvent, engine::Behaviour)

 public:
  engine::Ref<Character> character;

  // Out of line: its methods are reached only by name, and this keeps them linked in.
  AnimationEvent();
  void activeWeapon();
  void DisableWeapon();
  void EnnableHitBox();
  void DisableHitbox();
};

class CharacterHitSight : public engine::Behaviour {
  HS_COMPONENT(CharacterHitSight, engine::Behaviour)

 public:
  engine::Ref<Character> character;

  CharacterHitSight();
  // After 0.2 s of game time the character attacks.
  engine::Routine Attack();
};
