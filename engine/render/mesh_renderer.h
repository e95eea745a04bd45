// MeshRenderer draws its object's MeshFilter mesh; SkinnedMeshRenderer holds its own mesh and a
// bone list (our rigs are transform hierarchies, so the mesh is drawn rigidly at the renderer).
#pragma once
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
  HS_COMPONENT(MeshRenderer, Renderer)

 public:
  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer&) = default;

  // The sibling MeshFilter's shared mesh.
  std::shared_ptr<Mesh> renderMesh() const override;
};

class SkinnedMeshRenderer : public Renderer {
  HS_COMPONENT(SkinnedMeshRenderer, Renderer)

 public:
  SkinnedMeshRenderer() = default;
  SkinnedMeshRenderer(const SkinnedMeshRenderer&) = default;

  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

  // References inside the copied tree point at the copy's bones after Instantiate.
  std::vector<Ref<Transform>> bones;
  Ref<Transform> rootBone;
  bool updateWhenOffscreen = false;

  std::shared_ptr<Mesh> renderMesh() const override { return mesh_; }

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
