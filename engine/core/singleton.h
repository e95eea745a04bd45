// A single-instance base for components: the first one registers, a later copy destroys itself.
#pragma once
#include "engine/core/gameobject.h"

namespace engine {

template <class T>
class SingletonBehaviour : public Behaviour {
 public:
  static T* Instance() { return instance_.get(); }
  static bool HasInstance() { return static_cast<bool>(instance_); }
  // Set before the object's creation: keep the object across scene loads.
  bool keepAlive = false;

  void Awake() override {
    if (instance_ && instance_.get() != static_cast<T*>(this)) {
      Object::Destroy(gameObject());
      duplicate_ = true;
      return;
    }
    instance_ = static_cast<T*>(this);
    if (keepAlive) Object::DontDestroyOnLoad(gameObject());
    OnSingletonAwake();
  }

 protected:
  virtual void OnSingletonAwake() {}
  bool isDuplicate() const { return duplicate_; }

 private:
  static inline Ref<T> instance_;
  bool duplicate_ = false;
};

}  // namespace engine
