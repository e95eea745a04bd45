// Sequences: placement on the timeline, callbacks, loops of the whole, and lifetimes.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {
// Builds sequences of tweens on a test object, advances the engine in fixed frames and compares
// positions, callback order and handle state with values worked out by hand. A sequence is
// assembled first and begins to move only when the engine runs; from then on it drives its
// children and refuses further steps. Times in the tests are frame counts multiplied by this step,
// so ten frames make one second.
constexpr float kDt = 0.1f;

// Members are initialised in declaration order, so engine exists before t creates its object. X
// and Y use linear easing, which makes an expected position a plain proportion of elapsed time,
// and their targets are absolute local coordinates, not offsets.
struct SequenceTest : ::testing::Test {
  Engine engine;
  Transform* t = GameObject::Create("mover")->transform();
  std::vector<std::string> log;
  void Step(int frames = 1) { engine.Run(frames, kDt); }
  float x() const { return t->localPosition().x; }
  float y() const { return t->localPosition().y; }
  TweenHandle X(float to, float d) { return Tween::LocalMoveX(t, to, d).SetEase(Ease::Linear); }
  TweenHandle Y(float to, float d) { return Tween::LocalMoveY(t, to, d).SetEase(Ease::Linear); }
};
}  // namespace

TEST_F(SequenceTest, AppendJoinInsertAndIntervalsPlaceTweensOnTheTimeline) {
  auto s = Tween::Sequence();
  s.Append(X(1.0f, 0.5f))                 // 0.0 .. 0.5
      .Join(Y(2.0f, 1.0f))                // 0.0 .. 1.0
      .AppendInterval(0.5f)               // 1.0 .. 1.5
      .AppendCallback([&] { log.push_back("at 1.5"); })
      .Append(X(3.0f, 0.5f))              // 1.5 .. 2.0, starting from x = 1
      .Insert(0.2f, Tween::Scale(t, 2.0f, 0.2f).SetEase(Ease::Linear))
      .PrependInterval(0.5f);             // everything 0.5 s later
  // The steps before the prepend end at 2.0, and the prepended 0.5 s moves all of them back, which
  // gives 2.5. The inserted scale tween ends at 0.4 before that shift, so it adds nothing to the
  // length.
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  // These 0.5 s are used up by the prepended interval, so x has not moved yet.
  Step(5);
  EXPECT_NEAR(x(), 0.0f, 1e-4f);
  Step(5);  // 1.0: x done, y half way, scale done
  EXPECT_NEAR(x(), 1.0f, 1e-4f);
  EXPECT_NEAR(y(), 1.0f, 1e-4f);
  EXPECT_NEAR(t->localScale().x, 2.0f, 1e-4f);
  Step(9);  // 1.9
  EXPECT_TRUE(log.empty());
  Step(1);  // 2.0
  EXPECT_EQ(log, (std::vector<std::string>{"at 1.5"}));
  EXPECT_NEAR(y(), 2.0f, 1e-4f);
  // At 2.3 s the second x tween, now running from 2.0 to 2.5, is 0.3 / 0.5 = 0.6 done, which puts
  // x at 1 + 2 * 0.6 = 2.2.
  Step(3);
  EXPECT_NEAR(x(), 1.0f + 2.0f * 0.6f, 1e-4f);
  Step(2);
  EXPECT_NEAR(x(), 3.0f, 1e-4f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, NestedDelaysMoveTheirPlaceAndCallbacksRunInTimelineOrder) {
  auto s = Tween::Sequence();
  s.AppendCallback([&] { log.push_back("start"); })
      .Append(X(1.0f, 0.2f).SetDelay(0.3f).OnStart([&] { log.push_back("x start"); }).OnComplete([&] {
        log.push_back("x done");
      }))
      .InsertCallback(0.1f, [&] { log.push_back("0.1"); })
      .AppendCallback([&] { log.push_back("end"); })
      .OnComplete([&] { log.push_back("sequence done"); });
  // The child's delay counts towards its place: 0.3 s of waiting plus 0.2 s of movement.
  EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
  // The callback inserted at 0.1 was added after the x tween yet fires before it, since order
  // follows timeline position and not the order of the calls.
  Step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "0.1"}));
  Step(2);
  EXPECT_NEAR(x(), 0.0f, 1e-4f);
  // At 0.5 s the tween's completion, the appended callback and the sequence's completion all fall
  // due together, and they must run from the inside out in that order.
  Step(2);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "0.1", "x start", "x done", "end", "sequence done"}));
}

TEST_F(SequenceTest, EndlessRestartLoopBobsAroundTheFirstFramePosition) {
  // A decoration bob: down 0.5 in 0.4 s, up to +0.5 in 1.2 s, back in 0.4 s, for ever.
  t->SetLocalPosition({0, 3, 0});
  int loops = 0;
  auto s = Tween::Sequence();
  // The three legs last 0.4 + 1.2 + 0.4 = 2.0 s and finish at 3.0, the height where the first
  // began, so a restart causes no jump.
  s.Append(Y(2.5f, 0.4f)).Append(Y(3.5f, 1.2f)).Append(Y(3.0f, 0.4f)).AppendCallback([&] { ++loops; }).SetLoops(-1);
  Step(4);
  EXPECT_NEAR(y(), 2.5f, 1e-3f);
  // At 1.4 s the long upward leg has run for 1.0 of its 1.2 s, so y has climbed 1 / 1.2 from 2.5,
  // to about 3.33.
  Step(10);
  EXPECT_NEAR(y(), 2.5f + 1.0f / 1.2f, 1e-3f);
  Step(6);  // 2.0 s: one cycle
  EXPECT_NEAR(y(), 3.0f, 1e-3f);
  EXPECT_EQ(loops, 1);
  Step(24);  // 4.4 s: the second cycle's first step again
  EXPECT_NEAR(y(), 2.5f, 1e-3f);
  EXPECT_EQ(loops, 2);
  EXPECT_TRUE(s.IsPlaying());
}

TEST_F(SequenceTest, RestartLoopsRewindTheChildrenAndYoyoLoopsPlayThemBack) {
  struct Case { LoopType type; float at17; float end; };
  const Case cases[] = {
      {LoopType::Restart, 1.4f, 2.0f},
      {LoopType::Yoyo, 0.6f, 0.0f},         // the second loop runs the timeline backwards
      {LoopType::Incremental, 1.4f, 2.0f},  // plays as restarts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // Each case gets its own engine and object, so positions left by the previous loop type cannot
    // leak in. Only e is stepped here, not the fixture's engine.
    Engine e;
    Transform* m = GameObject::Create("m")->transform();
    int calls = 0;
    auto s = Tween::Sequence();
    s.Append(Tween::LocalMoveX(m, 1.0f, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++calls; })
        .Append(Tween::LocalMoveX(m, 2.0f, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2, c.type);
    e.Run(7, kDt);
    EXPECT_NEAR(m->localPosition().x, 1.4f, 1e-3f);
    // At 1.7 s the second loop is 0.7 s in. A restart is then 0.2 s into the second tween, at 1 +
    // 0.2 / 0.5 = 1.4. Yoyo stands at 1.0 - 0.7 = 0.3 on the timeline, inside the first tween, at
    // 0.3 / 0.5 = 0.6.
    e.Run(10, kDt);
    EXPECT_NEAR(m->localPosition().x, c.at17, 1e-3f);
    EXPECT_EQ(calls, 2);  // once per loop, in either direction
    e.Run(3, kDt);
    EXPECT_NEAR(m->localPosition().x, c.end, 1e-3f);
    EXPECT_FALSE(s.IsActive());
  }
}

TEST_F(SequenceTest, ZeroLengthStepsAndEmptySequencesCompleteAtTheNextUpdate) {
  auto s = Tween::Sequence();
  s.Append(X(4.0f, 0.0f)).AppendCallback([&] { log.push_back("cb"); }).OnComplete([&] { log.push_back("done"); });
  // Building the sequence must not apply even a zero-length step; the value changes with the next
  // frame.
  EXPECT_NEAR(x(), 0.0f, 1e-4f);
  Step();
  EXPECT_NEAR(x(), 4.0f, 1e-4f);
  EXPECT_EQ(log, (std::vector<std::string>{"cb", "done"}));
  EXPECT_FALSE(s.IsActive());

  // A zero-length step in the middle is passed, not skipped.
  auto s2 = Tween::Sequence();
  s2.Append(Y(1.0f, 0.2f)).Append(X(9.0f, 0.0f)).Append(Y(0.0f, 0.2f));
  // The x step sits at 0.2, exactly where the first y tween ends, so it has to be applied on
  // reaching that moment, with the last leg still to play.
  Step(2);
  EXPECT_NEAR(x(), 9.0f, 1e-4f);
}

TEST_F(SequenceTest, KillingASequenceKillsItsTweensAndCompletingPutsThemAtTheEnd) {
  int childKills = 0;
  auto s = Tween::Sequence();
  s.Append(X(1.0f, 1.0f).OnKill([&] { ++childKills; })).Append(Y(1.0f, 1.0f).OnKill([&] { ++childKills; }));
  Step(2);
  s.Kill();
  // The y tween had not started after 0.2 s, yet its OnKill must run as well.
  EXPECT_EQ(childKills, 2);
  // A plain Kill leaves x where it was, neither finishing nor rewinding it, and later frames must
  // not move it.
  float before = x();
  Step(5);
  EXPECT_FLOAT_EQ(x(), before);

  auto c = Tween::Sequence();
  int calls = 0;
  c.Append(X(5.0f, 1.0f)).AppendCallback([&] { ++calls; }).Append(Y(6.0f, 1.0f)).OnComplete([&] { ++calls; });
  Step(1);
  // Only 0.1 s has been played, so the jump must also put the y tween, which has not begun, at its
  // end value.
  c.Kill(true);
  EXPECT_NEAR(x(), 5.0f, 1e-4f);
  EXPECT_NEAR(y(), 6.0f, 1e-4f);
  EXPECT_EQ(calls, 1);  // the sequence's own completion; inner callbacks are skipped by a jump
}

TEST_F(SequenceTest, ATweenInsideASequenceIsDrivenOnlyByIt) {
  // Captures the two refusals further down, which are reported through the log.
  LogCapture logs;
  Debug::SetConsoleEnabled(false);
  auto inner = X(1.0f, 1.0f);
  auto s = Tween::Sequence();
  s.AppendInterval(1.0f).Append(inner);
  Step(5);
  EXPECT_NEAR(x(), 0.0f, 1e-4f);  // not moving on its own
  // Kill on a child's handle has no effect while a sequence owns it; the child stays active and
  // still plays in its slot from 1.0 to 2.0.
  inner.Kill();
  EXPECT_TRUE(inner.IsActive());
  EXPECT_EQ(Tween::Kill(t), 0);  // Kill by target sees free-standing tweens only
  // A started sequence takes nothing more (the refused tween plays on its own); a tween takes
  // part in one sequence only.
  s.Append(Y(1.0f, 1.0f));
  auto other = Tween::Sequence();
  other.Append(inner);
  Debug::SetConsoleEnabled(true);
  EXPECT_TRUE(logs.Contains("already started", LogLevel::Error));
  EXPECT_TRUE(logs.Contains("in a sequence already", LogLevel::Error));
  // Half a second into the child's slot x is at 0.5, so neither the ignored kill nor the refused
  // appends disturbed it.
  Step(10);  // 1.5 s
  EXPECT_NEAR(x(), 0.5f, 1e-4f);
  Step(5);
  EXPECT_NEAR(x(), 1.0f, 1e-4f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, DestroyedTargetOfOneStepKillsTheWholeSequence) {
  GameObject* coin = GameObject::Create("coin");
  int kills = 0, calls = 0;
  auto s = Tween::Sequence();
  // The coin's tween is joined with one on an object that survives, so losing a single target has
  // to stop the other tween too, despite the endless loop.
  s.Append(Tween::LocalMoveX(coin->transform(), 1.0f, 0.5f))
      .Join(X(1.0f, 0.5f))
      .AppendCallback([&] { ++calls; })
      .SetLoops(-1)
      .OnKill([&] { ++kills; });
  Step(2);
  Object::Destroy(coin);
  // Ten more frames would carry the sequence past its callback at 0.5 s, so calls staying 0 shows
  // that it stopped, and kills at 1 that OnKill is not repeated.
  Step(10);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, NestedSequenceInAYoyoParentShowsTheRightValues) {
  auto inner = Tween::Sequence();
  inner.Append(X(1.0f, 0.5f)).Append(X(2.0f, 0.5f));
  auto outer = Tween::Sequence();
  // The parent plays the one-second inner sequence forwards and then backwards, 2.0 s in all, so
  // the inner one has to rewind across both of its tweens.
  outer.Append(inner).SetLoops(2, LoopType::Yoyo);
  // At 0.7 s the inner sequence is 0.2 s into its second tween, at 1 + 0.2 / 0.5 = 1.4; 1.3 s
  // mirrors to the same point.
  Step(7);
  EXPECT_NEAR(x(), 1.4f, 1e-3f);
  Step(6);  // 1.3 s: on the way back, at 0.7 of the timeline
  EXPECT_NEAR(x(), 1.4f, 1e-3f);
  Step(7);
  EXPECT_NEAR(x(), 0.0f, 1e-3f);
}

TEST_F(SequenceTest, RestartReplaysFromTheFirstStartValues) {
  int callbacks = 0;
  auto s = Tween::Sequence();
  // Without SetAutoKill(false) the finished sequence would become inactive, as in the earlier
  // tests, and could not be restarted.
  s.Append(X(1.0f, 0.5f)).AppendCallback([&] { ++callbacks; }).Append(Y(1.0f, 0.5f)).SetAutoKill(false);
  Step(10);
  EXPECT_TRUE(s.IsComplete());
  // Restart puts both start values back at once, as x and y are read before another frame runs.
  s.Restart();
  EXPECT_NEAR(x(), 0.0f, 1e-4f);
  EXPECT_NEAR(y(), 0.0f, 1e-4f);
  Step(10);
  EXPECT_NEAR(y(), 1.0f, 1e-4f);
  // Once for each full play, so Restart rearms the callback without firing it during the rewind.
  EXPECT_EQ(callbacks, 2);
}
