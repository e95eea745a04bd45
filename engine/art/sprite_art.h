// Placeholder pictures drawn in code: icons (a shape with a letter or number readable at phone
// size), panels for nine-slicing, arrows and discs. They become sprites of the UI's registry;
// the game registers its own under the names it uses.
#pragma once
#include <string>

#include "engine/core/math.h"
#include "engine/ui/sprite.h"

namespace engine::art {

enum class IconShape { Circle, RoundedBox, Star, Diamond, Hexagon, Shield };

struct IconStyle {
  IconShape shape = IconShape::Circle;
  int size = 128;                   // pixels, square [Limit: 8..1024]
  Color fill{0.25f, 0.55f, 0.95f, 1.0f};
  Color outline{0.08f, 0.10f, 0.16f, 1.0f};
  float outlineWidth = 0.05f;       // of the size [Limit: 0..0.25]
  std::string glyph;                // UTF-8: a letter, a number, or "" for none
  Color glyphColor = Color::white();
  float glyphHeight = 0.5f;         // ink height as a part of the size [Limit: 0.1..0.9]
  bool shadow = true;               // a soft drop under the shape
};

// The picture; the sprite's name is `name`. Bad values are clamped with a logged error.
Sprite MakeIcon(const std::string& name, const IconStyle& style);
// A rounded box of width x height with its corners as the nine-slice border.
Sprite MakePanel(const std::string& name, int width, int height, float radius, Color fill,
                 Color outline = Color::clear(), float outlineWidth = 0);
// An arrow pointing right (0 degrees), as the off-screen marker's picture.
Sprite MakeArrow(const std::string& name, int size, Color fill, Color outline = Color(0, 0, 0, 0.8f));
// A filled disc (radial fills and dots).
Sprite MakeDisc(const std::string& name, int size, Color fill);

// Makes and registers in one go; the registry's pointer.
const Sprite* RegisterIcon(const std::string& name, const IconStyle& style);
const Sprite* RegisterSprite(Sprite sprite);

}  // namespace engine::art
