// The orbit's return keeps the original's pace: a positive heading V comes back in ceil(V) steps of
// 0.1 / V s, a negative one by one unit a frame (its step length is negative, so each wait is a
// single frame). `More` is shared, so a second return started beside a running one decides the
// clamp direction of both.
#include "gameplay/cam_tps_controller.h"
#include "engine/core/app_log.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input.h"

using namespace engine;

namespace {
Vector2 PointerPosition() {
  Vector3 p = Input::mousePosition();
  return {p.x, p.y};
}
}  // namespace

HS_METHODS(CamTpsController) {
  engine::MethodRegistry::Add<CamTpsController>("BeginDrag", &CamTpsController::BeginDrag);
  engine::MethodRegistry::Add<CamTpsController>("OnDrag", &CamTpsController::OnDrag);
  engine::MethodRegistry::Add<CamTpsController>("EndDrag", &CamTpsController::EndDrag);
}

CamTpsController::CamTpsController() { SetUpdateMask(kWantsNone); }

void CamTpsController::BeginDrag() { BeginDrag(PointerPosition()); }
void CamTpsController::OnDrag() { OnDrag(PointerPosition()); }

void CamTpsController::BeginDrag(Vector2 pointer) { startPoint = pointer; }

void CamTpsController::OnDrag(Vector2 pointer) {
  if (orbitLook) orbitLook->xAxis.value += startPoint.x - pointer.x;
  startPoint = pointer;
}

void CamTpsController::EndDrag() {
  StartCoroutine(ReturntDefaul());
  engine::AppLog::Log("EndDrag");
}

Routine CamTpsController::ReturntDefaul() {
  if (!orbitLook) co_return;
  const float v = orbitLook->xAxis.value;
  const float stepLength = 0.1f / v;
  float step;
  if (v > 0.0f) {
    More = true;
    step = -1.0f;
  } else {
    More = false;
    step = 1.0f;
  }
  while (orbitLook && orbitLook->xAxis.value != 0.0f) {
    co_await WaitForSeconds(stepLength);
    if (!orbitLook) co_return;
    float value = orbitLook->xAxis.value + step;
    orbitLook->xAxis.value = More ? std::max(value, 0.0f) : std::min(value, 0.0f);
  }
}
