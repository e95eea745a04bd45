// Contact pairs per step: begin, stay and end, which pairs count, and overlaps that appear.
#include <gtest/gtest.h>

#include <optional>

#include "physics_scene.h"

using namespace engine;
using namespace physics_test;

namespace {

// Fifty of these steps make one simulated second.
constexpr float kDt = 0.02f;

// Finds the contact of two bodies whichever way round the caller names them, because a contact
// holds the smaller id in a. One step can report the same pair twice, and nth picks among those:
// it is lowered on matching entries only, so nth = 1 passes over the first match and returns the
// second. Too few matches give nullopt.
std::optional<PhysicsContact> Find(const std::vector<PhysicsContact>& list, PhysicsBodyId x, PhysicsBodyId y,
                                   int nth = 0) {
  PhysicsBodyId a = std::min(x, y), b = std::max(x, y);
  for (const PhysicsContact& c : list)
    if (c.a == a && c.b == b && nth-- == 0) return c;
  return std::nullopt;
}

// Keeps a dynamic body where it was put, so that an overlap ends only when the test ends it.
BodyDesc Floating(BodyDesc d) {
  d.useGravity = false;
  return d;
}

TEST(Contacts, TriggerPairBeginsStaysAndEnds) {
  PhysicsWorld world;
  PhysicsBodyId zone = world.AddBody(Trigger(Box({0, 0, 0}, {2, 2, 2})));
  PhysicsBodyId ball = world.AddBody(Floating(Sphere({0, 0, 0}, 0.5f, BodyMotion::Dynamic)));

  auto first = world.Step(kDt);
  // One entry for the pair, not one for each side. Passing it on to both objects is left to the
  // layer above the world.
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].phase, ContactPhase::Begin);
  EXPECT_TRUE(first[0].isTrigger);
  EXPECT_EQ(first[0].a, zone);
  EXPECT_EQ(first[0].b, ball);
  for (int i = 0; i < 3; ++i) {
    auto again = world.Step(kDt);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].phase, ContactPhase::Stay);
  }
  // The zone reaches x = 1 and the moved ball starts at x = 4.5, so they are clearly apart.
  world.SetPose(ball, {5, 0, 0}, Quaternion::identity());
  auto gone = world.Step(kDt);
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0].phase, ContactPhase::End);
  EXPECT_TRUE(gone[0].isTrigger);
  // The End is reported once, and then the pair is forgotten.
  EXPECT_TRUE(world.Step(kDt).empty());
}

TEST(Contacts, RestingBodyKeepsOneCollisionWithPointAndNormal) {
  PhysicsWorld world;
  PhysicsBodyId floor = world.AddBody(Box({0, -0.5f, 0}, {10, 1, 10}));
  // The crate's bottom is exactly at the floor's top, y = 0. Touching without any depth already
  // has to count in the first step.
  PhysicsBodyId crate = world.AddBody(Box({0, 0.5f, 0}, {1, 1, 1}, BodyMotion::Dynamic));
  auto first = world.Step(kDt);
  auto c = Find(first, floor, crate);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->phase, ContactPhase::Begin);
  EXPECT_FALSE(c->isTrigger);
  EXPECT_NEAR(c->point.y, 0.0f, 0.02f);  // on the crate (b), at the floor's top
  EXPECT_NEAR(c->normal.y, -1.0f, 1e-3f);  // from b (crate) toward a (floor)
  for (int i = 0; i < 100; ++i) {
    auto step = world.Step(kDt);
    // A face resting on a face touches at several points but still makes one contact. It must also
    // keep coming for the full 2 s, even when the crate no longer moves.
    ASSERT_EQ(step.size(), 1u) << "step " << i;
    ASSERT_EQ(step[0].phase, ContactPhase::Stay) << "step " << i;
  }
  Vector3 pos;
  Quaternion rot;
  world.GetPose(crate, pos, rot);
  EXPECT_NEAR(pos.y, 0.5f, 0.02f);
}

TEST(Contacts, FallingBodyBeginsWhenItLands) {
  PhysicsWorld world;
  PhysicsBodyId floor = world.AddBody(Box({0, -0.5f, 0}, {10, 1, 10}));
  PhysicsBodyId ball = world.AddBody(Sphere({0, 2, 0}, 0.5f, BodyMotion::Dynamic));
  int landed = -1;
  // Stops at the first contact. If the ball never lands, landed stays -1 and the time check below
  // fails.
  for (int i = 0; i < 100 && landed < 0; ++i) {
    auto step = world.Step(kDt);
    if (auto c = Find(step, floor, ball)) {
      EXPECT_EQ(c->phase, ContactPhase::Begin);
      landed = i;
    }
  }
  // 1.5 m of free fall take 0.55 s at 9.81 m/s^2.
  EXPECT_NEAR(landed * kDt, 0.55f, 0.06f);
}

TEST(Contacts, OverlapsPresentAtAddOrAfterATeleportBeginNextStep) {
  PhysicsWorld world;
  PhysicsBodyId ball = world.AddBody(Floating(Sphere({0, 0, 0}, 0.5f, BodyMotion::Dynamic)));
  world.Step(kDt);
  // A static trigger appears around the ball.
  PhysicsBodyId zone = world.AddBody(Trigger(Box({0, 0, 0}, {3, 3, 3})));
  auto c = Find(world.Step(kDt), zone, ball);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->phase, ContactPhase::Begin);

  // A static trigger teleported onto a resting kinematic body.
  PhysicsBodyId mover = world.AddBody(Box({20, 0, 0}, {1, 1, 1}, BodyMotion::Kinematic));
  PhysicsBodyId far = world.AddBody(Trigger(Box({40, 0, 0}, {1, 1, 1})));
  // The two are 20 apart here, which proves that the Begin found later comes from the teleport.
  EXPECT_FALSE(Find(world.Step(kDt), mover, far));
  // Half a unit off in height still leaves the unit boxes overlapping by half.
  world.SetPose(far, {20, 0.5f, 0}, Quaternion::identity());
  c = Find(world.Step(kDt), mover, far);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->phase, ContactPhase::Begin);

  // A kinematic body teleported into the first zone.
  world.SetPose(mover, {0.5f, 0, 0}, Quaternion::identity());
  // One step has to report both results of the jump, the Begin with the new zone and the End with
  // the trigger left behind.
  auto step = world.Step(kDt);
  c = Find(step, mover, zone);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->phase, ContactPhase::Begin);
  c = Find(step, mover, far);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->phase, ContactPhase::End);
}

TEST(Contacts, ZeroStepReportsNothingAndKeepsPairs) {
  PhysicsWorld world;
  PhysicsBodyId zone = world.AddBody(Trigger(Box({0, 0, 0}, {2, 2, 2})));
  PhysicsBodyId ball = world.AddBody(Floating(Sphere({0, 0, 0}, 0.5f, BodyMotion::Dynamic)));
  EXPECT_TRUE(world.Step(0.0f).empty());  // not even the Begin
  EXPECT_EQ(Find(world.Step(kDt), zone, ball)->phase, ContactPhase::Begin);
  EXPECT_TRUE(world.Step(0.0f).empty());
  // A negative step is treated like a zero one.
  EXPECT_TRUE(world.Step(-1.0f).empty());
  world.SetPose(ball, {5, 0, 0}, Quaternion::identity());
  // The ball has already left the zone, but pairs are compared only in a step that advances time.
  EXPECT_TRUE(world.Step(0.0f).empty());  // the End waits for a real step
  EXPECT_EQ(Find(world.Step(kDt), zone, ball)->phase, ContactPhase::End);
}

TEST(Contacts, RemovingOrDisablingEndsPairsSilently) {
  PhysicsWorld world;
  PhysicsBodyId zone = world.AddBody(Trigger(Box({0, 0, 0}, {4, 2, 2})));
  PhysicsBodyId a = world.AddBody(Floating(Sphere({-1, 0, 0}, 0.5f, BodyMotion::Dynamic)));
  PhysicsBodyId b = world.AddBody(Floating(Sphere({1, 0, 0}, 0.5f, BodyMotion::Dynamic)));
  // The balls' centres are 2 apart and their radii add up to 1, so they don't touch each other.
  // The two contacts are those with the zone.
  EXPECT_EQ(world.Step(kDt).size(), 2u);
  world.RemoveBody(a);
  world.SetEnabled(b, false);
  // Neither the removed nor the disabled body gives an End, so whoever tracks pairs from these
  // reports must clear them on its own.
  EXPECT_TRUE(world.Step(kDt).empty());
  world.SetEnabled(b, true);  // back: its overlap begins again
  auto step = world.Step(kDt);
  ASSERT_EQ(step.size(), 1u);
  EXPECT_EQ(Find(step, zone, b)->phase, ContactPhase::Begin);
  world.SetEnabled(zone, false);
  EXPECT_TRUE(world.Step(kDt).empty());
}

// The table states the rule for overlapping bodies. A pair with a trigger counts when at least one
// side isn't static; a solid pair counts only when at least one side is dynamic. That is why a
// kinematic box reports a static trigger but not a static box.
TEST(Contacts, WhichPairsCount) {
  struct Case {
    const char* name;
    BodyDesc first, second;
    bool reported;
    bool trigger;
  };
  const Vector3 o(0, 0, 0), near(0.5f, 0, 0), unit(1, 1, 1);
  const auto S = BodyMotion::Static, K = BodyMotion::Kinematic, D = BodyMotion::Dynamic;
  std::vector<Case> cases = {
      {"static trigger, static box", Trigger(Box(o, unit, S)), Box(near, unit, S), false, false},
      {"static trigger, kinematic box", Trigger(Box(o, unit, S)), Box(near, unit, K), true, true},
      {"kinematic trigger, static box", Trigger(Box(o, unit, K)), Box(near, unit, S), true, true},
      {"static trigger, kinematic trigger", Trigger(Box(o, unit, S)), Trigger(Box(near, unit, K)), true, true},
      {"kinematic box, static box", Box(o, unit, K), Box(near, unit, S), false, false},
      {"kinematic box, kinematic box", Box(o, unit, K), Box(near, unit, K), false, false},
      {"dynamic box, kinematic box", Floating(Box(o, unit, D)), Box(near, unit, K), true, false},
      {"dynamic box, static box", Floating(Box(o, unit, D)), Box(near, unit, S), true, false},
      {"dynamic trigger, static box", Floating(Trigger(Box(o, unit, D))), Box(near, unit, S), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each row keeps the bodies of earlier rows out of the result.
    PhysicsWorld world;
    PhysicsBodyId x = world.AddBody(c.first), y = world.AddBody(c.second);
    auto found = Find(world.Step(kDt), x, y);
    // Stops the whole test at the first wrong row, and the trace above names that row.
    ASSERT_EQ(found.has_value(), c.reported);
    if (found) {
      EXPECT_EQ(found->isTrigger, c.trigger);
    }
  }
}

TEST(Contacts, LayerMatrixSeparatesPairs) {
  PhysicsWorld world;
  PhysicsBodyId zone = world.AddBody(OnLayer(Trigger(Box({0, 0, 0}, {2, 2, 2})), 8));
  PhysicsBodyId ball = world.AddBody(OnLayer(Floating(Sphere({0, 0, 0}, 0.5f, BodyMotion::Dynamic)), 9));
  EXPECT_EQ(Find(world.Step(kDt), zone, ball)->phase, ContactPhase::Begin);
  world.SetLayerCollision(9, 8, false);
  // Set as (9, 8) and read as (8, 9): the order of the layers doesn't matter.
  EXPECT_FALSE(world.GetLayerCollision(8, 9));
  // Unlike disabling a body, forbidding its layer pair does report the End.
  EXPECT_EQ(Find(world.Step(kDt), zone, ball)->phase, ContactPhase::End);
  EXPECT_TRUE(world.Step(kDt).empty());
  world.SetLayer(ball, 10);
  EXPECT_EQ(Find(world.Step(kDt), zone, ball)->phase, ContactPhase::Begin);
  world.SetLayerCollision(8, 9, true);
  world.SetLayer(ball, 9);
  // The matrix and the layer both changed since the last step, but the pair overlaps and is
  // allowed before and after, so it simply goes on.
  EXPECT_EQ(Find(world.Step(kDt), zone, ball)->phase, ContactPhase::Stay);

  // Layers also separate solid bodies: the crate falls through a floor it may not touch.
  PhysicsWorld w2;
  w2.SetLayerCollision(3, 4, false);
  w2.AddBody(OnLayer(Box({0, -0.5f, 0}, {10, 1, 10}), 3));
  // The crate starts 0.1 above the floor. One second of free fall is about 4.9 m, far below the -1
  // tested at the end.
  PhysicsBodyId crate = w2.AddBody(OnLayer(Box({0, 0.6f, 0}, {1, 1, 1}, BodyMotion::Dynamic), 4));
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(w2.Step(kDt).empty());
  Vector3 pos;
  Quaternion rot;
  w2.GetPose(crate, pos, rot);
  EXPECT_LT(pos.y, -1.0f);
}

TEST(Contacts, TurningATouchingBodyIntoATriggerSwapsTheKind) {
  PhysicsWorld world;
  PhysicsBodyId floor = world.AddBody(Box({0, -0.5f, 0}, {10, 1, 10}));
  PhysicsBodyId crate = world.AddBody(Box({0, 0.5f, 0}, {1, 1, 1}, BodyMotion::Dynamic));
  world.Step(kDt);
  world.Step(kDt);
  world.SetUseGravity(crate, false);
  // With gravity and speed gone, the crate stays at the height set next and the overlap is certain
  // in the coming step.
  world.SetLinearVelocity(crate, Vector3::zero());
  world.SetPose(crate, {0, 0.4f, 0}, Quaternion::identity());  // sunk in: overlaps as a trigger
  world.SetTrigger(crate, true);
  auto step = world.Step(kDt);
  // Both entries concern the same pair in one step, with the End of the solid contact listed
  // before the Begin of the trigger contact.
  auto ended = Find(step, floor, crate, 0), begun = Find(step, floor, crate, 1);
  ASSERT_TRUE(ended && begun);
  EXPECT_EQ(ended->phase, ContactPhase::End);
  EXPECT_FALSE(ended->isTrigger);
  EXPECT_EQ(begun->phase, ContactPhase::Begin);
  EXPECT_TRUE(begun->isTrigger);
}

TEST(Contacts, ChangesThatKeepTheOverlapStayStay) {
  PhysicsWorld world;
  PhysicsBodyId zone = world.AddBody(Trigger(Box({0, 0, 0}, {4, 4, 4})));
  PhysicsBodyId ball = world.AddBody(Floating(Sphere({0, 0, 0}, 0.5f, BodyMotion::Dynamic)));
  world.Step(kDt);
  world.SetMotion(ball, BodyMotion::Kinematic);
  EXPECT_EQ(Find(world.Step(kDt), zone, ball)->phase, ContactPhase::Stay);
  // Twice the size gives a radius of 1, so the ball spans x from -0.5 to 1.5, within the zone's 2.
  world.SetPose(ball, {0.5f, 0, 0}, Quaternion::identity(), {2, 2, 2});
  EXPECT_EQ(Find(world.Step(kDt), zone, ball)->phase, ContactPhase::Stay);
  ShapeDesc capsule;
  capsule.kind = ShapeKind::Capsule;
  // Replacing the shape must not restart the pair. Find returns the first match, so an End
  // followed by a Begin would fail here.
  world.SetShape(ball, capsule);
  EXPECT_EQ(Find(world.Step(kDt), zone, ball)->phase, ContactPhase::Stay);
}

}  // namespace
