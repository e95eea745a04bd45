// Object lifecycle: creation, enable, first frame, destroy and handles, as the game relies on them.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

using namespace engine;

namespace {
// Records the engine's lifecycle callbacks as "id:call" strings and compares them with the
// expected order. Recorder components write through this pointer into the list owned by the
// running fixture, and a test steps the engine by hand, then drains the list with Take to see what
// the last step caused. Other tests watch Ref handles instead, which turn null once their object
// is destroyed. The pointer is set in SetUp and cleared in TearDown, so it is valid only while a
// test body runs.
std::vector<std::string>* g_calls = nullptr;

// Logs each lifecycle callback under its id. The value and the two references take no part in
// logging; they give the Instantiate test something to copy and remap.
class Recorder : public Behaviour {
  HS_COMPONENT(Recorder, Behaviour)
 public:
  std::string id = "r";
  int value = 0;
  Ref<GameObject> other;
  Ref<Recorder> peer;
  // The null check matters after TearDown: the fixture destroys calls before engine, so a callback
  // made while the engine shuts down must not reach the list.
  void Log(const std::string& what) { if (g_calls) g_calls->push_back(id + ":" + what); }
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void FixedUpdate() override { Log("FixedUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  void Ping() { Log("Ping"); }
};

HS_METHODS(Recorder) { MethodRegistry::Add("Ping", &Recorder::Ping); }

struct LifecycleTest : ::testing::Test {
  Engine engine;
  std::vector<std::string> calls;
  void SetUp() override { g_calls = &calls; }
  void TearDown() override { g_calls = nullptr; }
  // Empties the list as it returns it, so each check sees only the calls made since the previous
  // Take.
  std::vector<std::string> Take() { auto c = calls; calls.clear(); return c; }
};

using V = std::vector<std::string>;
}  // namespace

TEST_F(LifecycleTest, AddComponentToActiveObjectCreatesAndEnablesAtOnceStartWaitsForFrame) {
  auto* go = GameObject::Create("a");
  go->AddComponent<Recorder>();
  EXPECT_EQ(Take(), (V{"r:Awake", "r:OnEnable"}));
  engine.Frame(0.02f);
  // The 0.02 s frame holds exactly one fixed step, and that step falls between Start and Update.
  EXPECT_EQ(Take(), (V{"r:Start", "r:FixedUpdate", "r:Update", "r:LateUpdate"}));
}

TEST_F(LifecycleTest, CreationDeferredWhileInactiveAndEnableInsideActivation) {
  auto* go = GameObject::Create("a");
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  r->Ping();  // methods of a never-activated component stay callable
  EXPECT_EQ(Take(), (V{"r:Ping"}));
  engine.Frame(1 / 60.0f);
  EXPECT_TRUE(Take().empty());
  go->SetActive(true);
  EXPECT_EQ(Take(), (V{"r:Awake", "r:OnEnable"}));
  go->SetActive(false);
  go->SetActive(true);
  // Awake is missing here because it runs only on the first activation; later switches give just
  // the disable and enable pair.
  EXPECT_EQ(Take(), (V{"r:OnDisable", "r:OnEnable"}));
}

TEST_F(LifecycleTest, StartWaitsWhileInactiveAndRunsBeforeFirstUpdate) {
  auto* go = GameObject::Create("a");
  go->AddComponent<Recorder>();
  go->SetActive(false);
  // Drops the Awake, OnEnable and OnDisable calls made so far, so the next check covers only the
  // three inactive frames.
  Take();
  engine.Run(3);
  EXPECT_TRUE(Take().empty());
  go->SetActive(true);
  engine.Frame(1 / 60.0f);
  auto c = Take();
  ASSERT_GE(c.size(), 2u);
  EXPECT_EQ(c[0], "r:OnEnable");
  EXPECT_EQ(c[1], "r:Start");
}

TEST_F(LifecycleTest, StartWaitsThroughAnyNumberOfSwitchesOffAndRunsOnce) {
  auto* go = GameObject::Create("a");
  auto* r = go->AddComponent<Recorder>();
  r->SetEnabled(false);  // a disabled behaviour waits as an inactive object does
  engine.Run(2);
  go->SetActive(false);
  // The behaviour is now enabled but its object is inactive, so Start still has to wait.
  r->SetEnabled(true);
  engine.Run(2);
  for (int i = 0; i < 3; ++i) {
    // The object is active only between frames, so no frame ever finds it ready to start.
    go->SetActive(true);
    go->SetActive(false);
    engine.Run(1);
  }
  // A Start that ran too early would be thrown away here, and the count below would then be 0
  // instead of 1.
  Take();
  go->SetActive(true);
  engine.Run(2);
  auto c = Take();
  EXPECT_EQ(std::count(c.begin(), c.end(), "r:Start"), 1);
  ASSERT_GE(c.size(), 2u);
  EXPECT_EQ(c[0], "r:OnEnable");
  EXPECT_EQ(c[1], "r:Start") << "before any per-frame call";
}

TEST_F(LifecycleTest, DisablingBehaviourStopsUpdatesButNotObject) {
  auto* go = GameObject::Create("a");
  auto* r = go->AddComponent<Recorder>();
  engine.Frame(1 / 60.0f);
  Take();
  r->SetEnabled(false);
  // OnDisable comes from within SetEnabled, with no frame needed.
  EXPECT_EQ(Take(), (V{"r:OnDisable"}));
  engine.Frame(1 / 60.0f);
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(go->activeInHierarchy());
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameAndHandlesReadNull) {
  auto* parent = GameObject::Create("p");
  auto* child = GameObject::Create("c", parent->transform());
  auto* r = child->AddComponent<Recorder>();
  Ref<Recorder> handle = r;
  Ref<GameObject> childRef = child;
  engine.Frame(1 / 60.0f);
  Take();
  // Only the parent is destroyed; the child and its Recorder must go with it.
  Object::Destroy(parent);
  Object::Destroy(parent);  // twice is a no-op
  EXPECT_TRUE(handle);
  EXPECT_EQ(parent->transform()->childCount(), 1);  // still in its parent's list until the end of frame
  engine.Frame(1 / 60.0f);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(handle.get(), nullptr);
  auto c = Take();
  ASSERT_GE(c.size(), 2u);
  // The frame still makes its usual update calls before the destroy takes effect, so the check
  // counts back from the end of the list.
  EXPECT_EQ(c[c.size() - 2], "r:OnDisable");
  EXPECT_EQ(c.back(), "r:OnDestroy");
}

TEST_F(LifecycleTest, DelayedDestroyWaitsGameSecondsAndSurvivesDeactivation) {
  auto* go = GameObject::Create("a");
  Ref<GameObject> ref = go;
  Object::Destroy(go, 0.5f);
  go->SetActive(false);
  engine.RunSeconds(0.4f);
  EXPECT_TRUE(ref);
  // Brings the total to about 0.6 s, past the 0.5 s delay; the check at 0.4 s came before it. The
  // countdown goes on although the object is inactive.
  engine.RunSeconds(0.2f);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, SceneBuildRunsAllCreationBeforeAnyStartInCreationOrder) {
  SceneManager::RegisterScene("S", [] {
    auto* a = GameObject::Create("a");
    // The id is set after AddComponent returns, yet the expected Awake already carries it. During
    // a scene build the creation calls therefore wait until the builder has finished, unlike
    // AddComponent on an active object outside a build, which makes them at once.
    a->AddComponent<Recorder>()->id = "first";
    auto* b = GameObject::Create("b");
    b->AddComponent<Recorder>()->id = "second";
  });
  engine.LoadSceneNow("S");
  // Each object gets Awake and OnEnable together before the next one's turn; it is not all Awakes
  // first.
  EXPECT_EQ(Take(), (V{"first:Awake", "first:OnEnable", "second:Awake", "second:OnEnable"}));
  engine.Frame(1 / 60.0f);
  auto c = Take();
  ASSERT_GE(c.size(), 2u);
  EXPECT_EQ(c[0], "first:Start");
  EXPECT_EQ(c[1], "second:Start");
}

TEST_F(LifecycleTest, SceneReloadDestroysEverythingNotKept) {
  int builds = 0;
  SceneManager::RegisterScene("S", [&] {
    ++builds;
    GameObject::Create("plain");
  });
  engine.LoadSceneNow("S");
  auto* kept = GameObject::Create("kept");
  Object::DontDestroyOnLoad(kept);
  Ref<GameObject> plain = GameObject::Find("plain");
  Ref<GameObject> keptRef = kept;
  ASSERT_TRUE(plain);
  SceneManager::LoadScene("S");
  EXPECT_TRUE(plain);  // applied at the end of the frame
  engine.Frame(1 / 60.0f);
  EXPECT_FALSE(plain);
  EXPECT_TRUE(keptRef);
  // One build from LoadSceneNow and one from the reload.
  EXPECT_EQ(builds, 2);
  // This is the object made by the second build; the handle to the first one stays null.
  EXPECT_NE(GameObject::Find("plain"), nullptr);
  EXPECT_NE(GameObject::Find("kept"), nullptr);
}

TEST_F(LifecycleTest, AsyncLoadReportsProgressThenDone) {
  SceneManager::RegisterScene("S", [] { GameObject::Create("x"); });
  auto op = SceneManager::LoadSceneAsync("S");
  float last = -1;
  int frames = 0;
  // The cap of 20 frames keeps a load that never finishes from hanging the test.
  while (!op->isDone && frames < 20) {
    engine.Frame(1 / 60.0f);
    EXPECT_GE(op->progress, last);
    last = op->progress;
    ++frames;
  }
  EXPECT_TRUE(op->isDone);
  EXPECT_GT(frames, 1);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "S");
}

TEST_F(LifecycleTest, UnknownSceneIsAnErrorAndNothingChanges) {
  LogCapture log;
  // Keeps the expected error out of the test output; the capture still receives it. The setting is
  // static, so it has to be switched back on afterwards.
  Debug::SetConsoleEnabled(false);
  SceneManager::LoadScene("Nope");
  engine.Frame(1 / 60.0f);
  Debug::SetConsoleEnabled(true);
  EXPECT_TRUE(log.Contains("Nope", LogLevel::Error));
}

TEST_F(LifecycleTest, InstantiateCopiesFieldsActiveStateAndRemapsReferencesInsideTree) {
  GameObject* tpl = nullptr;
  engine.BuildTemplates([&] {
    tpl = GameObject::Create("tpl");
    auto* child = GameObject::Create("child", tpl->transform());
    child->SetActive(false);
    auto* r = tpl->AddComponent<Recorder>();
    r->id = "copy";
    r->value = 7;
    r->other = child;
    r->peer = child->AddComponent<Recorder>();
  });
  auto* outside = GameObject::Create("outside");
  // Points the template child's Recorder at an object outside the template, the one reference that
  // must not be remapped.
  tpl->GetComponent<Recorder>()->peer->other = outside;
  EXPECT_TRUE(Take().empty());  // templates get no creation calls
  GameObject* copy = Instantiate(tpl, Vector3(1, 2, 3), Quaternion::identity());
  ASSERT_NE(copy, nullptr);
  auto* r = copy->GetComponent<Recorder>();
  EXPECT_EQ(r->value, 7);
  // Transform's Find reaches the child even though it is inactive.
  GameObject* copyChild = copy->transform()->Find("child")->gameObject();
  EXPECT_EQ(r->other.get(), copyChild);               // into the copy
  EXPECT_EQ(r->peer.get(), copyChild->GetComponent<Recorder>());
  EXPECT_EQ(r->peer->other.get(), outside);           // outside the tree: unchanged
  EXPECT_FALSE(copyChild->activeSelf());
  EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
  // The "copy" prefix shows that fields are copied before Awake runs.
  EXPECT_EQ(Take(), (V{"copy:Awake", "copy:OnEnable"}));  // the inactive child waits
}

TEST_F(LifecycleTest, InstantiatePlacements) {
  auto* parent = GameObject::Create("parent");
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetLocalScale({2, 2, 2});
  auto* src = GameObject::Create("src");
  src->transform()->SetPosition({1, 0, 0});
  GameObject* keepLocal = Instantiate(src, parent->transform());
  EXPECT_EQ(keepLocal->transform()->localPosition(), Vector3(1, 0, 0));
  // The local position is kept, so the parent's scale and offset apply: 10 + 2 * 1 = 12.
  EXPECT_EQ(keepLocal->transform()->position(), Vector3(12, 0, 0));
  // With true the world position is kept instead, which makes the local x (1 - 10) / 2 = -4.5.
  GameObject* keepWorld = Instantiate(src, parent->transform(), true);
  EXPECT_EQ(keepWorld->transform()->position(), Vector3(1, 0, 0));
  GameObject* atPose = Instantiate(src, Vector3(0, 5, 0), Quaternion::Euler(0, 90, 0), parent->transform());
  // An explicit pose is in world space even when a parent is given.
  EXPECT_EQ(atPose->transform()->position(), Vector3(0, 5, 0));
  EXPECT_EQ(atPose->transform()->parent(), parent->transform());
}

TEST_F(LifecycleTest, FindByTagChildByNameAndComponentsUpAndDown) {
  auto* root = GameObject::Create("root");
  auto* a = GameObject::Create("a", root->transform());
  auto* b = GameObject::Create("b", a->transform());
  b->tag = "Enemy";
  auto* r = b->AddComponent<Recorder>();
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), b);
  // A Transform path starts below the transform it is called on, while the GameObject path in the
  // next check includes the root's own name.
  EXPECT_EQ(root->transform()->Find("a/b"), b->transform());
  EXPECT_EQ(GameObject::Find("root/a/b"), b);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), r);
  // The upward search starts at the component's own object, so it finds b's transform and not a's.
  EXPECT_EQ(r->GetComponentInParent<Transform>(), b->transform());
  b->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  // Passing true includes inactive objects, which the tag search and the plain child search skip.
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), r);
}
