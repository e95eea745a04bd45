// Routines and delayed calls: ownership, frame-granular waits and the time bases.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

using namespace engine;

namespace {
// Drives a live engine frame by frame and checks when routines and delayed calls run, through the
// log and counters that the test behaviours keep. The fixture builds an engine, one object and one
// host; a test starts work on that host, advances time with Frame, Run or RunSeconds, then
// compares the counts. Work is started either from a routine object or by a name registered for
// the host type. The routines write through references to test locals, so those locals must live
// as long as frames are run.
class Host : public Behaviour {
  HS_COMPONENT(Host, Behaviour)
 public:
  std::vector<std::string> log;
  int pings = 0;
  static inline int allPings = 0;  // of every host, the destroyed ones too
  void Ping() {
    ++pings;
    ++allPings;
  }
  // Writes "a" inside StartCoroutine itself, "b" one frame later, and "c" once half a second has
  // passed since "b", so the log size tells how far it has got.
  Routine Steps() {
    log.push_back("a");
    co_await NextFrame{};
    log.push_back("b");
    co_await WaitForSeconds(0.5f);
    log.push_back("c");
  }
  // Never suspends, so it is over by the time StartCoroutine returns; the co_return is what makes
  // this body a coroutine at all.
  Routine Named() {
    log.push_back("named");
    co_return;
  }
};
// Calls by string find their target through these entries: "Ping" serves Invoke and
// InvokeRepeating, "Named" serves StartCoroutine with a name. A method left out here can't be
// reached by name.
HS_METHODS(Host) {
  MethodRegistry::Add("Ping", &Host::Ping);
  MethodRegistry::AddRoutine("Named", &Host::Named);
}

class Late : public Behaviour {
  HS_COMPONENT(Late, Behaviour)
 public:
  std::vector<std::string>* o = nullptr;
  void LateUpdate() override { o->push_back("late"); }
};

struct RoutineTest : ::testing::Test {
  // Members are built in this order, so the engine exists before the object and host are created
  // in it, and it is destroyed after the two plain pointers, which own nothing.
  Engine engine;
  GameObject* go = GameObject::Create("host");
  Host* host = go->AddComponent<Host>();
};

// The first increment happens during the start and one more follows per frame, so after k frames n
// is k + 1.
Routine Counter(int& n, std::function<Routine::promise_type*()> = {}) {
  for (;;) {
    ++n;
    co_await NextFrame{};
  }
}

Routine WaitGame(float s, int& done) { co_await WaitForSeconds(s); ++done; }
Routine WaitReal(float s, int& done) { co_await WaitForSecondsRealtime(s); ++done; }
}  // namespace

TEST_F(RoutineTest, FirstStepRunsSynchronouslyThenOneStepPerFrame) {
  host->StartCoroutine(host->Steps());
  EXPECT_EQ(host->log, (std::vector<std::string>{"a"}));
  engine.Frame(1 / 60.0f);
  EXPECT_EQ(host->log.size(), 2u);
  // 0.45 s falls short of the half-second wait; the further 0.1 s below brings it to 0.55 s and
  // lets "c" through.
  engine.RunSeconds(0.45f);
  EXPECT_EQ(host->log.size(), 2u);
  engine.RunSeconds(0.1f);
  EXPECT_EQ(host->log.size(), 3u);
}

TEST_F(RoutineTest, DeactivatingOwnerStopsItDisablingComponentDoesNot) {
  int n = 0;
  host->StartCoroutine(Counter(n));
  engine.Run(2);
  // One from the start and two from the frames.
  EXPECT_EQ(n, 3);
  host->SetEnabled(false);
  engine.Run(2);
  EXPECT_EQ(n, 5);
  go->SetActive(false);
  engine.Run(2);
  EXPECT_EQ(n, 5);
  go->SetActive(true);
  engine.Run(2);
  EXPECT_EQ(n, 5);  // not restarted
}

TEST_F(RoutineTest, StoppedByHandleAndByStopAll) {
  int a = 0, b = 0;
  RoutineHandle ha = host->StartCoroutine(Counter(a));
  host->StartCoroutine(Counter(b));
  EXPECT_TRUE(ha.IsRunning());
  host->StopCoroutine(ha);
  EXPECT_FALSE(ha.IsRunning());
  engine.Run(1);
  // The stopped counter keeps the 1 from its start, while the other gains one for the frame.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  host->StopAllCoroutines();
  engine.Run(1);
  EXPECT_EQ(b, 2);
}

TEST_F(RoutineTest, StartingOnInactiveObjectLogsErrorAndDoesNothing) {
  LogCapture log;
  Debug::SetConsoleEnabled(false);
  go->SetActive(false);
  int n = 0;
  RoutineHandle h = host->StartCoroutine(Counter(n));
  Debug::SetConsoleEnabled(true);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(log.Contains("inactive", LogLevel::Error));
}

TEST_F(RoutineTest, WaitsAreFrameGranular) {
  struct Case { float wait; float dt; int frames; };
  // A wait resumes at the first frame where its time has passed; 0 or less resumes next frame.
  for (Case c : {Case{0.0f, 0.1f, 1}, Case{-1.0f, 0.1f, 1}, Case{0.25f, 0.1f, 3}, Case{0.3f, 0.1f, 3},
                 Case{0.01f, 0.1f, 1}}) {
    int done = 0;
    host->StartCoroutine(WaitGame(c.wait, done));
    int frames = 0;
    // The limit of 100 turns a wait that never ends into a failed comparison instead of a hang.
    while (!done && frames < 100) { engine.Frame(c.dt); ++frames; }
    EXPECT_EQ(frames, c.frames) << "wait " << c.wait;
  }
}

TEST_F(RoutineTest, GameTimeFreezesAtTimeScaleZeroWhileRealTimeRuns) {
  int game = 0, real = 0;
  host->StartCoroutine(WaitGame(0.5f, game));
  host->StartCoroutine(WaitReal(0.5f, real));
  // Both waits are already pending when time freezes. The game wait gains nothing during the next
  // second, so it still needs its full 0.5 s afterwards, which the 0.6 s run covers.
  Time::SetTimeScale(0);
  float t0 = Time::time();
  engine.RunSeconds(1.0f);
  EXPECT_EQ(Time::time(), t0);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
  Time::SetTimeScale(1);
  engine.RunSeconds(0.6f);
  EXPECT_EQ(game, 1);
}

TEST_F(RoutineTest, DeltaIsCappedAtAThirdOfASecond) {
  engine.Frame(2.0f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 2.0f);
}

TEST_F(RoutineTest, InvokeByNameIsIndependentOfRoutinesAndSurvivesDeactivation) {
  host->Invoke("Ping", 0.5f);
  // Neither stopping the routines nor deactivating the object may drop the pending call: it is
  // still waiting at 0.4 s and has run by 0.6 s.
  host->StopAllCoroutines();
  go->SetActive(false);
  engine.RunSeconds(0.4f);
  EXPECT_EQ(host->pings, 0);
  engine.RunSeconds(0.2f);
  EXPECT_EQ(host->pings, 1);
  EXPECT_FALSE(host->IsInvoking("Ping"));
}

TEST_F(RoutineTest, InvokeRepeatingAndCancel) {
  host->InvokeRepeating("Ping", 0.1f, 0.2f);
  engine.RunSeconds(0.55f);  // 0.1, 0.3, 0.5
  EXPECT_EQ(host->pings, 3);
  host->CancelInvoke("Ping");
  engine.RunSeconds(1.0f);
  EXPECT_EQ(host->pings, 3);
}

TEST_F(RoutineTest, InvokeDiesWithTheBehaviour) {
  // A second host on the same object keeps its own pending call: only the destroyed one's dies.
  auto* other = host->gameObject()->AddComponent<Host>();
  // The counter is static, so pings from tests run earlier in the same process would still be in
  // it.
  Host::allPings = 0;
  host->Invoke("Ping", 0.1f);
  other->Invoke("Ping", 0.1f);
  engine.Run(1);
  // Copied now because the host is gone after the next frame and its own counter can't be read
  // then; the static one can.
  const int before = host->pings;
  Object::Destroy(host);
  engine.Run(1);  // the destroy happens at the end of this frame
  LogCapture log;
  engine.RunSeconds(0.5f);
  EXPECT_EQ(before, 0);
  EXPECT_EQ(other->pings, 1);
  EXPECT_EQ(Host::allPings, 1) << "the destroyed host's call ran";
  EXPECT_TRUE(log.lines().empty()) << "a dead target's call is skipped quietly";
  EXPECT_FALSE(other->IsInvoking("Ping"));
}

TEST_F(RoutineTest, UnknownMethodNameIsALoggedError) {
  LogCapture log;
  Debug::SetConsoleEnabled(false);
  host->Invoke("Nope", 0);
  engine.Run(2);
  Debug::SetConsoleEnabled(true);
  EXPECT_TRUE(log.Contains("Nope", LogLevel::Error));
}

TEST_F(RoutineTest, RoutineByNameAndWaitingOnAnotherRoutine) {
  host->StartCoroutine("Named");
  EXPECT_EQ(host->log, (std::vector<std::string>{"named"}));
  int done = 0;
  // The host and counter come in as parameters, which are kept in the coroutine's frame, whereas
  // captures would live in the lambda object. The inner wait adds 1 and the outer adds 1 only
  // after it, giving 2.
  auto outer = [](Host* h, int& d) -> Routine {
    co_await h->StartCoroutine(WaitGame(0.2f, d));
    ++d;
  };
  host->StartCoroutine(outer(host, done));
  engine.RunSeconds(0.3f);
  EXPECT_EQ(done, 2);
}

TEST_F(RoutineTest, EndOfFrameAndFixedStepWaits) {
  std::vector<std::string> order;
  go->AddComponent<Late>()->o = &order;
  auto eof = [](std::vector<std::string>& o) -> Routine {
    co_await WaitForEndOfFrame{};
    o.push_back("eof");
  };
  host->StartCoroutine(eof(order));
  engine.Frame(1 / 60.0f);
  EXPECT_EQ(order, (std::vector<std::string>{"late", "eof"}));
  int steps = 0;
  auto fixed = [](int& s) -> Routine {
    for (;;) { co_await WaitForFixedUpdate{}; ++s; }
  };
  host->StartCoroutine(fixed(steps));
  engine.Frame(0.1f);  // five fixed steps
  EXPECT_EQ(steps, 5);
  // With game time frozen no fixed step runs, so a routine waiting for one is not resumed.
  Time::SetTimeScale(0);
  engine.Frame(0.1f);
  EXPECT_EQ(steps, 5);
}
