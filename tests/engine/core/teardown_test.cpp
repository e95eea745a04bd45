// Objects made by OnDisable/OnDestroy while their scene or parent is being torn down must go
// with it: nothing may be left on the frame lists or hanging off a freed parent.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.h"

using namespace engine;

namespace {
int g_ticks = 0;

class Ticker : public Behaviour {
  HS_COMPONENT(Ticker, Behaviour)
 public:
  void Update() override { ++g_ticks; }
};

// Runs a hook in its teardown callbacks (a spawner of effects, a lazily made manager...).
class Spawner : public Behaviour {
  HS_COMPONENT(Spawner, Behaviour)
 public:
  std::function<void(Spawner&)> onDisable, onDestroy;
  void OnDisable() override { if (onDisable) onDisable(*this); }
  void OnDestroy() override { if (onDestroy) onDestroy(*this); }
};

Ref<GameObject> g_spawned;

void SpawnRoot(Spawner&) {
  auto* go = GameObject::Create("spawned");
  go->AddComponent<Ticker>();
  g_spawned = go;
}
void SpawnChild(Spawner& s) {
  auto* go = GameObject::Create("spawned", s.transform());
  go->AddComponent<Ticker>();
  g_spawned = go;
}

struct Case {
  const char* name;
  bool byLoad;      // torn down by a scene load, else by Destroy of the spawner's object
  bool inDisable;   // spawn in OnDisable, else in OnDestroy
  void (*spawn)(Spawner&);
};

class TeardownSpawnTest : public ::testing::TestWithParam<Case> {};
}  // namespace

TEST_P(TeardownSpawnTest, SpawnedObjectGoesWithTheTornDownTree) {
  const Case& c = GetParam();
  Engine engine;
  g_ticks = 0;
  g_spawned = nullptr;
  engine.RegisterScene("a", [&] {
    auto* s = GameObject::Create("spawner")->AddComponent<Spawner>();
    (c.inDisable ? s->onDisable : s->onDestroy) = c.spawn;
  });
  engine.RegisterScene("b", [] { GameObject::Create("empty"); });
  ASSERT_TRUE(engine.LoadSceneNow("a"));
  engine.Frame(0.02f);
  if (c.byLoad) {
    SceneManager::LoadScene("b");
  } else {
    Object::Destroy(GameObject::Find("spawner"));
  }
  engine.Frame(0.02f);
  ASSERT_TRUE(g_spawned.assigned()) << "the hook did not run";
  EXPECT_FALSE(g_spawned) << "the spawned object outlived the tree it was made in";
  g_ticks = 0;
  engine.Run(3);  // under ASan a freed behaviour left on the update list shows up here
  EXPECT_EQ(g_ticks, 0);
  g_spawned = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TeardownSpawnTest,
    ::testing::Values(Case{"LoadDisableRoot", true, true, SpawnRoot}, Case{"LoadDestroyRoot", true, false, SpawnRoot},
                      Case{"LoadDestroyChild", true, false, SpawnChild},
                      Case{"DestroyDisableChild", false, true, SpawnChild},
                      Case{"DestroyDestroyChild", false, false, SpawnChild}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// A scene builder that throws away part of what it made at once: the creation pass that follows
// the builder skips what is gone.
TEST(SceneBuild, ObjectDestroyedAtOnceByTheBuilderIsSkipped) {
  Engine engine;
  g_ticks = 0;
  engine.RegisterScene("a", [] {
    auto* scratch = GameObject::Create("scratch");
    scratch->AddComponent<Ticker>();
    GameObject::Create("kept")->AddComponent<Ticker>();
    Object::DestroyImmediate(scratch);
  });
  ASSERT_TRUE(engine.LoadSceneNow("a"));
  EXPECT_EQ(GameObject::Find("scratch"), nullptr);
  engine.Frame(0.02f);
  EXPECT_EQ(g_ticks, 1);
}

// Closing the engine: an OnDestroy that frees another root at once must not leave the
// teardown walking the freed root.
TEST(EngineClose, OnDestroyFreeingAnotherRootAtOnce) {
  int destroyedHooks = 0;
  {
    Engine engine;
    auto* a = GameObject::Create("a")->AddComponent<Spawner>();
    GameObject::Create("b");
    a->onDestroy = [&](Spawner&) {
      ++destroyedHooks;
      Object::DestroyImmediate(GameObject::Find("b"));
    };
  }
  EXPECT_EQ(destroyedHooks, 1);
}
