// What a frame is drawn from: the view and projection of the main camera, the clear colour and
// the scene's single directional light.
#pragma once
#include "engine/core/math.h"

namespace engine {

struct RenderView {
  Matrix4x4 view;        // world to eye space (right-handed, looking down -z, as OpenGL)
  Matrix4x4 projection;  // eye to OpenGL clip space
  Vector3 position;      // the eye in world space
  Color background{0.19f, 0.30f, 0.47f, 1.0f};
  bool clearColor = true;  // false: only depth is cleared
  int cullingMask = -1;    // layers drawn, one bit per layer

  // A camera at `position` with `rotation`, as the original's cameras (they look along +z).
  static RenderView FromPose(Vector3 position, Quaternion rotation, float fieldOfView, float aspect,
                             float nearClip = 0.3f, float farClip = 1000.0f);
  static RenderView LookAt(Vector3 eye, Vector3 target, float fieldOfView, float aspect,
                           float nearClip = 0.3f, float farClip = 1000.0f);
  // Where screen pixel (x, y) (origin bottom-left) of a width x height screen sees `world`.
  Vector3 WorldToScreen(Vector3 world, int width, int height) const;
};

struct LightingSettings {
  Vector3 lightDirection = Vector3(0.35f, -1.0f, 0.55f).normalized();  // the way the light travels
  Color lightColor{0.85f, 0.83f, 0.78f, 1.0f};
  Color ambientColor{0.42f, 0.44f, 0.50f, 1.0f};
};

}  // namespace engine
