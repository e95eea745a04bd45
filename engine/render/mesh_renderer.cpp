// MeshRenderer's mesh lookup.
#include "engine/render/mesh_renderer.h"

#include "engine/core/gameobject.h"
#include "engine/render/mesh_filter.h"

namespace engine {

// Goes through sharedMesh() because mesh() would make a private copy; null without a filter or a
// mesh.
std::shared_ptr<Mesh> MeshRenderer::renderMesh() const {
  const MeshFilter* filter = GetComponent<MeshFilter>();
  return filter ? filter->sharedMesh() : nullptr;
}

}  // namespace engine
