// Component and Behaviour: enable switch, routines and delayed calls on the owner.
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"

namespace engine {

// Connects a component to its GameObject and to the current engine. SetEnabled pairs OnEnable with
// OnDisable and adds or removes the behaviour from the engine's registration. Coroutines and
// delayed calls are not stored here: they are handed to the engine with this behaviour as owner,
// which is how they are later found and stopped.
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::tag() const {
  // Static because the method returns a reference, which must stay valid after the call when there
  // is no owner.
  static const std::string untagged = "Untagged";
  return gameObject_ ? gameObject_->tag : untagged;
}

bool Component::CompareTag(const std::string& t) const { return tag() == t; }

Behaviour::~Behaviour() = default;

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !IsDestroyed();
}

void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  GameObject::ActivationChanged();
  // The new flag is already stored at this point; an early return skips just the callbacks and the
  // registration.
  if (!gameObject_ || !gameObject_->activeInHierarchy() || gameObject_->pendingCreation_ || !awoken_ ||
      IsDestroyed() || !Engine::HasCurrent())
    return;
  if (value && !enabledCalled_) {
    Ref<Behaviour> self(this);  // OnEnable may remove this behaviour or deactivate its object
    // Set before the callback so that a nested SetEnabled(false) inside OnEnable runs OnDisable
    // and clears it; the check below then skips registration.
    enabledCalled_ = true;
    OnEnable();
    if (self && enabledCalled_) Engine::Current().RegisterBehaviour(this);
  } else if (!value && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
    Engine::Current().UnregisterBehaviour(this);
  }
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  return Engine::Current().StartRoutine(this, std::move(routine));
}

RoutineHandle Behaviour::StartCoroutine(const std::string& methodName) {
  // Routine methods registered by name start themselves; the handle is not returned then.
  CallMethod(*this, methodName);
  return {};
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) {
  // Ignores an empty handle and a routine that another behaviour owns.
  if (auto s = handle.state(); s && s->owner.get() == this) Engine::Current().StopRoutine(s);
}

void Behaviour::StopAllCoroutines() {
  if (Engine::HasCurrent()) Engine::Current().StopRoutinesOf(this);
}

void Behaviour::Invoke(const std::string& methodName, float delay) {
  // The negative rate marks a single call; InvokeRepeating refuses rates of 0 or less, so the two
  // cannot be confused.
  Engine::Current().AddInvoke(this, methodName, delay, -1.0f);
}

void Behaviour::InvokeRepeating(const std::string& methodName, float delay, float rate) {
  if (rate <= 0.0f) {
    Debug::Errorf("InvokeRepeating '{}' on '{}': the repeat rate must be above 0", methodName, name);
    return;
  }
  Engine::Current().AddInvoke(this, methodName, delay, rate);
}

// A null name selects all pending calls of this behaviour, while the overload below passes a name
// to narrow it.
void Behaviour::CancelInvoke() { Engine::Current().CancelInvokes(this, nullptr); }
void Behaviour::CancelInvoke(const std::string& methodName) { Engine::Current().CancelInvokes(this, &methodName); }
bool Behaviour::IsInvoking(const std::string& methodName) const { return Engine::Current().IsInvoking(this, &methodName); }
bool Behaviour::IsInvoking() const { return Engine::Current().IsInvoking(this, nullptr); }

}  // namespace engine
