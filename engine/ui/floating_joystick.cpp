// The floating stick.
#include "engine/ui/floating_joystick.h"

#include "engine/core/gameobject.h"

namespace engine {

void FloatingJoystick::Start() {
  if (RectTransform* bg = background.get()) bg->gameObject()->SetActive(false);
}

void FloatingJoystick::OnEnable() {
  if (RectTransform* bg = background.get(); bg && awoken()) bg->gameObject()->SetActive(false);
}

// Other objects are not switched here: this may run while the whole tree is being torn down.
void FloatingJoystick::OnDisable() {
  pointer_ = -100;
  input_ = Vector2::zero();
}

void FloatingJoystick::OnPointerDown(PointerEventData& e) {
  if (pointer_ >= -1) return;  // a second finger does not move a held stick
  auto* area = dynamic_cast<RectTransform*>(transform());
  RectTransform* bg = background.get();
  if (!area || !bg) return;
  pointer_ = e.pointerId;
  bg->gameObject()->SetActive(true);
  // The background's pivot goes where the finger landed.
  bg->SetPosition({e.position.x, e.position.y, bg->position().z});
  OnDrag(e);
}

void FloatingJoystick::OnDrag(PointerEventData& e) {
  if (e.pointerId != pointer_) return;
  RectTransform* bg = background.get();
  if (!bg) return;
  Vector3 centre = bg->position();
  float radius = bg->rect().width * 0.5f * bg->lossyScale().x;
  if (radius <= 0) return;
  Vector2 v{(e.position.x - centre.x) / radius, (e.position.y - centre.y) / radius};
  float m = v.magnitude();
  if (m > 1.0f) v = v / m;
  input_ = m < deadZone ? Vector2::zero() : v;
  if (RectTransform* h = handle.get()) h->SetAnchoredPosition(input_ * (bg->rect().width * 0.5f) * handleRange);
}

void FloatingJoystick::OnPointerUp(PointerEventData& e) {
  if (e.pointerId == pointer_) Release();
}

void FloatingJoystick::Release() {
  pointer_ = -100;
  input_ = Vector2::zero();
  if (RectTransform* h = handle.get()) h->SetAnchoredPosition(Vector2::zero());
  if (RectTransform* bg = background.get()) bg->gameObject()->SetActive(false);
}

}  // namespace engine
