// Components and behaviours: the engine-called moments of everything attached to a GameObject.
#pragma once
#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/methods.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Collider2D;
struct Collision;

// Declares the boilerplate every component class needs: its type, its base (for methods by
// name) and the copy used by Instantiate. The class must be copy-constructible.
#define HS_COMPONENT(Type, BaseType)                                                   \
 public:                                                                               \
  using Base = BaseType;                                                               \
  static std::type_index StaticType() { return typeid(Type); }                         \
  std::type_index DynamicType() const override { return typeid(Type); }                \
  const char* TypeName() const override { return #Type; }                              \
  std::unique_ptr<::engine::Component> CloneComponent() const override {               \
    return std::make_unique<Type>(*this);                                              \
  }                                                                                    \
  static bool HsRegisterBase() {                                                       \
    ::engine::MethodRegistry::SetBase(typeid(Type), typeid(BaseType));                 \
    return true;                                                                       \
  }                                                                                    \
  static inline const bool hs_base_registered_ = HsRegisterBase();                     \
                                                                                       \
 private:

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& o) : Object(o) {}
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  virtual std::type_index DynamicType() const { return typeid(Component); }
  virtual const char* TypeName() const { return "Component"; }
  virtual std::unique_ptr<Component> CloneComponent() const = 0;

  // Engine-called moments; every component gets them, Behaviour adds the per-frame ones.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // After the whole tree this component belongs to was copied by Instantiate.
  virtual void OnCloned() {}

  // True for Behaviour and subclasses (their own enabled flag counts).
  virtual bool IsBehaviour() const { return false; }
  bool awoken() const { return awoken_; }

 protected:
  friend class GameObject;
  friend class Engine;
  GameObject* gameObject_ = nullptr;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
};

// What a behaviour wants from the frame loop; engine components ask for nothing.
enum UpdateMask : uint8_t {
  kWantsNone = 0,
  kWantsUpdate = 1,
  kWantsLateUpdate = 2,
  kWantsFixedUpdate = 4,
  kWantsAll = 7,
};

class Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& o) : Component(o), enabled_(o.enabled_), updateMask_(o.updateMask_) {}
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;
  bool IsBehaviour() const override { return true; }

  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  // Physics contacts (sent to disabled behaviours too, as the original).
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerStay(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*c*/) {}
  virtual void OnCollisionStay(const Collision& /*c*/) {}
  virtual void OnCollisionExit(const Collision& /*c*/) {}
  virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
  // The animator's IK pass on this object.
  virtual void OnAnimatorIK(int /*layerIndex*/) {}

  // Routines belong to this behaviour's GameObject: deactivating it stops them.
  RoutineHandle StartCoroutine(Routine routine);
  // Starts a routine-returning method registered by name.
  RoutineHandle StartCoroutine(const std::string& methodName);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

  // Calls a method registered by name after `delay` game seconds; survives deactivation.
  void Invoke(const std::string& methodName, float delay);
  void InvokeRepeating(const std::string& methodName, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(const std::string& methodName);
  bool IsInvoking(const std::string& methodName) const;
  bool IsInvoking() const;

  uint8_t updateMask() const { return updateMask_; }

 protected:
  // Engine components call this in their constructor to stay off the per-frame lists.
  void SetUpdateMask(uint8_t mask) { updateMask_ = mask; }

 private:
  friend class Engine;
  friend class GameObject;
  bool enabled_ = true;
  uint8_t updateMask_ = kWantsAll;
  bool started_ = false;
  bool startQueued_ = false;
  int updateIndex_ = -1;
  int lateIndex_ = -1;
  int fixedIndex_ = -1;
};

// A plain behaviour for objects that need one (tests, markers).
class EmptyBehaviour : public Behaviour {
  HS_COMPONENT(EmptyBehaviour, Behaviour)
};

template <class T>
void MethodRegistry::AddRoutine(const std::string& name, Routine (T::*m)()) {
  Add(typeid(T), name, [m](Object& o, const MethodArg&) {
    T& t = static_cast<T&>(o);
    t.StartCoroutine((t.*m)());
  });
}

}  // namespace engine
