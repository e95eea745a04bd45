// The frame order, pinned to the frame: which phase runs before which inside one frame, in which
// frame a wait started from each callback resumes, and on which frame delayed calls and delayed
// destroys land at coarse (0.1 s) frames. No tolerance of a frame either way.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"

using namespace engine;

namespace {
using V = std::vector<std::string>;

// Writes "what@frame" into the shared log from every callback the frame loop makes.
class Stamp : public Behaviour {
  HS_COMPONENT(Stamp, Behaviour)
 public:
  V* log = nullptr;
  bool quiet = false;  // only the hooks below, not the per-frame callbacks
  std::function<void(Stamp&)> onStart, onUpdate, onLateUpdate, onFixedUpdate;
  void Put(const std::string& what) {
    if (log) log->push_back(what + "@" + std::to_string(Engine::Current().frameCount));
  }
  void Start() override {
    if (onStart) onStart(*this);
  }
  void Update() override {
    if (!quiet) Put("update");
    if (onUpdate) { auto f = std::move(onUpdate); onUpdate = nullptr; f(*this); }
  }
  void LateUpdate() override {
    if (!quiet) Put("late");
    if (onLateUpdate) { auto f = std::move(onLateUpdate); onLateUpdate = nullptr; f(*this); }
  }
  void FixedUpdate() override {
    if (onFixedUpdate) { auto f = std::move(onFixedUpdate); onFixedUpdate = nullptr; f(*this); }
  }
  void OnDestroy() override { Put("destroyed"); }
  std::function<void(Stamp&)> onCall;
  void Call() {
    Put("invoke");
    if (onCall) { auto f = std::move(onCall); onCall = nullptr; f(*this); }
  }
};
HS_METHODS(Stamp) { MethodRegistry::Add("Call", &Stamp::Call); }

// A routine that logs, waits (0 next frame, 1 game seconds, 2 real seconds, 3 a predicate already
// true) and logs again.
Routine WaitThenPut(Stamp* s, int kind, float seconds, std::string label) {
  s->Put("started");
  switch (kind) {
    case 0: co_await NextFrame{}; break;
    case 1: co_await WaitForSeconds(seconds); break;
    case 2: co_await WaitForSecondsRealtime(seconds); break;
    case 3: co_await WaitUntil([] { return true; }); break;
    default: break;
  }
  s->Put(label);
}

struct FrameOrderTest : ::testing::Test {
  V log;  // before the engine: its teardown still writes OnDestroy here
  Engine engine;
  Stamp* Make(const char* name, bool quiet = true) {
    auto* go = GameObject::Create(name);
    auto* s = go->AddComponent<Stamp>();
    s->log = &log;
    s->quiet = quiet;
    return s;
  }
  // The entries of one frame, in order.
  V Frame(int frame) const {
    V out;
    std::string tail = "@" + std::to_string(frame);
    for (const auto& e : log)
      if (e.size() > tail.size() && e.compare(e.size() - tail.size(), tail.size(), tail) == 0) out.push_back(e);
    return out;
  }
  // The frame of the first entry named `what`, or -1.
  int FrameOf(const std::string& what) const {
    for (const auto& e : log) {
      auto at = e.rfind('@');
      if (e.substr(0, at) == what) return std::stoi(e.substr(at + 1));
    }
    return -1;
  }
};
}  // namespace

TEST_F(FrameOrderTest, OneFrameRunsItsPhasesInTheDocumentedOrder) {
  Stamp* s = Make("s", false);
  engine.Frame(0.02f);  // Start is behind us
  log.clear();
  // Everything below comes due in frame 2.
  s->StartCoroutine(WaitThenPut(s, 0, 0, "routine"));
  s->Invoke("Call", 0.0f);
  auto eof = [](Stamp* st) -> Routine {
    co_await WaitForEndOfFrame{};
    st->Put("end-of-frame wait");
  };
  s->StartCoroutine(eof(s));
  int hooks[] = {
      engine.AddHook(Phase::FrameStart, [s] { s->Put("frame start"); }),
      engine.AddHook(Phase::FixedStep, [s] { s->Put("fixed step"); }),
      engine.AddHook(Phase::AfterUpdate, [s] { s->Put("animators"); }),
      engine.AddHook(Phase::Tweens, [s] { s->Put("tweens"); }),
      engine.AddHook(Phase::AfterLateUpdate, [s] { s->Put("cameras"); }),
      engine.AddHook(Phase::Render, [s] { s->Put("render"); }),
      engine.AddHook(Phase::EndOfFrame, [s] { s->Put("end of frame"); }),
  };
  auto* doomed = Make("doomed");
  s->onUpdate = [doomed](Stamp&) { Object::Destroy(doomed->gameObject()); };
  engine.Frame(0.02f);
  EXPECT_EQ(Frame(2), (V{"frame start@2", "fixed step@2", "update@2", "routine@2", "invoke@2", "animators@2",
                         "tweens@2", "late@2", "cameras@2", "render@2", "end-of-frame wait@2", "end of frame@2",
                         "destroyed@2"}));
  for (int h : hooks) engine.RemoveHook(h);
}

TEST_F(FrameOrderTest, RoutinesResumeBeforeTheDelayedCallsThatComeDueInTheSameFrame) {
  struct Case {
    const char* name;
    int kind;
    float wait, delay;
    int frame;  // where both come due, at 0.1 s frames
  };
  const Case cases[] = {
      {"next frame and a call without delay", 0, 0, 0.0f, 1},
      {"game seconds", 1, 0.3f, 0.3f, 3},
      {"real seconds", 2, 0.5f, 0.5f, 5},
      {"predicate and a call due at once", 3, 0, 0.05f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    log.clear();
    Stamp* s = Make("s");
    // The call is asked for first: it is still the routine that goes first.
    s->Invoke("Call", c.delay);
    s->StartCoroutine(WaitThenPut(s, c.kind, c.wait, "routine"));
    for (int i = 0; i < c.frame; ++i) e.Frame(0.1f);
    EXPECT_EQ(Frame(c.frame), (V{"routine@" + std::to_string(c.frame), "invoke@" + std::to_string(c.frame)}));
    EXPECT_EQ(log.size(), 3u);  // "started@0" and the two above: neither came a frame early
  }
}

TEST_F(FrameOrderTest, NextFrameWaitsResumeInTheFrameAfterTheirStartWhereverTheyStart) {
  // (where the routine is started, the frame it is started in)
  struct Case {
    const char* where;
    std::function<void(FrameOrderTest&, Stamp*, std::function<void(Stamp&)>)> arm;
    int startFrame;
  };
  const Case cases[] = {
      {"before the first frame", [](FrameOrderTest&, Stamp* s, auto start) { start(*s); }, 0},
      {"inside Start", [](FrameOrderTest&, Stamp* s, auto start) { s->onStart = start; }, 1},
      {"inside Start of an object made in frame 2",
       [](FrameOrderTest& t, Stamp* s, auto start) {
         s->onUpdate = [&t, start](Stamp&) {  // frame 1: made after the walk, so its Start is in frame 2
           t.Make("late-born")->onStart = start;
         };
       },
       2},
      {"inside Update", [](FrameOrderTest&, Stamp* s, auto start) { s->onUpdate = start; }, 1},
      {"inside FixedUpdate", [](FrameOrderTest&, Stamp* s, auto start) { s->onFixedUpdate = start; }, 1},
      {"inside LateUpdate", [](FrameOrderTest&, Stamp* s, auto start) { s->onLateUpdate = start; }, 1},
      {"inside a delayed call",
       [](FrameOrderTest&, Stamp* s, auto start) {
         s->onCall = start;
         s->Invoke("Call", 0);
       },
       1},
      {"inside a routine",
       [](FrameOrderTest&, Stamp* s, auto start) {
         auto outer = [](Stamp* st, std::function<void(Stamp&)> go) -> Routine {
           co_await NextFrame{};
           go(*st);
         };
         s->StartCoroutine(outer(s, start));
       },
       1},
  };
  struct Wait { const char* name; int kind; float seconds; };
  const Wait waits[] = {{"next frame", 0, 0}, {"zero seconds", 1, 0}, {"negative seconds", 1, -1}, {"predicate", 3, 0}};
  for (const Case& c : cases)
    for (const Wait& w : waits) {
      SCOPED_TRACE(std::string(c.where) + ", " + w.name);
      Engine e;
      log.clear();
      Stamp* s = Make("s");
      int kind = w.kind;
      float seconds = w.seconds;
      c.arm(*this, s, [kind, seconds](Stamp& st) { st.StartCoroutine(WaitThenPut(&st, kind, seconds, "resumed")); });
      for (int i = 0; i < 4; ++i) e.Frame(0.02f);  // one fixed step per frame
      EXPECT_EQ(FrameOf("started"), c.startFrame);
      EXPECT_EQ(FrameOf("resumed"), c.startFrame + 1);
    }
}

TEST_F(FrameOrderTest, TimedWaitsStartedInsideUpdateCountFromThatFrame) {
  // At 0.1 s frames a wait of d started in frame 2 resumes in frame 2 + ceil(d / 0.1).
  struct Case { float seconds; int frames; };
  for (Case c : {Case{0.05f, 1}, Case{0.1f, 1}, Case{0.15f, 2}, Case{0.2f, 2}, Case{0.3f, 3}, Case{0.7f, 7}}) {
    SCOPED_TRACE(c.seconds);
    Engine e;
    log.clear();
    Stamp* s = Make("s");
    e.Frame(0.1f);
    float sec = c.seconds;
    s->onUpdate = [sec](Stamp& st) { st.StartCoroutine(WaitThenPut(&st, 1, sec, "resumed")); };
    for (int i = 0; i < 12; ++i) e.Frame(0.1f);
    EXPECT_EQ(FrameOf("started"), 2);
    EXPECT_EQ(FrameOf("resumed"), 2 + c.frames);
  }
}

TEST_F(FrameOrderTest, DelayedCallsLandOnTheirExactFrameAtTenthOfASecondFrames) {
  struct Case {
    float delay, rate;  // rate < 0: once
    float timeScale;
    std::vector<int> frames;  // every frame with a call, within 12 frames
    bool fromUpdate;          // asked for inside Update of frame 1, else before the first frame
  };
  const Case cases[] = {
      {0.0f, -1, 1, {1}, false},
      {0.05f, -1, 1, {1}, false},
      {0.1f, -1, 1, {1}, false},
      {0.15f, -1, 1, {2}, false},
      {0.3f, -1, 1, {3}, false},
      {1.0f, -1, 1, {10}, false},
      {0.3f, -1, 0.5f, {6}, false},
      {0.0f, -1, 1, {2}, true},  // no call runs in the frame that asked for it
      {0.3f, -1, 1, {4}, true},
      {0.1f, 0.2f, 1, {1, 3, 5, 7, 9, 11}, false},
      {0.3f, 0.3f, 1, {3, 6, 9, 12}, false},
      {0.0f, 0.1f, 1, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "delay " << c.delay << " rate " << c.rate << " scale " << c.timeScale
                                    << (c.fromUpdate ? " from Update" : ""));
    Engine e;
    log.clear();
    Stamp* s = Make("s");
    Time::SetTimeScale(c.timeScale);
    auto ask = [c](Stamp& st) {
      if (c.rate < 0) st.Invoke("Call", c.delay);
      else st.InvokeRepeating("Call", c.delay, c.rate);
    };
    if (c.fromUpdate) s->onUpdate = ask;
    else ask(*s);
    for (int i = 0; i < 12; ++i) e.Frame(0.1f);
    std::vector<int> got;
    for (const auto& entry : log) got.push_back(std::stoi(entry.substr(entry.rfind('@') + 1)));
    EXPECT_EQ(got, c.frames);
  }
}

TEST_F(FrameOrderTest, DelayedDestroysLandOnTheirExactFrameAtTenthOfASecondFrames) {
  struct Case {
    float delay;
    float timeScale;
    int askFrame;  // 0: before the first frame; else inside that frame's Update
    int frame;     // the frame at whose end the object goes
  };
  const Case cases[] = {
      {0.0f, 1, 0, 1}, {0.05f, 1, 0, 1}, {0.1f, 1, 0, 1}, {0.2f, 1, 0, 2}, {0.25f, 1, 0, 3}, {0.5f, 1, 0, 5},
      {1.0f, 1, 0, 10}, {0.0f, 1, 2, 2}, {0.3f, 1, 2, 5}, {0.2f, 0.5f, 0, 4}, {0.5f, 0.5f, 3, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "delay " << c.delay << " scale " << c.timeScale << " asked in frame "
                                    << c.askFrame);
    Engine e;
    log.clear();
    Stamp* s = Make("s");
    Stamp* victim = Make("victim");
    Ref<GameObject> ref = victim->gameObject();
    Time::SetTimeScale(c.timeScale);
    float delay = c.delay;
    auto ask = [victim, delay](Stamp&) { Object::Destroy(victim->gameObject(), delay); };
    if (c.askFrame == 0) ask(*s);
    for (int f = 1; f <= 15; ++f) {
      if (f == c.askFrame) s->onUpdate = ask;
      e.Frame(0.1f);
      // Alive at the end of every frame before its own, gone at the end of that one.
      ASSERT_EQ(static_cast<bool>(ref), f < c.frame) << "after frame " << f;
      if (!ref) break;
    }
    EXPECT_EQ(FrameOf("destroyed"), c.frame);
  }
}

TEST_F(FrameOrderTest, WaitsAtTimeScaleZeroHoldUntilTimeRunsAgain) {
  // Per-frame calls go on; game-time waits, calls and destroys do not come due; real-time waits do.
  Stamp* s = Make("s");
  Stamp* victim = Make("victim");
  Ref<GameObject> ref = victim->gameObject();
  Time::SetTimeScale(0);
  s->Invoke("Call", 0.1f);
  Object::Destroy(victim->gameObject(), 0.1f);
  s->StartCoroutine(WaitThenPut(s, 1, 0.1f, "game"));
  s->StartCoroutine(WaitThenPut(s, 2, 0.1f, "real"));
  for (int i = 0; i < 5; ++i) engine.Frame(0.1f);
  EXPECT_EQ(FrameOf("real"), 1);
  EXPECT_EQ(FrameOf("game"), -1);
  EXPECT_EQ(FrameOf("invoke"), -1);
  EXPECT_TRUE(ref);
  Time::SetTimeScale(1);
  engine.Frame(0.1f);
  EXPECT_EQ(Frame(6), (V{"game@6", "invoke@6", "destroyed@6"}));
  EXPECT_FALSE(ref);
}
