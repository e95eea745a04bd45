// DestroyableObjectScript: a breakable prop, a hiding place of one baby (main target) or a side
// prop that only reveals coins; it breaks once, when a player weapon hit box touches it. Explosive,
// Trap and WeaponCollision are the smaller breakables of the same family.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "gameplay/game_types.h"

namespace engine {
class Rigidbody;
class Collider;
class Image;
class OffScreenIndicator;
}  // namespace engine
class LevelManager;

// Tags of the objects whose touch breaks a prop.
bool IsPlayerHitBoxTag(const std::string& tag);  // the six weapon hit boxes
bool IsBreakingTag(const std::string& tag);      // those and "MonsterSlimPlayer"

class DestroyableObjectScript : public engine::Behaviour {
  HS_COMPONENT(DestroyableObjectScript, engine::Behaviour)

 public:
  std::string ElementIcon;                  // sprite of the HUD icon and the flying icon
  engine::Ref<engine::OffScreenIndicator> arrow;  // points at the prop from the screen edge
  TargetClass targetClass = TargetClass::SideTarget;
  int id = 0;                               // the baby's index, 0 .. numberTarget - 1 (main targets)
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::Collider> collider;
  engine::Ref<engine::GameObject> part;     // the visible model, hidden when broken
  std::vector<engine::Ref<engine::GameObject>> CoinShow;
  engine::Vector3 HidePos;                  // the hiding spot of a main target
  engine::Ref<engine::GameObject> BabyHide;
  engine::Ref<engine::GameObject> Vfx;
  engine::Ref<engine::GameObject> VFXLightBolt;
  bool temp = false;                        // broken
  engine::Ref<LevelManager> CrrlevelManager;
  engine::Ref<engine::Transform> uiPos;     // the HUD slot of a main target
  engine::Ref<engine::Image> image;         // the flying icon

  DestroyableObjectScript() { SetUpdateMask(engine::kWantsNone); }
  // Takes its coin group from the pool; a main target also its baby, its two effects and its icon.
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;

  // Breaks a main target: the baby shows, the icon flies to the HUD and the find is counted.
  void DestroyMainTarget();
  void EnableArrow();

 private:
  // The icon arrived: the baby counts as found.
  void FoundStep();
};

// A prop that blows its pieces apart and shows a coin.
class Explosive : public engine::Behaviour {
  HS_COMPONENT(Explosive, engine::Behaviour)

 public:
  float _explosionRadius = 5.0f;
  float _explosionForce = 500.0f;
  std::vector<engine::Ref<engine::GameObject>> part;  // the pieces that fly
  engine::Ref<engine::GameObject> CoinShow;

  Explosive() { SetUpdateMask(engine::kWantsNone); }
  void OnTriggerEnter(engine::Collider* other) override;
};

// Marker on a trap piece: who set the trap.
class WeaponCollision : public engine::Behaviour {
  HS_COMPONENT(WeaponCollision, engine::Behaviour)

 public:
  engine::Ref<engine::GameObject> characterUseWeapon;

  WeaponCollision() { SetUpdateMask(engine::kWantsNone); }
};

// Pieces that spring out to their markers and vanish again 3 s later.
class Trap : public engine::Behaviour {
  HS_COMPONENT(Trap, engine::Behaviour)

 public:
  std::vector<engine::Ref<engine::GameObject>> trap;  // the pieces
  std::vector<engine::Ref<engine::GameObject>> pos;   // one marker per piece
  engine::Ref<engine::GameObject> characterUseWeapon;

  Trap() { SetUpdateMask(engine::kWantsNone); }
  void StartTrapping();
  void DisableObject();
};
