// MeshFilter: the mesh an object's MeshRenderer draws.
#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshFilter : public Behaviour {
  HS_COMPONENT(MeshFilter, Behaviour)

 public:
  MeshFilter() { SetUpdateMask(kWantsNone); }
  // A copy draws the same mesh but does not own it (see mesh()).
  MeshFilter(const MeshFilter& o) : Behaviour(o), mesh_(o.mesh_) {}

  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); owned_ = false; }

  // This filter's own mesh: a copy of the shared one made on first access, so changing it leaves
  // the asset alone; null without a mesh.
  std::shared_ptr<Mesh> mesh();
  // Installs `mesh` as this filter's own (a mesh built in code, such as the view cone's fan).
  void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); owned_ = mesh_ != nullptr; }

 private:
  std::shared_ptr<Mesh> mesh_;
  bool owned_ = false;
};

}  // namespace engine
