// The game's own physics layers (8..31), their names and the pairs that never meet.
#pragma once
#include "engine/physics/colliders.h"

namespace game_layers {

// The player's root with its body and the collider the parents' catch meets; the parents' sight
// tests only this layer.
constexpr int kPlayer = 8;
// The player's hide zone, which meets nothing but the hideable objects' layer (so that it makes no
// contacts with the floor, the props or the coins it passes).
constexpr int kHideZone = 9;
constexpr int kHideAble = 10;
// The player's catch box, and the parents' catch zones, which meet it and not the player's body.
constexpr int kPlayerBox = 11;
constexpr int kCatchZone = 12;

inline void Register() {
  engine::LayerMask::SetLayerName(kPlayer, "Player");
  engine::LayerMask::SetLayerName(kHideZone, "HideZone");
  engine::LayerMask::SetLayerName(kHideAble, "HideAble");
  engine::LayerMask::SetLayerName(kPlayerBox, "PlayerBox");
  engine::LayerMask::SetLayerName(kCatchZone, "CatchZone");
}
// The pair rules of the layers above, for the current engine's physics world.
inline void ApplyCollisionRules() {
  for (int l = 0; l < 32; ++l) engine::Physics::IgnoreLayerCollision(kHideZone, l, l != kHideAble);
  engine::Physics::IgnoreLayerCollision(kCatchZone, kPlayer, true);
}
inline uint32_t PlayerMask() { return 1u << kPlayer; }

}  // namespace game_layers
