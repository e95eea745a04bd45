// Calling a control's method binding.
#include "engine/ui/ui_event.h"

namespace engine::detail {

// Resolves a binding's target and calls the named method on it, or on the behaviours of a
// GameObject.
void CallBinding(const MethodBinding& b, const MethodArg& eventArg) {
  Object* target = b.target.get();
  if (!target) {
    // A target never set is skipped silently; only a destroyed one warns.
    if (b.target.assigned())
      Debug::Warnf("UI binding '{}': its target was destroyed; skipped", b.method);
    return;
  }
  // The binding's own argument wins over the event's.
  const MethodArg& arg = std::holds_alternative<std::monostate>(b.arg) ? eventArg : b.arg;
  if (auto* go = dynamic_cast<GameObject*>(target)) {
    if (!go->SendMessage(b.method, arg))
      Debug::Errorf("UI binding: no behaviour of '{}' has a method '{}'", go->name, b.method);
    return;
  }
  CallMethod(*target, b.method, arg);
}

}  // namespace engine::detail
