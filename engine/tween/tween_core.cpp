// Timing of single tweens and sequences: delays, loops, completion, nesting and rewinds.
#include "engine/tween/tween_core.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine::detail {
namespace {
// Positions add up float frame times; this keeps a 1 s tween at 0.1 s frames to ten frames.
constexpr double kSlack = 1e-6;
}  // namespace

// Turns a position over all loops into eased progress within one loop and reports that loop's
// index.
float TweenCore::EasedAt(double pos, int& loopIndex) const {
  int count = loops <= 0 ? 1 : loops;
  double loop = 0, t = 1.0;
  if (duration <= 0.0f) {
    // With no duration the tween stands at the end of its last loop; for a yoyo with two loops
    // that is the start value again.
    loop = infinite() ? 0 : count - 1;
  } else {
    double d = duration;
    loop = std::floor(pos / d);
    double local = pos - loop * d;
    // At the very end floor gives one loop too many. With a duration of 1, three loops and pos 3,
    // loop 3 at local 0 becomes loop 2 at local 1; otherwise the tween would finish on its start
    // value.
    if (!infinite() && loop >= count) {
      loop = count - 1;
      local = d;
    }
    t = std::clamp(local / d, 0.0, 1.0);
  }
  long long li = static_cast<long long>(loop);
  // Mirrored before easing, so the way back retraces the same curve: 1.25 on a 1 s tween gives t =
  // 0.75.
  if (loopType == LoopType::Yoyo && (li & 1)) t = 1.0 - t;
  loopIndex = static_cast<int>(std::min<long long>(li, INT_MAX));
  return EvaluateEase(ease, static_cast<float>(t));
}

void TweenCore::EnsureStarted() {
  if (started) return;
  // Set before Startup so that a failed start is not repeated. The callers act on `targetLost`:
  // Advance and CompleteNow kill the tween, GotoNested leaves that to the parent.
  started = true;
  if (!Startup()) {
    targetLost = true;
    return;
  }
  if (!quiet) onStart.Run();
}

void TweenCore::Advance(float dt) {
  if (!active || !playing) return;
  if (!TargetAlive()) { Kill(); return; }
  double step = dt;
  if (!delayDone) {
    elapsedDelay += step;
    if (elapsedDelay + kSlack < delay) return;
    // Time beyond the delay goes into the tween. With a delay of 0.25 and frames of 0.1, the third
    // frame passes on 0.05.
    step = std::max(0.0, elapsedDelay - delay);
    delayDone = true;
  }
  if (!started) {
    EnsureStarted();
    if (targetLost) { Kill(); return; }
    // OnStart may have killed or paused this tween, so both flags are checked again.
    if (!active || !playing) return;
  }
  double next = position + step;
  bool finish = !infinite() && next + kSlack >= span();
  // Snapping to the span makes the last render land on the exact end, however long the frame was.
  if (finish) next = span();
  if (!Render(next)) { Kill(); return; }
  position = next;
  if (!active) return;
  onUpdate.Run();
  if (!finish || !active) return;
  // The flags are set before the callback, so an OnComplete that restarts a tween with autoKill
  // off is not overwritten afterwards.
  completed = true;
  playing = false;
  onComplete.Run();
  if (autoKill) Kill();
}

// Driven by the parent sequence with an absolute position, so delay and `playing` play no part. A
// lost target is only flagged here; the parent reads it in Leg and fails its own Render.
void TweenCore::GotoNested(double pos, bool quietly) {
  if (!active) return;
  bool was = quiet;
  quiet = quietly;
  EnsureStarted();
  if (!targetLost && !Render(pos)) targetLost = true;
  if (targetLost) { quiet = was; return; }
  position = pos;
  if (!quietly) onUpdate.Run();
  if (pos + kSlack >= span()) {
    // The parent may render a finished child again, and this keeps OnComplete to one run until the
    // position drops back below the end.
    if (!completed) {
      completed = true;
      if (!quietly) onComplete.Run();
    }
  } else {
    completed = false;
  }
  quiet = was;
}

bool TweenCore::CompleteNow() {
  if (!active || infinite() || sequenced) return false;
  delayDone = true;
  // The start value must be captured before the end can be rendered, and OnStart still runs here.
  // The jump itself is quiet, so a sequence's inner callbacks are skipped and only its own
  // OnComplete runs.
  EnsureStarted();
  if (targetLost) { Kill(); return false; }
  if (!active) return false;
  quiet = true;
  bool ok = Render(span());
  quiet = false;
  if (!ok) { Kill(); return false; }
  position = span();
  completed = true;
  playing = false;
  onComplete.Run();
  if (autoKill) Kill();
  return true;
}

void TweenCore::Kill() {
  if (!active) return;
  // Cleared first, so a Kill from within a child's or this tween's OnKill returns at once.
  active = false;
  playing = false;
  OnKilled();
  onKill.Run();
}

void TweenCore::Rewind(bool includeDelay) {
  if (!active) return;
  quiet = true;
  RewindValues();
  quiet = false;
  position = 0.0;
  completed = false;
  if (includeDelay) {
    elapsedDelay = 0.0;
    delayDone = false;
  }
}

// ---------------------------------------------------------------- rotations

bool EulerTween::Startup() {
  if (!ValueTween<Vector3>::Startup()) return false;
  if (shortestPath && !relative) {
    auto wrap = [](float a) {
      a = std::fmod(a, 360.0f);
      if (a > 180.0f) a -= 360.0f;
      if (a < -180.0f) a += 360.0f;
      return a;
    };
    // Brings each change into -180 to 180: 270 becomes -90 and -340 becomes 20. Relative turns
    // skip this and keep their full angle.
    change = {wrap(change.x), wrap(change.y), wrap(change.z)};
  }
  return true;
}

bool AxisAddTween::Startup() {
  if (!TargetAlive()) return false;
  start_ = getter();
  return true;
}

bool AxisAddTween::Render(double pos) {
  if (!TargetAlive()) return false;
  int loop = 0;
  float e = EasedAt(pos, loop);
  // Each finished loop adds a whole turn: halfway through loop 2 the factor is 2.5, so 90 degrees
  // gives 225.
  if (loopType == LoopType::Incremental) e += static_cast<float>(loop);
  Quaternion turn = Quaternion::Euler(angles * e);
  // Composed from the stored start each time, so rounding does not build up. Multiplying on the
  // right turns about the object's own axes, on the left about the outer ones.
  setter(local ? start_ * turn : turn * start_);
  return true;
}

// ---------------------------------------------------------------- sequences

void SequenceCore::Insert(float at, std::shared_ptr<TweenCore> t) {
  // The delay becomes part of the place on the timeline and is cleared so that it does not count
  // twice.
  at += t->delay;
  t->delay = 0.0f;
  t->delayDone = true;
  t->sequenced = true;
  t->autoKill = false;
  t->playing = true;
  // Must come before span(), since an endless child would leave the sequence without a usable end.
  if (t->loops < 0) t->loops = 1;
  double end = at + t->span();
  Entry e;
  e.at = at;
  e.tween = std::move(t);
  // upper_bound keeps entries sorted and puts equal times in the order they were added; Leg relies
  // on the sorting to stop early.
  auto pos = std::upper_bound(entries.begin(), entries.end(), at, [](float v, const Entry& x) { return v < x.at; });
  entries.insert(pos, std::move(e));
  lastInsertAt = at;
  duration = std::max(duration, static_cast<float>(end));
}

void SequenceCore::InsertCallback(float at, TweenCallback cb) {
  Entry e;
  e.at = at;
  e.callback = std::move(cb);
  auto pos = std::upper_bound(entries.begin(), entries.end(), at, [](float v, const Entry& x) { return v < x.at; });
  entries.insert(pos, std::move(e));
  duration = std::max(duration, at);
}

void SequenceCore::Shift(float by) {
  for (Entry& e : entries) e.at += by;
  lastInsertAt += by;
  duration += by;
}

// Plays everything between the last rendered position and `pos`, loop by loop, so a long frame
// does not skip callbacks. With a duration of 2, three loops and a step from 1.5 to 4.5, it plays
// 1.5 to 2, then 0 to 2, then 0 to 0.5.
bool SequenceCore::Render(double pos) {
  childLost_ = false;
  bool was = quiet;
  if (pos < rendered_) {
    // Only a nested sequence inside a yoyo plays backwards: replay from the start, silently.
    RewindChildren();
    rendered_ = 0.0;
    freshLoop_ = true;
    quiet = true;
  }
  double d = duration;
  if (d <= 0.0) {
    if (freshLoop_) {
      Leg(0.0, 0.0, true);
      freshLoop_ = false;
    }
    rendered_ = pos;
    quiet = was;
    return !childLost_;
  }
  long long last = infinite() ? LLONG_MAX : (loops <= 0 ? 1 : loops) - 1;
  long long loop = std::min(static_cast<long long>(std::floor(rendered_ / d)), last);
  double from = rendered_;
  for (;;) {
    double loopStart = static_cast<double>(loop) * d, loopEnd = loopStart + d;
    double to = std::min(pos, loopEnd);
    PlayLoop(static_cast<int>(loop & 1), from - loopStart, to - loopStart);
    // Landing exactly on a boundary also enters the next loop, but the last loop stops here and
    // keeps its end state.
    if (!active || pos < loopEnd || loop >= last) break;
    // A yoyo is not rewound because its next loop plays back from where this one ended.
    if (loopType != LoopType::Yoyo) {
      RewindChildren();
      freshLoop_ = true;
    }
    ++loop;
    from = loopEnd;
  }
  rendered_ = pos;
  quiet = was;
  return !childLost_;
}

void SequenceCore::PlayLoop(int odd, double from, double to) {
  double d = duration;
  // On a 2 s loop, 0.5 to 1 becomes 1.5 to 1, and Leg plays backwards because `to` is the smaller.
  if (loopType == LoopType::Yoyo && odd) {
    from = d - from;
    to = d - to;
  }
  if (ease != Ease::Linear) {
    // Clamped because overshooting curves would leave the timeline.
    auto map = [&](double s) { return std::clamp(static_cast<double>(EvaluateEase(ease, static_cast<float>(s / d))), 0.0, 1.0) * d; };
    from = map(from);
    to = map(to);
  }
  Leg(from, to, freshLoop_);
  freshLoop_ = false;
}

void SequenceCore::Leg(double from, double to, bool inclusive) {
  auto child = [&](Entry& e) {
    double local = std::clamp(to - e.at, 0.0, e.tween->span());
    e.tween->GotoNested(local, quiet);
    if (e.tween->targetLost) childLost_ = true;
  };
  if (to >= from) {
    for (size_t i = 0; i < entries.size() && active; ++i) {
      Entry& e = entries[i];
      if (e.at > to) break;
      if (!e.tween) {
        // The start of a leg is excluded, so a callback on the border of two legs runs once; a
        // fresh loop includes it, or callbacks at 0 would never run.
        if (!quiet && (inclusive ? e.at >= from : e.at > from)) e.callback.Run();
        continue;
      }
      // For a tween at 1 lasting 1 s, a leg from 1.8 to 2.5 still visits it, and `local` clamps to
      // 1 so that it reaches its end.
      if (e.at + e.tween->span() < from) continue;
      child(e);
    }
  } else {
    for (size_t i = entries.size(); i-- > 0 && active;) {
      Entry& e = entries[i];
      if (e.at > from) continue;
      if (!e.tween) {
        if (!quiet && e.at >= to && e.at < from) e.callback.Run();
        continue;
      }
      if (e.at + e.tween->span() < to) continue;
      child(e);
    }
  }
}

void SequenceCore::RewindChildren() {
  // Goes backwards so that the earliest tween of a shared property writes last. If A moves 0 to 1
  // and B then 1 to 3, B restores 1 and A restores 0.
  for (size_t i = entries.size(); i-- > 0;) {
    TweenCore* t = entries[i].tween.get();
    if (!t || !t->started) continue;
    if (!t->TargetAlive()) { childLost_ = true; continue; }
    bool was = t->quiet;
    t->quiet = true;
    t->RewindValues();
    t->quiet = was;
    t->position = 0.0;
    t->completed = false;
  }
}

void SequenceCore::RewindValues() {
  RewindChildren();
  rendered_ = 0.0;
  // Lets callbacks at time 0 run again on the replay.
  freshLoop_ = true;
}

// Kills the children directly, since HandleKill refuses sequenced tweens; their OnKill runs before
// the sequence's own.
void SequenceCore::OnKilled() {
  for (Entry& e : entries)
    if (e.tween) e.tween->Kill();
}

}  // namespace engine::detail
