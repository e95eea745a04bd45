// Static triangle meshes for mesh bodies: validated once, with a bounding-volume tree shared by
// every body that uses the mesh.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

class btBvhTriangleMeshShape;

namespace engine {

class PhysicsMesh {
 public:
  // The mesh, or nullptr with a logged error naming `name` when the triangles are unusable
  // (no triangles, an index count not a multiple of 3, an index out of range, a non-finite
  // vertex). Triangles are one-sided for ray casts: front faces wind clockwise seen from the
  // front, as the original's meshes.
  static std::shared_ptr<const PhysicsMesh> Create(std::vector<Vector3> vertices, std::vector<int> indices,
                                                   std::string_view name = "mesh");
  ~PhysicsMesh();
  PhysicsMesh(const PhysicsMesh&) = delete;
  PhysicsMesh& operator=(const PhysicsMesh&) = delete;

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  int triangleCount() const { return static_cast<int>(indices_.size() / 3); }
  Vector3 localMin() const { return min_; }
  Vector3 localMax() const { return max_; }
  // Bullet's tree over the triangles; bodies wrap it in a scaled shape. Engine-internal.
  btBvhTriangleMeshShape* bvh() const;

 private:
  PhysicsMesh() = default;
  struct Impl;
  std::vector<Vector3> vertices_;
  std::vector<int> indices_;
  Vector3 min_, max_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
