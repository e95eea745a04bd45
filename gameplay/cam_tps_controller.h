// CamTpsController: turns an orbit camera by dragging on a screen area; on release the heading
// springs back to 0 in unit steps.
#pragma once
#include "engine/camera/virtual_camera.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

class CamTpsController : public engine::Behaviour {
  HS_COMPONENT(CamTpsController, engine::Behaviour)

 public:
  engine::Ref<engine::VirtualCamera> orbitLook;

  // Out of line: its methods are reached only by name, and this keeps them linked in.
  CamTpsController();

  // Bound to the drag events of a screen area; without a position they read the primary pointer.
  void BeginDrag();
  void OnDrag();
  void EndDrag();
  void BeginDrag(engine::Vector2 pointer);
  void OnDrag(engine::Vector2 pointer);

  engine::Routine ReturntDefaul();

 private:
  engine::Vector2 startPoint;
  bool More = false;  // the running return goes down from a positive value
};
