// The fan's per-ray loop: a vectorisable bounding-sphere cull, then the exact shape tests.
#include "engine/physics/ray_fan.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {

void RayFan::Reset(Vector3 origin, float radius, Vector3 axis, float minAxisDot) {
  origin_ = origin;
  radius_ = radius;
  axis_ = axis;
  minAxisDot_ = minAxisDot;
  warned_ = false;
  vx_.clear();
  vy_.clear();
  vz_.clear();
  minDot_.clear();
  shapes_.clear();
  local_.clear();
  ids_.clear();
  keepMeshes_.clear();
}

void RayFan::Add(PhysicsBodyId id, const QueryShape& shape, std::shared_ptr<const PhysicsMesh> mesh) {
  Vector3 local;
  if (!RayOriginInShape(shape, origin_, local)) return;  // no ray from here can hit it
  local_.push_back(local);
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
  if (Vector3::Dot(d, axis_) < minAxisDot_ && !warned_) {
    warned_ = true;
    Debug::Errorf("RayFan: direction ({}, {}, {}) lies outside the fan's cone; its hits may be incomplete", d.x,
                  d.y, d.z);
  }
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
    if (RayTestShapeFrom(shapes_[i], local_[i], d, radius_, t, normal)) {
      out.push_back(PhysicsHit{ids_[i], origin_ + d * t, normal, t});
    }
  }
}

}  // namespace engine
