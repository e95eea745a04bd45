// Reading a sprite's pixels in tests, and writing it out to look at: HS_DUMP_ART=DIR writes each
// dumped sprite there as a PNG file.
#pragma once
#include <stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ui/sprite.h"

namespace testing_support {

struct Px { int r, g, b, a; };

// The pixel at column x, row y (rows counted from the bottom, as the sprite keeps them).
inline Px At(const engine::Sprite& s, int x, int y) {
  const uint8_t* p = &s.pixels[(static_cast<size_t>(y) * s.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

inline void Dump(const engine::Sprite& s) {
  const char* dir = std::getenv("HS_DUMP_ART");
  if (!dir) return;
  // Sprite rows run up, PNG rows down.
  std::vector<uint8_t> flipped(s.pixels.size());
  const size_t row = static_cast<size_t>(s.width) * 4;
  for (int y = 0; y < s.height; ++y)
    std::copy_n(&s.pixels[static_cast<size_t>(y) * row], row, &flipped[static_cast<size_t>(s.height - 1 - y) * row]);
  stbi_write_png((std::string(dir) + "/" + s.name + ".png").c_str(), s.width, s.height, 4, flipped.data(),
                 static_cast<int>(row));
}

}  // namespace testing_support
