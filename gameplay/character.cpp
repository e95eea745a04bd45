// The player character: runs by the stick while a finger is down, swings when it is lifted (the
// swing locks it in place for 1 / attackSpeed s), is caught, revived with a short shield, and holds
// its win pose after a won level. The clip events of the attack switch the weapon's hit box.
#include "gameplay/character.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/ui/floating_joystick.h"
#include "gameplay/audio/sfx_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/parents/parent_controller.h"
#include "gameplay/ui_port.h"

using namespace engine;

// Each frame Update reads the stage from GameController1 and, during InGame, turns pointer input
// into either MovePlayer or the WaitForAnimationFinish routine. Both drive the same rigid body:
// the routine makes it kinematic for the swing and releases it after the wait. Catch moves the
// stage to EndGame, which shuts off the input branch, and Revive restores part of what Catch
// changed. Animator, body and sound source are checked before use, so a character without one
// skips that effect.
HS_METHODS(Character) {
  engine::MethodRegistry::Add<Character>("StartInvisibleItem", &Character::StartInvisibleItem);
  engine::MethodRegistry::Add<Character>("CatchedByParent", &Character::CatchedByParent);
  engine::MethodRegistry::Add<Character>("PlayAnimation", &Character::PlayAnimation);
  engine::MethodRegistry::Add<Character>("DoAttack", &Character::DoAttack);
  engine::MethodRegistry::Add<Character>("CheckTypeOfWeapon", &Character::CheckTypeOfWeapon);
  engine::MethodRegistry::Add<Character>("Blur", &Character::Blur);
  engine::MethodRegistry::Add<Character>("NotBlur", &Character::NotBlur);
  engine::MethodRegistry::Add<Character>("Revive", &Character::Revive);
  engine::MethodRegistry::Add<Character>("Revice", &Character::Revice);
  engine::MethodRegistry::Add<Character>("EndGame", &Character::EndGame);
  engine::MethodRegistry::AddRoutine<Character>("DisableHitBox", &Character::DisableHitBox);
}

namespace {
void SetActive(const Ref<GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}
// Null when there is no effect player or it has no source yet, so callers test the result.
AudioSource* EffectSource() {
  SfxScript* sfx = SfxScript::SFXins;
  return sfx ? sfx->SFXAudio.get() : nullptr;
}
}  // namespace

Quaternion Character::TurnToward(Quaternion current, Quaternion target, float maxDegrees) {
  return Quaternion::RotateTowards(current, target, maxDegrees);
}

void Character::Start() {
  gameController = GameController1::Ins;
  // Copies of the scale and speeds as they stand at Start; Catch later overwrites the scale.
  startSize = transform()->localScale();
  startMoveSpeed = moveSpeed;
  startAttackSpeed = attackSpeed;
  rb = GetComponent<Rigidbody>();
  col = GetComponent<Collider>();
}

void Character::Update() {
  GameController1* gc = GameController1::Ins;
  if (!gc) return;
  if (gc->GameStage == GameStage::InGame) {
    if (Input::GetMouseButton(0)) {
      FloatingJoystick* stick = UIPort::Ins ? UIPort::Ins->floatingJoystick.get() : nullptr;
      joystickHorizontalValue = stick ? stick->Horizontal() : 0.0f;
      joystickVerticalValue = stick ? stick->Vertical() : 0.0f;
      Vector3 d{joystickHorizontalValue, 0.0f, joystickVerticalValue};
      float len = d.magnitude();
      // Only the direction is kept: a stick at (0.3, 0.4) has length 0.5 and gives (0.6, 0, 0.8),
      // so a half push runs at full speed. The threshold avoids dividing by a length near zero.
      currentVelocity = len > 1e-5f ? d / len : Vector3::zero();
      MovePlayer();
    } else if (Input::GetMouseButtonUp(0)) {
      AudioSource* sfx = EffectSource();
      // A negative value would wrap to a huge index and fail the size check below, so no sound
      // plays.
      size_t i = static_cast<size_t>(itemType);
      if (sfx && i < gc->HitFx.size()) sfx->PlayOneShot(gc->HitFx[i], 3.0f);
      SetActive(footStepSound, false);
      // A swing still waiting must not end the new one's lock. At attackSpeed 2 a swing lasts 0.5
      // s; with a second one begun at 0.3 s, the first would unfreeze the body at 0.5 s instead of
      // 0.8 s.
      if (attackRoutine) StopCoroutine(attackRoutine);
      attackRoutine = StartCoroutine(WaitForAnimationFinish());
    }
  }
  // Repeated every frame while the won stage lasts, so the pose and heading are set again if
  // something else changes them.
  if (gc->GameStage == GameStage::EndGame && gc->isGameWin) {
    currentVelocity = Vector3::zero();
    if (rb) rb->SetVelocity(Vector3::zero());
    frozen = true;
    transform()->SetRotation(Quaternion::Euler(0.0f, -180.0f, 0.0f));
    if (animator) {
      // Drops a trigger that is set but not yet consumed, so a late swing does not break into the
      // win pose.
      animator->ResetTrigger("Attack");
      animator->SetBool("isRunning", false);
      animator->SetBool("isWin", true);
    }
    SetActive(footStepSound, false);
  }
}

void Character::MovePlayer() {
  // A finger resting on a centred stick stops the character here, before a zero vector could reach
  // LookRotation.
  if (joystickHorizontalValue == 0.0f && joystickVerticalValue == 0.0f) {
    SetActive(footStepSound, false);
    SetActive(footStepFX, false);
    currentVelocity = Vector3::zero();
    if (rb) rb->SetVelocity(Vector3::zero());
    if (animator) animator->SetBool("isRunning", false);
    return;
  }
  // Replaces the whole velocity, vertical part included: direction (0.6, 0, 0.8) at moveSpeed 5
  // gives (3, 0, 4).
  if (rb) rb->SetVelocity(currentVelocity * moveSpeed);
  movement = {currentVelocity.x * moveSpeed, 0.0f, currentVelocity.z * moveSpeed};
  Quaternion target = Quaternion::LookRotation(movement, Vector3::up());
  // turnSpeed is in degrees per second: at 500, a 0.02 s frame turns at most 10 degrees.
  transform()->SetRotation(TurnToward(transform()->rotation(), target, turnSpeed * Time::deltaTime()));
  if (animator) animator->SetBool("isRunning", true);
  AudioSource* sfx = EffectSource();
  // A missing effect source counts as not muted. The mute only withholds switching the footsteps
  // on.
  if (!(sfx && sfx->mute)) SetActive(footStepSound, true);
  SetActive(footStepFX, true);
}

Routine Character::WaitForAnimationFinish() {
  if (animator) {
    animator->SetTrigger("Attack");
    animator->SetBool("isRunning", false);
  }
  currentVelocity = Vector3::zero();
  if (rb) rb->SetVelocity(Vector3::zero());
  if (animator) animator->SetFloat("AtkSpeed", attackSpeed);
  frozen = true;
  if (rb) rb->SetIsKinematic(true);
  // attackSpeed must be above 0, as it divides here. The animator got the same number as
  // "AtkSpeed", so swing and lock follow one value.
  co_await WaitForSeconds(1.0f / attackSpeed);
  frozen = false;
  if (rb) rb->SetIsKinematic(false);
}

void Character::Catch(ParentController* parentIsHoldingBaby) {
  GameController1* gc = GameController1::Ins;
  transform()->SetLocalScale({13.0f, 13.0f, 13.0f});
  currentVelocity = Vector3::zero();
  if (rb) rb->SetVelocity(Vector3::zero());
  if (gc) {
    // Set before GameOver, as are Catched and the parent below, so that call already sees the
    // final state.
    gc->GameStage = GameStage::EndGame;
    gc->ChangeCameraFollow(false);
    if (gc->cameraPlayGame) gc->cameraPlayGame->gameObject()->SetActive(false);
  }
  SetActive(hitSight, false);
  if (gc) {
    SetActive(gc->Weapon, false);
    gc->Catched = true;
    gc->currentParentHoldBaby = parentIsHoldingBaby;
    gc->GameOver();
  }
  if (animator) {
    animator->SetBool("isRunning", false);
    animator->ResetTrigger("Attack");
    animator->SetTrigger("isLose");
  }
}

// Leaves GameStage alone, so after Catch the input stays ignored until the stage is InGame again.
void Character::Revive() {
  frozen = false;
  isDead = false;
  if (animator) animator->SetBool("isRunning", false);
  if (col) col->SetEnabled(true);
  if (GameController1* gc = GameController1::Ins) {
    gc->transform()->SetParent(nullptr, true);
    SetActive(hitSight, true);
    SetActive(gc->Weapon, true);
  }
}

void Character::Revice() { StartCoroutine(CreateShield(3)); }

// Switches playerBox, not the `col` that Revive enables, for timeImmortal seconds.
Routine Character::CreateShield(int timeImmortal) {
  SetActive(shield, true);
  if (playerBox) playerBox->SetEnabled(false);
  co_await WaitForSeconds(static_cast<float>(timeImmortal));
  SetActive(shield, false);
  if (playerBox) playerBox->SetEnabled(true);
}

void Character::EndGame() {
  currentVelocity = Vector3::zero();
  if (rb) rb->SetVelocity(Vector3::zero());
}

void Character::StartInvisibleItem(int timeRemain) { StartCoroutine(InvisibleItem(timeRemain)); }

Routine Character::InvisibleItem(int timeRemain) {
  immortal = true;
  co_await WaitForSeconds(static_cast<float>(timeRemain));
  immortal = false;
}

// A shorter path than Catch: it records no parent and leaves stage, scale and animator as they
// are.
void Character::CatchedByParent() {
  if (GameController1* gc = GameController1::Ins) {
    gc->Catched = true;
    gc->GameOver();
  }
}

// Sets a boolean animator parameter, not a clip, and it stays true until something clears it.
void Character::PlayAnimation(const std::string& currentAnimation) {
  if (animator) animator->SetBool(currentAnimation, true);
}

void Character::DoAttack() {
  // A request during a swing's lock is dropped, not queued.
  if (frozen || isDead) return;
  isAttacking = true;
  if (AudioSource* sfx = EffectSource(); sfx && hitSound) sfx->PlayOneShot(hitSound, 0.2f);
  StartCoroutine(WaitForAnimationFinish());
}

Routine Character::DisableHitBox() {
  co_await WaitForSeconds(0.1f);
  SetActive(hitCollison, false);
}

void Character::ActiveHitBoxAttack() { SetActive(hitCollison, true); }

// Also turns off the weapon effect, which ActiveHitBoxAttack does not turn on.
void Character::DisableHitBoxAttack() {
  SetActive(WeaponAttackFx, false);
  SetActive(hitCollison, false);
}

// The argument is ignored: gaining and losing focus both set the time scale to 1, even from 0.
void Character::OnApplicationFocus(bool) { Time::SetTimeScale(1.0f); }
