// Interaction timing, pause and resume, notifications and the hands' goals.
#include "sdk/ikkit/interaction.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace sdk {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {
// Frame times add up a hair short of a round number of seconds; within this a moment has come.
constexpr float kTimeTolerance = 1e-5f;
}  // namespace

const char* EffectorName(Effector e) { return e == Effector::LeftHand ? "LeftHand" : "RightHand"; }

Transform* InteractionObject::TargetFor(Effector e) const {
  Transform* t = e == Effector::LeftHand ? leftHandTarget.get() : rightHandTarget.get();
  return t ? t : transform();
}

InteractionSystem::InteractionSystem() { SetUpdateMask(engine::kWantsLateUpdate); }

// The members not listed start fresh: the copy has no running interaction and no listeners on its
// own four events.
InteractionSystem::InteractionSystem(const InteractionSystem& o)
    : Behaviour(o),
      leftHand(o.leftHand),
      rightHand(o.rightHand),
      leftHandGoal(o.leftHandGoal),
      rightHandGoal(o.rightHandGoal),
      speed(o.speed) {}

Transform* InteractionSystem::Rest(Effector e) const {
  Transform* t = e == Effector::LeftHand ? leftHand.get() : rightHand.get();
  return t ? t : transform();
}

bool InteractionSystem::StartInteraction(Effector e, InteractionObject* object, bool interrupt) {
  if (!object) {
    engine::Debug::Errorf("InteractionSystem '{}': StartInteraction of {} without an interaction object",
                          gameObject() ? gameObject()->name : name, EffectorName(e));
    return false;
  }
  State& s = S(e);
  // The object is tested as well as the flag, so an interaction whose object was destroyed does
  // not block a new one, even without `interrupt`.
  if (s.active && s.object && !interrupt) return false;
  if (s.active) {
    InteractionObject* old = s.object.get();
    // Cleared before the notification, so a listener that asks about this effector finds it free.
    // The object pointer is taken first because clearing drops the reference.
    s = State{};
    if (old) RaiseStop(e, old);
  }
  s = State{};
  s.object = object;
  s.active = true;
  OnInteractionStart.Invoke(e, object);
  object->OnInteractionStart.Invoke(e, this);
  // Goals are placed at once, not at the next LateUpdate. The weight is normally still 0 here, but
  // an object with a reachTime of 0 puts the hand on its target immediately.
  PlaceGoals();
  return true;
}

void InteractionSystem::RaisePause(Effector e, InteractionObject* o) {
  OnInteractionPause.Invoke(e, o);
  o->OnInteractionPause.Invoke(e, this);
}

void InteractionSystem::RaiseStop(Effector e, InteractionObject* o) {
  OnInteractionStop.Invoke(e, o);
  o->OnInteractionStop.Invoke(e, this);
}

bool InteractionSystem::PauseInteraction(Effector e) {
  State& s = S(e);
  if (!s.active || s.paused || !s.object) return false;
  s.paused = true;
  RaisePause(e, s.object.get());
  return true;
}

void InteractionSystem::PauseAll() {
  for (int i = 0; i < kEffectorCount; ++i) PauseInteraction(static_cast<Effector>(i));
}

bool InteractionSystem::ResumeInteraction(Effector e) {
  State& s = S(e);
  if (!s.active || !s.paused || !s.object) return false;
  s.paused = false;
  InteractionObject* o = s.object.get();
  OnInteractionResume.Invoke(e, o);
  o->OnInteractionResume.Invoke(e, this);
  return true;
}

bool InteractionSystem::ResumeAll() {
  bool any = false;
  // The call stands left of the `||` on purpose: the other way round, a resumed left hand would
  // short-circuit the test and leave the right hand paused.
  for (int i = 0; i < kEffectorCount; ++i) any = ResumeInteraction(static_cast<Effector>(i)) || any;
  return any;
}

bool InteractionSystem::StopInteraction(Effector e) {
  State& s = S(e);
  if (!s.active) return false;
  InteractionObject* o = s.object.get();
  s = State{};
  // With a destroyed object there is nobody to name in a stop notification, so the slot is only
  // cleared; the call still returns true.
  if (o) RaiseStop(e, o);
  PlaceGoals();
  return true;
}

void InteractionSystem::StopAll() {
  for (int i = 0; i < kEffectorCount; ++i) StopInteraction(static_cast<Effector>(i));
}

bool InteractionSystem::IsInInteraction(Effector e) const { return S(e).active && S(e).object; }

bool InteractionSystem::IsInInteraction() const {
  for (int i = 0; i < kEffectorCount; ++i)
    if (IsInInteraction(static_cast<Effector>(i))) return true;
  return false;
}

bool InteractionSystem::IsPaused(Effector e) const { return IsInInteraction(e) && S(e).paused; }

InteractionObject* InteractionSystem::GetInteractionObject(Effector e) const {
  return S(e).active ? S(e).object.get() : nullptr;
}

// The weight rises over reachTime and falls over the rest of the duration, smoothed at both ends.
// With reachTime 0.5 and duration 1.0 it is 0.5 at time 0.25, 1 at 0.5 and 0.5 again at 0.75. A
// reachTime of 0 never gets to the first division, because a time of 0 is not below it.
float InteractionSystem::Weight(const State& s) {
  if (!s.active || !s.object) return 0.0f;
  const InteractionObject& o = *s.object;
  if (s.time < o.reachTime) return engine::Mathf::SmoothStep(0.0f, 1.0f, s.time / o.reachTime);
  float back = o.duration - o.reachTime;
  if (back <= 0.0f) return 1.0f;  // no way back: on the target until the interaction ends
  return 1.0f - engine::Mathf::SmoothStep(0.0f, 1.0f, (s.time - o.reachTime) / back);
}

InteractionSystem::Goal InteractionSystem::GetGoal(Effector e) const {
  const State& s = S(e);
  Transform* rest = Rest(e);
  Goal g{rest->position(), rest->rotation(), Weight(s)};
  if (s.active && s.object) {
    // Rest and target are read anew on each call, so the goal follows either of them when it
    // moves, even during a pause.
    Transform* target = s.object->TargetFor(e);
    g.position = Vector3::Lerp(g.position, target->position(), g.weight);
    g.rotation = Quaternion::Slerp(g.rotation, target->rotation(), g.weight);
  }
  return g;
}

void InteractionSystem::PlaceGoals() {
  for (int i = 0; i < kEffectorCount; ++i) {
    auto e = static_cast<Effector>(i);
    Transform* goal = e == Effector::LeftHand ? leftHandGoal.get() : rightHandGoal.get();
    if (!goal) continue;
    Goal g = GetGoal(e);
    goal->SetPositionAndRotation(g.position, g.rotation);
  }
}

void InteractionSystem::LateUpdate() {
  float dt = engine::Time::deltaTime() * speed;
  for (int i = 0; i < kEffectorCount; ++i) {
    auto e = static_cast<Effector>(i);
    State& s = S(e);
    if (!s.active) continue;
    if (!s.object) {
      s = State{};  // the object was destroyed: the hand goes back silently
      continue;
    }
    if (s.paused) continue;
    InteractionObject* o = s.object.get();
    s.time += dt;
    // `reached` lets this block run once per interaction. Without it, a resumed interaction, whose
    // time still stands at reachTime, would pause again on the next update and never end.
    if (!s.reached && s.time >= o->reachTime - kTimeTolerance) {
      s.reached = true;
      if (o->pauseOnReach) {
        // Drops the overshoot of the frame, so the hand waits at weight 1. With reachTime 0.5, a
        // frame that lands on 0.51 would otherwise hold it slightly on its way back.
        s.time = o->reachTime;
        s.paused = true;
        RaisePause(e, o);
        // Skips the end test below: when duration equals reachTime the interaction still waits for
        // its resume and ends on a later update.
        continue;
      }
    }
    if (s.time >= o->duration - kTimeTolerance) {
      s = State{};
      RaiseStop(e, o);
    }
  }
  // Runs after both effectors have advanced and also covers idle and paused hands, so their goal
  // transforms keep up with moving rests and targets.
  PlaceGoals();
}

}  // namespace sdk
