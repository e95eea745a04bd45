// Baking navigation meshes from triangles and querying them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"

using namespace engine;

namespace {

float PathLength(const std::vector<Vector3>& corners) {
  float sum = 0;
  for (size_t i = 1; i < corners.size(); ++i) sum += Vector3::Distance(corners[i - 1], corners[i]);
  return sum;
}

// A 20 x 20 floor (top at y = 0) with a 10 m wall across the middle, open at both ends.
NavGeometry FloorWithWall() {
  NavGeometry g;
  g.AddBox({0, -0.5f, 0}, {20, 1, 20});
  g.AddBox({0, 1, 0}, {10, 2, 0.5f});
  return g;
}

TEST(NavMesh, BakesAFloorAndWalksAroundAWall) {
  auto mesh = NavMeshData::Bake(FloorWithWall(), {}, "wall");
  ASSERT_FALSE(mesh->empty());
  std::vector<Vector3> corners;
  ASSERT_TRUE(mesh->FindPath({0, 0, -5}, {0, 0, 5}, corners));
  ASSERT_GE(corners.size(), 3u);  // around an end of the wall
  EXPECT_NEAR(corners.front().z, -5, 0.2f);
  EXPECT_NEAR(corners.back().z, 5, 0.2f);
  // Around the wall's end (5 m aside, plus the agent radius): at least 2 * sqrt(5^2 + 5^2).
  EXPECT_GT(PathLength(corners), 14.0f);
  EXPECT_LT(PathLength(corners), 16.0f);
  for (size_t i = 1; i + 1 < corners.size(); ++i) EXPECT_GT(std::fabs(corners[i].x), 5.0f);  // round an end
  // An open line is straight.
  ASSERT_TRUE(mesh->FindPath({-8, 0, -8}, {-8, 0, 8}, corners));
  EXPECT_EQ(corners.size(), 2u);
  EXPECT_NEAR(PathLength(corners), 16.0f, 0.1f);
}

TEST(NavMesh, SamplePositionFindsTheNearestPointWithinReach) {
  auto mesh = NavMeshData::Bake(FloorWithWall());
  Vector3 p;
  ASSERT_TRUE(mesh->SamplePosition({3, 1.5f, -3}, 2.0f, p));
  EXPECT_NEAR(p.x, 3, 1e-3f);
  EXPECT_NEAR(p.y, 0, 0.15f);
  EXPECT_NEAR(p.z, -3, 1e-3f);
  // Off the floor's edge (the mesh stops the agent radius short of it).
  ASSERT_TRUE(mesh->SamplePosition({12, 0, 0}, 3.0f, p));
  EXPECT_NEAR(p.x, 10 - 0.3f, 0.2f);
  EXPECT_FALSE(mesh->SamplePosition({14, 0, 0}, 3.0f, p));
  EXPECT_FALSE(mesh->SamplePosition({0, 50, 0}, 3.0f, p));
  // On top of the wall is no mesh: it is 2 m high, more than a step.
  ASSERT_TRUE(mesh->SamplePosition({0, 2, 0}, 2.5f, p));
  EXPECT_NEAR(p.y, 0, 0.15f);
}

TEST(NavMesh, BoxTopsAreWalkableWhereAStepReachesThem) {
  NavGeometry g;
  g.AddBox({0, -0.5f, 0}, {20, 1, 20});
  g.AddBox({5, 0.15f, 0}, {4, 0.3f, 4});  // a 0.3 m step: walkable and reachable
  auto mesh = NavMeshData::Bake(g);
  std::vector<Vector3> corners;
  ASSERT_TRUE(mesh->FindPath({-5, 0, 0}, {5, 0.3f, 0}, corners));
  EXPECT_NEAR(corners.back().y, 0.3f, 0.15f);  // the mesh floats a cell or two over the top
  EXPECT_NEAR(corners.back().x, 5, 0.1f);
}

TEST(NavMesh, UnusableMapsAreLoggedAndEmpty) {
  LogCapture log;
  struct Case {
    const char* name;
    NavGeometry geometry;
    const char* message;
  };
  NavGeometry walls;  // only vertical faces: nothing to walk on
  walls.vertices = {{0, 0, 0}, {0, 2, 0}, {5, 2, 0}, {5, 0, 0}};
  walls.indices = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
  NavGeometry ceiling;  // faces down only
  ceiling.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  ceiling.indices = {0, 1, 2, 0, 2, 3};
  NavGeometry nan;
  nan.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, std::nanf("")}};
  nan.indices = {0, 1, 2};
  NavGeometry badIndex = FloorWithWall();
  badIndex.indices[4] = 999;
  NavGeometry ragged = FloorWithWall();
  ragged.indices.pop_back();
  std::vector<Case> cases = {
      {"nothing", NavGeometry{}, "no triangles"},
      {"walls only", walls, "no walkable surface"},
      {"ceiling only", ceiling, "no walkable surface"},
      {"non-finite vertex", nan, "vertex 2 is not finite"},
      {"index out of range", badIndex, "index 4 = 999"},
      {"ragged indices", ragged, "not a multiple of 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    auto mesh = NavMeshData::Bake(c.geometry, {}, "broken map");
    EXPECT_TRUE(mesh->empty());
    EXPECT_TRUE(log.Contains(c.message, LogLevel::Error));
    EXPECT_TRUE(log.Contains("broken map", LogLevel::Error));
    Vector3 p;
    std::vector<Vector3> corners;
    EXPECT_FALSE(mesh->SamplePosition({0, 0, 0}, 10, p));
    EXPECT_FALSE(mesh->FindPath({0, 0, 0}, {1, 0, 1}, corners));
    EXPECT_TRUE(corners.empty());
  }
}

TEST(NavMesh, BadSettingsFallBackToDefaults) {
  LogCapture log;
  NavBuildSettings s;
  s.cellSize = -1;
  s.agentHeight = std::nanf("");
  s.agentMaxSlope = 95;
  auto mesh = NavMeshData::Bake(FloorWithWall(), s, "odd settings");
  EXPECT_FALSE(mesh->empty());
  EXPECT_TRUE(log.Contains("cellSize = -1", LogLevel::Error));
  EXPECT_TRUE(log.Contains("agentHeight = nan", LogLevel::Error));
  EXPECT_TRUE(log.Contains("agentMaxSlope = 95", LogLevel::Error));
  EXPECT_FLOAT_EQ(mesh->settings().cellSize, NavBuildSettings{}.cellSize);
}

}  // namespace
