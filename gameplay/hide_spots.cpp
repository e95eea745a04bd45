// The button belongs to the object that entered a zone last; leaving any hideable object's zone
// hides it, even while another one is still in range (the game does it so).
#include "gameplay/hide_spots.h"
#include "engine/core/app_log.h"

#include "engine/camera/camera.h"
#include "engine/core/log.h"
#include "engine/physics/colliders.h"
#include "gameplay/ui_port.h"

using namespace engine;

namespace {
HideButton* TheButton() {
  UIPort* ui = UIPort::Ins;
  return ui ? ui->HideButton.get() : nullptr;
}
}  // namespace

void itemHideAble::ShowIcon() {
  engine::AppLog::Log("Show Button Hide");
  HideButton* button = TheButton();
  if (!button) return;
  button->ItemHideAble = this;
  button->gameObject()->SetActive(true);
}

void itemHideAble::HideIcon() {
  if (HideButton* button = TheButton()) button->gameObject()->SetActive(false);
}

void HIdeController::OnTriggerEnter(Collider* other) {
  if (!other || !other->CompareTag("HideAble")) return;
  if (auto* item = other->GetComponent<itemHideAble>()) item->ShowIcon();
}

void HIdeController::OnTriggerExit(Collider* other) {
  if (!other || !other->CompareTag("HideAble")) return;
  if (auto* item = other->GetComponent<itemHideAble>()) item->HideIcon();
}

void HideButton::Update() {
  Camera* cam = Camera::main();
  if (!ItemHideAble || !cam) return;
  // The canvas's world space is screen pixels; the depth of the point is not the button's.
  Vector3 p = cam->WorldToScreenPoint(ItemHideAble->transform()->position());
  transform()->SetPosition({p.x, p.y, transform()->position().z});
}
