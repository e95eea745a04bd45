// Ray casts and sphere overlaps against hand-computed scenes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_mesh.h"
#include "physics_scene.h"

using namespace engine;
using namespace physics_test;

namespace {

// A row of bodies along +Z in front of a ray from (0, 1, 0):
//   trigger box entered at 1.5, Ignore Raycast box at 2.5, box at 4.5, sphere at 7.5,
//   capsule at 10.5, a layer-5 box at 13.5.
struct RowScene : ::testing::Test {
  PhysicsWorld world;
  // The ids are kept because the tests compare hits by id; SetUp fills them anew before each test.
  PhysicsBodyId trigger, ignored, box, sphere, capsule, layer5;
  // Runs at y = 1 through the centres of the row, so each distance is the body's z less its half
  // depth or radius.
  Ray ray{Vector3(0, 1, 0), Vector3(0, 0, 1)};
  void SetUp() override {
    trigger = world.AddBody(Trigger(Box({0, 1, 2}, {1, 1, 1})));
    ignored = world.AddBody(OnLayer(Box({0, 1, 3}, {1, 1, 1}), kIgnoreRaycastLayer));
    box = world.AddBody(Box({0, 1, 5}, {2, 2, 1}));
    sphere = world.AddBody(Sphere({0, 1, 8}, 0.5f));
    capsule = world.AddBody(Capsule({0, 1, 11}, 0.5f, 3.0f));
    layer5 = world.AddBody(OnLayer(Box({0, 1, 14}, {1, 1, 1}), 5));
  }
};

TEST_F(RowScene, NearestHitFollowsTheTriggerRule) {
  PhysicsHit hit;
  ASSERT_TRUE(world.Raycast(ray, hit));
  // The nearest body is a trigger, and the world counts triggers unless told otherwise.
  EXPECT_EQ(hit.body, trigger);
  EXPECT_FLOAT_EQ(hit.distance, 1.5f);

  // A setting of the whole world, which applies to queries that don't bring a trigger rule of
  // their own.
  world.setQueriesHitTriggers(false);
  ASSERT_TRUE(world.Raycast(ray, hit));
  EXPECT_EQ(hit.body, box);  // the Ignore Raycast box is skipped by the default mask
  EXPECT_FLOAT_EQ(hit.distance, 4.5f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-6f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-6f);

  // The per-query rule overrides the global switch both ways.
  ASSERT_TRUE(world.Raycast(ray, hit, Mathf::Infinity, kDefaultRaycastLayers, QueryTriggers::Collide));
  EXPECT_EQ(hit.body, trigger);
  world.setQueriesHitTriggers(true);
  ASSERT_TRUE(world.Raycast(ray, hit, Mathf::Infinity, kDefaultRaycastLayers, QueryTriggers::Ignore));
  EXPECT_EQ(hit.body, box);
}

TEST_F(RowScene, AllHitsGivesEveryBodyOnceWithItsDistance) {
  std::vector<PhysicsHit> hits = world.RaycastAll(ray);
  // The sixth body is absent because the default mask leaves out its layer, not because another
  // body hides it. The ray goes through everything.
  EXPECT_EQ(Ids(hits), Sorted({trigger, box, sphere, capsule, layer5}));
  for (const PhysicsHit& h : hits) {
    float expected = h.body == trigger ? 1.5f : h.body == box ? 4.5f : h.body == sphere ? 7.5f
                   : h.body == capsule ? 10.5f : 13.5f;
    EXPECT_NEAR(h.distance, expected, 1e-5f) << "body " << h.body;
    EXPECT_NEAR(h.point.z, expected, 1e-5f);
    EXPECT_NEAR(h.normal.z, -1.0f, 1e-5f);
  }
}

TEST_F(RowScene, MaxDistanceAndMasksCut) {
  EXPECT_EQ(Ids(world.RaycastAll(ray, 7.5f)), Sorted({trigger, box, sphere}));  // a hit at the limit counts
  // The sphere is entered at 7.5, so a limit just short of it leaves the sphere out.
  EXPECT_EQ(Ids(world.RaycastAll(ray, 7.49f)), Sorted({trigger, box}));
  EXPECT_EQ(Ids(world.RaycastAll(ray, 0.0f)), std::vector<PhysicsBodyId>{});
  EXPECT_EQ(Ids(world.RaycastAll(ray, Mathf::Infinity, 1u << 5)), std::vector<PhysicsBodyId>{layer5});
  // Naming all layers brings the Ignore Raycast box back, while the trigger rule works separately
  // and still removes the trigger.
  EXPECT_EQ(Ids(world.RaycastAll(ray, Mathf::Infinity, kAllLayers, QueryTriggers::Ignore)),
            Sorted({ignored, box, sphere, capsule, layer5}));
  // An empty mask matches no layer. It doesn't stand for the default one.
  EXPECT_EQ(Ids(world.RaycastAll(ray, Mathf::Infinity, 0u)), std::vector<PhysicsBodyId>{});
}

TEST_F(RowScene, DisabledAndRemovedBodiesLeaveTheQueries) {
  // Disabling keeps the body and its id, so it can come back below; the removed sphere can't. No
  // step runs in between: queries see such changes at once.
  world.SetEnabled(box, false);
  world.RemoveBody(sphere);
  EXPECT_EQ(Ids(world.RaycastAll(ray)), Sorted({trigger, capsule, layer5}));
  world.SetEnabled(box, true);
  EXPECT_EQ(Ids(world.RaycastAll(ray)), Sorted({trigger, box, capsule, layer5}));
}

TEST_F(RowScene, TeleportedAndResizedBodiesAreQueriedWhereTheyAre) {
  // The box moves from third place to behind the whole row, with its front face at 19.5, inside
  // the ray's limit of 30.
  world.SetPose(box, {0, 1, 20}, Quaternion::identity());
  world.SetPose(sphere, {0, 1, 8}, Quaternion::identity(), {3, 3, 3});  // radius 1.5
  std::vector<PhysicsHit> hits = world.RaycastAll(ray, 30.0f, kDefaultRaycastLayers, QueryTriggers::Ignore);
  ASSERT_EQ(Ids(hits), Sorted({box, sphere, capsule, layer5}));
  for (const PhysicsHit& h : hits) {
    if (h.body == box) {
      EXPECT_NEAR(h.distance, 19.5f, 1e-5f);
    }
    if (h.body == sphere) {
      // The scaled sphere reaches 1.5 toward the ray from z = 8.
      EXPECT_NEAR(h.distance, 6.5f, 1e-5f);
    }
  }
}

TEST(RayShapes, ExactEntryPointsAndNormals) {
  PhysicsWorld world;
  struct Case {
    const char* name;
    BodyDesc body;
    Ray ray;
    bool hit;
    float distance;
    Vector3 normal;
  };
  BodyDesc rotated = Box({0, 0, 5}, {1, 1, 1});
  rotated.rotation = Quaternion::Euler(0, 45, 0);
  BodyDesc scaledBox = Box({0, 0, 5}, {1, 1, 1});
  scaledBox.scale = {1, 1, 4};  // depth 4: front face at z = 3
  BodyDesc scaledSphere = Sphere({0, 0, 5}, 0.5f);
  scaledSphere.scale = {1, 3, 1};  // the largest axis scales the radius
  BodyDesc offset = Box({0, 0, 5}, {1, 1, 1});
  // The front face is at 5 + 1 - 0.5 = 5.5.
  offset.shape.center = {0, 0, 1};  // the shape sits 1 ahead of the body
  BodyDesc lying = Capsule({0, 0, 5}, 0.5f, 3.0f);
  lying.rotation = Quaternion::Euler(90, 0, 0);  // axis along Z: its end is 1.5 before the centre
  // Half the diagonal of a unit square, and also each part of a unit normal turned by 45 degrees.
  // The rotated box has its edge at z = 5 - 0.707 = 4.293. The ray passes 0.1 beside that edge,
  // where the face lies 0.1 further back, so it enters at 4.393.
  const float s = std::sqrt(0.5f);
  // A ray that starts inside a shape doesn't hit it. For the cap case, the upper cap's centre is
  // at y = 0.5 and the ray passes 0.25 above it, so it enters sqrt(0.25 - 0.0625) = 0.433 before z
  // = 5. A capsule whose height is less than its diameter counts as a sphere of its radius.
  std::vector<Case> cases = {
      {"box face", Box({0, 0, 5}, {1, 1, 1}), Ray({0, 0, 0}, {0, 0, 1}), true, 4.5f, {0, 0, -1}},
      {"box from the side", Box({0, 0, 5}, {1, 1, 1}), Ray({-3, 0, 5}, {1, 0, 0}), true, 2.5f, {-1, 0, 0}},
      {"box missed", Box({0, 0, 5}, {1, 1, 1}), Ray({0.6f, 0, 0}, {0, 0, 1}), false, 0, {}},
      {"box behind", Box({0, 0, -5}, {1, 1, 1}), Ray({0, 0, 0}, {0, 0, 1}), false, 0, {}},
      {"origin inside box", Box({0, 0, 0}, {2, 2, 2}), Ray({0, 0, 0}, {0, 0, 1}), false, 0, {}},
      {"rotated box edge", rotated, Ray({0.1f, 0, 0}, {0, 0, 1}), true, 5.0f - s + 0.1f, {s, 0, -s}},
      {"scaled box", scaledBox, Ray({0, 0, 0}, {0, 0, 1}), true, 3.0f, {0, 0, -1}},
      {"shape centre offset", offset, Ray({0, 0, 0}, {0, 0, 1}), true, 5.5f, {0, 0, -1}},
      {"sphere", Sphere({0, 0, 5}, 1.0f), Ray({0, 0, 0}, {0, 0, 1}), true, 4.0f, {0, 0, -1}},
      {"sphere off centre", Sphere({0, 0, 5}, 1.0f), Ray({0.6f, 0, 0}, {0, 0, 1}), true, 4.2f, {0.6f, 0, -0.8f}},
      {"scaled sphere", scaledSphere, Ray({0, 0, 0}, {0, 0, 1}), true, 3.5f, {0, 0, -1}},
      {"origin inside sphere", Sphere({0, 0, 0}, 1.0f), Ray({0, 0, 0}, {0, 0, 1}), false, 0, {}},
      {"capsule side", Capsule({0, 0, 5}, 0.5f, 3.0f), Ray({0, 1, 0}, {0, 0, 1}), true, 4.5f, {0, 0, -1}},
      {"capsule top cap", Capsule({0, 0, 0}, 0.5f, 2.0f), Ray({0, 5, 0}, {0, -1, 0}), true, 4.0f, {0, 1, 0}},
      {"capsule cap from the side", Capsule({0, 0, 5}, 0.5f, 2.0f), Ray({0, 0.75f, 0}, {0, 0, 1}), true,
       5.0f - std::sqrt(0.25f - 0.0625f), {0, 0.5f, -std::sqrt(0.75f)}},
      {"capsule above its top", Capsule({0, 0, 5}, 0.5f, 2.0f), Ray({0, 1.01f, 0}, {0, 0, 1}), false, 0, {}},
      {"short capsule is a sphere", Capsule({0, 0, 5}, 1.0f, 0.5f), Ray({0, 0, 0}, {0, 0, 1}), true, 4.0f,
       {0, 0, -1}},
      {"lying capsule", lying, Ray({0, 0, 0}, {0, 0, 1}), true, 3.5f, {0, 0, -1}},
      {"origin inside capsule", Capsule({0, 0, 0}, 0.5f, 2.0f), Ray({0, 0.2f, 0}, {1, 0, 0}), false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsBodyId id = world.AddBody(c.body);
    PhysicsHit hit;
    ASSERT_EQ(world.Raycast(c.ray, hit), c.hit);
    if (c.hit) {
      EXPECT_EQ(hit.body, id);
      EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
      // The point must also lie on the ray at the expected distance, so a right distance with a
      // wrong point fails.
      EXPECT_NEAR(Vector3::Distance(hit.point, c.ray.GetPoint(c.distance)), 0.0f, 1e-5f);
      Vector3 n = c.normal.normalized();
      EXPECT_NEAR(hit.normal.x, n.x, 1e-5f);
      EXPECT_NEAR(hit.normal.y, n.y, 1e-5f);
      EXPECT_NEAR(hit.normal.z, n.z, 1e-5f);
    }
    // The cases share one world and mostly the same place, so a body left behind would answer the
    // next ray.
    world.RemoveBody(id);
  }
}

// A 2 x 2 quad at y = 0 facing up (clockwise seen from above), and a mesh body over it.
std::shared_ptr<const PhysicsMesh> Quad() {
  // Two triangles that share the diagonal from corner 0 to corner 2. The order of the corners
  // decides which side is the front.
  return PhysicsMesh::Create({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}}, {0, 1, 2, 0, 2, 3}, "quad");
}
BodyDesc MeshBody(Vector3 pos, Vector3 scale) {
  BodyDesc d;
  d.shape.kind = ShapeKind::Mesh;
  d.shape.mesh = Quad();
  d.position = pos;
  d.scale = scale;
  return d;
}

TEST(RayShapes, MeshesAreHitFromTheFrontOnly) {
  PhysicsWorld world;
  PhysicsBodyId floor = world.AddBody(MeshBody({0, 0, 0}, {1, 1, 1}));
  PhysicsHit hit;
  // Kept off the line x = z, where the two triangles meet, so the ray enters one triangle clearly.
  ASSERT_TRUE(world.Raycast(Ray({0.5f, 3, 0.25f}, {0, -1, 0}), hit));
  EXPECT_EQ(hit.body, floor);
  EXPECT_NEAR(hit.distance, 3.0f, 1e-5f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
  EXPECT_FALSE(world.Raycast(Ray({0.5f, -3, 0.25f}, {0, 1, 0}), hit));  // back face
  EXPECT_FALSE(world.Raycast(Ray({1.5f, 3, 0}, {0, -1, 0}), hit));      // beside it
  // Scaled twice as wide it reaches x = 1.5; mirrored upside down its front faces down.
  world.SetPose(floor, {0, 0, 0}, Quaternion::identity(), {2, 1, 2});
  // The same ray missed before: the quad's edge moved from x = 1 to x = 2.
  EXPECT_TRUE(world.Raycast(Ray({1.5f, 3, 0}, {0, -1, 0}), hit));
  // A negative scale mirrors the mesh and turns its front over, so the answers from above and
  // below swap.
  world.SetPose(floor, {0, 0, 0}, Quaternion::identity(), {1, -1, 1});
  EXPECT_FALSE(world.Raycast(Ray({0.5f, 3, 0.25f}, {0, -1, 0}), hit));
  ASSERT_TRUE(world.Raycast(Ray({0.5f, -3, 0.25f}, {0, 1, 0}), hit));
  EXPECT_NEAR(hit.normal.y, -1.0f, 1e-5f);
  // A slanted ray from far away keeps its precision.
  world.SetPose(floor, {0, 0, 0}, Quaternion::identity(), {1, 1, 1});
  Vector3 from(0, 1000, -1000);
  // The direction isn't of unit length, yet the distance must come out in world units, about
  // 1414.2. The target is on the seam between the two triangles, which must not let the ray
  // through.
  ASSERT_TRUE(world.Raycast(Ray(from, Vector3(0, 0, 0) - from), hit));
  EXPECT_NEAR(hit.distance, std::sqrt(2.0f) * 1000.0f, 1e-2f);
  EXPECT_NEAR(hit.point.z, 0.0f, 1e-3f);
}

TEST(SphereOverlap, TouchingCountsAndFarDoesNot) {
  PhysicsWorld world;
  PhysicsBodyId box = world.AddBody(Box({3, 0, 0}, {2, 2, 2}));               // face at x = 2
  PhysicsBodyId ball = world.AddBody(Sphere({0, 0, -3}, 1.0f));               // surface at z = -2
  PhysicsBodyId pill = world.AddBody(Capsule({0, 0, 3.5f}, 0.5f, 3.0f));      // surface at z = 3
  PhysicsBodyId trig = world.AddBody(Trigger(Sphere({-2.5f, 0, 0}, 0.5f)));   // surface at x = -2
  PhysicsBodyId hidden = world.AddBody(OnLayer(Box({0, 1.5f, 0}, {1, 1, 1}), kIgnoreRaycastLayer));  // face at y = 1
  // Its height of -1.9 puts the floor just outside the first sphere, of radius 1.89, and inside
  // the second.
  PhysicsBodyId floor = world.AddBody(MeshBody({0, -1.9f, 0}, {5, 1, 5}));
  PhysicsBodyId corner = world.AddBody(Box({2, 2, 2}, {1, 1, 1}));            // nearest corner 1.5*sqrt(3) away

  // The hidden box is found because overlaps, unlike rays, include the Ignore Raycast layer by
  // default.
  EXPECT_EQ(Sorted(world.OverlapSphere({0, 0, 0}, 1.89f)), std::vector<PhysicsBodyId>{hidden});
  // Three surfaces are exactly 2 away, so this shows that touching is enough.
  EXPECT_EQ(Sorted(world.OverlapSphere({0, 0, 0}, 2.0f)), Sorted({box, ball, trig, hidden, floor}));
  EXPECT_EQ(Sorted(world.OverlapSphere({0, 0, 0}, 2.55f)), Sorted({box, ball, trig, hidden, floor}));
  // The corner is 2.598 away, between the radii 2.55 and 2.6. A test against a box's centre or its
  // bounding sphere would give another answer.
  EXPECT_EQ(Sorted(world.OverlapSphere({0, 0, 0}, 2.6f)), Sorted({box, ball, trig, hidden, floor, corner}));
  EXPECT_EQ(Sorted(world.OverlapSphere({0, 0, 0}, 3.0f)), Sorted({box, ball, pill, trig, hidden, floor, corner}));
  // The mask drops the hidden box, which isn't on layer 0, and the trigger rule drops the small
  // sphere.
  EXPECT_EQ(Sorted(world.OverlapSphere({0, 0, 0}, 3.0f, 1u << 0, QueryTriggers::Ignore)),
            Sorted({box, ball, pill, floor, corner}));
  world.setQueriesHitTriggers(false);
  EXPECT_EQ(Sorted(world.OverlapSphere({0, 0, 0}, 2.0f)), Sorted({box, ball, hidden, floor}));
  // Fully inside a shape counts too.
  EXPECT_EQ(Sorted(world.OverlapSphere({3, 0, 0}, 0.1f)), std::vector<PhysicsBodyId>{box});
}

TEST(BadQueries, AreLoggedAndAnswerNothing) {
  PhysicsWorld world;
  world.AddBody(Box({0, 0, 5}, {1, 1, 1}));
  // Must exist before the bad calls, since it counts what is logged while it is there.
  LogCapture log;
  const float nan = std::nanf("");
  PhysicsHit hit;
  EXPECT_FALSE(world.Raycast(Ray({nan, 0, 0}, {0, 0, 1}), hit));
  EXPECT_TRUE(world.RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), -1.0f).empty());
  EXPECT_TRUE(world.RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), nan).empty());
  EXPECT_TRUE(world.OverlapSphere({0, 0, 5}, -1.0f).empty());
  EXPECT_TRUE(world.OverlapSphere({0, 0, Mathf::Infinity}, 1.0f).empty());
  EXPECT_EQ(world.BeginFan({0, 0, 0}, nan).candidateCount(), 0);
  // One error for each of the six calls above: a NaN origin, a negative and a NaN length, a
  // negative radius, an infinite centre and a NaN fan.
  EXPECT_EQ(log.Count(LogLevel::Error), 6);
  // A zero direction is no error, just no ray.
  log.Clear();
  // A caller may well compute a zero direction, from two equal points for example, so it gets a
  // plain miss.
  EXPECT_FALSE(world.Raycast(Ray({0, 0, 0}, {0, 0, 0}), hit));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  // An unlimited ray still finds far bodies.
  world.AddBody(Box({0, 0, 5000}, {1, 1, 1}));
  // The boxes at 5 and 5000 are both found, so the default length has no hidden limit at that
  // range.
  EXPECT_EQ(world.RaycastAll(Ray({0, 0, 0}, {0, 0, 1})).size(), 2u);
}

}  // namespace
