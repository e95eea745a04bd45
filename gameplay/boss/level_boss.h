// The boss level: the boss (LevelBoss) with its health marks and attack schedule, its trigger zone
// (BossLevelSign), the arena chooser (SpawnBossLevel) and the free-fight mark (LevelBossCheckUI).
// The boss-level template carries the first three; the boss offer's play button carries the mark.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/math.h"

namespace engine {
class Animator;
class AudioClip;
class BoxCollider;
class Collider;
class Rigidbody;
}  // namespace engine

class LevelBoss : public engine::Behaviour {
  HS_COMPONENT(LevelBoss, engine::Behaviour)

 public:
  static constexpr int kMarks = 5;  // health marks, and the least `fullBlood` may hold

  bool lockedmove = false;  // an attack runs, or the boss is dead: a requested attack is dropped
  engine::Ref<engine::GameObject> HitboxSight;
  engine::Ref<engine::GameObject> HitboxDame;  // the attack's hit box, switched by clip events
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::BoxCollider> boxcollider;
  engine::Ref<engine::Animator> anim;
  bool isThisObjectDie = false;
  std::string DieAnimString;
  engine::Vector3 scaleChange{1.5f, 1.5f, 1.5f};  // the hitter's growth per counted hit
  int numberOfKill = 1;
  engine::Ref<engine::GameObject> Blood;  // the death effect
  bool GhostState = false;                // hits are ignored while set
  int count = 0;                          // 0, 1: "Attack"; 2: "AttackS"
  int totalBlood = kMarks;
  std::vector<engine::Ref<engine::GameObject>> fullBlood;  // entry i goes when totalBlood falls to i
  std::shared_ptr<engine::AudioClip> attackNomal, attackS;

  LevelBoss() { SetUpdateMask(engine::kWantsUpdate); }

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;

  void DoAttack();
  void DieByPlayer();
  void ActiveHitBoxAttack();
  void DisableHitBoxAttack();
  void stopallC();
  void GhostStateTimeOff();
  engine::Routine waitForAnimFinsih();
  engine::Routine stopMove();
  engine::Routine ImSoMadDisableHitBox();

 private:
  void Die();
  bool MetOnTheBody() const;
};

class BossLevelSign : public engine::Behaviour {
  HS_COMPONENT(BossLevelSign, engine::Behaviour)

 public:
  engine::Ref<LevelBoss> levelBoss;
  bool isTarget = false;    // a "Character" or "Enemy" is inside
  bool isAttacked = false;  // the boss has attacked for this stay

  BossLevelSign() { SetUpdateMask(engine::kWantsNone); }
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

 private:
  engine::Routine AttackSoon();
};

class SpawnBossLevel : public engine::Behaviour {
  HS_COMPONENT(SpawnBossLevel, engine::Behaviour)

 public:
  std::vector<engine::Ref<engine::GameObject>> listLevelBoss;  // the arenas; "bossIndex" picks one

  SpawnBossLevel() { SetUpdateMask(engine::kWantsNone); }
  void Start() override;
};

class LevelBossCheckUI : public engine::Behaviour {
  HS_COMPONENT(LevelBossCheckUI, engine::Behaviour)

 public:
  engine::Ref<engine::GameObject> button;  // the mark of the free first fight

  LevelBossCheckUI() { SetUpdateMask(engine::kWantsNone); }
  void Start() override;
};
