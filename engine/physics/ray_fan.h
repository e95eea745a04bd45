// Batched ray casts from one origin within one radius: the bodies in reach are gathered once,
// and each ray tests only those whose bounding sphere its direction can meet.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/shape_query.h"

namespace engine {

// The hits of many rays: ray i owns hits[first[i]] up to hits[first[i + 1]].
struct RayFanHits {
  std::vector<PhysicsHit> hits;
  std::vector<uint32_t> first;
  size_t rayCount() const { return first.empty() ? 0 : first.size() - 1; }
  size_t begin(size_t ray) const { return first[ray]; }
  size_t end(size_t ray) const { return first[ray + 1]; }
};

class RayFan {
 public:
  RayFan() = default;
  // Hits of one ray from the fan's origin along `direction` (normalised here), appended to
  // `out`, once per body, unsorted. A zero direction hits nothing. A direction outside the
  // fan's cone is a logged error (once per fan): bodies outside the cone were not gathered.
  void CastAll(Vector3 direction, std::vector<PhysicsHit>& out) const;
  Vector3 origin() const { return origin_; }
  float radius() const { return radius_; }
  int candidateCount() const { return static_cast<int>(shapes_.size()); }

 private:
  friend class PhysicsWorld;
  // Empties the fan for a new origin, keeping its storage.
  void Reset(Vector3 origin, float radius, Vector3 axis, float minAxisDot);
  void Add(PhysicsBodyId id, const QueryShape& shape, std::shared_ptr<const PhysicsMesh> mesh);

  Vector3 origin_;
  float radius_ = 0;
  Vector3 axis_;            // zero: rays may go any way
  float minAxisDot_ = -2;   // least dot product of a ray direction with the axis
  mutable bool warned_ = false;
  // Per candidate: the bounding-sphere centre relative to the origin and the least dot product
  // with a unit direction that can still meet the sphere (-inf when the origin is inside).
  std::vector<float> vx_, vy_, vz_, minDot_;
  std::vector<QueryShape> shapes_;
  std::vector<Vector3> local_;  // the origin in each candidate's frame
  std::vector<PhysicsBodyId> ids_;
  std::vector<std::shared_ptr<const PhysicsMesh>> keepMeshes_;
  mutable std::vector<uint8_t> pass_;
};

}  // namespace engine
