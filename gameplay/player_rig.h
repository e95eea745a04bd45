// The player object of "GameScene": body, rig and animator, the weapon hand, the hit box and hit
// sight, the catch box, the footstep, shield and swing effects, and the camera target.
#pragma once
#include "gameplay/data/scene_data.h"

class Character;

// The player stands at local scale 13 (the size a catch sets), so everything below its root is
// authored at 1/13 and then scaled back: metres in the rig, 1/13 m in the root's colliders.
constexpr float kPlayerStandScale = 13.0f;

Character* BuildPlayer(const PlayerModelData& data);
