// CreatePrimitive and the shared meshes and material behind it.
#include "engine/render/primitive_object.h"

#include <array>

#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

const char* PrimitiveName(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Sphere: return "Sphere";
    case PrimitiveType::Capsule: return "Capsule";
    case PrimitiveType::Cylinder: return "Cylinder";
    case PrimitiveType::Cube: return "Cube";
    case PrimitiveType::Plane: return "Plane";
    case PrimitiveType::Quad: return "Quad";
  }
  return "Primitive";
}

std::shared_ptr<Mesh> PrimitiveMesh(PrimitiveType type) {
  static std::array<std::shared_ptr<Mesh>, 6> meshes;
  auto& slot = meshes[static_cast<size_t>(type)];
  if (!slot) {
    slot = std::make_shared<Mesh>(PrimitiveMeshes::Create(type));
    slot->name = PrimitiveName(type);
  }
  return slot;
}

std::shared_ptr<Material> DefaultMaterial() {
  static const std::shared_ptr<Material> material = [] {
    auto m = std::make_shared<Material>(Shader::Find(ShaderNames::Standard));
    m->name = "Default-Material";
    return m;
  }();
  return material;
}

GameObject* CreatePrimitive(PrimitiveType type) {
  GameObject* go = GameObject::Create(PrimitiveName(type));
  go->AddComponent<MeshFilter>()->SetSharedMesh(PrimitiveMesh(type));
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(DefaultMaterial());
  return go;
}

}  // namespace engine
