// EventTrigger: pointer handlers added in code (or bound by method name) on any UI object. Like the
// original it takes every pointer event that reaches its object, so they stop bubbling there.
#pragma once
#include <array>

#include "engine/core/component.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class EventTriggerType { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag, Count };

class EventTrigger : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
  HS_COMPONENT(EventTrigger, Behaviour)
 public:
  EventTrigger() { SetUpdateMask(kWantsNone); }
  EventTrigger(const EventTrigger& o) = default;

  UIEvent<PointerEventData&>& On(EventTriggerType type) { return events_[static_cast<size_t>(type)]; }
  int AddListener(EventTriggerType type, std::function<void(PointerEventData&)> fn) {
    return On(type).AddListener(std::move(fn));
  }

  void OnPointerDown(PointerEventData& e) override { On(EventTriggerType::PointerDown).Invoke(e); }
  void OnPointerUp(PointerEventData& e) override { On(EventTriggerType::PointerUp).Invoke(e); }
  void OnPointerClick(PointerEventData& e) override { On(EventTriggerType::PointerClick).Invoke(e); }
  void OnBeginDrag(PointerEventData& e) override { On(EventTriggerType::BeginDrag).Invoke(e); }
  void OnDrag(PointerEventData& e) override { On(EventTriggerType::Drag).Invoke(e); }
  void OnEndDrag(PointerEventData& e) override { On(EventTriggerType::EndDrag).Invoke(e); }

 private:
  std::array<UIEvent<PointerEventData&>, static_cast<size_t>(EventTriggerType::Count)> events_;
};

}  // namespace engine
