// The tween objects behind the handles: one value tween, a sequence of tweens, their shared
// timing (delay, loops, ease) and callbacks. Owned by the tween manager or by their sequence.
#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace engine {

enum class LoopType { Restart, Yoyo, Incremental };

namespace detail {

// A callback with an optional owner: once the owner is destroyed the callback is skipped.
struct TweenCallback {
  std::function<void()> fn;
  Ref<Object> owner;
  void Set(std::function<void()> f, Object* o) { fn = std::move(f); owner = o; }
  void Run() const {
    if (!fn) return;
    if (owner.assigned() && !owner) return;
    fn();
  }
};

class SequenceCore;

class TweenCore : public std::enable_shared_from_this<TweenCore> {
 public:
  virtual ~TweenCore() = default;

  // Settings (fixed once the tween started or joined a sequence).
  std::string id;
  Ref<Object> target;
  float delay = 0.0f;
  float duration = 0.0f;  // one loop
  int loops = 1;          // -1: endless
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  bool relative = false;
  bool ignoreTimeScale = false;
  bool autoKill = true;
  TweenCallback onStart, onUpdate, onComplete, onKill;

  // State.
  bool active = true;      // false once killed
  bool playing = true;
  bool started = false;    // start values captured, onStart sent
  bool delayDone = false;
  bool completed = false;
  bool sequenced = false;  // belongs to a sequence, which drives it
  bool targetLost = false; // a write found its target destroyed
  bool quiet = false;      // inner callbacks held back (Complete, rewinds)
  double elapsedDelay = 0.0;
  double position = 0.0;   // over all loops: 0 .. duration * loops

  bool infinite() const { return loops < 0; }
  // Time from start to end over all loops (an endless tween counts one loop here).
  double span() const { return static_cast<double>(duration) * (loops <= 0 ? 1 : loops); }
  bool TargetAlive() const { return !target.assigned() || target.get() != nullptr; }

  // Advances a free-standing tween by its own time base's delta.
  void Advance(float dt);
  // Moves a tween inside a sequence to `pos` (0 .. span), forward or back.
  void GotoNested(double pos, bool quietly);
  // Jumps to the end and sends completion (no effect on endless tweens); false when it could not.
  bool CompleteNow();
  void Kill();
  // Back to the start (values rewound when already started); delay counted again when asked.
  void Rewind(bool includeDelay);

  // Captures start values; false when the target is gone.
  virtual bool Startup() = 0;
  // Shows the tween at position `pos` over all loops; false when the target is gone.
  virtual bool Render(double pos) = 0;
  // Shows the start again without callbacks (Restart, a sequence looping).
  virtual void RewindValues() { if (started) Render(0.0); }
  virtual void OnKilled() {}
  // Captures start values and sends onStart once; sets targetLost when the target is gone.
  void EnsureStarted();
  // Splits an overall position into loop index and eased progress of that loop.
  float EasedAt(double pos, int& loopIndex) const;
};

// A tween of one value through a getter and a setter; T needs +, - and * float.
template <class T>
class ValueTween : public TweenCore {
 public:
  std::function<T()> getter;
  std::function<void(const T&)> setter;
  T endValue{};
  T startValue{};
  T change{};

  bool Startup() override {
    if (!TargetAlive()) return false;
    startValue = getter();
    change = relative ? endValue : endValue - startValue;
    return true;
  }
  bool Render(double pos) override {
    if (!TargetAlive()) return false;
    int loop = 0;
    float e = EasedAt(pos, loop);
    T v = startValue + change * e;
    if (loopType == LoopType::Incremental && loop > 0) v = v + change * static_cast<float>(loop);
    setter(v);
    return true;
  }
};

// Euler angles; the plain mode turns each axis the short way round to an absolute end.
class EulerTween : public ValueTween<Vector3> {
 public:
  bool shortestPath = false;
  bool Startup() override;
};

// Adds a turn about the world or the local axes to the rotation found at the start.
class AxisAddTween : public TweenCore {
 public:
  std::function<Quaternion()> getter;
  std::function<void(const Quaternion&)> setter;
  Vector3 angles;
  bool local = false;
  bool Startup() override;
  bool Render(double pos) override;

 private:
  Quaternion start_;
};

// A tween with nothing to show: the body of delayed calls and of empty sequences' timing.
class EmptyTween : public TweenCore {
 public:
  bool Startup() override { return TargetAlive(); }
  bool Render(double) override { return TargetAlive(); }
};

// Tweens and callbacks placed on one timeline. Incremental loops play as restarts.
class SequenceCore : public TweenCore {
 public:
  struct Entry {
    float at = 0.0f;
    std::shared_ptr<TweenCore> tween;  // null for a callback
    TweenCallback callback;
  };
  std::vector<Entry> entries;  // sorted by `at`, insertion order kept among equals
  float lastInsertAt = 0.0f;

  SequenceCore() { ease = Ease::Linear; duration = 0.0f; }
  void Insert(float at, std::shared_ptr<TweenCore> t);
  void InsertCallback(float at, TweenCallback cb);
  void Shift(float by);

  bool Startup() override { return true; }
  bool Render(double pos) override;
  void RewindValues() override;
  void OnKilled() override;

 private:
  void PlayLoop(int loop, double from, double to);
  void Leg(double from, double to, bool inclusive);
  void RewindChildren();
  double rendered_ = 0.0;   // overall position last shown
  bool freshLoop_ = true;   // callbacks at the loop's start still due
  bool childLost_ = false;
};

}  // namespace detail
}  // namespace engine
