// The sample scenes' components on small fixtures: a route without waypoints is refused, the
// handlers they add leave with them, the distraction's 90-degree rule, a player without its coin.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/colliders.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "samples/distraction_sample.h"
#include "samples/escape_sample.h"
#include "samples/sample_scenes.h"

using namespace engine;

namespace {

// A fresh engine and floor are made for each test. The engine member is constructed before SetUp
// runs, so the objects created there already have an engine to belong to.
struct SampleParts : ::testing::Test {
  Engine engine;
  void SetUp() override {
    GameObject* map = GameObject::Create("Map");
    GameObject* floor = GameObject::Create("Floor", map->transform());
    // A box 1 high centred at y = -0.5 has its top face at y = 0, the height at which the guards
    // and waypoints stand.
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({30, 1, 30});
    // Baking reads the colliders under the map, so it has to come after the floor has its box.
    NavSystem::Get().BakeFromColliders(map);
    LayerMask::SetLayerName(samples::kDistractionLayer, DistractionSample::kDistractionLayerName);
  }
  // A guard at the origin facing +z with a cone on a child; `add` puts its behaviour on.
  template <class T>
  T* Guard(GameObject* path) {
    GameObject* g = GameObject::Create("Guard");
    g->AddComponent<NavMeshAgent>();
    GameObject* c = GameObject::Create("Cone", g->transform());
    c->AddComponent<MeshFilter>();
    c->AddComponent<MeshRenderer>();
    c->AddComponent<Vistrel::FieldOfView>()->SetupDefaultSettings();
    // The guard is inactive while its behaviour is added, so the path is already set when
    // activation starts that behaviour.
    g->SetActive(false);
    T* t = g->AddComponent<T>();
    // The two behaviours hold their route as different types, a transform and a game object. The
    // branch not taken is discarded for each T, so both assignments can stand in one template.
    if constexpr (std::is_same_v<T, EscapeSample::EnemyController>) t->Path = path ? path->transform() : nullptr;
    else t->Path = path;
    g->SetActive(true);
    return t;
  }
};

}  // namespace

TEST_F(SampleParts, ARouteWithoutWaypointsIsRefusedWithAMessage) {
  LogCapture log;
  GameObject* empty = GameObject::Create("EmptyPath");
  auto* escape = Guard<EscapeSample::EnemyController>(empty);
  auto* distraction = Guard<DistractionSample::Enemy>(empty);
  auto* none = Guard<EscapeSample::EnemyController>(nullptr);
  engine.Run(30, 1.0f / 60.0f);
  EXPECT_TRUE(log.Contains("EnemyController on 'Guard': the patrol path has no waypoints", LogLevel::Error));
  EXPECT_TRUE(log.Contains("Enemy on 'Guard': the patrol path has no waypoints", LogLevel::Error));
  EXPECT_EQ(escape->_nextWaypointIndex, 0);
  EXPECT_EQ(distraction->_currentWaypoint, 0);
  EXPECT_EQ(none->_nextWaypointIndex, 0);
  // Once per guard, not every frame.
  int count = 0;
  // The guards with an empty path and with a null path share a name and a message, so the text
  // checks above pass if just one of them reports. The total of 3 proves that both did.
  for (auto& l : log.lines()) count += l.text.find("no waypoints") != std::string::npos ? 1 : 0;
  EXPECT_EQ(count, 3);
}

TEST_F(SampleParts, ARouteOfThreeIsWalkedInOrderAndClosed) {
  GameObject* path = GameObject::Create("Path");
  for (Vector3 p : {Vector3(3, 0, 0), Vector3(3, 0, 3), Vector3(0, 0, 3)})
    GameObject::Create("W", path->transform())->transform()->SetPosition(p);
  auto* guard = Guard<EscapeSample::EnemyController>(path);
  // One round is 3 + 3 + 4.24 units, about 1.7 seconds at speed 6, so the 8-second limit below
  // leaves ample room for turning and acceleration.
  guard->GetComponent<NavMeshAgent>()->SetSpeed(6);
  std::vector<int> seen{guard->_nextWaypointIndex};
  for (int i = 0; i < 60 * 8 && seen.size() < 5; ++i) {
    engine.Frame(1.0f / 60.0f);
    // Only changes are recorded; five entries are enough to show the wrap from 2 to 0 and the
    // start of a second round.
    if (guard->_nextWaypointIndex != seen.back()) seen.push_back(guard->_nextWaypointIndex);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST_F(SampleParts, HandlersLeaveWithTheirOwners) {
  GameObject* manager = GameObject::Create("GameManager");
  manager->AddComponent<EscapeSample::GameManager>();
  // These handler lists are static, so an entry left behind would outlive its manager and spoil
  // the counts of later tests.
  EXPECT_EQ(EscapeSample::EnemyController::TargetCaught.size(), 1u);
  EXPECT_EQ(EscapeSample::PlayerController::PlayerExit.size(), 1u);
  Object::Destroy(manager);
  engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(EscapeSample::EnemyController::TargetCaught.size(), 0u);
  EXPECT_EQ(EscapeSample::PlayerController::PlayerExit.size(), 0u);

  // A distraction guard listening to a camera's cone, and the outcome listening to both.
  GameObject* camera = GameObject::Create("Watch");
  GameObject* cc = GameObject::Create("Cone", camera->transform());
  cc->AddComponent<MeshFilter>();
  cc->AddComponent<MeshRenderer>();
  auto* cameraCone = cc->AddComponent<Vistrel::FieldOfView>();
  GameObject* g = GameObject::Create("Guard");
  g->SetActive(false);
  g->AddComponent<DistractionSample::Enemy>()->Cameras.push_back(camera);
  g->SetActive(true);
  GameObject* state = GameObject::Create("State");
  state->SetActive(false);
  // The camera is listed before activation, so the handlers can be attached to its cone when the
  // component starts.
  state->AddComponent<DistractionSample::GameStateManager>()->fovOwners.push_back(camera);
  state->SetActive(true);
  EXPECT_EQ(cameraCone->TargetSpotted.size(), 1u);
  EXPECT_EQ(cameraCone->TargetDetected.size(), 1u);
  // The camera stays alive, so its lists can only empty because the listeners took their handlers
  // out.
  Object::Destroy(g);
  Object::Destroy(state);
  engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(cameraCone->TargetSpotted.size(), 0u);
  EXPECT_EQ(cameraCone->TargetDetected.size(), 0u);
}

TEST_F(SampleParts, ACoinUpTo90DegreesAsideDistractsAGuardOnce) {
  struct Case { float degrees; bool distracted; };
  for (Case c : {Case{89, true}, Case{91, false}, Case{0, true}}) {
    SCOPED_TRACE(c.degrees);
    GameObject* path = GameObject::Create("Path");
    // The single waypoint lies at the origin, where the guard stands, so the route is valid but
    // gives no reason to walk away or turn from +z.
    GameObject::Create("W", path->transform());
    auto* guard = Guard<DistractionSample::Enemy>(path);
    // The coin lands 2 units away, well inside this radius, which leaves the angle as the only
    // difference between the cases.
    guard->GetComponentInChildren<Vistrel::FieldOfView>()->SetViewRadius(4);
    engine.Frame(1.0f / 60.0f);
    GameObject* coin = GameObject::Create("Coin");
    coin->layer = samples::kDistractionLayer;
    const float a = c.degrees * Mathf::Deg2Rad;
    // The angle runs from +z towards +x: 89 degrees gives about (2, 0, 0.035), just ahead of the
    // guard, and 91 gives (2, 0, -0.035), just behind.
    coin->transform()->SetPosition(guard->transform()->position() + Vector3(std::sin(a), 0, std::cos(a)) * 2.0f);
    coin->AddComponent<SphereCollider>();
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(guard->_isDisctractionMode, c.distracted);
    if (c.distracted) {
      EXPECT_FLOAT_EQ(guard->GetComponent<NavMeshAgent>()->speed(), 0.0f);
    }
    // Without this cleanup the coin of the 89-degree case would still lie ahead of the next guard
    // and distract it in the 91-degree case.
    Object::Destroy(coin);
    Object::Destroy(guard->gameObject());
    Object::Destroy(path);
    engine.Frame(1.0f / 60.0f);
  }
}

TEST_F(SampleParts, APlayerWithoutItsCoinSaysSoAndThrowsNothing) {
  LogCapture log;
  GameObject* p = GameObject::Create("Player");
  p->AddComponent<NavMeshAgent>();
  auto* player = p->AddComponent<DistractionSample::Player>();
  // With a surface to click on, the missing coin is the one thing that stops the throw.
  player->NavigationSurface = GameObject::Find("Map/Floor");
  engine.Frame(1.0f / 60.0f);
  EXPECT_TRUE(log.Contains("Player: no child named \"Coin\" to throw", LogLevel::Error));
  // Press and release fall in separate frames, so the player gets to see each of them.
  InputFeed::MouseButtonDown(1);
  engine.Frame(1.0f / 60.0f);
  InputFeed::MouseButtonUp(1);
  engine.Frame(1.0f / 60.0f);
  EXPECT_TRUE(player->_hasCoin);  // nothing was thrown
}
