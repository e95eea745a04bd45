// The golden-picture comparison: a frame read back from the window front end against a committed
// picture in tests/golden/, texel for texel. A mismatch writes the frame beside the build as
// <name>.actual.png and names both; HS_UPDATE_GOLDEN=1 writes the frame as the new picture (look
// at it before committing).
#pragma once
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace testing_support {

inline std::string GoldenPath(const std::string& name) { return std::string(HS_SOURCE_DIR) + "/tests/golden/" + name; }

// `rgb`: width x height texels of three bytes, row 0 at the bottom as the read-back gives them.
// `channelSlack`: how far a channel may stray, for pictures whose filtered samples depend on what
// the process drew before (rotated text reads the shared glyph atlas, packed in the order glyphs
// were first needed); 0 asks for the exact picture.
inline void ExpectGolden(const std::vector<uint8_t>& rgb, int width, int height, const std::string& name,
                         int channelSlack = 0) {
  ASSERT_EQ(rgb.size(), static_cast<size_t>(width) * height * 3);
  const std::string golden = GoldenPath(name);
  const char* update = std::getenv("HS_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(stbi_write_png(golden.c_str(), width, height, 3, rgb.data(), width * 3));
    GTEST_SKIP() << "wrote " << golden << "; look at it before committing";
  }
  int w = 0, h = 0, n = 0;
  unsigned char* expected = stbi_load(golden.c_str(), &w, &h, &n, 3);
  ASSERT_NE(expected, nullptr) << "missing " << golden << "; make it with HS_UPDATE_GOLDEN=1";
  std::vector<uint8_t> want(expected, expected + static_cast<size_t>(w) * h * 3);
  stbi_image_free(expected);
  ASSERT_EQ(w, width) << golden;
  ASSERT_EQ(h, height) << golden;
  size_t differing = 0;
  auto off = [channelSlack](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > channelSlack; };
  for (size_t i = 0; i < want.size(); i += 3)
    if (off(want[i], rgb[i]) || off(want[i + 1], rgb[i + 1]) || off(want[i + 2], rgb[i + 2])) ++differing;
  if (differing) {
    const std::string out = std::string(HS_BINARY_DIR) + "/" + name + ".actual.png";
    stbi_write_png(out.c_str(), width, height, 3, rgb.data(), width * 3);
    ADD_FAILURE() << differing << " of " << width * height << " pixels differ from " << golden
                  << "; this frame is in " << out
                  << ". If the change is intended, rerun with HS_UPDATE_GOLDEN=1 and look at the new picture.";
  }
}

}  // namespace testing_support
