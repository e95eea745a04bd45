// Selectable controls and the button.
#include "engine/ui/selectable.h"

#include "engine/core/gameobject.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace engine {

// Tracks a control's pressed state and derives its tint from it. A selectable registers itself as
// tint source on its target graphic, and disabled colour wins over pressed. Button adds a click
// that goes through Press.
bool Selectable::IsInteractable() const { return interactable && CanvasGroup::InteractableAt(transform()); }

// Falls back to this object's graphic only if none was ever assigned; a destroyed target gives
// null.
Graphic* Selectable::target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return targetGraphic.assigned() ? nullptr : GetComponent<Graphic>();
}

Color Selectable::CurrentTint() const {
  if (!IsInteractable()) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void Selectable::ClaimTint() {
  if (Graphic* g = target()) g->tintSource_ = this;
}

void Selectable::Start() { ClaimTint(); }

void Selectable::OnEnable() { ClaimTint(); }

void Selectable::OnDisable() {
  // Releases the graphic only while this control still holds it, leaving another's claim intact.
  if (Graphic* g = target(); g && g->tintSource_.get() == this) g->tintSource_ = nullptr;
  pressed_ = false;
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  EventSystem::current().SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace engine
