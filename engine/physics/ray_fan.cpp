// The fan's per-ray loop: a vectorisable bounding-sphere cull, then the exact shape tests.
#include "engine/physics/ray_fan.h"

#include <cmath>

namespace engine {

void RayFan::Add(PhysicsBodyId id, const QueryShape& shape, std::shared_ptr<const PhysicsMesh> mesh) {
  Vector3 v = shape.boundCenter - origin_;
  // Widened a little so that rounding in the cull never drops a ray the exact test would keep.
  float r = shape.boundRadius * 1.0001f + 1e-4f;
  float d2 = v.sqrMagnitude();
  vx_.push_back(v.x);
  vy_.push_back(v.y);
  vz_.push_back(v.z);
  minDot_.push_back(d2 <= r * r ? -Mathf::Infinity : std::sqrt(d2 - r * r) * 0.9999f);
  shapes_.push_back(shape);
  ids_.push_back(id);
  if (mesh) keepMeshes_.push_back(std::move(mesh));
}

void RayFan::CastAll(Vector3 direction, std::vector<PhysicsHit>& out) const {
  Vector3 d = direction.normalized();
  if (d.sqrMagnitude() == 0.0f) return;
  const size_t n = shapes_.size();
  pass_.resize(n);
  const float* vx = vx_.data();
  const float* vy = vy_.data();
  const float* vz = vz_.data();
  const float* md = minDot_.data();
  uint8_t* pass = pass_.data();
  for (size_t i = 0; i < n; ++i) pass[i] = (d.x * vx[i] + d.y * vy[i] + d.z * vz[i]) >= md[i];
  for (size_t i = 0; i < n; ++i) {
    if (!pass[i]) continue;
    float t;
    Vector3 normal;
    if (RayTestShape(shapes_[i], origin_, d, radius_, t, normal)) {
      out.push_back(PhysicsHit{ids_[i], origin_ + d * t, normal, t});
    }
  }
}

}  // namespace engine
