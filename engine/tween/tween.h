// The tween library's public face: handles with fluent settings, and the Tween factories.
//   Tween::Move(transform, {0, 2, 0}, 1.0f).SetEase(Ease::OutBack).OnComplete([] { ... });
// A handle does not own its tween; it reads as dead once the tween was killed or completed.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/tween/tween_core.h"

namespace engine {

class Transform;

// How a rotation tween reaches its end angles.
enum class RotateMode {
  Fast,           // absolute end angles, each axis the short way round (at most 180 degrees)
  FastBeyond360,  // absolute end angles taken literally: 360 about Y is a full turn
  WorldAxisAdd,   // the angles are added about the world axes
  LocalAxisAdd,   // the angles are added about the object's own axes
};

namespace detail {
// Settings that shape the timeline may only change before the tween starts or joins a sequence.
TweenCore* Settable(const std::shared_ptr<TweenCore>& c, const char* what);
void HandleKill(const std::shared_ptr<TweenCore>& c, bool complete);
void HandleComplete(const std::shared_ptr<TweenCore>& c);
void HandlePlay(const std::shared_ptr<TweenCore>& c);
void HandleRestart(const std::shared_ptr<TweenCore>& c, bool includeDelay);
}  // namespace detail

template <class Self>
class BasicTweenHandle {
 public:
  BasicTweenHandle() = default;
  explicit BasicTweenHandle(const std::shared_ptr<detail::TweenCore>& c) : core_(c) {}

  Self& SetEase(Ease e) { if (auto c = core()) c->ease = e; return self(); }
  Self& SetDelay(float seconds) {
    if (auto* c = detail::Settable(core(), "SetDelay")) c->delay = seconds > 0.0f ? seconds : 0.0f;
    return self();
  }
  // loops: -1 endless; 0 counts as 1.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    if (auto* c = detail::Settable(core(), "SetLoops")) {
      c->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
      c->loopType = type;
    }
    return self();
  }
  // The end value is an offset from the start value (read when the tween starts).
  Self& SetRelative(bool relative = true) {
    if (auto* c = detail::Settable(core(), "SetRelative")) c->relative = relative;
    return self();
  }
  // true: the tween runs on real time and ignores the time scale.
  Self& SetUpdate(bool ignoreTimeScale) { if (auto c = core()) c->ignoreTimeScale = ignoreTimeScale; return self(); }
  Self& SetId(std::string id) { if (auto c = core()) c->id = std::move(id); return self(); }
  // The tween dies with its target; Tween::Kill(target) finds it.
  Self& SetTarget(Object* target) { if (auto c = core()) c->target = target; return self(); }
  // false: the tween stays alive when complete and can be restarted.
  Self& SetAutoKill(bool autoKill) { if (auto c = core()) c->autoKill = autoKill; return self(); }

  // Callbacks; with an owner they are skipped once the owner is destroyed.
  Self& OnStart(std::function<void()> fn, Object* owner = nullptr) { return On(&detail::TweenCore::onStart, std::move(fn), owner); }
  Self& OnUpdate(std::function<void()> fn, Object* owner = nullptr) { return On(&detail::TweenCore::onUpdate, std::move(fn), owner); }
  Self& OnComplete(std::function<void()> fn, Object* owner = nullptr) { return On(&detail::TweenCore::onComplete, std::move(fn), owner); }
  Self& OnKill(std::function<void()> fn, Object* owner = nullptr) { return On(&detail::TweenCore::onKill, std::move(fn), owner); }

  // With `complete` the tween jumps to its end first (OnComplete runs), then OnKill runs.
  void Kill(bool complete = false) const { detail::HandleKill(core(), complete); }
  // Jumps to the end and runs OnComplete; an endless tween is left alone.
  void Complete() const { detail::HandleComplete(core()); }
  void Pause() const { if (auto c = core()) c->playing = false; }
  void Play() const { detail::HandlePlay(core()); }
  void TogglePause() const { if (IsPlaying()) Pause(); else Play(); }
  // Back to the start values, playing again.
  void Restart(bool includeDelay = true) const { detail::HandleRestart(core(), includeDelay); }

  bool IsActive() const { auto c = core(); return c && c->active; }
  bool IsPlaying() const { auto c = core(); return c && c->active && c->playing; }
  bool IsComplete() const { auto c = core(); return c && c->completed; }
  // One loop, or every loop (-1 for endless ones).
  float Duration(bool includeLoops = true) const {
    auto c = core();
    if (!c) return 0.0f;
    if (!includeLoops) return c->duration;
    return c->infinite() ? -1.0f : static_cast<float>(c->span());
  }
  float Elapsed() const { auto c = core(); return c ? static_cast<float>(c->position) : 0.0f; }
  explicit operator bool() const { return IsActive(); }

  std::shared_ptr<detail::TweenCore> core() const { return core_.lock(); }

 protected:
  Self& self() { return static_cast<Self&>(*this); }
  Self& On(detail::TweenCallback detail::TweenCore::*slot, std::function<void()> fn, Object* owner) {
    if (auto c = core()) ((*c).*slot).Set(std::move(fn), owner);
    return self();
  }
  std::weak_ptr<detail::TweenCore> core_;
};

class TweenHandle : public BasicTweenHandle<TweenHandle> {
 public:
  using BasicTweenHandle::BasicTweenHandle;
};

// A timeline of tweens and callbacks. Tweens are added before the sequence starts; an added
// tween's own delay moves its place on the timeline, endless loops count as one.
class SequenceHandle : public BasicTweenHandle<SequenceHandle> {
 public:
  using BasicTweenHandle::BasicTweenHandle;
  SequenceHandle& Append(const TweenHandle& t);
  SequenceHandle& Append(const SequenceHandle& s) { return Append(static_cast<TweenHandle>(s)); }
  // Starts together with the tween added last.
  SequenceHandle& Join(const TweenHandle& t);
  SequenceHandle& Join(const SequenceHandle& s) { return Join(static_cast<TweenHandle>(s)); }
  SequenceHandle& Insert(float at, const TweenHandle& t);
  SequenceHandle& Insert(float at, const SequenceHandle& s) { return Insert(at, static_cast<TweenHandle>(s)); }
  // Moves everything already there later by the tween's length.
  SequenceHandle& Prepend(const TweenHandle& t);
  SequenceHandle& AppendInterval(float seconds);
  SequenceHandle& PrependInterval(float seconds);
  SequenceHandle& AppendCallback(std::function<void()> fn, Object* owner = nullptr);
  SequenceHandle& PrependCallback(std::function<void()> fn, Object* owner = nullptr);
  SequenceHandle& InsertCallback(float at, std::function<void()> fn, Object* owner = nullptr);
  operator TweenHandle() const { return TweenHandle(core()); }

 private:
  enum class Place { End, WithLast, At, Start };
  SequenceHandle& Add(const TweenHandle& t, Place place, float at, const char* what);
  detail::SequenceCore* Editable(const char* what);
};

class Tween {
 public:
  // Transforms (the tween dies with the transform's object).
  static TweenHandle Move(Transform* t, Vector3 to, float duration);
  static TweenHandle MoveX(Transform* t, float to, float duration);
  static TweenHandle MoveY(Transform* t, float to, float duration);
  static TweenHandle MoveZ(Transform* t, float to, float duration);
  static TweenHandle LocalMove(Transform* t, Vector3 to, float duration);
  static TweenHandle LocalMoveX(Transform* t, float to, float duration);
  static TweenHandle LocalMoveY(Transform* t, float to, float duration);
  static TweenHandle LocalMoveZ(Transform* t, float to, float duration);
  static TweenHandle Rotate(Transform* t, Vector3 eulerTo, float duration, RotateMode mode = RotateMode::Fast);
  static TweenHandle LocalRotate(Transform* t, Vector3 eulerTo, float duration, RotateMode mode = RotateMode::Fast);
  static TweenHandle Scale(Transform* t, Vector3 to, float duration);
  static TweenHandle Scale(Transform* t, float uniformTo, float duration);

  // Any value through a getter and a setter; `target` (optional) bounds the tween's life.
  static TweenHandle TweenFloat(std::function<float()> getter, std::function<void(float)> setter, float to,
                                float duration, Object* target = nullptr);
  static TweenHandle TweenVector2(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 to,
                                  float duration, Object* target = nullptr);
  static TweenHandle TweenVector3(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to,
                                  float duration, Object* target = nullptr);
  static TweenHandle TweenColor(std::function<Color()> getter, std::function<void(Color)> setter, Color to,
                                float duration, Object* target = nullptr);

  static SequenceHandle Sequence();
  // Calls `fn` after `seconds`; real time unless told otherwise; skipped once `owner` is destroyed.
  static TweenHandle DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale = true,
                                 Object* owner = nullptr);
  // Makes `count` tweens and delays tween i by a further i * step seconds.
  static std::vector<TweenHandle> Stagger(int count, float step, const std::function<TweenHandle(int)>& make);

  // Kills the free-standing tweens of a target or with an id; returns how many.
  static int Kill(const Object* target, bool complete = false);
  static int Kill(const std::string& id, bool complete = false);
  static int KillAll(bool complete = false);
  static int Complete(const Object* target);
  static int Pause(const Object* target);
  static int Play(const Object* target);
  static bool IsTweening(const Object* target);
  static int ActiveCount();
};

}  // namespace engine
