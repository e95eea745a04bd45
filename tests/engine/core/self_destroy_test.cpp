// Creation and enable calls that pull the ground from under the engine: a component removing
// itself at once, or an OnEnable deactivating its own object.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.h"

using namespace engine;

namespace {
// Components here destroy themselves, or deactivate their object, from inside their own Awake or
// OnEnable, and the tests check that the engine carries on correctly. The first suite crosses the
// callback used with the way it is triggered, then expects a second component on the same object
// to start normally. The second reaches OnEnable by four routes and expects no Update afterwards.
// Components report through globals, which a test must set or reset before the callbacks it wants
// to observe.
std::vector<std::string>* g_log = nullptr;

class Quitter : public Behaviour {
  HS_COMPONENT(Quitter, Behaviour)
 public:
  Quitter() = default;
  explicit Quitter(bool awake) : inAwake(awake) {}
  bool inAwake = true;
  void Awake() override { if (inAwake) Object::DestroyImmediate(this); }
  void OnEnable() override { if (!inAwake) Object::DestroyImmediate(this); }
};

class Stayer : public Behaviour {
  HS_COMPONENT(Stayer, Behaviour)
 public:
  void Awake() override { g_log->push_back("Awake"); }
  void OnEnable() override { g_log->push_back("OnEnable"); }
};

struct Case {
  const char* name;
  bool inAwake;
  bool viaActivation;  // else AddComponent on an active object
};

class SelfDestroyTest : public ::testing::TestWithParam<Case> {};
}  // namespace

TEST_P(SelfDestroyTest, LaterComponentsStillStart) {
  const Case& c = GetParam();
  Engine engine;
  std::vector<std::string> log;
  // Must be set before Stayer is added, because its callbacks write through the pointer unchecked.
  g_log = &log;
  auto* go = GameObject::Create("a");
  // Adding to an inactive object leaves the enabling to SetActive(true) below, when both
  // components are attached and Quitter disappears with Stayer still to be started.
  if (c.viaActivation) go->SetActive(false);
  Component* q = go->AddComponent<Quitter>(c.inAwake);
  if (!c.viaActivation) {
    EXPECT_EQ(q, nullptr) << "a component removed by its own creation calls is not handed back";
  }
  go->AddComponent<Stayer>();
  if (c.viaActivation) go->SetActive(true);
  EXPECT_EQ(go->GetComponent<Quitter>(), nullptr);
  // An exact match, so a callback that is skipped, repeated or out of order fails.
  EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable"}));
  engine.Run(2);
  g_log = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Cases, SelfDestroyTest,
                         ::testing::Values(Case{"AwakeOnAdd", true, false}, Case{"EnableOnAdd", false, false},
                                           Case{"AwakeOnActivation", true, true},
                                           Case{"EnableOnActivation", false, true}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

namespace {
int g_updates = 0;
class Retreater : public Behaviour {
  HS_COMPONENT(Retreater, Behaviour)
 public:
  // True from construction, so the first OnEnable already deactivates the object unless this is
  // cleared beforehand.
  bool armed = true;
  void OnEnable() override { if (armed) gameObject()->SetActive(false); }
  void Update() override { ++g_updates; }
};

// Gives back a behaviour that has been enabled and has lived through a frame. It is disarmed while
// its object is inactive, so the first OnEnable passes quietly. An Engine must already exist, as
// the frame is run on the current one.
Retreater* Started() {
  auto* go = GameObject::Create("a");
  go->SetActive(false);
  auto* r = go->AddComponent<Retreater>();
  r->armed = false;
  go->SetActive(true);
  Engine::Current().Run(1);
  return r;
}
}  // namespace

// An OnEnable that deactivates its own object leaves the behaviour off the frame lists,
// whichever way it was enabled.
TEST(SelfDestroy, EnableThatDeactivatesItsObjectGetsNoUpdate) {
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"AddComponent", [] { GameObject::Create("a")->AddComponent<Retreater>(); }},
      {"SetActive",
       [] {
         auto* go = GameObject::Create("a");
         go->SetActive(false);
         go->AddComponent<Retreater>();
         go->SetActive(true);
       }},
      {"SetEnabledAfterStart",
       [] {
         auto* r = Started();
         r->SetEnabled(false);
         r->armed = true;
         // The frame run by Started may have counted an Update, so the count restarts just before
         // the enable under test.
         g_updates = 0;
         r->SetEnabled(true);
       }},
      {"ReactivatedAfterStart",
       [] {
         auto* r = Started();
         r->gameObject()->SetActive(false);
         r->armed = true;
         g_updates = 0;
         r->gameObject()->SetActive(true);
       }},
  };
  for (auto& [name, make] : cases) {
    // Comes before make(), which creates its objects in the current engine; a new one per case
    // keeps leftovers out of the next.
    Engine engine;
    g_updates = 0;
    make();
    engine.Run(3);
    EXPECT_EQ(g_updates, 0) << name;
  }
}
