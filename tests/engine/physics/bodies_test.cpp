// Body settings: gravity, velocity, kinematic moves, explosion force and bad descriptions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/physics_mesh.h"
#include "physics_scene.h"

using namespace engine;
using namespace physics_test;

namespace {

// Steps bare physics worlds and checks how body settings shape motion, without an engine or
// components. A test adds bodies from descriptions, changes them by id, runs fixed steps of 0.02 s
// and reads pose and velocity back. Poses can be read right after they are set, while velocities
// and forces move a body only in the next Step. Bad descriptions are either refused or corrected,
// with an error in both cases; bad updates leave the old value.
constexpr float kDt = 0.02f;

// An unknown id fails the running test here but does not end it; the caller then gets a position
// that means nothing.
Vector3 PositionOf(const PhysicsWorld& w, PhysicsBodyId id) {
  Vector3 p;
  Quaternion r;
  EXPECT_TRUE(w.GetPose(id, p, r));
  return p;
}

TEST(Bodies, GravityPullsOnlyDynamicBodiesThatUseIt) {
  PhysicsWorld world;
  PhysicsBodyId falling = world.AddBody(Sphere({0, 10, 0}, 0.5f, BodyMotion::Dynamic));
  BodyDesc weightless = Sphere({5, 10, 0}, 0.5f, BodyMotion::Dynamic);
  weightless.useGravity = false;
  PhysicsBodyId floating = world.AddBody(weightless);
  PhysicsBodyId kinematic = world.AddBody(Sphere({10, 10, 0}, 0.5f, BodyMotion::Kinematic));
  for (int i = 0; i < 50; ++i) world.Step(kDt);  // 1 s
  // The exact fall is 4.905 m. Adding it up in steps can be off by half a step at the final speed,
  // 9.81 * 0.02 / 2 = 0.1 m, so the tolerance is 0.15.
  EXPECT_NEAR(PositionOf(world, falling).y, 10.0f - 0.5f * 9.81f, 0.15f);
  EXPECT_NEAR(world.GetLinearVelocity(falling).y, -9.81f, 1e-3f);
  EXPECT_FLOAT_EQ(PositionOf(world, floating).y, 10.0f);
  EXPECT_FLOAT_EQ(PositionOf(world, kinematic).y, 10.0f);

  world.SetUseGravity(falling, false);
  // Without gravity the body would still keep its 9.81 m/s and sink about 0.2 m in the next step,
  // so the speed has to be cleared as well.
  world.SetLinearVelocity(falling, Vector3::zero());
  float y = PositionOf(world, falling).y;
  world.Step(kDt);
  EXPECT_FLOAT_EQ(PositionOf(world, falling).y, y);
  world.SetUseGravity(floating, true);
  world.Step(kDt);
  EXPECT_LT(PositionOf(world, floating).y, 10.0f);
}

TEST(Bodies, VelocityIsIgnoredWhileKinematic) {
  PhysicsWorld world;
  BodyDesc d = Sphere({0, 0, 0}, 0.5f, BodyMotion::Dynamic);
  d.useGravity = false;
  PhysicsBodyId id = world.AddBody(d);
  world.SetLinearVelocity(id, {1, 0, 0});
  for (int i = 0; i < 50; ++i) world.Step(kDt);
  EXPECT_NEAR(PositionOf(world, id).x, 1.0f, 1e-4f);

  world.SetMotion(id, BodyMotion::Kinematic);
  // The change to kinematic clears the velocity at once, without a step.
  EXPECT_EQ(world.GetLinearVelocity(id), Vector3::zero());
  world.SetLinearVelocity(id, {0, 0, 5});
  for (int i = 0; i < 50; ++i) world.Step(kDt);
  EXPECT_NEAR(PositionOf(world, id).x, 1.0f, 1e-4f);
  EXPECT_NEAR(PositionOf(world, id).z, 0.0f, 1e-6f);

  world.SetMotion(id, BodyMotion::Dynamic);  // back to dynamic: starts at rest
  world.Step(kDt);
  // Had the old 1 m/s come back with the dynamic state, x would now be 1.02.
  EXPECT_NEAR(PositionOf(world, id).x, 1.0f, 1e-4f);
}

TEST(Bodies, KinematicMovesPushButTeleportsDoNot) {
  // A kinematic pusher moved along +X into a resting crate: the crate gains speed from a move,
  // none from a jump.
  for (bool move : {true, false}) {
    SCOPED_TRACE(move ? "move" : "teleport");
    PhysicsWorld world;
    world.SetGravity(Vector3::zero());
    // The boxes are 1 m wide, so the pusher's face is at -0.55 and the crate's at -0.5: a gap of
    // 0.05 m, with no contact yet.
    PhysicsBodyId pusher = world.AddBody(Box({-1.05f, 0, 0}, {1, 1, 1}, BodyMotion::Kinematic));
    PhysicsBodyId crate = world.AddBody(Box({0, 0, 0}, {1, 1, 1}, BodyMotion::Dynamic));
    world.Step(kDt);
    // Puts the pusher's face at -0.4, 0.1 m inside the crate. As a move, 0.15 m in one step of
    // 0.02 s counts as 7.5 m/s and is passed on to the crate; as a teleport it has no speed, and
    // just the overlap is pushed apart.
    Vector3 target(-0.9f, 0, 0);
    if (move) world.MovePose(pusher, target, Quaternion::identity());
    else world.SetPose(pusher, target, Quaternion::identity());
    // Both calls change the pose that is read back at once, before any step.
    EXPECT_EQ(PositionOf(world, pusher), target);
    world.Step(kDt);
    world.Step(kDt);
    float vx = world.GetLinearVelocity(crate).x;
    if (move) {
      EXPECT_GT(vx, 5.0f);
    } else {
      EXPECT_LT(vx, 2.0f);
    }
  }
}

// A kinematic body's velocity comes from its last move; a body that stood still for many steps
// (its bookkeeping then repeats itself) must still push on its next move, and stand still after.
TEST(Bodies, AKinematicBodyStillForStepsPushesOnItsNextMoveOnly) {
  PhysicsWorld world;
  world.SetGravity(Vector3::zero());
  PhysicsBodyId pusher = world.AddBody(Box({-1.05f, 0, 0}, {1, 1, 1}, BodyMotion::Kinematic));
  PhysicsBodyId crate = world.AddBody(Box({0, 0, 0}, {1, 1, 1}, BodyMotion::Dynamic));
  for (int i = 0; i < 10; ++i) world.Step(kDt);
  EXPECT_EQ(world.GetLinearVelocity(crate), Vector3::zero()) << "a still pusher pushes nothing";
  world.MovePose(pusher, {-0.9f, 0, 0}, Quaternion::identity());
  world.Step(kDt);
  world.Step(kDt);
  float pushed = world.GetLinearVelocity(crate).x;
  EXPECT_GT(pushed, 5.0f);
  // The crate flies on; a second one laid against the pusher, still again, is not launched.
  PhysicsBodyId second = world.AddBody(Box({-0.9f, 0, 1.0f}, {1, 1, 1}, BodyMotion::Dynamic));
  for (int i = 0; i < 10; ++i) world.Step(kDt);
  EXPECT_LT(world.GetLinearVelocity(second).sqrMagnitude(), 1.0f);
  // Turned in place after standing still: the turn sweeps the second crate away.
  world.MovePose(pusher, {-0.9f, 0, 0}, Quaternion::Euler({0, 30, 0}));
  world.Step(kDt);
  world.Step(kDt);
  EXPECT_GT(world.GetLinearVelocity(second).sqrMagnitude(), 1.0f);
}

TEST(Bodies, ExplosionForceFollowsTheOriginal) {
  // Mass 1, one step of 0.02 s: the velocity gained is force * falloff * 0.02 along the line
  // from the (lowered) centre to the body.
  struct Case {
    const char* name;
    Vector3 body;
    // A radius of 0 means no limit and no falloff. The upwards value lowers the centre for the
    // direction of the push, but not for the distance.
    float force, radius, upwards;
    Vector3 velocity;
  };
  const float k = 0.02f;
  // The falloff is 1 - distance / radius: at 2 m of 4 it is 0.5, giving 100 * 0.5 * 0.02 = 1 m/s,
  // and at the edge it is 0. In the tilted row the centre drops to (0, -1, 0), so the push points
  // along (1, 1, 0), while the falloff stays 1 - 1 / 2, taken from the real centre. A body exactly
  // at the centre has no direction unless the lift supplies one.
  std::vector<Case> cases = {
      {"half way out", {2, 0, 0}, 100, 4, 0, Vector3(1, 0, 0) * (100 * 0.5f * k)},
      {"at the edge", {4, 0, 0}, 100, 4, 0, Vector3(0, 0, 0)},
      {"outside", {5, 0, 0}, 100, 4, 0, Vector3(0, 0, 0)},
      {"zero radius reaches everywhere", {50, 0, 0}, 100, 0, 0, Vector3(1, 0, 0) * (100 * k)},
      {"upwards modifier tilts the line", {1, 0, 0}, 100, 2, 1,
       Vector3(1, 1, 0).normalized() * (100 * 0.5f * k)},
      {"at the centre with a lift", {0, 0, 0}, 100, 2, 1, Vector3(0, 1, 0) * (100 * k)},
      {"at the centre without a lift", {0, 0, 0}, 100, 2, 0, Vector3(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    world.SetGravity(Vector3::zero());
    // The distance counts to the body's position, not to its surface: the sphere at 4 m reaches in
    // to 3.5 m and still gets nothing.
    PhysicsBodyId id = world.AddBody(Sphere(c.body, 0.5f, BodyMotion::Dynamic));
    world.AddExplosionForce(id, c.force, {0, 0, 0}, c.radius, c.upwards);
    world.Step(kDt);
    Vector3 v = world.GetLinearVelocity(id);
    EXPECT_NEAR(v.x, c.velocity.x, 1e-4f);
    EXPECT_NEAR(v.y, c.velocity.y, 1e-4f);
    EXPECT_NEAR(v.z, c.velocity.z, 1e-4f);
    world.Step(kDt);  // a force lasts one step
    EXPECT_NEAR(world.GetLinearVelocity(id).x, c.velocity.x, 1e-4f);
  }
  // Kinematic, static and disabled bodies do not move.
  PhysicsWorld world;
  world.SetGravity(Vector3::zero());
  PhysicsBodyId kin = world.AddBody(Sphere({1, 0, 0}, 0.5f, BodyMotion::Kinematic));
  BodyDesc off = Sphere({0, 0, 1}, 0.5f, BodyMotion::Dynamic);
  off.enabled = false;
  PhysicsBodyId disabled = world.AddBody(off);
  world.AddExplosionForce(kin, 100, {0, 0, 0}, 5, 0);
  world.AddExplosionForce(disabled, 100, {0, 0, 0}, 5, 0);
  // Enabled only after the force was added: a force on a disabled body is dropped and not saved up
  // for later.
  world.SetEnabled(disabled, true);
  world.Step(kDt);
  EXPECT_EQ(PositionOf(world, kin), Vector3(1, 0, 0));
  EXPECT_EQ(world.GetLinearVelocity(disabled), Vector3::zero());
}

TEST(Bodies, FrozenRotationKeepsABodyUpright) {
  PhysicsWorld world;
  world.AddBody(Box({0, -0.5f, 0}, {10, 1, 10}));
  BodyDesc pill = Capsule({0, 1.2f, 0}, 0.3f, 2.0f, BodyMotion::Dynamic);
  pill.rotation = Quaternion::Euler(0, 0, 10);  // leaning: would topple
  PhysicsBodyId id = world.AddBody(pill);
  world.SetFreezeRotation(id, true);
  for (int i = 0; i < 100; ++i) world.Step(kDt);
  Vector3 p;
  Quaternion r;
  world.GetPose(id, p, r);
  // Freezing holds the rotation the body has at that moment. The lean of 10 degrees stays through
  // 2 s of falling and resting on the floor; it is not straightened either.
  EXPECT_NEAR(Quaternion::Angle(r, Quaternion::Euler(0, 0, 10)), 0.0f, 0.1f);
}

TEST(Bodies, BadDescriptionsAreLoggedAndNeverCrash) {
  PhysicsWorld world;
  LogCapture log;
  const float nan = std::nanf("");
  const float inf = Mathf::Infinity;
  struct Case {
    const char* name;
    BodyDesc desc;
    // Tells whether a body is made at all; an error is expected in both cases.
    bool created;
    const char* message;
  };
  BodyDesc noMesh;
  noMesh.shape.kind = ShapeKind::Mesh;
  BodyDesc badRotation = Box({}, {1, 1, 1});
  badRotation.rotation = Quaternion(nan, 0, 0, 1);
  BodyDesc badScale = Box({}, {1, 1, 1});
  badScale.scale = {1, inf, 1};
  BodyDesc badLayer = Box({}, {1, 1, 1});
  badLayer.layer = 40;
  BodyDesc noMass = Sphere({}, 1, BodyMotion::Dynamic);
  noMass.mass = 0;
  BodyDesc dynamicMesh;
  dynamicMesh.shape.kind = ShapeKind::Mesh;
  dynamicMesh.shape.mesh = PhysicsMesh::Create({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2});
  dynamicMesh.motion = BodyMotion::Dynamic;
  // The rows fall into two groups. Values that are not finite, or a missing mesh, leave nothing to
  // build from, so no body is made. Finite values out of range are clamped or replaced, and the
  // body is added.
  std::vector<Case> cases = {
      {"NaN box size", Box({}, {1, nan, 1}), false, "non-finite"},
      {"infinite radius", Sphere({}, inf), false, "non-finite"},
      {"NaN position", Box({nan, 0, 0}, {1, 1, 1}), false, "not finite"},
      {"NaN rotation", badRotation, false, "rotation"},
      {"infinite scale", badScale, false, "not finite"},
      {"mesh without a mesh", noMesh, false, "has no mesh"},
      {"negative box size", Box({}, {-1, 1, 1}), true, "negative; clamped to 0"},
      {"negative radius", Sphere({}, -2), true, "negative; clamped to 0"},
      {"negative capsule height", Capsule({}, 0.5f, -1), true, "height -1 is negative"},
      {"layer out of range", badLayer, true, "layer 40"},
      {"dynamic with no mass", noMass, true, "mass 0"},
      {"dynamic mesh", dynamicMesh, true, "made kinematic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    PhysicsBodyId id = world.AddBody(c.desc);
    EXPECT_EQ(id != kNoBody, c.created);
    EXPECT_TRUE(log.Contains(c.message, LogLevel::Error)) << (log.lines().empty() ? "" : log.lines()[0].text);
  }
  // The clamped ones behave: a zero-size box is hit by nothing but takes part in steps.
  for (int i = 0; i < 5; ++i) world.Step(kDt);
  // The loop above kept no ids, so the descriptions are added again to see what they were
  // corrected to: layer 40 becomes 0.
  EXPECT_EQ(world.Find(world.AddBody(badLayer))->layer, 0);
  EXPECT_EQ(world.Find(world.AddBody(dynamicMesh))->motion, BodyMotion::Kinematic);

  // Bad updates keep the old value.
  PhysicsBodyId ok = world.AddBody(Sphere({0, 0, 0}, 1, BodyMotion::Dynamic));
  // Six bad calls follow, each of a different kind, and each has to log exactly one error for the
  // count to come out.
  log.Clear();
  world.SetPose(ok, {nan, 0, 0}, Quaternion::identity());
  world.SetLinearVelocity(ok, {inf, 0, 0});
  world.SetMass(ok, -1);
  world.SetLayer(ok, -3);
  world.AddExplosionForce(ok, nan, {}, 1, 0);
  world.SetGravity({0, nan, 0});
  EXPECT_EQ(log.Count(LogLevel::Error), 6);
  // No step has run since the body was added, so its position must still be exactly zero.
  EXPECT_EQ(PositionOf(world, ok), Vector3::zero());
  EXPECT_EQ(world.gravity(), Vector3(0, -9.81f, 0));
  world.Step(kDt);
  // Stale ids are errors for setters and plain misses for reads.
  world.RemoveBody(ok);
  log.Clear();
  world.SetPose(ok, {}, Quaternion::identity());
  world.RemoveBody(ok);
  EXPECT_FALSE(world.Exists(ok));
  EXPECT_EQ(world.Find(ok), nullptr);
  // Four calls used the removed id, but together they log a single error.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  // Meshes refuse broken triangles.
  EXPECT_EQ(PhysicsMesh::Create({{0, 0, 0}}, {0, 0}), nullptr);
  // Two vertices allow the indices 0 and 1, so the third entry is refused. The message checked
  // below names its place in the list and its value.
  EXPECT_EQ(PhysicsMesh::Create({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}), nullptr);
  EXPECT_EQ(PhysicsMesh::Create({{0, 0, 0}, {1, 0, 0}, {nan, 0, 0}}, {0, 1, 2}), nullptr);
  EXPECT_TRUE(log.Contains("index 2 = 2 is outside 0..1", LogLevel::Error));
}

}  // namespace

// Queries after a step find a kinematic body where it was last put, whether it was swept or
// teleported, right after the move or after standing still long enough for the step to let it
// sleep, and with a falling body in the same step.
TEST(Bodies, QueriesFindAMovedKinematicBodyAtItsNewPlaceAfterSteps) {
  for (bool sweep : {true, false}) {
    for (int stillSteps : {0, 200}) {
      SCOPED_TRACE(std::string(sweep ? "swept" : "teleported") + " after " + std::to_string(stillSteps) + " still steps");
      PhysicsWorld world;
      PhysicsBodyId body = world.AddBody(Box({0, 0, 0}, {1, 1, 1}, BodyMotion::Kinematic));
      world.AddBody(Sphere({0, 20, 30}, 0.5f, BodyMotion::Dynamic));
      for (int i = 0; i < stillSteps; ++i) world.Step(kDt);
      Vector3 target(12, 0, 0);
      if (sweep) world.MovePose(body, target, Quaternion::identity());
      else world.SetPose(body, target, Quaternion::identity());
      for (int i = 0; i < 3; ++i) {
        world.Step(kDt);
        EXPECT_EQ(world.OverlapSphere(target, 0.2f), std::vector<PhysicsBodyId>{body}) << "step " << i;
        EXPECT_TRUE(world.OverlapSphere({0, 0, 0}, 0.2f).empty()) << "step " << i;
        PhysicsHit hit;
        ASSERT_TRUE(world.Raycast(Ray({12, 5, 0}, {0, -1, 0}), hit, 10.0f)) << "step " << i;
        EXPECT_EQ(hit.body, body);
        EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
      }
    }
  }
}
