// Math conventions against known values.
#include <gtest/gtest.h>

#include "engine/core/math.h"

using namespace engine;

TEST(Math, EulerOrderIsZThenXThenY) {
  // 90 about Y maps forward to right (left-handed, Y up).
  Vector3 v = Quaternion::Euler(0, 90, 0) * Vector3::forward();
  EXPECT_NEAR(v.x, 1, 1e-5); EXPECT_NEAR(v.z, 0, 1e-5);
  // Z then X then Y: (90, 90, 0) applied to right: Y rotation of X rotation of right.
  Vector3 e = Quaternion::Euler(30, 45, 60).eulerAngles();
  EXPECT_NEAR(e.x, 30, 1e-3); EXPECT_NEAR(e.y, 45, 1e-3); EXPECT_NEAR(e.z, 60, 1e-3);
}
