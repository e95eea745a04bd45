// Navigation agents as components on a map baked from its static colliders.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/colliders.h"

using namespace engine;

namespace {
// Bakes a small map with one wall from its box colliders, then lets agents walk on it for
// simulated seconds and compares their positions and remaining distances with the goals. The bake
// comes first in SetUp, and tests add their agents afterwards through a helper that also remembers
// each object. Agents share one crowd, so those in the same test can push each other.
struct NavAgentTest : ::testing::Test {
  Engine engine;
  GameObject* map = nullptr;
  void SetUp() override {
    map = GameObject::Create("map");
    auto* floor = GameObject::Create("floor", map->transform());
    // The box is 1 high, so centring it at -0.5 puts its top at y = 0, the height at which agents
    // are placed. It reaches from -10 to 10 in x and z.
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    auto* wall = GameObject::Create("wall", map->transform());
    wall->transform()->SetPosition({0, 1, 0});
    // Covers z from -6 to 6 and x from -0.5 to 0.5, which leaves a passage of about 4 units at
    // each end.
    wall->AddComponent<BoxCollider>()->SetSize({1, 2, 12});
    // Reads the colliders under the map, so it has to follow their creation.
    NavSystem::Get().BakeFromColliders(map);
  }
  std::vector<Ref<GameObject>> made;
  NavMeshAgent* Agent(Vector3 at) {
    auto* g = GameObject::Create("agent");
    made.emplace_back(g);
    g->transform()->SetPosition(at);
    return g->AddComponent<NavMeshAgent>();
  }
};
}  // namespace

TEST_F(NavAgentTest, PlansAtOnceAndReachesTheGoalAroundTheWall) {
  ASSERT_FALSE(NavSystem::Get().mesh()->empty());
  NavMeshAgent* a = Agent({-5, 0, 0});
  a->SetSpeed(6);
  ASSERT_TRUE(a->SetDestination({5, 0, 0}));
  EXPECT_FALSE(a->pathPending());
  // The straight line is 10 long. The way round a wall end is about 7.5 + 1 + 7.5 = 16, which 6 s
  // at speed 6 covers easily.
  EXPECT_GT(a->remainingDistance(), 10.0f);  // around the wall, not through it
  engine.RunSeconds(6.0f);
  EXPECT_NEAR(a->transform()->position().x, 5.0f, 0.2f);
  EXPECT_EQ(a->remainingDistance(), 0.0f);
}

TEST_F(NavAgentTest, StartsFromWhereTheTransformWasPut) {
  NavMeshAgent* a = Agent({-5, 0, -8});
  a->transform()->SetPosition({5, 0, -8});  // moved by game code before its first update
  a->SetDestination({5, 0, -5});
  // From the new spot the goal is 3 away; a path planned from where the agent was created would be
  // more than 10.
  EXPECT_NEAR(a->remainingDistance(), 3.0f, 0.3f);
}

TEST_F(NavAgentTest, StoppingDistanceAndIsStopped) {
  NavMeshAgent* a = Agent({-8, 0, -8});
  a->SetStoppingDistance(2.0f);
  a->SetDestination({-8, 0, 0});
  engine.RunSeconds(5.0f);
  // Stops inside its stopping distance, short of the goal.
  EXPECT_LE(a->remainingDistance(), 2.0f);
  // The goal is at z = 0, so a stop up to 2 short of it leaves the agent near -2; reaching the
  // goal would break this check.
  EXPECT_LT(a->transform()->position().z, -1.0f);
  NavMeshAgent* b = Agent({8, 0, -8});
  b->SetDestination({8, 0, 8});
  // Set after the destination, so the agent has a path and must still not move.
  b->SetIsStopped(true);
  engine.RunSeconds(1.0f);
  EXPECT_NEAR(b->transform()->position().z, -8.0f, 0.1f);
}

TEST_F(NavAgentTest, OffMeshAgentStaysPutWithALoggedError) {
  LogCapture log;
  Debug::SetConsoleEnabled(false);
  NavMeshAgent* a = Agent({100, 0, 100});
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->SetDestination({0, 0, 0}));
  engine.RunSeconds(0.5f);
  Debug::SetConsoleEnabled(true);
  EXPECT_EQ(a->transform()->position(), Vector3(100, 0, 100));
  EXPECT_TRUE(log.Contains("navigation mesh", LogLevel::Error));
}

TEST_F(NavAgentTest, RePlanningEveryFrameStillArrives) {
  NavMeshAgent* a = Agent({-8, 0, 8});
  a->SetSpeed(5);
  // 300 frames are 5 s, enough for 25 units on a 16 unit path. An agent that lost its speed at
  // each new plan would not arrive.
  for (int i = 0; i < 300; ++i) {
    a->SetDestination({-8, 0, -8});
    engine.Frame(1 / 60.0f);
  }
  EXPECT_NEAR(a->transform()->position().z, -8.0f, 0.3f);
}

TEST_F(NavAgentTest, AnAgentPushedOffItsGoalAfterArrivalWalksBack) {
  // Arrival is not for good: pushed off the spot where it stood, an agent reads a distance again
  // and walks back, to its goal or to its stopping distance.
  struct Case {
    const char* how;
    std::function<void(NavAgentTest&, NavMeshAgent*)> push;
  };
  const Case cases[] = {
      {"moved by game code", [](NavAgentTest&, NavMeshAgent* a) { a->transform()->SetPosition({-6, 0, -2}); }},
      {"shoved by an agent walking through",
       [](NavAgentTest& t, NavMeshAgent*) {
         NavMeshAgent* b = t.Agent({-6, 0, -9});
         // With avoidance on, the walker could steer round the standing agent and never shove it.
         b->SetObstacleAvoidanceType(ObstacleAvoidanceType::NoObstacleAvoidance);
         b->SetSpeed(6);
         b->SetDestination({-6, 0, 3});  // straight through the standing agent's spot
       }},
  };
  // Leaves height out, since only the distance along the floor matters here.
  auto flat = [](Vector3 p, Vector3 q) { return Vector2::Distance({p.x, p.z}, {q.x, q.z}); };
  for (const Case& c : cases)
    for (float stop : {0.0f, 1.0f}) {
      SCOPED_TRACE(testing::Message() << c.how << ", stopping distance " << stop);
      const Vector3 goal(-6, 0, -6);
      NavMeshAgent* a = Agent({-6, 0, 6});
      a->SetStoppingDistance(stop);
      a->SetDestination(goal);
      engine.RunSeconds(6.0f);
      ASSERT_LE(a->remainingDistance(), stop);
      Vector3 stood = a->transform()->position();
      c.push(*this, a);
      // Keeps the largest displacement over 3 s together with the remaining distance read on that
      // same frame, as the agent may be walking back before the loop ends.
      float furthest = 0, offRemaining = 0;
      for (int i = 0; i < 180; ++i) {
        engine.Frame(1 / 60.0f);
        float off = flat(a->transform()->position(), stood);
        if (off > furthest) { furthest = off; offRemaining = a->remainingDistance(); }
      }
      ASSERT_GT(furthest, 0.5f) << "the push did not move it";
      EXPECT_GT(offRemaining, stop + 0.3f) << "read arrived while " << furthest << " m off its spot";
      engine.RunSeconds(4.0f);
      EXPECT_LT(flat(a->transform()->position(), goal), stop + 0.1f);
      EXPECT_LE(a->remainingDistance(), stop);
      // The agents of this case, the walker included, must be gone before the next one starts, or
      // they would stand in its way. Destruction waits for the end of a frame, hence the extra
      // Frame below.
      for (auto& g : made)
        if (g) Object::Destroy(g.get());
      made.clear();
      engine.Frame(1 / 60.0f);
    }
}

// The crowd starts small; the agent that finds it full moves everyone to a large one, and every
// agent still walks to its goal, those planned before the move too.
TEST_F(NavAgentTest, MoreAgentsThanTheFirstCrowdHoldsAllJoinAndWalk) {
  LogCapture log;
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 70; ++i) {
    // Eight to a row, 0.25 apart, with rows 2 apart. Agent 10 starts at (-8.5, -7) and agent 69 at
    // (-7.75, 7), both level with their goals and clear of the wall's ends.
    NavMeshAgent* a = Agent({-9.0f + 0.25f * static_cast<float>(i % 8), 0, -9.0f + 2.0f * static_cast<float>(i / 8)});
    a->SetSpeed(4);
    a->SetRadius(0.1f);
    agents.push_back(a);
    // Planned while most agents are still to come, so this path has to survive the move to the
    // larger crowd.
    if (i == 10) {
      ASSERT_TRUE(a->SetDestination({8, 0, -7}));
    }
  }
  EXPECT_GE(NavSystem::Get().crowd()->capacity(), 70);
  // An exact count shows that the move neither lost an agent nor added one twice.
  EXPECT_EQ(NavSystem::Get().crowd()->agentCount(), 70);
  EXPECT_FALSE(log.Contains("full", LogLevel::Error));
  ASSERT_TRUE(agents[69]->SetDestination({8, 0, 7}));
  engine.RunSeconds(8.0f);
  EXPECT_NEAR(agents[69]->transform()->position().x, 8.0f, 0.5f);
  EXPECT_NEAR(agents[10]->transform()->position().x, 8.0f, 0.5f) << "planned before the crowd grew";
}
