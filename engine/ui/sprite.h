// Sprites by name: size, border and optional pixels (RGBA8, rows bottom-up) filled in code.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Sprite {
  std::string name;
  int width = 0;   // pixels [Limit: >= 0]
  int height = 0;  // pixels [Limit: >= 0]
  Vector4 border;  // left, bottom, right, top in pixels (kept for sliced drawing)
  std::vector<uint8_t> pixels;  // width * height * 4 bytes, or empty
};

// Process-wide, like other assets. Registering a name again replaces that sprite.
class SpriteRegistry {
 public:
  static const Sprite* Register(const std::string& name, int width, int height, Vector4 border = {});
  static const Sprite* Register(Sprite sprite);
  // nullptr for an unknown or empty name.
  static const Sprite* Find(const std::string& name);
  static void Clear();
};

}  // namespace engine
