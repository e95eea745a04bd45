// A control's event (click, value changed, end edit): listeners added in code, and bindings by
// method name on an object, as an editor would set them. A copy (Instantiate) keeps the bindings,
// remapped into the copied tree, and drops the code listeners.
#pragma once
#include <string>
#include <vector>

#include "engine/core/events.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/methods.h"

namespace engine {

// A method called by name: on a component through its class's registry, or on every behaviour of
// a GameObject that registered it. An empty `arg` passes the event's own argument, if it has one.
struct MethodBinding {
  Ref<Object> target;
  std::string method;
  MethodArg arg;
};

namespace detail {
inline MethodArg EventArg() { return {}; }
// Arguments a binding cannot take (pointer event data) pass nothing.
template <class T>
MethodArg EventArg(const T&) { return {}; }
inline MethodArg EventArg(const std::string& s) { return s; }
inline MethodArg EventArg(int v) { return v; }
inline MethodArg EventArg(float v) { return v; }
inline MethodArg EventArg(bool v) { return v; }
void CallBinding(const MethodBinding& b, const MethodArg& eventArg);
}  // namespace detail

template <class... Args>
class UIEvent {
 public:
  int AddListener(typename Event<Args...>::Handler h) { return listeners_.Add(std::move(h)); }
  void RemoveListener(int id) { listeners_.Remove(id); }
  void RemoveAllListeners() { listeners_.Clear(); }
  void AddBinding(Object* target, const std::string& method, MethodArg arg = {}) {
    bindings_.push_back({Ref<Object>(target), method, std::move(arg)});
  }
  const std::vector<MethodBinding>& bindings() const { return bindings_; }
  size_t listenerCount() const { return listeners_.size(); }

  // Bindings first, then code listeners, as the original. A binding whose target is gone is skipped.
  void Invoke(Args... args) const {
    auto snapshot = bindings_;
    for (const auto& b : snapshot) detail::CallBinding(b, detail::EventArg(args...));
    listeners_.Invoke(args...);
  }

 private:
  std::vector<MethodBinding> bindings_;
  Event<Args...> listeners_;
};

}  // namespace engine
