// The boss: five marks, a fixed attack schedule and the zone's attacks, hits of three of the
// weapon hit boxes (and the slime monster) that each grow the hitter, death at the fifth.
#include "gameplay/boss/level_boss.h"
#include "engine/core/app_log.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_system.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/offscreen_indicator.h"
#include "gameplay/audio/sfx_script.h"

using namespace engine;

HS_METHODS(LevelBoss) {
  MethodRegistry::Add<LevelBoss>("DoAttack", &LevelBoss::DoAttack);
  MethodRegistry::Add<LevelBoss>("DieByPlayer", &LevelBoss::DieByPlayer);
  MethodRegistry::Add<LevelBoss>("ActiveHitBoxAttack", &LevelBoss::ActiveHitBoxAttack);
  MethodRegistry::Add<LevelBoss>("DisableHitBoxAttack", &LevelBoss::DisableHitBoxAttack);
  MethodRegistry::Add<LevelBoss>("stopallC", &LevelBoss::stopallC);
  MethodRegistry::Add<LevelBoss>("GhostStateTimeOff", &LevelBoss::GhostStateTimeOff);
  MethodRegistry::AddRoutine<LevelBoss>("stopMove", &LevelBoss::stopMove);
  MethodRegistry::AddRoutine<LevelBoss>("ImSoMadDisableHitBox", &LevelBoss::ImSoMadDisableHitBox);
}

namespace {
void SetOn(const Ref<GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}
void SetKinematic(const Ref<Rigidbody>& rb, bool k) {
  if (rb) rb->SetIsKinematic(k);
}
void PlaySfx(const std::shared_ptr<AudioClip>& clip) {
  SfxScript* sfx = SfxScript::SFXins.get();
  if (sfx && sfx->SFXAudio && clip) sfx->SFXAudio->PlayOneShot(clip, 0.2f);
}
}  // namespace

void LevelBoss::Start() {
  totalBlood = kMarks;
  isThisObjectDie = false;
  lockedmove = false;
  boxcollider = GetComponent<BoxCollider>();
  rb = GetComponent<Rigidbody>();
  anim = GetComponent<Animator>();
  SetOn(HitboxDame, false);
  SetOn(HitboxSight, false);
  // For the boss's whole life: nothing cancels it, and it pauses with game time.
  InvokeRepeating("DoAttack", 30.0f, 10.0f);
}

void LevelBoss::Update() {
  if (isThisObjectDie && anim) anim->Play(DieAnimString);
}

void LevelBoss::DoAttack() {
  if (lockedmove) return;
  StartCoroutine(waitForAnimFinsih());
}

Routine LevelBoss::waitForAnimFinsih() {
  lockedmove = true;
  if (rb) rb->SetVelocity(Vector3::zero());
  SetKinematic(rb, true);
  if (anim) anim->SetFloat("Speed_f", 0.0f);
  if (count == 2) {
    if (anim) anim->SetTrigger("AttackS");
    PlaySfx(attackS);
    count = 0;
  } else {
    if (anim) anim->SetTrigger("Attack");
    PlaySfx(attackNomal);
    ++count;
  }
  co_await WaitForSeconds(0.7f);
  lockedmove = false;
  SetKinematic(rb, false);
}

void LevelBoss::OnTriggerEnter(Collider* other) {
  if (GhostState || !other) return;
  // Dead: a hit through another collider of the boss counts no more.
  if (totalBlood <= 0) return;
  // The boss's rigid body also hears the contacts of its attack box, which hangs under it: only a
  // hit on the body itself counts, or a swing into an attack would take two marks.
  if (!MetOnTheBody()) return;
  const std::string& tag = other->gameObject()->tag;
  const char* line = nullptr;
  if (tag == "PlayerHitBoxCaptain") line = "tessssaaaaaaaaaaaaaaaaaaaaaaa4";
  if (tag == "PlayerHitBoxGun") line = "tessssaaaaaaaaaaaaaaaaaaaaaaa5";
  if (tag == "MonsterSlimPlayer") line = "tessssaaaaaaaaaaaaaaaaaaaaaaa6";
  if (tag == "PlayerHitBoxTrapper") line = "tessssaaaaaaaaaaaaaaaaaaaaaaa6";
  if (!line) return;
  engine::AppLog::Log(line);
  DieByPlayer();
  // The hitter is the hit box's grandparent; a hit box hung higher up still counts its hit.
  Transform* parent = other->transform()->parent();
  Transform* hitter = parent ? parent->parent() : nullptr;
  if (hitter) hitter->SetLocalScale(hitter->localScale() + scaleChange * static_cast<float>(numberOfKill));
}

bool LevelBoss::MetOnTheBody() const {
  // Told outside a physics step (a direct call), the caller means the body.
  PhysicsSystem* physics = PhysicsSystem::Find();
  Collider* met = physics ? physics->ReceivingCollider() : nullptr;
  return !met || met->gameObject() == gameObject();
}

void LevelBoss::DieByPlayer() {
  if (totalBlood <= 0) return;  // the marks only run down to 0
  --totalBlood;
  size_t mark = static_cast<size_t>(totalBlood);
  if (mark < fullBlood.size()) SetOn(fullBlood[mark], false);
  if (totalBlood > 0) return;
  Die();
}

void LevelBoss::Die() {
  SetOn(HitboxDame, false);
  // An attack in progress ends here without releasing its lock.
  StopAllCoroutines();
  SetOn(HitboxSight, false);
  SetOn(HitboxDame, false);
  SetKinematic(rb, true);
  lockedmove = true;
  if (boxcollider) boxcollider->SetEnabled(false);
  if (auto* marker = GetComponent<OffScreenIndicator>()) marker->SetEnabled(false);
  isThisObjectDie = true;
  SetOn(Blood, true);
}

void LevelBoss::ActiveHitBoxAttack() { SetOn(HitboxDame, true); }
void LevelBoss::DisableHitBoxAttack() { SetOn(HitboxDame, false); }
void LevelBoss::stopallC() { StopAllCoroutines(); }
void LevelBoss::GhostStateTimeOff() { GhostState = false; }

Routine LevelBoss::stopMove() {
  if (anim) anim->SetTrigger("Idle");
  lockedmove = true;
  SetKinematic(rb, true);
  co_await WaitForSeconds(0.8f);
  lockedmove = false;
  SetKinematic(rb, false);
}

Routine LevelBoss::ImSoMadDisableHitBox() {
  co_await WaitForSeconds(0.1f);
  SetOn(HitboxDame, false);
  isThisObjectDie = true;
}

// ------------------------------------------------------------------ BossLevelSign

namespace {
bool CommandsTheBoss(Collider* other) {
  if (!other) return false;
  const std::string& tag = other->gameObject()->tag;
  return tag == "Enemy" || tag == "Character";
}
}  // namespace

void BossLevelSign::OnTriggerEnter(Collider* other) {
  if (!CommandsTheBoss(other)) return;
  isTarget = true;
  StartCoroutine(AttackSoon());
}

void BossLevelSign::OnTriggerExit(Collider* other) {
  if (!CommandsTheBoss(other)) return;
  isTarget = false;
  isAttacked = false;
}

Routine BossLevelSign::AttackSoon() {
  co_await WaitForSeconds(0.2f);
  if (isTarget && !isAttacked) {
    if (levelBoss) levelBoss->DoAttack();
    isAttacked = true;
  }
}

// ------------------------------------------------------------------ SpawnBossLevel, LevelBossCheckUI

void SpawnBossLevel::Start() {
  int index = PlayerPrefs::GetInt("bossIndex", 0);
  if (listLevelBoss.empty()) {
    engine::AppLog::Errorf("SpawnBossLevel '{}': no arena to show", gameObject()->name);
    return;
  }
  if (index < 0 || index >= static_cast<int>(listLevelBoss.size())) {
    engine::AppLog::Errorf("SpawnBossLevel: stored bossIndex {} is not an arena (there are {}); arena 0 shown", index,
                  listLevelBoss.size());
    index = 0;
  }
  SetOn(listLevelBoss[static_cast<size_t>(index)], true);
}

void LevelBossCheckUI::Start() {
  if (PlayerPrefs::GetInt("isFirstTimePlayBoss", 0) == 0) SetOn(button, true);
}
