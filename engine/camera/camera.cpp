// Camera lens, matrices and point conversions.
#include "engine/camera/camera.h"

#include <algorithm>
#include <iterator>

#include "engine/camera/camera_system.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace engine {

// Answers lens and conversion queries from the camera's transform, its public lens fields and the
// current screen size. World points pass through the view matrix, the projection and the divide by
// w to reach viewport space, and the opposite path undoes those steps. Screen conversions scale
// viewport ones by the pixel size, and rays start from a point on the near plane. Both matrices
// are cached in the mutable view_, so even const queries write to it.
Camera::Camera() { SetUpdateMask(kWantsNone); }

Camera* Camera::main() {
  CameraSystem* sys = CameraSystem::Find();
  return sys ? sys->mainCamera() : nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  CameraSystem* sys = CameraSystem::Find();
  return sys ? sys->cameras() : std::vector<Camera*>{};
}

void Camera::OnEnable() { Engine::Current().Service<CameraSystem>().AddCamera(this); }
// Looks the service up with Find, so disabling a camera during teardown, when no service is left,
// does nothing.
void Camera::OnDisable() {
  if (CameraSystem* sys = CameraSystem::Find()) sys->RemoveCamera(this);
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
// Both sizes become floats before the division: 1080 by 1920 gives 0.5625, where integer division
// would give 0.
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Matrix4x4 Camera::worldToCameraMatrix() const {
  // Inverse of the rigid pose, then z flipped into the right-handed camera space.
  Transform* t = transform();
  // The pointer is compared along with the version, since two transforms could carry the same
  // version number.
  if (view_.transform == t && view_.version == t->version()) return view_.worldToCamera;
  Matrix4x4 pose = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one());
  Matrix4x4 flip;
  flip(2, 2) = -1.0f;
  // The flip applies after the inverse pose: for an unrotated camera at the origin, a point at z =
  // 5 ends at z = -5.
  view_.worldToCamera = flip * pose.inverse();
  view_.transform = t;
  view_.version = t->version();
  return view_.worldToCamera;
}

Matrix4x4 Camera::cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }

Matrix4x4 Camera::projectionMatrix() const {
  // Made again only when a setting it depends on changed (a NaN never matches, so never kept).
  const float a = aspect();
  const float inputs[5] = {fieldOfView, a, nearClipPlane, farClipPlane, orthographicSize};
  if (view_.hasProjection && view_.orthographic == orthographic &&
      std::equal(std::begin(inputs), std::end(inputs), std::begin(view_.projectionInputs)))
    return view_.projection;
  Matrix4x4 m;
  if (!orthographic) {
    m = Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
  } else {
    float n = nearClipPlane, f = farClipPlane;
    m(0, 0) = 1.0f / (orthographicSize * a);
    m(1, 1) = 1.0f / orthographicSize;
    // Maps z = -n to -1 and z = -f to +1: with n = 1 and f = 11 the two terms are -0.2 and -1.2,
    // so z = -11 gives 2.2 - 1.2 = 1.
    m(2, 2) = -2.0f / (f - n);
    m(2, 3) = -(f + n) / (f - n);
  }
  view_.hasProjection = true;
  view_.orthographic = orthographic;
  std::copy(std::begin(inputs), std::end(inputs), std::begin(view_.projectionInputs));
  view_.projection = m;
  return m;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 cam = worldToCameraMatrix().MultiplyPoint3x4(world);
  Vector4 clip = projectionMatrix() * Vector4(cam.x, cam.y, cam.z, 1.0f);
  // A point on the camera's own plane has no projection; it keeps its undivided clip x and y.
  float w = clip.w != 0.0f ? clip.w : 1.0f;
  return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -cam.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  Matrix4x4 p = projectionMatrix();
  float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f;
  float d = viewport.z;
  // Undo the projection at depth d: perspective scales x and y by d, orthographic does not.
  float s = orthographic ? 1.0f : d;
  // Dividing by the diagonal terms reverses the projection's scaling. In a square 90 degree view
  // both are 1, so viewport x = 1 at depth 10 gives camera x = 10.
  Vector3 cam{nx * s / p(0, 0), ny * s / p(1, 1), -d};
  return cameraToWorldMatrix().MultiplyPoint3x4(cam);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  return {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  if (orthographic) return Ray(origin, transform()->forward());
  // Perspective rays fan out from the camera position through the near-plane point, while
  // orthographic rays run parallel to forward.
  return Ray(origin, origin - transform()->position());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace engine
