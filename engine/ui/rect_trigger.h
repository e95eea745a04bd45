// Triggers between UI rectangles (the 2D trigger contacts of a UI tree): every fixed step, each
// pair of active triggers whose rectangles overlap (rotation included) gets one enter, and one exit
// when they part. Both sides hear it: behaviours on either object implementing IRectTriggerHandler,
// and the onEnter/onExit events. As with physics triggers, an overlap that exists when a trigger
// appears enters, and disabling a trigger or deactivating its object sends no exit.
#pragma once
#include <set>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/core/math.h"

namespace engine {

class UIRectTrigger;
class RectTransform;

class IRectTriggerHandler {
 public:
  virtual ~IRectTriggerHandler() = default;
  virtual void OnRectTriggerEnter(UIRectTrigger* other) = 0;
  virtual void OnRectTriggerExit(UIRectTrigger* /*other*/) {}
};

class UIRectTrigger : public Behaviour {
  HS_COMPONENT(UIRectTrigger, Behaviour)
 public:
  UIRectTrigger() { SetUpdateMask(kWantsNone); }
  UIRectTrigger(const UIRectTrigger& o) : Behaviour(o) {}
  Event<UIRectTrigger*> onEnter;
  Event<UIRectTrigger*> onExit;
  RectTransform* rectTransform() const;
  void OnEnable() override;
  void OnDisable() override;
};

// The per-engine pass; a FixedStep hook.
class UIRectTriggerSystem {
 public:
  UIRectTriggerSystem();
  UIRectTriggerSystem(const UIRectTriggerSystem&) = delete;
  UIRectTriggerSystem& operator=(const UIRectTriggerSystem&) = delete;
  void Add(UIRectTrigger* t);
  void Remove(UIRectTrigger* t);
  void Step();
  size_t contactCount() const { return contacts_.size(); }

 private:
  std::vector<Ref<UIRectTrigger>> triggers_;
  std::set<std::pair<int, int>> contacts_;  // instance ids, smaller first
};

// Whether two convex quads (corners in order) overlap; touching edges do not count.
bool QuadsOverlap(const Vector3 (&a)[4], const Vector3 (&b)[4]);

}  // namespace engine
