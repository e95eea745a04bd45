// Golden pictures for window-drawn tests: the frame read back from the window compared texel for
// texel with a committed PNG under tests/golden/, or written as it with HS_UPDATE_GOLDEN=1.
#pragma once
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/window.h"

namespace test_support {

// Adds a failure naming the file with the differing frame when the window's frame differs.
inline void CheckGolden(engine::Window& window, int width, int height, const std::string& name) {
  const std::vector<uint8_t> actual = window.ReadPixels();
  ASSERT_EQ(actual.size(), static_cast<size_t>(width * height * 3));
  const std::string golden = std::string(HS_SOURCE_DIR) + "/tests/golden/" + name;
  const char* update = std::getenv("HS_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(stbi_write_png(golden.c_str(), width, height, 3, actual.data(), width * 3));
    return;
  }
  int w = 0, h = 0, n = 0;
  unsigned char* expected = stbi_load(golden.c_str(), &w, &h, &n, 3);
  ASSERT_NE(expected, nullptr) << "missing " << golden << "; make it with HS_UPDATE_GOLDEN=1";
  std::vector<uint8_t> want(expected, expected + static_cast<size_t>(w) * h * 3);
  stbi_image_free(expected);
  ASSERT_EQ(w, width);
  ASSERT_EQ(h, height);
  size_t differing = 0;
  for (size_t i = 0; i < want.size(); i += 3)
    if (want[i] != actual[i] || want[i + 1] != actual[i + 1] || want[i + 2] != actual[i + 2]) ++differing;
  if (differing) {
    const std::string out = std::string(HS_BINARY_DIR) + "/" + name + ".actual.png";
    stbi_write_png(out.c_str(), width, height, 3, actual.data(), width * 3);
    ADD_FAILURE() << differing << " of " << width * height << " pixels differ from " << golden
                  << "; this frame is in " << out
                  << ". If the change is intended, rerun with HS_UPDATE_GOLDEN=1 and look at the new picture.";
  }
}

}  // namespace test_support
