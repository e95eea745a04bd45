// The clip events of the player's attack, by name, and the hit sight's delayed attack.
#include "gameplay/animation_event.h"

#include "gameplay/character.h"

using namespace engine;

// Exposes the attack methods by name and forwards each call to the character, doing nothing when
// there is none. The weapon and hit box calls act at once, while the hit sight's attack is a
// coroutine that waits first.
HS_METHODS(AnimationEvent) {
  // Lookups use these strings as spelled, so renaming a method must leave its string alone.
  engine::MethodRegistry::Add<AnimationEvent>("activeWeapon", &AnimationEvent::activeWeapon);
  engine::MethodRegistry::Add<AnimationEvent>("DisableWeapon", &AnimationEvent::DisableWeapon);
  engine::MethodRegistry::Add<AnimationEvent>("EnnableHitBox", &AnimationEvent::EnnableHitBox);
  engine::MethodRegistry::Add<AnimationEvent>("DisableHitbox", &AnimationEvent::DisableHitbox);
}
HS_METHODS(CharacterHitSight) {
  engine::MethodRegistry::AddRoutine<CharacterHitSight>("Attack", &CharacterHitSight::Attack);
}

AnimationEvent::AnimationEvent() { SetUpdateMask(kWantsNone); }
CharacterHitSight::CharacterHitSight() { SetUpdateMask(kWantsNone); }

void AnimationEvent::activeWeapon() {
  if (character) character->AciveWeapon();
}
void AnimationEvent::DisableWeapon() {
  if (character) character->DisableWeapon();
}
void AnimationEvent::EnnableHitBox() {
  if (character) character->ActiveHitBoxAttack();
}
void AnimationEvent::DisableHitbox() {
  if (character) character->DisableHitBoxAttack();
}

Routine CharacterHitSight::Attack() {
  co_await WaitForSeconds(0.2f);
  // Tested after the wait, since the character may have gone in the meantime.
  if (character) character->DoAttack();
}
