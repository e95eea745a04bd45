// Tween factories over transforms and getter/setter pairs, handle operations and sequences.
#include "engine/tween/tween.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_manager.h"

namespace engine {
namespace detail {

// Returns null without a word for an empty or dead tween, and with a warning for one that has
// started or sits in a sequence. By then delay, loops and relative have been read or folded into a
// timeline, so a late change would disagree with what has already played.
TweenCore* Settable(const std::shared_ptr<TweenCore>& c, const char* what) {
  if (!c || !c->active) return nullptr;
  if (c->started || c->sequenced) {
    Debug::Warnf("Tween {}: ignored, the tween{} {}", what, c->id.empty() ? "" : " '" + c->id + "'",
                 c->sequenced ? "belongs to a sequence" : "already started");
    return nullptr;
  }
  return c.get();
}

// CompleteNow already kills a tween with autoKill on, and the second Kill then returns at once
// because `active` is false. The call still matters for tweens with autoKill off and for endless
// ones, which CompleteNow refuses.
void HandleKill(const std::shared_ptr<TweenCore>& c, bool complete) {
  if (!c || !c->active) return;
  if (c->sequenced) {
    Debug::LogWarning("Tween Kill: ignored, a tween inside a sequence dies with its sequence");
    return;
  }
  if (complete) c->CompleteNow();
  c->Kill();
}

void HandleComplete(const std::shared_ptr<TweenCore>& c) {
  if (c) c->CompleteNow();
}

// A completed tween kept alive by autoKill off is not resumed here, since it already stands at its
// end; only a restart gets it moving again.
void HandlePlay(const std::shared_ptr<TweenCore>& c) {
  if (!c || !c->active || c->completed || c->sequenced) return;
  c->playing = true;
}

// Works on completed tweens too, as long as they are still active. Rewind does not touch
// `playing`, so it has to be set here, or a paused or completed tween would go back to its start
// and stay there.
void HandleRestart(const std::shared_ptr<TweenCore>& c, bool includeDelay) {
  if (!c || !c->active || c->sequenced) return;
  c->Rewind(includeDelay);
  c->playing = true;
}

}  // namespace detail

namespace {
// Takes the tween object from the caller so that Rotation can pass an EulerTween through the same
// path. The getter is only stored, not called, so the start value is read when the tween starts,
// after its delay. A negative duration becomes 0.
template <class T>
TweenHandle Start(std::shared_ptr<detail::ValueTween<T>> t, std::function<T()> getter,
                  std::function<void(const T&)> setter, T to, float duration, Object* target) {
  t->getter = std::move(getter);
  t->setter = std::move(setter);
  t->endValue = to;
  t->duration = duration > 0.0f ? duration : 0.0f;
  t->target = target;
  // The returned handle holds just a weak pointer, so without this registration the tween would
  // die as soon as the local shared_ptr goes out of scope.
  TweenManager::Get().Add(t);
  return TweenHandle(t);
}

template <class T>
TweenHandle Start(std::function<T()> getter, std::function<void(const T&)> setter, T to, float duration, Object* target) {
  return Start(std::make_shared<detail::ValueTween<T>>(), std::move(getter), std::move(setter), to, duration, target);
}

// On failure the factories return an empty handle. Its setters find no core and do nothing, so a
// chain such as Move(...).SetEase(...) still runs through without a null check at the call site.
bool Check(const void* p, const char* what) {
  if (p) return true;
  Debug::Errorf("Tween {}: no transform given; nothing tweened", what);
  return false;
}

// One axis of a vector property.
TweenHandle Axis(Transform* t, float to, float duration, bool local, int axis, const char* what) {
  if (!Check(t, what)) return {};
  auto get = [t, local, axis]() -> float {
    Vector3 p = local ? t->localPosition() : t->position();
    return axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
  };
  // Reads the whole vector again at each write and replaces one component. MoveX and MoveY can
  // therefore run together on one transform; writing back a vector captured at the start would
  // undo the other axis on every frame.
  auto set = [t, local, axis](const float& v) {
    Vector3 p = local ? t->localPosition() : t->position();
    (axis == 0 ? p.x : (axis == 1 ? p.y : p.z)) = v;
    if (local) t->SetLocalPosition(p); else t->SetPosition(p);
  };
  return Start<float>(get, set, to, duration, t);
}

// The two add modes compose quaternions and the two absolute modes interpolate Euler angles, so
// they need different tween classes. `local` selects which rotation property is read and written,
// while the axes of an added turn come from `mode`.
TweenHandle Rotation(Transform* t, Vector3 to, float duration, RotateMode mode, bool local, const char* what) {
  if (!Check(t, what)) return {};
  // Built by hand instead of through Start because the value is a Quaternion while the goal is a
  // set of angles, which has no matching `endValue`. AxisAddTween does not read `relative`; its
  // turn is an offset in any case.
  if (mode == RotateMode::WorldAxisAdd || mode == RotateMode::LocalAxisAdd) {
    auto a = std::make_shared<detail::AxisAddTween>();
    a->getter = [t, local] { return local ? t->localRotation() : t->rotation(); };
    a->setter = [t, local](const Quaternion& q) { if (local) t->SetLocalRotation(q); else t->SetRotation(q); };
    a->angles = to;
    a->local = mode == RotateMode::LocalAxisAdd;
    a->duration = duration > 0.0f ? duration : 0.0f;
    a->target = t;
    TweenManager::Get().Add(a);
    return TweenHandle(a);
  }
  auto e = std::make_shared<detail::EulerTween>();
  // Only Fast wraps the change of each axis. For a change of -340 degrees (350 to 10) Fast turns
  // +20, while FastBeyond360 turns the full -340.
  e->shortestPath = mode == RotateMode::Fast;
  return Start<Vector3>(
      e, [t, local] { return local ? t->localEulerAngles() : t->eulerAngles(); },
      [t, local](const Vector3& v) { if (local) t->SetLocalEulerAngles(v); else t->SetEulerAngles(v); }, to, duration,
      t);
}
}  // namespace

// ---------------------------------------------------------------- factories

TweenHandle Tween::Move(Transform* t, Vector3 to, float duration) {
  if (!Check(t, "Move")) return {};
  return Start<Vector3>([t] { return t->position(); }, [t](const Vector3& v) { t->SetPosition(v); }, to, duration, t);
}
TweenHandle Tween::MoveX(Transform* t, float to, float d) { return Axis(t, to, d, false, 0, "MoveX"); }
TweenHandle Tween::MoveY(Transform* t, float to, float d) { return Axis(t, to, d, false, 1, "MoveY"); }
TweenHandle Tween::MoveZ(Transform* t, float to, float d) { return Axis(t, to, d, false, 2, "MoveZ"); }

TweenHandle Tween::LocalMove(Transform* t, Vector3 to, float duration) {
  if (!Check(t, "LocalMove")) return {};
  return Start<Vector3>([t] { return t->localPosition(); }, [t](const Vector3& v) { t->SetLocalPosition(v); }, to,
                        duration, t);
}
TweenHandle Tween::LocalMoveX(Transform* t, float to, float d) { return Axis(t, to, d, true, 0, "LocalMoveX"); }
TweenHandle Tween::LocalMoveY(Transform* t, float to, float d) { return Axis(t, to, d, true, 1, "LocalMoveY"); }
TweenHandle Tween::LocalMoveZ(Transform* t, float to, float d) { return Axis(t, to, d, true, 2, "LocalMoveZ"); }

TweenHandle Tween::Rotate(Transform* t, Vector3 to, float duration, RotateMode mode) {
  return Rotation(t, to, duration, mode, false, "Rotate");
}
TweenHandle Tween::LocalRotate(Transform* t, Vector3 to, float duration, RotateMode mode) {
  return Rotation(t, to, duration, mode, true, "LocalRotate");
}

TweenHandle Tween::Scale(Transform* t, Vector3 to, float duration) {
  if (!Check(t, "Scale")) return {};
  return Start<Vector3>([t] { return t->localScale(); }, [t](const Vector3& v) { t->SetLocalScale(v); }, to, duration,
                        t);
}
TweenHandle Tween::Scale(Transform* t, float to, float duration) { return Scale(t, Vector3(to, to, to), duration); }

TweenHandle Tween::TweenFloat(std::function<float()> getter, std::function<void(float)> setter, float to,
                              float duration, Object* target) {
  // The lambda adapts the by-value setter of the public interface to the const-reference setter
  // the tween stores; the vector and colour versions below do the same.
  return Start<float>(std::move(getter), [s = std::move(setter)](const float& v) { s(v); }, to, duration, target);
}
TweenHandle Tween::TweenVector2(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 to,
                                float duration, Object* target) {
  return Start<Vector2>(std::move(getter), [s = std::move(setter)](const Vector2& v) { s(v); }, to, duration, target);
}
TweenHandle Tween::TweenVector3(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to,
                                float duration, Object* target) {
  return Start<Vector3>(std::move(getter), [s = std::move(setter)](const Vector3& v) { s(v); }, to, duration, target);
}
TweenHandle Tween::TweenColor(std::function<Color()> getter, std::function<void(Color)> setter, Color to,
                              float duration, Object* target) {
  return Start<Color>(std::move(getter), [s = std::move(setter)](const Color& v) { s(v); }, to, duration, target);
}

// The sequence is registered while still empty. Its entries have to be added before its first
// update past the delay, because Editable refuses changes once `started` is set.
SequenceHandle Tween::Sequence() {
  auto s = std::make_shared<detail::SequenceCore>();
  TweenManager::Get().Add(s);
  return SequenceHandle(s);
}

// The wait is the duration of a tween that drives no value, and the call is its completion. Kill()
// without `complete` therefore cancels the call, while Complete() or Kill(true) makes it run
// early.
TweenHandle Tween::DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale, Object* owner) {
  auto t = std::make_shared<detail::EmptyTween>();
  t->duration = seconds > 0.0f ? seconds : 0.0f;
  t->ease = Ease::Linear;
  t->ignoreTimeScale = ignoreTimeScale;
  t->target = owner;
  // This is the same slot that OnComplete on the returned handle writes to. The owner is also the
  // tween's target, so the wait itself ends when the owner is destroyed.
  t->onComplete.Set(std::move(fn), owner);
  TweenManager::Get().Add(t);
  return TweenHandle(t);
}

// An empty handle from `make` is kept in the result, so index i always belongs to call i. A count
// of 0 or less gives an empty vector.
std::vector<TweenHandle> Tween::Stagger(int count, float step, const std::function<TweenHandle(int)>& make) {
  std::vector<TweenHandle> out;
  for (int i = 0; i < count; ++i) {
    TweenHandle h = make(i);
    // Adds to the delay the tween already has: with a delay of 0.5, a step of 0.1 and i = 3 it
    // becomes 0.8. `make` must return tweens that have not started or joined a sequence, or
    // SetDelay ignores the change with a warning.
    if (auto c = h.core()) h.SetDelay(c->delay + static_cast<float>(i) * step);
    out.push_back(h);
  }
  return out;
}

// ---------------------------------------------------------------- by target or id

int Tween::Kill(const Object* target, bool complete) {
  // With no current engine this returns 0 before the manager is asked for, so a kill that arrives
  // without one has no effect.
  if (!target || !Engine::HasCurrent()) return 0;
  return TweenManager::Get().ForEach([target](const detail::TweenCore& t) { return t.target.get() == target; },
                                     [complete](const auto& t) { detail::HandleKill(t, complete); });
}

int Tween::Kill(const std::string& id, bool complete) {
  if (!Engine::HasCurrent()) return 0;
  return TweenManager::Get().ForEach([&id](const detail::TweenCore& t) { return t.id == id; },
                                     [complete](const auto& t) { detail::HandleKill(t, complete); });
}

int Tween::KillAll(bool complete) {
  if (!Engine::HasCurrent()) return 0;
  return TweenManager::Get().ForEach([](const detail::TweenCore&) { return true; },
                                     [complete](const auto& t) { detail::HandleKill(t, complete); });
}

int Tween::Complete(const Object* target) {
  if (!target) return 0;
  // CompleteNow refuses endless and sequenced tweens by itself, so those stay as they are.
  return TweenManager::Get().ForEach([target](const detail::TweenCore& t) { return t.target.get() == target; },
                                     [](const auto& t) { t->CompleteNow(); });
}

int Tween::Pause(const Object* target) {
  if (!target) return 0;
  // Clearing `playing` stops Advance before it touches the delay or the position, so a later Play
  // goes on from the same point.
  return TweenManager::Get().ForEach([target](const detail::TweenCore& t) { return t.target.get() == target; },
                                     [](const auto& t) { t->playing = false; });
}

int Tween::Play(const Object* target) {
  if (!target) return 0;
  return TweenManager::Get().ForEach([target](const detail::TweenCore& t) { return t.target.get() == target; },
                                     [](const auto& t) { detail::HandlePlay(t); });
}

bool Tween::IsTweening(const Object* target) {
  if (!target) return false;
  // The action is empty because only the number of matches counts. A paused or completed tween has
  // `playing` cleared and does not count as tweening.
  return TweenManager::Get().ForEach([target](const detail::TweenCore& t) { return t.target.get() == target && t.playing; },
                                     [](const auto&) {}) > 0;
}

int Tween::ActiveCount() { return TweenManager::Get().activeCount(); }

// ---------------------------------------------------------------- sequences

detail::SequenceCore* SequenceHandle::Editable(const char* what) {
  auto c = core();
  if (!c || !c->active) return nullptr;
  if (c->started) {
    Debug::Errorf("Sequence {}: ignored, the sequence already started", what);
    return nullptr;
  }
  // The cast is unchecked: a SequenceHandle must wrap a SequenceCore, as the one made by
  // Tween::Sequence does.
  return static_cast<detail::SequenceCore*>(c.get());
}

// Each refusal logs an error and returns the handle unchanged, so the rest of a fluent chain still
// applies.
SequenceHandle& SequenceHandle::Add(const TweenHandle& t, Place place, float at, const char* what) {
  detail::SequenceCore* s = Editable(what);
  if (!s) return *this;
  auto c = t.core();
  if (!c || !c->active) {
    Debug::Errorf("Sequence {}: the tween is dead or empty; not added", what);
    return *this;
  }
  // A started tween cannot join because its position would no longer follow from the timeline. One
  // already in a sequence would be driven by two parents, and a sequence holding itself would
  // render itself without end.
  if (c.get() == s || c->sequenced || c->started) {
    Debug::Errorf("Sequence {}: the tween {}; not added", what,
                  c.get() == s ? "is this sequence" : (c->sequenced ? "is in a sequence already" : "already started"));
    return *this;
  }
  // Append A (1 s) and B (2 s) to an empty sequence: they land at 0 and 1 and the duration is 3.
  // Joining C (0.5 s) puts it at 1, next to B, and the duration stays 3. If B had a delay of 0.5,
  // both B and C would begin at 1.5.
  switch (place) {
    case Place::End: s->Insert(s->duration, c); break;
    case Place::WithLast: s->Insert(s->lastInsertAt, c); break;
    case Place::At: s->Insert(at > 0.0f ? at : 0.0f, c); break;
    case Place::Start: {
      // The length must be read before Insert, which clears the delay. With a delay of 0.5 and a
      // span of 1, everything moves by 1.5; the new tween lands at 0.5 and ends at 1.5, where the
      // old timeline now begins.
      float len = c->delay + static_cast<float>(c->span());
      s->Shift(len);
      s->Insert(0.0f, c);
      break;
    }
  }
  return *this;
}

SequenceHandle& SequenceHandle::Append(const TweenHandle& t) { return Add(t, Place::End, 0.0f, "Append"); }
SequenceHandle& SequenceHandle::Join(const TweenHandle& t) { return Add(t, Place::WithLast, 0.0f, "Join"); }
SequenceHandle& SequenceHandle::Insert(float at, const TweenHandle& t) { return Add(t, Place::At, at, "Insert"); }
SequenceHandle& SequenceHandle::Prepend(const TweenHandle& t) { return Add(t, Place::Start, 0.0f, "Prepend"); }

SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
  // Only the end of the timeline moves, so the next Append begins after the gap, while Join still
  // lines up with the tween added last.
  if (auto* s = Editable("AppendInterval"); s && seconds > 0.0f) s->duration += seconds;
  return *this;
}

SequenceHandle& SequenceHandle::PrependInterval(float seconds) {
  if (auto* s = Editable("PrependInterval"); s && seconds > 0.0f) s->Shift(seconds);
  return *this;
}

SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> fn, Object* owner) {
  if (auto* s = Editable("AppendCallback")) {
    detail::TweenCallback cb;
    cb.Set(std::move(fn), owner);
    // A callback has no length, so a tween appended next begins at the same time. `lastInsertAt`
    // is left alone, and Join after a callback still refers to the last tween.
    s->InsertCallback(s->duration, std::move(cb));
  }
  return *this;
}

SequenceHandle& SequenceHandle::PrependCallback(std::function<void()> fn, Object* owner) {
  // Nothing is shifted, since a callback takes no time. It is placed behind entries that already
  // sit at 0.
  return InsertCallback(0.0f, std::move(fn), owner);
}

SequenceHandle& SequenceHandle::InsertCallback(float at, std::function<void()> fn, Object* owner) {
  if (auto* s = Editable("InsertCallback")) {
    detail::TweenCallback cb;
    cb.Set(std::move(fn), owner);
    s->InsertCallback(at > 0.0f ? at : 0.0f, std::move(cb));
  }
  return *this;
}

}  // namespace engine
