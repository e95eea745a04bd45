// Character: the player character. Here the parts the attempt, the equipment and the stat boosts
// use: the hand, the hat and diaper models, the stats, the hit sight and the camera target.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "gameplay/game_types.h"

namespace engine {
class Animator;
class Rigidbody;
class Collider;
class BoxCollider;
}  // namespace engine
class GameController1;

class Character : public engine::Behaviour {
  HS_COMPONENT(Character, engine::Behaviour)

 public:
  TypeItem itemType = TypeItem::hummer;
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Collider> col;
  float moveSpeed = 8.0f;    // units per second
  float attackSpeed = 2.0f;  // attacks per second
  engine::Ref<engine::GameObject> hitCollison;  // the weapon's hit box
  engine::Ref<engine::GameObject> hitSight;
  engine::Ref<engine::Transform> hand;          // where the weapon model hangs
  bool isDead = false;
  bool frozen = false;
  engine::Vector3 currentVelocity;
  engine::Ref<engine::Transform> cameraFollowThis;
  engine::Ref<engine::BoxCollider> box;
  bool _isBox = false;
  engine::Ref<GameController1> gameController;
  engine::Ref<engine::BoxCollider> playerBox;
  std::vector<engine::Ref<engine::GameObject>> Hats;     // in catalogue order (skin kind 1)
  std::vector<engine::Ref<engine::GameObject>> Diapers;  // in catalogue order (skin kind 0)

  Character() { SetUpdateMask(engine::kWantsNone); }
  void Start() override;

  // Undoes the caught state (the parent's dropBaby then puts the player down).
  void Revive();
  // Stops the character where it is (a hard level's timer ran out).
  void EndGame();
};
