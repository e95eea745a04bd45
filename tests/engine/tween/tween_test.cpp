// Single tweens: time bases, delays, loops, relative ends, rotations, killing and lifetimes.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {
constexpr float kDt = 0.1f;

// Members are initialised in the order they are declared: the engine has to exist before the
// object is created, and the object before its transform is read. Reordering them would break the
// fixture.
struct TweenTest : ::testing::Test {
  Engine engine;
  GameObject* go = GameObject::Create("mover");
  Transform* t = go->transform();
  void Step(int frames = 1) { engine.Run(frames, kDt); }
};

// Compares component by component, so a failure shows which axis is off. The tolerance absorbs the
// rounding of summed 0.1 s steps.
void ExpectVec(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Same orientation (q and -q alike), within a hundredth of a degree.
bool SameRotation(Quaternion a, Quaternion b) { return Quaternion::Angle(a, b) < 0.01f; }
}  // namespace

TEST_F(TweenTest, MoveReachesTheEndAtItsDurationThenReadsDead) {
  int completes = 0, kills = 0;
  // Ten units in one second with linear ease is one unit per frame. The callbacks hold references
  // to local counters, so the tween must be finished before the test returns.
  auto h = Tween::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
  EXPECT_TRUE(h.IsActive());
  Step(5);
  ExpectVec(t->position(), {5, 0, 0});
  // Nine frames are 0.9 s, so nothing has completed yet. The tenth frame must write the exact end,
  // then run both callbacks once and retire the tween.
  Step(4);
  EXPECT_EQ(completes, 0);
  Step(1);
  ExpectVec(t->position(), {10, 0, 0});
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(h.IsActive());
  EXPECT_FALSE(h);
  Step(3);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  // No ease is set here. OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and 4 * 0.75 = 3; a linear tween
  // would be at 2.
  Tween::LocalMoveY(t, 4.0f, 1.0f);
  Step(5);
  EXPECT_NEAR(t->localPosition().y, 3.0f, 1e-4f);  // 4 * OutQuad(0.5)
}

TEST_F(TweenTest, DelayHoldsTheTweenAndTheStartIsReadWhenItEnds) {
  int starts = 0;
  Tween::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { ++starts; });
  Step(3);
  EXPECT_EQ(starts, 0);
  t->SetPosition({4, 0, 0});  // moved by game code during the delay
  Step(2);                    // 0.5 s: the delay is over, the tween starts from here
  EXPECT_EQ(starts, 1);
  ExpectVec(t->position(), {4, 0, 0});
  // Halfway from 4 to 10 is 7. Had the start been read when the tween was made, at x = 0, this
  // would be 5.
  Step(5);
  ExpectVec(t->position(), {7, 0, 0});
  Step(5);
  ExpectVec(t->position(), {10, 0, 0});
}

TEST_F(TweenTest, RelativeEndValuesAreOffsetsFromTheStart) {
  t->SetPosition({1, 2, 3});
  t->SetLocalScale({2, 2, 2});
  Tween::Move(t, {2, 0, -1}, 0.5f).SetRelative();
  Tween::Scale(t, Vector3(1, 0, 0), 0.5f).SetRelative();
  Tween::Rotate(t, {0, 450, 0}, 0.5f, RotateMode::Fast).SetRelative();  // relative turns go all the way
  // Five frames cover the full half second, so the start values plus the offsets are expected:
  // (1+2, 2+0, 3-1) for the position and (2+1, 2, 2) for the scale. The 450 degrees come to one
  // whole turn and 90 more.
  Step(5);
  ExpectVec(t->position(), {3, 2, 2});
  ExpectVec(t->localScale(), {3, 2, 2});
  EXPECT_TRUE(SameRotation(t->rotation(), Quaternion::Euler(0, 90, 0)));
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncremental) {
  // The value at 1.5 s, halfway through the second loop, and the value after both loops. Restart
  // runs 0 to 10 again (5, then 10), Yoyo comes back (5, then 0), and Incremental goes on from 10
  // (15, then 20).
  struct Case { LoopType type; float at15, end; };
  const Case cases[] = {
      {LoopType::Restart, 5.0f, 10.0f},
      {LoopType::Yoyo, 5.0f, 0.0f},
      {LoopType::Incremental, 15.0f, 20.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // A case runs in its own Engine beside the fixture's, so it starts with a fresh clock and no
    // tweens from the case before. Objects created from here on belong to this newer engine, as
    // e.Run moves them.
    Engine e;
    GameObject* g = GameObject::Create("g");
    int completes = 0;
    auto h = Tween::LocalMoveX(g->transform(), 10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(2, c.type).OnComplete([&] {
      ++completes;
    });
    e.Run(15, kDt);
    EXPECT_NEAR(g->transform()->localPosition().x, c.at15, 1e-3f);
    // At 1.9 s the end of the first loop is long past. OnComplete belongs to the whole tween, not
    // to a loop, so the counter must still be 0.
    e.Run(4, kDt);
    EXPECT_EQ(completes, 0);
    e.Run(1, kDt);
    EXPECT_NEAR(g->transform()->localPosition().x, c.end, 1e-3f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(h.IsActive());
  }
}

TEST_F(TweenTest, YoyoPlaysTheEaseBackwardsOnTheWayBack) {
  // InQuad at 0.5 is 0.25. If the ease were applied afresh to the return trip, the value would be
  // 1 - 0.25 = 0.75 instead.
  Tween::LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::InQuad).SetLoops(-1, LoopType::Yoyo);
  Step(15);  // half way back: the value the way out had at the same point
  EXPECT_NEAR(t->localPosition().x, 0.25f, 1e-3f);
}

TEST_F(TweenTest, EndlessLoopsNeverCompleteAndCompleteLeavesThemAlone) {
  int completes = 0;
  auto h = Tween::LocalMoveX(t, 1.0f, 0.2f).SetLoops(-1).OnComplete([&] { ++completes; });
  // Five seconds are 25 rounds of 0.2 s. An endless tween has no final value to jump to, so
  // Complete() must neither run the callback nor stop it.
  Step(50);
  h.Complete();
  EXPECT_EQ(completes, 0);
  EXPECT_TRUE(h.IsPlaying());
}

TEST_F(TweenTest, ZeroLengthTweenCompletesAtTheNextTweenUpdate) {
  int completes = 0;
  auto h = Tween::Move(t, {0, 5, 0}, 0.0f).OnComplete([&] { ++completes; });
  // Nothing is written while the tween is being made, even with a duration of 0. That leaves the
  // caller time to chain settings and callbacks before the next update finishes it.
  ExpectVec(t->position(), {0, 0, 0});
  EXPECT_TRUE(h.IsActive());
  Step();
  ExpectVec(t->position(), {0, 5, 0});
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(h.IsActive());
  // Also at time scale 0: a zero-length step needs no time, only an update.
  Time::SetTimeScale(0.0f);
  Tween::Move(t, {0, 7, 0}, 0.0f);
  Step();
  ExpectVec(t->position(), {0, 7, 0});
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
  std::vector<std::string> log;
  auto a = Tween::LocalMoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear)
               .OnComplete([&] { log.push_back("a done"); }).OnKill([&] { log.push_back("a killed"); });
  auto b = Tween::LocalMoveY(t, 10.0f, 1.0f).SetEase(Ease::Linear)
               .OnComplete([&] { log.push_back("b done"); }).OnKill([&] { log.push_back("b killed"); });
  Step(3);
  a.Kill();
  // Killing with true writes the end value and runs OnComplete before OnKill. The plain kill above
  // it leaves x at 3 and runs OnKill alone, which gives the three log entries in this order.
  b.Kill(true);
  EXPECT_NEAR(t->localPosition().x, 3.0f, 1e-4f);
  EXPECT_NEAR(t->localPosition().y, 10.0f, 1e-4f);
  EXPECT_EQ(log, (std::vector<std::string>{"a killed", "b done", "b killed"}));
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(b.IsActive());
  a.Kill();  // twice is nothing
  Step(5);
  EXPECT_NEAR(t->localPosition().x, 3.0f, 1e-4f);
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(TweenTest, KillByTargetAndById) {
  GameObject* other = GameObject::Create("other");
  Tween::LocalMoveX(t, 10.0f, 1.0f);
  Tween::Scale(t, 3.0f, 1.0f);
  // This tween shares its transform with the named one but has no id, so killing by id must leave
  // it running.
  auto keep = Tween::LocalMoveX(other->transform(), 10.0f, 1.0f);
  auto named = Tween::LocalMoveY(other->transform(), 10.0f, 1.0f).SetId("bob");
  Step(2);
  float x = t->localPosition().x;
  // The result is the number of tweens killed: the move and the scale both have t as their target,
  // while the two on the other object are not counted.
  EXPECT_EQ(Tween::Kill(t, false), 2);
  EXPECT_EQ(Tween::Kill(std::string("bob"), true), 1);
  EXPECT_NEAR(other->transform()->localPosition().y, 10.0f, 1e-4f);
  Step(2);
  EXPECT_FLOAT_EQ(t->localPosition().x, x);
  EXPECT_TRUE(keep.IsActive());
  EXPECT_FALSE(named.IsActive());
  // Both tweens of t are gone by now, so there is nothing to count, and asking again does no harm.
  EXPECT_EQ(Tween::Kill(t, true), 0);
}

TEST_F(TweenTest, KillAllOfATargetWithCompletingPutsEveryTweenAtItsEnd) {
  Tween::LocalMoveX(t, 10.0f, 1.0f);
  Tween::Scale(t, 3.0f, 2.0f).SetDelay(1.0f);  // not even started
  Step(1);
  // Completing skips what is left of the delay as well: the scale tween counts as one of the two
  // and its end value is written although it has never run.
  EXPECT_EQ(Tween::Kill(t, true), 2);
  EXPECT_NEAR(t->localPosition().x, 10.0f, 1e-4f);
  ExpectVec(t->localScale(), {3, 3, 3});
}

TEST_F(TweenTest, DestroyedTargetIsNeverWrittenAndOnKillRuns) {
  auto* host = go->AddComponent<EmptyBehaviour>();
  int writes = 0, kills = 0, completes = 0;
  float value = 0;
  // The getter and setter say nothing about whose value they touch, so the host is passed to tie
  // the tween's life to it. Destroying the object takes the host along and ends the tween.
  auto h = Tween::TweenFloat([&] { return value; }, [&](float v) { value = v; ++writes; }, 1.0f, 1.0f, host)
               .OnKill([&] { ++kills; }).OnComplete([&] { ++completes; });
  Step(2);
  int before = writes;
  Object::Destroy(go);
  Step();  // the destroy lands at the end of this frame; this frame's write is still allowed
  int atDestroy = writes;
  EXPECT_LE(atDestroy, before + 1);
  // Two more seconds is well past the one-second duration, so a tween that had survived would have
  // written again and completed by now.
  Step(20);
  EXPECT_EQ(writes, atDestroy);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(completes, 0);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, TargetDestroyedImmediatelyDuringAnUpdateIsNotWritten) {
  GameObject* victim = GameObject::Create("victim");
  Transform* vt = victim->transform();
  int kills = 0;
  // The first tween destroys the second one's target from its update callback.
  Tween::LocalMoveX(t, 1.0f, 1.0f).OnUpdate([&] { if (victim) { Object::DestroyImmediate(victim); victim = nullptr; } });
  Tween::LocalMoveX(vt, 1.0f, 1.0f).OnKill([&] { ++kills; });
  Step(3);
  EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, CallbacksOfADestroyedOwnerAreSkipped) {
  GameObject* screen = GameObject::Create("screen");
  int calls = 0;
  // The owner passed with a callback guards that callback alone. The tween's own target is t, so
  // it goes on to 1 although its OnComplete is dropped.
  Tween::LocalMoveX(t, 1.0f, 0.3f).OnComplete([&] { ++calls; }, screen);
  Tween::DelayedCall(0.3f, [&] { ++calls; }, true, screen);
  Object::Destroy(screen);
  Step(5);
  EXPECT_EQ(calls, 0);
  EXPECT_NEAR(t->localPosition().x, 1.0f, 1e-4f);  // the tween itself belongs to the mover and ran on
}

TEST_F(TweenTest, TimeScaleZeroHoldsGameTimeTweensButNotRealTimeOnes) {
  GameObject* icon = GameObject::Create("icon");
  // The scale is set to 0 before the tweens are made, so those on game time see no time pass at
  // all during the first five frames.
  Time::SetTimeScale(0.0f);
  int gameCalls = 0, realCalls = 0;
  Tween::LocalMoveX(t, 1.0f, 0.5f);
  // SetUpdate(true) puts the tween on real time, so it grows to its full size in the five frames
  // that hold the other one still.
  Tween::Scale(icon->transform(), 2.0f, 0.5f).SetUpdate(true);
  Tween::DelayedCall(0.3f, [&] { ++realCalls; });
  // A delayed call runs on real time unless told otherwise; false puts it on game time, so it
  // waits until the scale is back at 1.
  Tween::DelayedCall(0.3f, [&] { ++gameCalls; }, false);
  Step(5);
  EXPECT_FLOAT_EQ(t->localPosition().x, 0.0f);
  ExpectVec(icon->transform()->localScale(), {2, 2, 2});
  EXPECT_EQ(realCalls, 1);
  EXPECT_EQ(gameCalls, 0);
  Time::SetTimeScale(1.0f);
  // No game time had passed before this, so the move still needs its whole 0.5 s, which is these
  // five frames.
  Step(5);
  EXPECT_NEAR(t->localPosition().x, 1.0f, 1e-4f);
  EXPECT_EQ(gameCalls, 1);
}

TEST_F(TweenTest, PausePlayAndRestart) {
  // Without automatic killing the finished tween stays in place, so IsComplete() and Restart()
  // still have something to act on below.
  auto h = Tween::LocalMoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear).SetAutoKill(false);
  Step(3);
  h.Pause();
  EXPECT_FALSE(h.IsPlaying());
  EXPECT_TRUE(h.IsActive());
  Step(5);
  EXPECT_NEAR(t->localPosition().x, 3.0f, 1e-4f);
  h.Play();
  // Three frames before the pause and seven after it make up the full second; the five paused
  // frames do not count.
  Step(7);
  EXPECT_NEAR(t->localPosition().x, 10.0f, 1e-4f);
  EXPECT_TRUE(h.IsComplete());
  EXPECT_TRUE(h.IsActive());  // kept for a restart
  h.Play();                   // a finished tween does not play again by itself
  Step();
  EXPECT_TRUE(h.IsComplete());
  h.Restart();
  EXPECT_NEAR(t->localPosition().x, 0.0f, 1e-4f);  // back to the start value it read first
  // Restart also sets the tween playing again: half a second later it is at 5 with no call to
  // Play().
  Step(5);
  EXPECT_NEAR(t->localPosition().x, 5.0f, 1e-4f);
}

TEST_F(TweenTest, RotationModes) {
  // The orientation at half time and at the end of a one-second turn. Fast goes from 10 to 350 by
  // -20 degrees, so half is 0, whereas FastBeyond360 passes through 180. The two add modes treat
  // the angle as an offset: 30 + 45 = 75 and then 120, or 30 - 30 = 0 and then -30, which is 330.
  struct Case { const char* name; Vector3 from, to; RotateMode mode; Vector3 half; Vector3 end; };
  const Case cases[] = {
      {"fast takes the short way", {0, 10, 0}, {0, 350, 0}, RotateMode::Fast, {0, 0, 0}, {0, 350, 0}},
      {"beyond 360 turns fully", {0, 0, 0}, {0, 360, 0}, RotateMode::FastBeyond360, {0, 180, 0}, {0, 0, 0}},
      {"world axis add", {0, 30, 0}, {0, 90, 0}, RotateMode::WorldAxisAdd, {0, 75, 0}, {0, 120, 0}},
      {"local axis add", {0, 30, 0}, {0, -60, 0}, RotateMode::LocalAxisAdd, {0, 0, 0}, {0, 330, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    Transform* r = GameObject::Create("r")->transform();
    r->SetEulerAngles(c.from);
    Tween::Rotate(r, c.to, 1.0f, c.mode).SetEase(Ease::Linear);
    e.Run(5, kDt);
    // Orientations are compared rather than angles, because the same rotation may read back as 0
    // or 360 degrees. The angle in the message is there to help with a failure.
    EXPECT_TRUE(SameRotation(r->rotation(), Quaternion::Euler(c.half))) << r->eulerAngles().y;
    e.Run(5, kDt);
    EXPECT_TRUE(SameRotation(r->rotation(), Quaternion::Euler(c.end))) << r->eulerAngles().y;
  }
}

TEST_F(TweenTest, FullTurnsLoopIncrementallyWithoutDrift) {
  // Two and a half turns are 900 degrees, which is the same orientation as 180. A later loop
  // begins where the one before ended, so any error at a seam would add up and show here.
  Tween::LocalRotate(t, {0, 360, 0}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
  Step(25);
  EXPECT_TRUE(SameRotation(t->localRotation(), Quaternion::Euler(0, 180, 0))) << t->localEulerAngles().y;
}

TEST_F(TweenTest, GetterSetterTweensOfEachValueType) {
  auto* owner = go->AddComponent<EmptyBehaviour>();
  float f = 0;
  Vector2 v2;
  Vector3 v3;
  Color c = Color::clear();
  Tween::TweenFloat([&] { return f; }, [&](float v) { f = v; }, 2.0f, 0.5f, owner).SetEase(Ease::Linear);
  Tween::TweenVector2([&] { return v2; }, [&](Vector2 v) { v2 = v; }, {4, -2}, 0.5f, owner).SetEase(Ease::Linear);
  // Made without an owner, unlike its neighbours, since that argument is optional. Such a tween
  // has no object to watch, so its captured variables must outlive it.
  Tween::TweenVector3([&] { return v3; }, [&](Vector3 v) { v3 = v; }, {1, 2, 3}, 0.5f).SetEase(Ease::Linear);
  Tween::TweenColor([&] { return c; }, [&](Color v) { c = v; }, Color::white(), 0.5f, owner).SetEase(Ease::Linear);
  // 0.2 s of 0.5 s is a fraction of 0.4, so 2 gives 0.8, (4, -2) gives (1.6, -0.8) and an alpha
  // rising from 0 to 1 gives 0.4.
  Step(2);
  EXPECT_NEAR(f, 0.8f, 1e-4f);
  EXPECT_NEAR(v2.x, 1.6f, 1e-4f);
  EXPECT_NEAR(v2.y, -0.8f, 1e-4f);
  ExpectVec(v3, {0.4f, 0.8f, 1.2f});
  EXPECT_NEAR(c.a, 0.4f, 1e-4f);
  Step(3);
  EXPECT_FLOAT_EQ(f, 2.0f);
  EXPECT_TRUE(c == Color::white());
}

TEST_F(TweenTest, StaggerDelaysEachTweenByItsIndex) {
  std::vector<Transform*> cards;
  for (int i = 0; i < 3; ++i) {
    cards.push_back(GameObject::Create("card")->transform());
    cards.back()->SetLocalScale(Vector3::zero());
  }
  // The factory makes a tween for an index and Stagger delays it by index * 0.2 s, so the starts
  // are at 0, 0.2 and 0.4 s. The cards begin at scale 0, which shows whether one has started
  // growing.
  auto handles = Tween::Stagger(3, 0.2f, [&](int i) { return Tween::Scale(cards[i], 1.0f, 0.2f).SetEase(Ease::Linear); });
  ASSERT_EQ(handles.size(), 3u);
  Step(2);  // 0.2 s: the first is done, the second about to start
  EXPECT_NEAR(cards[0]->localScale().x, 1.0f, 1e-4f);
  EXPECT_NEAR(cards[1]->localScale().x, 0.0f, 1e-4f);
  // At 0.3 s the second card is 0.1 s into its 0.2 s, so it is at half size, and the third still
  // waits for 0.4 s.
  Step(1);
  EXPECT_NEAR(cards[1]->localScale().x, 0.5f, 1e-4f);
  EXPECT_NEAR(cards[2]->localScale().x, 0.0f, 1e-4f);
  Step(3);
  EXPECT_NEAR(cards[2]->localScale().x, 1.0f, 1e-4f);
}

TEST_F(TweenTest, TweenMadeInACallbackStartsOnTheNextFrame) {
  // The coin burst chains its second flight from the first one's completion.
  Tween::LocalMoveX(t, 1.0f, 0.2f).SetEase(Ease::Linear).OnComplete([&] {
    Tween::LocalMoveY(t, 1.0f, 0.2f).SetEase(Ease::Linear);
  });
  // The first tween ends on this second frame and its callback makes the next one. That one must
  // not be advanced within the same update, or y would already have left 0.
  Step(2);
  EXPECT_NEAR(t->localPosition().y, 0.0f, 1e-4f);
  Step(1);
  EXPECT_NEAR(t->localPosition().y, 0.5f, 1e-4f);
}

TEST_F(TweenTest, SettingsThatShapeTheTimelineAreFixedOnceStarted) {
  LogCapture logs;
  Debug::SetConsoleEnabled(false);
  auto h = Tween::LocalMoveX(t, 1.0f, 1.0f);
  Step();
  // Both settings come after the first frame, when the tween has already started. Had either been
  // taken, the tween would still be running after ten frames, so the dead handle at the end covers
  // SetLoops too.
  h.SetDelay(5.0f).SetLoops(3);
  Debug::SetConsoleEnabled(true);
  EXPECT_TRUE(logs.Contains("SetDelay: ignored", LogLevel::Warning));
  Step(9);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, NullTransformGivesADeadHandleAndAnError) {
  LogCapture logs;
  Debug::SetConsoleEnabled(false);
  // A failed creation still returns a handle, and the chained setters must accept it quietly.
  // Callers can therefore chain without checking first.
  auto h = Tween::Move(nullptr, {1, 1, 1}, 1.0f).SetEase(Ease::Linear).OnComplete([] {});
  Debug::SetConsoleEnabled(true);
  EXPECT_FALSE(h.IsActive());
  EXPECT_TRUE(logs.Contains("Tween Move: no transform", LogLevel::Error));
  Step();
}
