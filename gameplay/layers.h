// The game's own physics layers (8..31) and their names.
#pragma once
#include "engine/physics/colliders.h"

namespace game_layers {

// The player's root with its body and the collider the parents' catch meets; the parents' sight
// tests only this layer.
constexpr int kPlayer = 8;

inline void Register() { engine::LayerMask::SetLayerName(kPlayer, "Player"); }
inline uint32_t PlayerMask() { return 1u << kPlayer; }

}  // namespace game_layers
