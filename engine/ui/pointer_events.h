// Pointer events of the UI: the data handed to handlers, the handler interfaces a behaviour can
// implement, and the lookup that bubbles an event up to the first object that handles it.
#pragma once
#include <functional>

#include "engine/core/gameobject.h"
#include "engine/core/math.h"

namespace engine {

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;       // screen pixels
  Vector2 delta;          // since the last event of this pointer
  Vector2 pressPosition;
  Ref<GameObject> pointerPress;          // the object that took the press
  Ref<GameObject> pointerDrag;           // the object being dragged
  Ref<GameObject> pointerCurrentRaycast; // what the pointer is over
  bool dragging = false;
  bool eligibleForClick = false;
  bool useDragThreshold = true;  // a drag handler may clear it when the drag starts
};

class IPointerDownHandler { public: virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
class IPointerUpHandler { public: virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
class IPointerClickHandler { public: virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& e) = 0; };
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler { public: virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
class IDragHandler { public: virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
class IEndDragHandler { public: virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };
class ISelectHandler { public: virtual ~ISelectHandler() = default; virtual void OnSelect() = 0; };
class IDeselectHandler { public: virtual ~IDeselectHandler() = default; virtual void OnDeselect() = 0; };

namespace ExecuteEvents {

// True when `c` is a live behaviour that is active and enabled (only those receive events).
inline bool Receives(const Component* c) {
  auto* b = dynamic_cast<const Behaviour*>(c);
  return b && !b->IsDestroyed() && b->isActiveAndEnabled();
}

template <class I>
bool Handles(const GameObject* go) {
  if (!go || go->IsDestroyed()) return false;
  for (auto& c : go->components())
    if (dynamic_cast<I*>(c.get()) && Receives(c.get())) return true;
  return false;
}

// The object itself or the nearest parent that handles I.
template <class I>
GameObject* GetEventHandler(GameObject* go) {
  for (GameObject* g = go; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr)
    if (Handles<I>(g)) return g;
  return nullptr;
}

// Calls `fn` on every handler of I on `go`; false when it has none.
template <class I>
bool Execute(GameObject* go, const std::function<void(I&)>& fn) {
  if (!go || go->IsDestroyed()) return false;
  bool any = false;
  // By index: a handler may add components; destroys are deferred so pointers stay valid.
  for (size_t i = 0; i < go->components().size(); ++i) {
    Component* c = go->components()[i].get();
    auto* h = dynamic_cast<I*>(c);
    if (h && Receives(c)) {
      fn(*h);
      any = true;
    }
  }
  return any;
}

// Execute on the first handler up the hierarchy; returns the object that handled it.
template <class I>
GameObject* ExecuteHierarchy(GameObject* go, const std::function<void(I&)>& fn) {
  GameObject* h = GetEventHandler<I>(go);
  if (h) Execute<I>(h, fn);
  return h;
}

}  // namespace ExecuteEvents
}  // namespace engine
