// Debug shapes: recording, lifetime by frame time, and their line segments.
#include <gtest/gtest.h>

#include "engine/render/debug_draw.h"

using namespace engine;

// Drives the static debug shape list through its whole path: Draw calls record shapes, Advance
// ages and drops them by frame time, and AppendSegments turns what is left into line segments. The
// list and the enabled flag outlive a single test, so the fixture empties the list on both sides
// and switches the flag off afterwards, which the first test relies on when it expects the flag to
// be off.
class DebugDrawTest : public testing::Test {
 protected:
  void SetUp() override { DebugDraw::Clear(); }
  void TearDown() override { DebugDraw::Clear(); DebugDraw::SetEnabled(false); }
};

TEST_F(DebugDrawTest, ShapesAreRecordedWithOrWithoutTheDebugView) {
  EXPECT_FALSE(DebugDraw::enabled());
  DebugDraw::DrawLine({0, 0, 0}, {1, 0, 0}, Color::red());
  DebugDraw::DrawRay({1, 1, 1}, {0, 2, 0}, Color::green(), 0, false);
  DebugDraw::DrawWireSphere({0, 1, 0}, 0.5f, Color::yellow());
  ASSERT_EQ(DebugDraw::shapes().size(), 3u);
  const DebugShape& ray = DebugDraw::shapes()[1];
  // A ray is stored by its end point: (1, 1, 1) + (0, 2, 0) = (1, 3, 1).
  EXPECT_EQ(ray.b, Vector3(1, 3, 1));  // the direction's length is the ray's
  EXPECT_FALSE(ray.depthTest);
  EXPECT_EQ(DebugDraw::shapes()[2].radius, 0.5f);
  DebugDraw::SetEnabled(true);
  EXPECT_TRUE(DebugDraw::enabled());
}

TEST_F(DebugDrawTest, DurationsCountFrameTimeAndZeroLastsOneFrame) {
  DebugDraw::DrawLine({}, {1, 0, 0}, Color::white(), 0);
  DebugDraw::DrawLine({}, {2, 0, 0}, Color::white(), 0.05f);
  DebugDraw::DrawLine({}, {3, 0, 0}, Color::white(), -1);  // like 0
  DebugDraw::Advance(0.02f);
  // Only the 0.05 line survives, with about 0.03 left; two more steps of 0.02 use that up.
  ASSERT_EQ(DebugDraw::shapes().size(), 1u);
  EXPECT_EQ(DebugDraw::shapes()[0].b, Vector3(2, 0, 0));
  DebugDraw::Advance(0.0f);  // a paused frame ages nothing
  DebugDraw::Advance(0.02f);
  EXPECT_EQ(DebugDraw::shapes().size(), 1u);
  DebugDraw::Advance(0.02f);
  EXPECT_TRUE(DebugDraw::shapes().empty());
}

TEST_F(DebugDrawTest, ShapesBecomeLineSegments) {
  DebugDraw::DrawLine({0, 0, 0}, {1, 0, 0}, Color::red());
  DebugDraw::DrawWireSphere({0, 1, 0}, 2.0f, Color::blue());
  DebugDraw::DrawWireCube({0, 0, 0}, {2, 4, 6}, Color::green());
  std::vector<DebugSegment> segments;
  DebugDraw::AppendSegments(segments, 16);
  // One line, three circles of 16 segments and twelve cube edges: 61 in all.
  ASSERT_EQ(segments.size(), 1u + 3u * 16u + 12u);
  EXPECT_EQ(segments[0].end, Vector3(1, 0, 0));
  for (size_t i = 1; i < 1 + 48; ++i) {
    EXPECT_NEAR(Vector3::Distance(segments[i].start, {0, 1, 0}), 2.0f, 1e-5f);
    EXPECT_EQ(segments[i].color, Color::blue());
  }
  for (size_t i = 49; i < segments.size(); ++i) {
    const Vector3 d = segments[i].end - segments[i].start;  // each edge runs along one axis
    const float len = d.magnitude();
    EXPECT_TRUE(std::abs(len - 2) < 1e-5f || std::abs(len - 4) < 1e-5f || std::abs(len - 6) < 1e-5f) << len;
    // The cube is 2 wide around the origin, so every corner has x = -1 or 1.
    EXPECT_NEAR(std::abs(segments[i].start.x), 1.0f, 1e-5f);
  }
}
