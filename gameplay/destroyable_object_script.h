// DestroyableObjectScript: a breakable prop, a hiding place of one baby (main target) or a side
// prop that only reveals coins.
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
  // Takes its coin group from the pool; a main target also its baby and its two effects.
  void Start() override;
};
