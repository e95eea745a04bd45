// Base object, slots and handles. A Ref<T> reads as null once its object is destroyed.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace engine {

class Object;

// The shared cell a handle points at; the object clears ptr when it is destroyed.
struct ObjectSlot {
  Object* ptr = nullptr;
  std::atomic<uint32_t> refs{1};
  static ObjectSlot* New(Object* p) { auto* s = new ObjectSlot; s->ptr = p; return s; }
  void Retain() { refs.fetch_add(1, std::memory_order_relaxed); }
  void Release() { if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this; }
};

// While a template tree is copied, handles into the tree are redirected to the copy.
struct CloneContext {
  std::unordered_map<ObjectSlot*, ObjectSlot*> map;
  static thread_local CloneContext* current;
  static ObjectSlot* Remap(ObjectSlot* s) {
    if (!current || !s) return s;
    auto it = current->map.find(s);
    return it == current->map.end() ? s : it->second;
  }
};

class Object {
 public:
  Object();
  Object(const Object& other);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  std::string name;

  int GetInstanceID() const { return instanceId_; }
  ObjectSlot* slot() const { return slot_; }
  bool IsDestroyed() const { return destroyed_; }
  bool IsDestroyPending() const { return destroyPending_; }

  // Deferred to the end of the frame (or after `delay` game seconds). Twice is a no-op.
  static void Destroy(Object* obj, float delay = 0.0f);
  // Immediate; for engine internals and tests.
  static void DestroyImmediate(Object* obj);
  static void DontDestroyOnLoad(Object* obj);

 protected:
  friend class Engine;
  friend class GameObject;
  bool destroyed_ = false;
  bool destroyPending_ = false;

 private:
  ObjectSlot* slot_;
  int instanceId_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : s_(p ? p->slot() : nullptr) { if (s_) s_->Retain(); }
  Ref(const Ref& o) : s_(CloneContext::Remap(o.s_)) { if (s_) s_->Retain(); }
  Ref(Ref&& o) noexcept : s_(o.s_) { o.s_ = nullptr; }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(o.get()) {}
  ~Ref() { if (s_) s_->Release(); }
  Ref& operator=(const Ref& o) {
    if (this != &o) { ObjectSlot* n = o.s_; if (n) n->Retain(); if (s_) s_->Release(); s_ = n; }
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept { if (this != &o) { if (s_) s_->Release(); s_ = o.s_; o.s_ = nullptr; } return *this; }
  Ref& operator=(T* p) { *this = Ref(p); return *this; }
  Ref& operator=(std::nullptr_t) { if (s_) s_->Release(); s_ = nullptr; return *this; }

  T* get() const { return s_ && s_->ptr && !s_->ptr->IsDestroyed() ? static_cast<T*>(s_->ptr) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  // True when it once pointed at something (dead or alive).
  bool assigned() const { return s_ != nullptr; }

 private:
  ObjectSlot* s_ = nullptr;
};

// Method registry: per class, methods by name (clip events, timeline signals, Invoke, buttons).
}  // namespace engine
