// Pools hand out copies in their odd rotation, grow by one when the cursor's copy is busy, and fall
// back to a loose copy on any failure; effects switch themselves off after their game-time delay.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "gameplay/game_controller1.h"
#include "gameplay/object_pooling.h"

using namespace engine;

namespace {

// Drives two kinds of pool and the self-disabling effect through real engine frames. Each test
// gets its own Engine, and a controller carrying the holder is created before any pool, since
// filled copies are parented under that holder. MakePool configures a pool and runs the frame that
// fills it; tests then take copies and return them by switching them off. Slot turns a copy into
// its list index, which makes the rotation order and loose copies visible.
struct PoolTest : ::testing::Test {
  Engine engine;
  GameObject* holder = nullptr;

  // Runs once, before any test's Engine exists, so it only registers the builders; objects are
  // made when a template is instantiated.
  static void SetUpTestSuite() {
    Templates::Register("PoolTestThing", [] { return GameObject::Create("thing"); });
    Templates::Register("PoolTestEffect", [] {
      GameObject* g = GameObject::Create("effect");
      g->AddComponent<AutoDisableParticle>()->t = 2.0f;
      return g;
    });
  }
  void SetUp() override {
    auto* c = GameObject::Create("Controller");
    holder = GameObject::Create("PoolHolder");
    c->AddComponent<GameController1>()->poolHolder = holder;
  }
  ObjectPooling* MakePool(int copies, const char* tpl = "PoolTestThing") {
    auto* p = GameObject::Create("Pool")->AddComponent<ObjectPooling>();
    // Template and count must be set before the frame below, because filling reads them there.
    p->prefab = TemplateRef(tpl);
    p->numberSpawn = copies;
    engine.Frame(1 / 60.0f);  // the first frame fills it
    return p;
  }
  // Position of a handed-out copy in the pool's list, -1 when it is not a pooled copy.
  static int Slot(const ObjectPooling* p, const GameObject* g) {
    for (size_t i = 0; i < p->copies().size(); ++i)
      if (p->copies()[i].get() == g) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(PoolTest, FirstFrameMakesInactiveCopiesUnderThePoolHolder) {
  ObjectPooling* p = MakePool(4);
  ASSERT_EQ(p->copies().size(), 4u);
  for (auto& c : p->copies()) {
    EXPECT_FALSE(c->activeSelf());
    EXPECT_EQ(c->transform()->parent(), holder->transform());
  }
}

TEST_F(PoolTest, FreeCopiesRotateOverAllButTheLast) {
  ObjectPooling* p = MakePool(3);
  std::vector<int> order;
  for (int i = 0; i < 6; ++i) {
    GameObject* g = p->GetObject();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->activeSelf());
    order.push_back(Slot(p, g));
    g->SetActive(false);  // returned at once
  }
  // The cursor wraps modulo count - 1, here 2, so index 2 is not reached while the pool stays at
  // three copies.
  EXPECT_EQ(order, (std::vector<int>{0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(p->copies().size(), 3u);
}

TEST_F(PoolTest, BusyCopyAtTheCursorAddsOneAndHandsItOut) {
  ObjectPooling* p = MakePool(3);
  GameObject* first = p->GetObject();   // copy 0, cursor 1
  GameObject* second = p->GetObject();  // copy 1, cursor 0 (modulo 2)
  ASSERT_EQ(Slot(p, first), 0);
  ASSERT_EQ(Slot(p, second), 1);
  GameObject* grown = p->GetObject();   // copy 0 still in use
  EXPECT_EQ(p->copies().size(), 4u);
  EXPECT_EQ(Slot(p, grown), 3);
  EXPECT_TRUE(grown->activeSelf());
  EXPECT_EQ(grown->transform()->parent(), holder->transform());
  EXPECT_EQ(p->cursor(), 1);            // (3 + 1) modulo 3
  second->SetActive(false);
  EXPECT_EQ(Slot(p, p->GetObject()), 1);
  // With four copies the modulo is 3, so the cursor goes from 1 to 2 instead of wrapping to 0.
  EXPECT_EQ(Slot(p, p->GetObject()), 2);  // the old last copy joined the rotation with the growth
}

TEST_F(PoolTest, FailuresGiveALooseInactiveCopyAndTheLog) {
  Debug::SetConsoleEnabled(false);
  struct Case { const char* name; int copies; bool destroyFirst; const char* why; };
  for (Case c : {Case{"empty", 0, false, "the pool is empty"},
                 Case{"single", 1, false, "at least two copies"},
                 Case{"destroyed", 3, true, "destroyed"}}) {
    ObjectPooling* p = MakePool(c.copies);
    if (c.destroyFirst) {
      // Copy 0 is the one under the fresh cursor, so the next request meets the destroyed entry;
      // the frame lets the destruction take effect first.
      Object::Destroy(p->copies()[0].get());
      engine.Frame(1 / 60.0f);
    }
    // Capturing starts after the pool is set up, so the expected error must come from the
    // GetObject call itself.
    LogCapture log;
    GameObject* g = p->GetObject();
    ASSERT_NE(g, nullptr) << c.name;
    EXPECT_FALSE(g->activeSelf()) << c.name;
    EXPECT_EQ(g->transform()->parent(), nullptr) << c.name;
    EXPECT_EQ(Slot(p, g), -1) << c.name;
    EXPECT_TRUE(log.Contains(c.why, LogLevel::Error)) << c.name;
    g->SetActive(true);  // its user may switch it on; the pool never hands it out again
    for (int i = 0; i < 3; ++i) EXPECT_NE(p->GetObject(), g) << c.name;
  }
  Debug::SetConsoleEnabled(true);
}

TEST_F(PoolTest, DestroyInactiveObjectsKeepsTheCopiesInUse) {
  ObjectPooling* p = MakePool(4);
  GameObject* used = p->GetObject();
  p->DestroyInactiveObjects();
  engine.Frame(1 / 60.0f);
  ASSERT_EQ(p->copies().size(), 1u);
  EXPECT_EQ(p->copies()[0].get(), used);
}

TEST_F(PoolTest, CopiesHeldUnderAnObjectThatGoesComeBackFree) {
  ObjectPooling* p = MakePool(4);
  GameObject* map = GameObject::Create("Map");
  GameObject* prop = GameObject::Create("Prop", map->transform());
  GameObject* held = p->GetObject();
  // The copy sits two levels below the map, so taking back has to search deeper than direct
  // children.
  held->transform()->SetParent(prop->transform(), false);
  GameObject* elsewhere = p->GetObject();  // in use, but not under the map
  // Must come before the map is destroyed: destroying a parent takes its children along, pooled
  // copies included.
  p->TakeBackFrom(map->transform());
  Object::Destroy(map);
  engine.Frame(1 / 60.0f);
  ASSERT_EQ(p->copies().size(), 4u);
  for (auto& c : p->copies()) EXPECT_TRUE(c) << "no copy went with the map";
  EXPECT_FALSE(held->activeSelf());
  EXPECT_EQ(held->transform()->parent(), holder->transform());
  EXPECT_TRUE(elsewhere->activeSelf());
  LogCapture log;
  // The cursor stands at 2 after two requests, so copies 2 and 0 come first, the latter being the
  // one taken back. Copy 1 is still in use, so the pool grows from there; grown copies are in the
  // list too and pass the check.
  for (int i = 0; i < 4; ++i) EXPECT_NE(Slot(p, p->GetObject()), -1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PoolTest, EffectSwitchesOffAfterItsGameTime) {
  ObjectPooling* p = MakePool(3, "PoolTestEffect");
  while (Time::time() < 10.0f) engine.Frame(1 / 60.0f);
  GameObject* fx = p->GetObject();
  // Taken well after time zero, so the delay is shown to run from activation and not from the
  // start of the clock.
  double on = Time::timeAsDouble();
  while (fx->activeSelf() && Time::time() < 20.0f) engine.Frame(1 / 60.0f);
  // The switch-off can only happen on a frame boundary, hence a tolerance of one and a half
  // frames.
  EXPECT_NEAR(Time::timeAsDouble() - on, 2.0, 1.5 / 60.0);

  // Frozen time keeps it on; switching it off early and on again restarts the delay.
  fx = p->GetObject();
  Time::SetTimeScale(0.0f);
  engine.Run(300);
  EXPECT_TRUE(fx->activeSelf());
  Time::SetTimeScale(1.0f);
  engine.RunSeconds(1.5f);
  fx->SetActive(false);
  fx->SetActive(true);
  // By now 3.0 s of game time have passed since the first activation but 1.5 s since the second,
  // so a delay that was not restarted would have ended. The further 0.6 s makes 2.1 s, just past
  // the limit.
  engine.RunSeconds(1.5f);
  EXPECT_TRUE(fx->activeSelf());
  engine.RunSeconds(0.6f);
  EXPECT_FALSE(fx->activeSelf());
}

TEST_F(PoolTest, FixedPoolsHandOutTheFirstFreeCopyOrNothing) {
  auto* go = GameObject::Create("Fixed");
  auto* p = go->AddComponent<ObjectPoolExplose>();
  p->objectToPoolExplose = TemplateRef("PoolTestThing");
  p->amountToPool = 2;
  // The shared instance is already set before the first frame, while the copies appear only after
  // it.
  EXPECT_EQ(ObjectPoolExplose::SharedInstanceExplose.get(), p);
  engine.Frame(1 / 60.0f);
  ASSERT_EQ(p->pooledObjectsExplose.size(), 2u);
  GameObject* a = p->GetPooledObject3();
  ASSERT_EQ(a, p->pooledObjectsExplose[0].get());
  // The caller has to switch the copy on; left inactive, it would still count as free and be
  // handed out again.
  a->SetActive(true);
  GameObject* b = p->GetPooledObject3();
  ASSERT_EQ(b, p->pooledObjectsExplose[1].get());
  b->SetActive(true);
  // This pool does not grow: with both copies in use the result is null, which callers must check
  // for.
  EXPECT_EQ(p->GetPooledObject3(), nullptr);
  a->SetActive(false);
  EXPECT_EQ(p->GetPooledObject3(), a);
}

}  // namespace
