// The player character's start-up, revive and stop.
#include "gameplay/character.h"

#include "engine/anim/animator.h"
#include "engine/physics/colliders.h"
#include "gameplay/game_controller1.h"

using namespace engine;

void Character::Start() {
  gameController = GameController1::Ins;
  rb = GetComponent<Rigidbody>();
  col = GetComponent<Collider>();
}

void Character::Revive() {
  frozen = false;
  isDead = false;
  if (animator) animator->SetBool("isRunning", false);
  if (col) col->SetEnabled(true);
  if (GameController1::Ins) GameController1::Ins->transform()->SetParent(nullptr, true);
  if (hitSight) hitSight->SetActive(true);
  if (GameController1::Ins && GameController1::Ins->Weapon) GameController1::Ins->Weapon->SetActive(true);
}

void Character::EndGame() {
  currentVelocity = Vector3::zero();
  if (rb) rb->SetVelocity(Vector3::zero());
}
