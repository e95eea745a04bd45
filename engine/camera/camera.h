// The camera component: lens, view and projection matrices, and the conversions between world,
// viewport and screen points that the UI and the game use on the main camera.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Conventions (those of the original engine):
// - World: left-handed, Y up, the camera looks along its transform's +Z. The transform's scale is
//   ignored.
// - Camera space (worldToCameraMatrix): right-handed, the camera looks down -Z, so a point in front
//   has a negative z there. Projection: OpenGL clip space, x, y and z in [-w, w]; after the divide
//   z is -1 on the near plane and +1 on the far plane.
// - Viewport: (0,0) bottom-left to (1,1) top-right. Screen: pixels of engine::Screen with the
//   origin at the bottom-left. In both, z is the depth in world units along the camera's forward.
class Camera : public Behaviour {
  HS_COMPONENT(Camera, Behaviour)

 public:
  Camera();

  float fieldOfView = 60.0f;      // vertical, degrees. [Limit: > 0, < 180]
  float nearClipPlane = 0.3f;     // world units. [Limit: > 0]
  float farClipPlane = 1000.0f;   // world units. [Limit: > nearClipPlane]
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units. [Limit: > 0]
  Color backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
  int cullingMask = -1;           // layers drawn, one bit per layer
  float depth = 0.0f;             // draw order among cameras, lower first

  // The enabled camera tagged "MainCamera", else the first enabled one; null when none.
  static Camera* main();
  // Enabled cameras in the order they were enabled.
  static std::vector<Camera*> allCameras();

  // From the screen size (engine::Screen: 1080x1920 headless, the window's size otherwise).
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;
  Matrix4x4 projectionMatrix() const;

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // A ray from the near plane through the point (z is ignored).
  Ray ViewportPointToRay(Vector3 viewport) const;
  Ray ScreenPointToRay(Vector3 screen) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  // The view matrix as of the transform's version, and the projection as of the settings it
  // was made from: the indicators and the UI convert points through them many times a frame.
  // A copy of the camera starts without them.
  struct ViewCache {
    const Transform* transform = nullptr;
    uint64_t version = 0;
    Matrix4x4 worldToCamera;
    bool hasProjection = false;
    bool orthographic = false;
    float projectionInputs[5] = {};
    Matrix4x4 projection;
    ViewCache() = default;
    ViewCache(const ViewCache&) {}
    ViewCache& operator=(const ViewCache&) {
      transform = nullptr;
      hasProjection = false;
      return *this;
    }
  };
  mutable ViewCache view_;
};

}  // namespace engine
