// Validation of mesh triangles and the Bullet tree built over them.
#include "engine/physics/physics_mesh.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

#include "engine/core/log.h"

namespace engine {

// Members are destroyed in reverse order, so the shape goes before the array it points to. The
// array in turn points into the mesh's own vectors.
struct PhysicsMesh::Impl {
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
};

// Defaulted here because unique_ptr needs the complete Impl to delete it.
PhysicsMesh::~PhysicsMesh() = default;

btBvhTriangleMeshShape* PhysicsMesh::bvh() const { return impl_->shape.get(); }

std::shared_ptr<const PhysicsMesh> PhysicsMesh::Create(std::vector<Vector3> vertices, std::vector<int> indices,
                                                       std::string_view name) {
  // Passing this check guarantees at least one triangle, which the bounds code relies on when it
  // reads the first index. Seven indices, for example, are refused.
  if (indices.empty() || indices.size() % 3 != 0) {
    Debug::Errorf("PhysicsMesh '{}': index count {} is not a positive multiple of 3; mesh not created", name,
                  indices.size());
    return nullptr;
  }
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vector3& v = vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      Debug::Errorf("PhysicsMesh '{}': vertex {} = ({}, {}, {}) is not finite; mesh not created", name, i, v.x, v.y,
                    v.z);
      return nullptr;
    }
  }
  // With no vertices the first index already fails, and the message shows the range as 0..-1.
  for (size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertices.size()) {
      Debug::Errorf("PhysicsMesh '{}': index {} = {} is outside 0..{}; mesh not created", name, i, indices[i],
                    static_cast<long>(vertices.size()) - 1);
      return nullptr;
    }
  }
  std::shared_ptr<PhysicsMesh> mesh(new PhysicsMesh());
  mesh->vertices_ = std::move(vertices);
  mesh->indices_ = std::move(indices);
  // The box covers referenced vertices only, so an unused stray vertex does not widen it.
  Vector3 mn = mesh->vertices_[static_cast<size_t>(mesh->indices_[0])], mx = mn;
  for (int idx : mesh->indices_) {
    mn = Vector3::Min(mn, mesh->vertices_[static_cast<size_t>(idx)]);
    mx = Vector3::Max(mx, mesh->vertices_[static_cast<size_t>(idx)]);
  }
  mesh->min_ = mn;
  mesh->max_ = mx;
  mesh->impl_ = std::make_unique<Impl>();
  static_assert(sizeof(Vector3) == 3 * sizeof(btScalar), "vertices are handed to Bullet as packed floats");
  // Bullet keeps these pointers rather than copying, so the array is built after the moves and the
  // vectors must not change afterwards.
  mesh->impl_->array = std::make_unique<btTriangleIndexVertexArray>(
      mesh->triangleCount(), mesh->indices_.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(mesh->vertices_.size()), reinterpret_cast<btScalar*>(mesh->vertices_.data()),
      static_cast<int>(sizeof(Vector3)));
  // The flag asks for a quantized tree, which takes less memory.
  mesh->impl_->shape = std::make_unique<btBvhTriangleMeshShape>(mesh->impl_->array.get(), true);
  return mesh;
}

}  // namespace engine
