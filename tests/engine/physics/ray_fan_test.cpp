// The batched fan query against one all-hits ray cast per ray, on a random map.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/log.h"
#include "engine/physics/physics_mesh.h"
#include "physics_scene.h"

using namespace engine;
using namespace physics_test;

namespace {

// A 40 x 40 m floor with walls, boxes of all sizes and yaws, spheres, capsules, triggers,
// Ignore Raycast bodies and a bumpy mesh; some bodies dynamic and already stepped.
struct RandomMap : ::testing::Test {
  PhysicsWorld world;
  std::mt19937 rng{1234};
  float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
  Vector3 Spot(float y) { return {Uniform(-19, 19), y, Uniform(-19, 19)}; }

  void SetUp() override {
    world.AddBody(Box({0, -0.5f, 0}, {40, 1, 40}));
    for (int side = 0; side < 4; ++side) {
      float s = side % 2 ? 1.0f : -1.0f;
      Vector3 size = side < 2 ? Vector3(40, 3, 0.5f) : Vector3(0.5f, 3, 40);
      world.AddBody(Box(side < 2 ? Vector3(0, 1.5f, 20 * s) : Vector3(20 * s, 1.5f, 0), size));
    }
    for (int i = 0; i < 200; ++i) {
      Vector3 size(Uniform(0.3f, 2.5f), Uniform(0.3f, 3), Uniform(0.3f, 2.5f));
      BodyDesc d = Box(Spot(size.y * 0.5f), size);
      d.rotation = Quaternion::Euler(i % 7 == 0 ? Uniform(-30, 30) : 0, Uniform(0, 360), 0);
      if (i % 10 == 0) d.isTrigger = true;
      if (i % 13 == 0) d.layer = kIgnoreRaycastLayer;
      if (i % 17 == 0) d.scale = {Uniform(0.5f, 2), Uniform(0.5f, 2), Uniform(0.5f, 2)};
      world.AddBody(d);
    }
    for (int i = 0; i < 30; ++i) world.AddBody(Sphere(Spot(Uniform(0.2f, 2)), Uniform(0.2f, 1)));
    for (int i = 0; i < 30; ++i) {
      BodyDesc d = Capsule(Spot(1), Uniform(0.2f, 0.6f), Uniform(0.5f, 3));
      if (i % 3 == 0) d.rotation = Quaternion::Euler(Uniform(0, 90), Uniform(0, 360), 0);
      world.AddBody(d);
    }
    // Bumps: a grid of triangles 0.2 m over the floor's middle, with random heights.
    std::vector<Vector3> v;
    std::vector<int> idx;
    const int n = 12;
    for (int z = 0; z <= n; ++z)
      for (int x = 0; x <= n; ++x) v.push_back({x - n * 0.5f, Uniform(0, 0.8f), z - n * 0.5f});
    for (int z = 0; z < n; ++z)
      for (int x = 0; x < n; ++x) {
        int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
        idx.insert(idx.end(), {a, c, d, a, d, b});
      }
    BodyDesc bumps;
    bumps.shape.kind = ShapeKind::Mesh;
    bumps.shape.mesh = PhysicsMesh::Create(v, idx, "bumps");
    bumps.position = {3, 0.2f, -2};
    bumps.rotation = Quaternion::Euler(0, 20, 0);
    world.AddBody(bumps);
    // Dynamic bodies that have fallen and settled a little.
    for (int i = 0; i < 20; ++i) world.AddBody(Box(Spot(Uniform(3, 6)), {0.5f, 0.5f, 0.5f}, BodyMotion::Dynamic));
    for (int i = 0; i < 30; ++i) world.Step(0.02f);
  }

  // Fan directions: `count` rays over `angle` degrees around a random yaw, tilted by `pitch`.
  std::vector<Vector3> Fan(int count, float angle, float pitch) {
    float yaw = Uniform(0, 360);
    std::vector<Vector3> dirs;
    for (int i = 0; i < count; ++i) {
      float a = yaw - angle * 0.5f + angle * static_cast<float>(i) / static_cast<float>(count - 1);
      dirs.push_back(Quaternion::Euler(pitch, a, 0) * Vector3::forward());
    }
    return dirs;
  }
};

TEST_F(RandomMap, FanEqualsOneAllHitsCastPerRay) {
  struct Case { int rays; float angle; float radius; float pitch; };
  const Case cases[] = {{34, 45, 10, 0}, {91, 90, 15, 0}, {721, 360, 10, 0}, {91, 90, 12, 8}, {721, 360, 25, -3}};
  int rays = 0, hits = 0;
  for (const Case& c : cases) {
    for (int round = 0; round < 6; ++round) {
      Vector3 origin = Spot(Uniform(0.3f, 2.0f));
      std::vector<Vector3> dirs = Fan(c.rays, c.angle, c.pitch);
      RayFanHits fan;
      world.RaycastFan(origin, dirs, c.radius, fan);
      ASSERT_EQ(fan.rayCount(), dirs.size());
      for (size_t i = 0; i < dirs.size(); ++i) {
        std::vector<PhysicsHit> single = world.RaycastAll(Ray(origin, dirs[i]), c.radius);
        std::vector<PhysicsHit> batched(fan.hits.begin() + fan.begin(i), fan.hits.begin() + fan.end(i));
        ASSERT_EQ(Ids(batched), Ids(single)) << c.rays << " rays, ray " << i;
        for (const PhysicsHit& s : single) {
          auto b = std::find_if(batched.begin(), batched.end(), [&](const PhysicsHit& h) { return h.body == s.body; });
          EXPECT_NEAR(b->distance, s.distance, 1e-4f);
          EXPECT_NEAR(Vector3::Distance(b->point, s.point), 0.0f, 1e-4f);
          EXPECT_NEAR(Vector3::Distance(b->normal, s.normal), 0.0f, 1e-4f);
        }
        ++rays;
        hits += static_cast<int>(single.size());
      }
    }
  }
  EXPECT_GT(hits, rays);  // the map is busy enough to mean something
}

TEST_F(RandomMap, FanFollowsMasksTriggersAndProbesBetweenRays) {
  Vector3 origin(0.5f, 1.0f, 0.5f);
  for (uint32_t mask : {kDefaultRaycastLayers, kAllLayers, 1u << kIgnoreRaycastLayer}) {
    for (QueryTriggers t : {QueryTriggers::UseGlobal, QueryTriggers::Ignore}) {
      RayFan fan = world.BeginFan(origin, 12, mask, t);
      for (int i = 0; i < 200; ++i) {  // arbitrary probe directions, as the edge search casts
        Vector3 d = Quaternion::Euler(Uniform(-10, 10), Uniform(0, 360), 0) * Vector3::forward();
        std::vector<PhysicsHit> batched;
        fan.CastAll(d, batched);
        EXPECT_EQ(Ids(batched), Ids(world.RaycastAll(Ray(origin, d), 12, mask, t)));
      }
    }
  }
  // A fan told its cone gathers less and still answers every ray inside it.
  Vector3 axis = Quaternion::Euler(0, 30, 0) * Vector3::forward();
  RayFan narrow = world.BeginFan(origin, 12, kDefaultRaycastLayers, QueryTriggers::UseGlobal, axis, 25);
  EXPECT_LT(narrow.candidateCount(), world.BeginFan(origin, 12).candidateCount() / 2);
  for (int i = 0; i <= 100; ++i) {
    Vector3 d = Quaternion::Euler(0, 5 + 0.5f * static_cast<float>(i), 0) * Vector3::forward();  // 5 to 55 degrees
    std::vector<PhysicsHit> batched;
    narrow.CastAll(d, batched);
    EXPECT_EQ(Ids(batched), Ids(world.RaycastAll(Ray(origin, d), 12)));
  }
  // A fan kept and filled again answers for its new origin and cone.
  Vector3 elsewhere(-6, 1.2f, 4);
  world.BeginFan(narrow, elsewhere, 9, kDefaultRaycastLayers, QueryTriggers::UseGlobal, -axis, 40);
  for (int i = 0; i <= 80; ++i) {
    Vector3 d = Quaternion::Euler(2, 170 + static_cast<float>(i), 0) * Vector3::forward();  // 170 to 250 degrees
    std::vector<PhysicsHit> batched;
    narrow.CastAll(d, batched);
    EXPECT_EQ(Ids(batched), Ids(world.RaycastAll(Ray(elsewhere, d), 9)));
  }
  {
    LogCapture log;
    std::vector<PhysicsHit> outside;
    narrow.CastAll(Quaternion::Euler(0, 90, 0) * Vector3::forward(), outside);
    narrow.CastAll(Quaternion::Euler(0, 100, 0) * Vector3::forward(), outside);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("outside the fan's cone", LogLevel::Error));
  }
  // A fan gathers only what its radius reaches.
  EXPECT_LT(world.BeginFan(origin, 3).candidateCount(), world.BeginFan(origin, 12).candidateCount());
  std::vector<PhysicsHit> none;
  world.BeginFan(origin, 10).CastAll(Vector3::zero(), none);
  EXPECT_TRUE(none.empty());
}

// Our exact shapes against Bullet's own. Bullet rounds box edges by its 0.04 margin, and its
// iterative cast stops within a tolerance of the surface: measured on one turned box, 1.4 mm
// off on average and up to 3 cm on steep rays, and it takes rays passing an edge within a few
// centimetres as hits.
// Beyond that both must agree: this catches a frame or size that differs between what collides
// and what is queried.
TEST_F(RandomMap, ExactQueriesAgreeWithBulletsOwn) {
  auto find = [](const std::vector<PhysicsHit>& hits, PhysicsBodyId id) {
    return std::find_if(hits.begin(), hits.end(), [id](const PhysicsHit& h) { return h.body == id; });
  };
  int steep = 0, ourSteepInBullet = 0, bulletSteep = 0, bulletOnly = 0, common = 0, close = 0;
  double error = 0;
  for (int i = 0; i < 3000; ++i) {
    Vector3 origin = Spot(Uniform(0.3f, 2.0f));
    if (!world.OverlapSphere(origin, 0.05f).empty()) continue;  // Bullet hits from inside, we do not
    Vector3 d = Quaternion::Euler(Uniform(-20, 20), Uniform(0, 360), 0) * Vector3::forward();
    Ray ray(origin, d);
    std::vector<PhysicsHit> ours = world.RaycastAll(ray, 15), bullet;
    world.RaycastAllBullet(ray, bullet, 15);
    for (const PhysicsHit& b : bullet) {
      if (std::fabs(Vector3::Dot(b.normal, d)) < 0.3f) continue;
      ++bulletSteep;
      auto o = find(ours, b.body);
      if (o == ours.end()) {
        ++bulletOnly;
        continue;
      }
      ++common;
      error += std::fabs(o->distance - b.distance);
      if (std::fabs(o->distance - b.distance) < 0.05f) ++close;
    }
    for (const PhysicsHit& o : ours) {
      if (std::fabs(Vector3::Dot(o.normal, d)) < 0.3f) continue;
      ++steep;
      if (find(bullet, o.body) != bullet.end()) ++ourSteepInBullet;
    }
  }
  ASSERT_GT(bulletSteep, 1000);
  EXPECT_LE(bulletOnly, bulletSteep * 3 / 100);  // seen: 1.4 %, hits 1 to 3 cm over an edge
  EXPECT_GE(ourSteepInBullet, steep * 99 / 100);
  EXPECT_GE(close, common * 99 / 100);
  EXPECT_LT(error / common, 0.005);
}

}  // namespace
