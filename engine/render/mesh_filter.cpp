// MeshFilter's own-copy rule.
#include "engine/render/mesh_filter.h"

namespace engine {

// Copies the shared mesh on the first call and returns that same copy until another mesh is
// installed.
std::shared_ptr<Mesh> MeshFilter::mesh() {
  if (mesh_ && !owned_) {
    auto copy = std::make_shared<Mesh>(*mesh_);
    copy->name = mesh_->name + " Instance";
    mesh_ = std::move(copy);
    owned_ = true;
  }
  return mesh_;
}

}  // namespace engine
