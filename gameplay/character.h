// Character: the player character. It runs by the on-screen stick while a finger is down and
// swings its weapon when the finger is lifted (locked in place for 1 / attackSpeed s); parents
// catch it, the game-over screen revives it with a short shield, and a won level holds it in its
// win pose. Its attack clip switches the weapon's hit box through AnimationEvent.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "gameplay/game_types.h"

namespace engine {
class Animator;
class AudioClip;
class Rigidbody;
class Collider;
class BoxCollider;
class Material;
}  // namespace engine
namespace sdk {
class InteractionObject;
}  // namespace sdk
class GameController1;
class ParentController;

class Character : public engine::Behaviour {
  HS_COMPONENT(Character, engine::Behaviour)

 public:
  TypeItem itemType = TypeItem::hummer;      // indexes GameController1::HitFx for the release sound
  engine::Ref<engine::Rigidbody> rb;         // the player's own body, taken on the first frame
  engine::Ref<engine::Animator> animator;
  bool isAttacking = false;
  engine::Ref<engine::Collider> col;         // the player's own collider, taken on the first frame
  float moveSpeed = 8.0f;                    // units per second
  float startMoveSpeed = 0.0f;
  float attackSpeed = 2.0f;                  // attacks per second
  float startAttackSpeed = 0.0f;
  engine::Vector3 startSize;
  float moveSpeedScaleValue = 1.0f, attackSpeedScaleValue = 1.0f, sizeScaleValue = 1.0f;
  engine::Ref<engine::GameObject> hitCollison;  // the weapon's hit box
  engine::Ref<engine::GameObject> hitSight;
  bool invisible = false;
  engine::Ref<engine::Transform> hand;          // where the weapon model hangs
  engine::Vector3 movement;                     // the last travel vector
  bool isDead = false;                          // nothing sets it
  bool immortal = false;
  bool frozen = false;                          // attack lock and win pose
  engine::Ref<engine::GameObject> footStepFX;
  engine::Ref<engine::GameObject> footStepSound;
  std::vector<engine::Ref<engine::Transform>> hitPos;
  engine::Ref<engine::GameObject> shield;
  engine::Ref<engine::GameObject> bloodFx;
  std::shared_ptr<engine::AudioClip> hitSound;
  engine::Ref<engine::Transform> cameraFollowThis;
  std::shared_ptr<engine::Material> startMaterial, transparentMaterial;
  engine::Ref<engine::BoxCollider> box;         // made solid when play starts
  engine::Ref<engine::GameObject> magnetInfluence;
  float joystickHorizontalValue = 0.0f, joystickVerticalValue = 0.0f;
  engine::Vector3 currentVelocity;              // unit direction of travel, or zero
  float characterVelocity = 2.0f, rotationSpeed = 2.0f;
  float turnSpeed = 400.0f;                     // degrees per second at most
  bool _isBox = false;                          // hidden in the carton box: parents do not catch
  engine::Ref<GameController1> gameController;
  engine::Ref<engine::Transform> Pivot;
  engine::Ref<sdk::InteractionObject> pickupObject;
  engine::Ref<engine::BoxCollider> playerBox;   // what the parents' catch triggers meet
  engine::Ref<engine::GameObject> WeaponAttackFx;
  std::vector<engine::Ref<engine::GameObject>> Hats;     // in catalogue order (skin kind 1)
  std::vector<engine::Ref<engine::GameObject>> Diapers;  // in catalogue order (skin kind 0)

  Character() { SetUpdateMask(engine::kWantsUpdate); }
  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool focused) override;

  void MovePlayer();
  void Catch(ParentController* parentIsHoldingBaby);
  // Undoes the caught state (the parent's dropBaby then puts the player down).
  void Revive();
  // The revive protection: 3 s of shield.
  void Revice();
  // Stops the character where it is (a hard level's timer ran out).
  void EndGame();
  // Clip-event targets (through AnimationEvent).
  void ActiveHitBoxAttack();
  void DisableHitBoxAttack();
  void AciveWeapon() { isAttacking = true; }
  void DisableWeapon() { isAttacking = false; }
  // Bound in the editor; nothing in the game calls them.
  void StartInvisibleItem(int timeRemain);
  void CatchedByParent();
  void PlayAnimation(const std::string& currentAnimation);
  void DoAttack();
  void CheckTypeOfWeapon(int) {}
  void Blur() {}
  void NotBlur() {}

  engine::Routine CreateShield(int timeImmortal);
  engine::Routine InvisibleItem(int timeRemain);
  engine::Routine WaitForAnimationFinish();
  engine::Routine DisableHitBox();

  // One frame's turn toward `target`, by at most `maxDegrees`.
  static engine::Quaternion TurnToward(engine::Quaternion current, engine::Quaternion target, float maxDegrees);

 private:
  engine::RoutineHandle attackRoutine;
};
