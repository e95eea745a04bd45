// The game's pictures of things, drawn in code as flat shapes with a dark rim and a soft shadow,
// readable at phone size without a letter: the babies' faces on the HUD, the menu's and the
// boosters' buttons.
#pragma once
#include <string>

#include "engine/core/math.h"
#include "engine/ui/sprite.h"

namespace hideseek {

// `main` is the thing's colour, `accent` a second one (a hat, a band).
enum class Picture { BabyFace, Gear, Coin, Wheel, Shirt, Cup, CartonBox, Snowflake, Bolt };
engine::Sprite MakePicture(const std::string& name, Picture picture, int size, engine::Color main,
                           engine::Color accent = engine::Color::white());
// Makes it and registers it in the UI's sprite registry; the registry's pointer.
const engine::Sprite* RegisterPicture(const std::string& name, Picture picture, int size, engine::Color main,
                                      engine::Color accent = engine::Color::white());

}  // namespace hideseek
