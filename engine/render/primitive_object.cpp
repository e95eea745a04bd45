// CreatePrimitive and the shared meshes and material behind it.
#include "engine/render/primitive_object.h"

#include <array>

#include "engine/physics/colliders.h"
#include "engine/physics/physics_mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

// Assembles a scene object for a built-in shape from parts made on first use and then shared.
// CreatePrimitive takes the name from PrimitiveName, the mesh from PrimitiveMesh and the material
// from DefaultMaterial, then adds a collider chosen by shape. The flat shapes collide with a
// physics mesh built from the same vertices and triangles that are drawn.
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
  // The enum value is the index, so a shape added to the enum needs a larger array here and in
  // PrimitivePhysicsMesh.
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
  // Callers get the one shared object, so a colour set on it shows on every primitive using it;
  // CreateInstance gives a separate copy.
  return material;
}

namespace {

// The triangles of the flat shapes as a collision mesh, made once per shape.
std::shared_ptr<const PhysicsMesh> PrimitivePhysicsMesh(PrimitiveType type) {
  static std::array<std::shared_ptr<const PhysicsMesh>, 6> meshes;
  auto& slot = meshes[static_cast<size_t>(type)];
  if (!slot) {
    std::shared_ptr<Mesh> m = PrimitiveMesh(type);
    slot = PhysicsMesh::Create(m->vertices(), m->triangles(), m->name);
  }
  return slot;
}

}  // namespace

GameObject* CreatePrimitive(PrimitiveType type) {
  GameObject* go = GameObject::Create(PrimitiveName(type));
  // Installed as shared, not owned, so the filter's mesh() copies it before an edit and other
  // primitives keep their shape.
  go->AddComponent<MeshFilter>()->SetSharedMesh(PrimitiveMesh(type));
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(DefaultMaterial());
  // The collider the original gives each shape (a capsule for the cylinder, as it does).
  switch (type) {
    // Box, sphere and capsule colliders are left at their own default size; nothing here fits them
    // to the mesh.
    case PrimitiveType::Cube: go->AddComponent<BoxCollider>(); break;
    case PrimitiveType::Sphere: go->AddComponent<SphereCollider>(); break;
    case PrimitiveType::Capsule:
    case PrimitiveType::Cylinder: go->AddComponent<CapsuleCollider>(); break;
    case PrimitiveType::Plane:
    case PrimitiveType::Quad: go->AddComponent<MeshCollider>()->SetMesh(PrimitivePhysicsMesh(type)); break;
  }
  return go;
}

}  // namespace engine
