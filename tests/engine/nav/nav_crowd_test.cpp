// Agents: planning at once, arrival, stopping distance, re-planning, avoidance, bad input.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/nav/nav_crowd.h"

using namespace engine;

namespace {

// Drives a crowd directly, without an engine or game objects, over a baked field with a wall in
// it. The fixture bakes the mesh and puts a crowd on it; the tests add agents, give them
// destinations and advance time themselves in steps of kDt, in plain loops or through RunUntil.
// Most checks read remainingDistance, which is valid right after SetDestination and is exactly 0
// on arrival. It is also 0 for an agent without a path, so a destination has to be set before 0
// can be taken as arrival.
constexpr float kDt = 1.0f / 60.0f;

// An empty or one-point path gives 0, because the sum starts at the second corner.
float PathLength(const std::vector<Vector3>& corners) {
  float sum = 0;
  for (size_t i = 1; i < corners.size(); ++i) sum += Vector3::Distance(corners[i - 1], corners[i]);
  return sum;
}

// Leaves height out: the baked surface may lie up to 0.15 m off the floor, which would drown the
// 1e-3 checks on position.
float Flat(Vector3 a, Vector3 b) { return Vector2::Distance({a.x, a.z}, {b.x, b.z}); }

// A 30 x 30 floor with a wall across the middle (x in -6..6 at z = 0).
struct Field : ::testing::Test {
  // Kept beside the crowd so that a test can ask it for a reference path or build a new crowd
  // without baking again.
  std::shared_ptr<NavMeshData> mesh;
  std::unique_ptr<NavCrowd> crowd;
  void SetUp() override {
    NavGeometry g;
    g.AddBox({0, -0.5f, 0}, {30, 1, 30});
    g.AddBox({0, 1, 0}, {12, 2, 0.5f});
    mesh = NavMeshData::Bake(g, {}, "field");
    // A fatal failure in SetUp keeps the test body from running, so no test gets to use the crowd
    // that is still null here.
    ASSERT_FALSE(mesh->empty());
    crowd = std::make_unique<NavCrowd>(mesh);
  }
  // Updates until `done` or the time runs out; the seconds taken (or -1).
  template <class Done>
  float RunUntil(float seconds, Done done) {
    // The condition is checked after an update, once for each, so it may also gather values along
    // the way. The earliest success returns kDt, never 0, which is why callers test the result
    // with > 0.
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      crowd->Update(kDt);
      if (done()) return static_cast<float>(i + 1) * kDt;
    }
    return -1;
  }
};

TEST_F(Field, PathAndRemainingDistanceAreThereRightAfterSetDestination) {
  NavAgentId id = crowd->AddAgent({0, 0, -5});
  ASSERT_NE(id, kNoAgent);
  EXPECT_NEAR(crowd->position(id).y, 0, 0.15f);
  EXPECT_FALSE(crowd->hasPath(id));
  EXPECT_EQ(crowd->remainingDistance(id), 0.0f);
  ASSERT_TRUE(crowd->SetDestination(id, {0, 0, 5}));
  EXPECT_FALSE(crowd->pathPending(id));
  EXPECT_TRUE(crowd->hasPath(id));
  std::vector<Vector3> corners;
  ASSERT_TRUE(mesh->FindPath({0, 0, -5}, {0, 0, 5}, corners));
  // The same query made straight on the mesh is the reference for the length the crowd reports.
  EXPECT_NEAR(crowd->remainingDistance(id), PathLength(corners), 0.05f);
  EXPECT_GT(crowd->remainingDistance(id), 14.0f);  // around the wall
}

TEST_F(Field, AgentReachesItsGoalAndReadsExactlyZero) {
  NavAgentId id = crowd->AddAgent({-10, 0, -10});
  Vector3 goal(10, 0, 10);
  crowd->SetDestination(id, goal);
  float straight = Vector3::Distance({-10, 0, -10}, goal);
  float last = crowd->remainingDistance(id);
  float t = RunUntil(30, [&] {
    float r = crowd->remainingDistance(id);
    EXPECT_LE(r, last + 0.05f);  // never grows (the path gets no longer)
    last = r;
    return r == 0.0f;
  });
  ASSERT_GT(t, 0);
  EXPECT_EQ(crowd->remainingDistance(id), 0.0f);
  EXPECT_LT(Flat(crowd->position(id), goal), 1e-3f);
  EXPECT_EQ(crowd->velocity(id), Vector3::zero());
  // At 3.5 m/s, with the acceleration and slowing down at the end taking a little.
  EXPECT_GT(t, straight / 3.5f);
  // The straight line is 28.3 m, or 8.1 s at 3.5 m/s, but it runs through the wall. The detour,
  // the start and the braking must fit into the 2 s on top, so arrival is due between 8.1 and 10.1
  // s.
  EXPECT_LT(t, straight / 3.5f + 2.0f);
  // It stays there, and setting the same destination again changes nothing.
  crowd->SetDestination(id, goal);
  for (int i = 0; i < 30; ++i) crowd->Update(kDt);
  EXPECT_EQ(crowd->remainingDistance(id), 0.0f);
  EXPECT_LT(Flat(crowd->position(id), goal), 1e-3f);
}

TEST_F(Field, AgentStopsAtItsStoppingDistance) {
  NavAgentParams p;
  p.stoppingDistance = 2.0f;
  NavAgentId id = crowd->AddAgent({-10, 0, -10}, p);
  crowd->SetDestination(id, {-10, 0, 10});
  ASSERT_GT(RunUntil(20, [&] { return crowd->remainingDistance(id) <= 2.0f; }), 0);
  for (int i = 0; i < 120; ++i) crowd->Update(kDt);  // time to brake and stand
  float r = crowd->remainingDistance(id);
  EXPECT_LE(r, 2.0f);
  // The braking distance is 3.5^2 / (2 * 8) = 0.77 m. Even an agent that starts to brake only at 2
  // m stands with about 1.2 m left.
  EXPECT_GT(r, 1.0f);  // braking from 3.5 m/s at 8 m/s^2 takes under 1 m
  EXPECT_LT(crowd->velocity(id).magnitude(), 1e-3f);
  Vector3 here = crowd->position(id);
  for (int i = 0; i < 60; ++i) crowd->Update(kDt);
  EXPECT_LT(Vector3::Distance(crowd->position(id), here), 1e-3f);
  // A smaller stopping distance lets it go on.
  crowd->SetStoppingDistance(id, 0);
  EXPECT_GT(RunUntil(5, [&] { return crowd->remainingDistance(id) == 0.0f; }), 0);
}

TEST_F(Field, ReplanningEveryFrameFollowsAMovingTarget) {
  NavAgentId id = crowd->AddAgent({-10, 0, -10});
  // The target circles slowly on the far side of the wall; a new destination every frame.
  float time = 0;
  Vector3 target;
  for (int i = 0; i < 600; ++i) {
    time += kDt;
    // The ellipse keeps z between 5 and 11, clear of the wall. The target moves at 5 * 0.5 = 2.5
    // m/s at most, slower than the agent's default 3.5 m/s, so the agent can catch up.
    target = Vector3(5 * std::cos(time * 0.5f), 0, 8 + 3 * std::sin(time * 0.5f));
    ASSERT_TRUE(crowd->SetDestination(id, target));
    ASSERT_GT(crowd->remainingDistance(id), 0.0f);
    crowd->Update(kDt);
  }
  EXPECT_LT(Flat(crowd->position(id), target), 1.0f);
  // Once the target stands, the agent arrives.
  EXPECT_GT(RunUntil(5, [&] {
    // The destination is set again before the distance is read, so arrival must show as exactly 0
    // even straight after a new plan.
    crowd->SetDestination(id, target);
    return crowd->remainingDistance(id) == 0.0f;
  }), 0);
  EXPECT_LT(Flat(crowd->position(id), target), 1e-3f);
}

TEST_F(Field, StoppedAgentStandsAndGoesOnWhenReleased) {
  NavAgentId id = crowd->AddAgent({-10, 0, -10});
  crowd->SetDestination(id, {-10, 0, 10});
  for (int i = 0; i < 60; ++i) crowd->Update(kDt);
  crowd->SetStopped(id, true);
  EXPECT_TRUE(crowd->isStopped(id));
  for (int i = 0; i < 60; ++i) crowd->Update(kDt);
  EXPECT_LT(crowd->velocity(id).magnitude(), 1e-3f);
  float r = crowd->remainingDistance(id);
  // In its first second the agent covers at most 3.5 m of the 20 m. A large rest shows that
  // stopping keeps the path and is not taken for arrival.
  EXPECT_GT(r, 5.0f);
  crowd->SetStopped(id, false);
  EXPECT_GT(RunUntil(10, [&] { return crowd->remainingDistance(id) == 0.0f; }), 0);
}

TEST_F(Field, AgentsAtEveryAvoidanceLevelPassEachOther) {
  for (AvoidanceQuality q : {AvoidanceQuality::Low, AvoidanceQuality::Medium, AvoidanceQuality::Good,
                             AvoidanceQuality::High}) {
    SCOPED_TRACE(static_cast<int>(q));
    // A new crowd for each level keeps the two agents of the round before from standing in the
    // way.
    crowd = std::make_unique<NavCrowd>(mesh);
    NavAgentParams p;
    p.avoidance = q;
    // Both walk the same line, z = 6, in opposite directions, so they would meet head on unless at
    // least one gives way.
    NavAgentId a = crowd->AddAgent({-8, 0, 6}, p), b = crowd->AddAgent({8, 0, 6}, p);
    crowd->SetDestination(a, {8, 0, 6});
    crowd->SetDestination(b, {-8, 0, 6});
    float closest = 100;
    float t = RunUntil(20, [&] {
      closest = std::min(closest, Flat(crowd->position(a), crowd->position(b)));
      return crowd->remainingDistance(a) == 0.0f && crowd->remainingDistance(b) == 0.0f;
    });
    EXPECT_GT(t, 0);
    // The centres of two touching agents are two radii apart; an overlap of a tenth of that is
    // tolerated.
    EXPECT_GT(closest, 0.9f * (p.radius * 2));
  }
}

TEST_F(Field, ManyAgentsAllGetTheirPathsAtOnce) {
  std::vector<NavAgentId> ids;
  // Ten columns and five rows: agent 0 stands at (-12, -12) and agent 49 at (10.5, -6). The front
  // row is still 18 m from the goal, so a distance over 10 m holds for the whole grid.
  for (int i = 0; i < 50; ++i) ids.push_back(crowd->AddAgent({-12.0f + static_cast<float>(i % 10) * 2.5f, 0,
                                                              -12.0f + static_cast<float>(i / 10) * 1.5f}));
  for (NavAgentId id : ids) ASSERT_TRUE(crowd->SetDestination(id, {0, 0, 12}));
  for (NavAgentId id : ids) EXPECT_GT(crowd->remainingDistance(id), 10.0f);
  // Five frames are 0.083 s. At 8 m/s^2 that gives about 0.67 m/s, well above the 0.1 asked for
  // below.
  for (int i = 0; i < 5; ++i) crowd->Update(kDt);
  // No agent waits for a path queue: all are under way after a few frames.
  for (NavAgentId id : ids) EXPECT_GT(crowd->velocity(id).magnitude(), 0.1f) << "agent " << id;
}

TEST_F(Field, WarpMovesAndDropsThePath) {
  NavAgentId id = crowd->AddAgent({-10, 0, -10});
  crowd->SetDestination(id, {10, 0, 10});
  crowd->Update(kDt);
  ASSERT_TRUE(crowd->Warp(id, {5, 0, -5}));
  EXPECT_LT(Flat(crowd->position(id), {5, 0, -5}), 1e-4f);
  EXPECT_FALSE(crowd->hasPath(id));
  EXPECT_EQ(crowd->velocity(id), Vector3::zero());
  // Half a second of updates would carry the agent off towards the old goal if the path had
  // outlived the warp.
  for (int i = 0; i < 30; ++i) crowd->Update(kDt);
  EXPECT_LT(Flat(crowd->position(id), {5, 0, -5}), 1e-4f);
  // Paths start from the new place.
  crowd->SetDestination(id, {5, 0, -10});
  // The new goal is 5 m from the warped position but 15 m from where the agent was added.
  EXPECT_NEAR(crowd->remainingDistance(id), 5.0f, 0.05f);
}

TEST_F(Field, UpdateWithoutTimeMovesNothing) {
  NavAgentId id = crowd->AddAgent({-10, 0, -10});
  crowd->SetDestination(id, {10, 0, -10});
  Vector3 start = crowd->position(id);
  crowd->Update(0);
  crowd->Update(-1);
  // NaN compares false with everything, so a plain dt <= 0 check would let it through.
  crowd->Update(std::nanf(""));
  EXPECT_EQ(crowd->position(id), start);
}

TEST_F(Field, BadInputIsLoggedAndLeavesAgentsAsTheyWere) {
  LogCapture log;
  EXPECT_EQ(crowd->AddAgent({100, 0, 100}), kNoAgent);  // off the mesh
  EXPECT_TRUE(log.Contains("no navigation mesh near", LogLevel::Error));
  EXPECT_EQ(crowd->AddAgent({std::nanf(""), 0, 0}), kNoAgent);
  NavAgentParams bad;
  // Bad parameters do not cost the agent: they are replaced by their defaults and the rest of the
  // set is kept.
  bad.radius = -1;
  bad.speed = std::nanf("");
  NavAgentId id = crowd->AddAgent({-10, 0, -10}, bad);
  ASSERT_NE(id, kNoAgent);
  EXPECT_TRUE(log.Contains("radius = -1", LogLevel::Error));
  EXPECT_FLOAT_EQ(crowd->params(id)->radius, NavAgentParams{}.radius);
  EXPECT_FLOAT_EQ(crowd->params(id)->speed, NavAgentParams{}.speed);

  ASSERT_TRUE(crowd->SetDestination(id, {10, 0, -10}));
  float before = crowd->remainingDistance(id);
  // Starts the count for the check further down: two destinations, a warp, a speed and a stopping
  // distance are refused, which makes five errors.
  log.Clear();
  EXPECT_FALSE(crowd->SetDestination(id, {100, 0, 100}));  // off the mesh: path kept
  EXPECT_TRUE(log.Contains("no navigation mesh within 5 m", LogLevel::Error));
  EXPECT_FALSE(crowd->SetDestination(id, {0, std::nanf(""), 0}));
  EXPECT_FLOAT_EQ(crowd->remainingDistance(id), before);
  EXPECT_EQ(crowd->destination(id), Vector3(10, 0, -10));
  EXPECT_FALSE(crowd->Warp(id, {100, 0, 100}));
  EXPECT_TRUE(crowd->hasPath(id));
  crowd->SetSpeed(id, -2);
  crowd->SetStoppingDistance(id, std::nanf(""));
  EXPECT_FLOAT_EQ(crowd->params(id)->speed, 3.5f);
  EXPECT_EQ(log.Count(LogLevel::Error), 5);
  // A destination beside the mesh (inside a wall) is moved onto it.
  EXPECT_TRUE(crowd->SetDestination(id, {0, 1, 0}));
  // Stale ids.
  crowd->RemoveAgent(id);
  log.Clear();
  EXPECT_FALSE(crowd->SetDestination(id, {0, 0, 0}));
  EXPECT_EQ(crowd->remainingDistance(id), 0.0f);
  crowd->RemoveAgent(id);
  // Three calls with the removed id log one error between them, so not every use of a stale id is
  // reported.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// Does without the fixture, whose SetUp demands a mesh that is not empty.
TEST(NavCrowdOnNothing, AnEmptyMeshAddsNoAgents) {
  LogCapture log;
  auto mesh = NavMeshData::Bake(NavGeometry{}, {}, "void");
  NavCrowd crowd(mesh);
  EXPECT_TRUE(crowd.empty());
  EXPECT_EQ(crowd.AddAgent({0, 0, 0}), kNoAgent);
  EXPECT_TRUE(log.Contains("'void' is empty", LogLevel::Error));
  crowd.Update(kDt);
  // Id 1 was never handed out; a call with it must fail quietly instead of reaching for an agent
  // that is not there.
  EXPECT_FALSE(crowd.SetDestination(1, {0, 0, 0}));
  EXPECT_EQ(crowd.remainingDistance(1), 0.0f);
}

}  // namespace
