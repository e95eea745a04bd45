// The floating stick: put it on a UI object whose rectangle is the touch area (with a raycast
// target graphic). Where a finger lands in the area the background appears; the handle follows
// the finger, clamped to the background's radius; the axes are the handle's offset over that
// radius, each in -1..1 (the pair within the unit circle), zero inside the dead zone; releasing
// hides the background and centres the stick.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class FloatingJoystick : public Behaviour,
                         public IPointerDownHandler,
                         public IPointerUpHandler,
                         public IInitializePotentialDragHandler,
                         public IDragHandler {
  HS_COMPONENT(FloatingJoystick, Behaviour)
 public:
  FloatingJoystick() { SetUpdateMask(kWantsNone); }
  FloatingJoystick(const FloatingJoystick& o)
      : Behaviour(o), background(o.background), handle(o.handle), handleRange(o.handleRange), deadZone(o.deadZone) {}

  Ref<RectTransform> background;  // a child of the area; its half width is the radius
  Ref<RectTransform> handle;      // a child of the background
  float handleRange = 1.0f;       // handle travel in radii [Limit: >= 0]
  float deadZone = 0.0f;          // [Limit: 0..1]

  float Horizontal() const { return input_.x; }
  float Vertical() const { return input_.y; }
  Vector2 Direction() const { return input_; }
  bool held() const { return pointer_ >= -1; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 private:
  void Release();
  Vector2 input_;
  int pointer_ = -100;  // the finger that holds it; below -1: none
};

}  // namespace engine
