// When a subtree becomes active, the whole of it is active before the first creation call: a
// parent's Awake and OnEnable see their children active and can start routines on them.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.h"

using namespace engine;

namespace {
// Stands in for any component a parent might look for on its child, and supplies the coroutine
// that ParentProbe starts on it.
class ChildMark : public Behaviour {
  HS_COMPONENT(ChildMark, Behaviour)
 public:
  Routine Wait() { co_await NextFrame{}; }
};

// The flags start as false, so a callback that never runs fails the test just like one that sees
// an inactive child.
struct Seen {
  bool childActiveInAwake = false, foundInAwake = false, routineInEnable = false;
};
// The probe is built by AddComponent or copied by Instantiate, so it has no constructor argument
// to carry a result pointer. This has to be set before the tree is activated.
Seen* g_seen = nullptr;

class ParentProbe : public Behaviour {
  HS_COMPONENT(ParentProbe, Behaviour)
 public:
  void Awake() override {
    Transform* c = transform()->GetChild(0);
    g_seen->childActiveInAwake = c && c->gameObject()->activeInHierarchy();
    // Reaches the child by a search by type instead of by index, so both ways of finding it are
    // checked at the same moment.
    g_seen->foundInAwake = GetComponentInChildren<ChildMark>() != nullptr;
  }
  void OnEnable() override {
    auto* m = transform()->GetChild(0)->gameObject()->GetComponent<ChildMark>();
    g_seen->routineInEnable = m && static_cast<bool>(m->StartCoroutine(m->Wait()));
  }
};

GameObject* MakeTree(Transform* parent = nullptr) {
  auto* root = GameObject::Create("parent", parent);
  // Switched off before the probe is added, so Awake and OnEnable wait until the child exists.
  // OnEnable uses GetChild(0) without a null check and depends on this order.
  root->SetActive(false);
  root->AddComponent<ParentProbe>();
  GameObject::Create("child", root->transform())->AddComponent<ChildMark>();
  return root;
}

struct Case {
  const char* name;
  std::function<void(Engine&)> activate;
};

class ActivationTest : public ::testing::TestWithParam<Case> {};
}  // namespace

TEST_P(ActivationTest, ParentCallbacksSeeTheWholeSubtreeActive) {
  Engine engine;
  Seen seen;
  g_seen = &seen;
  GetParam().activate(engine);
  EXPECT_TRUE(seen.childActiveInAwake);
  EXPECT_TRUE(seen.foundInAwake);
  EXPECT_TRUE(seen.routineInEnable);
  // The pointer refers to a local, which is destroyed before the engine because it was declared
  // later.
  g_seen = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActivationTest,
    ::testing::Values(
        Case{"SetActive", [](Engine&) { MakeTree()->SetActive(true); }},
        Case{"Instantiate",
             [](Engine& e) {
               GameObject* tpl = nullptr;
               // The template root is switched on while templates are being built, so Instantiate
               // copies a root that is already active.
               e.BuildTemplates([&] { tpl = MakeTree(); tpl->SetActive(true); });
               Instantiate(tpl);
             }},
        Case{"ReparentFromInactive",
             [](Engine&) {
               auto* holder = GameObject::Create("holder");
               holder->SetActive(false);
               auto* root = MakeTree(holder->transform());
               root->SetActive(true);  // still under an inactive holder
               // Leaving the inactive holder is what makes the tree active here; the root's own
               // flag was already set one step earlier.
               root->transform()->SetParent(nullptr);
             }}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });
