// Controls: the selectable base (interactable, colour tint of its target graphic, pressed and
// selected state) and the button with its click event.
#pragma once
#include "engine/core/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  HS_COMPONENT(Selectable, Behaviour)
 public:
  Selectable() { SetUpdateMask(kWantsNone); }
  Selectable(const Selectable& o)
      : Behaviour(o), interactable(o.interactable), targetGraphic(o.targetGraphic), normalColor(o.normalColor),
        pressedColor(o.pressedColor), disabledColor(o.disabledColor) {}

  bool interactable = true;
  Ref<Graphic> targetGraphic;  // tinted by the state; defaults to the graphic on this object
  Color normalColor = Color::white();
  Color pressedColor{0.784313738f, 0.784313738f, 0.784313738f, 1.0f};
  Color disabledColor{0.784313738f, 0.784313738f, 0.784313738f, 0.501960814f};

  // Its own flag and every canvas group above it.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }
  bool isSelected() const { return selected_; }
  Graphic* target() const;
  Color CurrentTint() const;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnSelect() override { selected_ = true; }
  void OnDeselect() override { selected_ = false; }

 private:
  void ClaimTint();
  bool pressed_ = false;
  bool selected_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
  HS_COMPONENT(Button, Selectable)
 public:
  Button() = default;
  Button(const Button& o) = default;
  UIEvent<> onClick;
  void OnPointerClick(PointerEventData& e) override;
  // What a click does, for code and tests: nothing unless active, enabled and interactable.
  void Press();
};

}  // namespace engine
