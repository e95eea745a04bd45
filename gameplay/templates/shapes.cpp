// Pieces share one material per colour, made from the default material.
#include "gameplay/templates/shapes.h"

#include <array>
#include <map>
#include <memory>

#include "engine/physics/colliders.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_object.h"
#include "engine/render/shader.h"

using namespace engine;

namespace {
// Turns piece data into objects. BuildShapes makes a group and calls BuildShape for each piece,
// which takes its mesh from TypeOf and its material from MaterialOf. A shape name TypeOf doesn't
// know, the empty one included, becomes a cube.
PrimitiveType TypeOf(const std::string& shape) {
  if (shape == "sphere") return PrimitiveType::Sphere;
  if (shape == "capsule") return PrimitiveType::Capsule;
  if (shape == "cylinder") return PrimitiveType::Cylinder;
  return PrimitiveType::Cube;
}

std::shared_ptr<Material> MaterialOf(Color c) {
  static std::map<std::array<float, 4>, std::shared_ptr<Material>> cache;
  auto& m = cache[{c.r, c.g, c.b, c.a}];
  if (!m) {
    m = std::make_shared<Material>(*DefaultMaterial());
    m->name = "Piece";
    m->SetColor(c);
    // A see-through colour is drawn as the editor's transparent mode draws it: after the solid
    // world, back to front, blended.
    if (c.a < 1.0f) m->SetRenderQueue(RenderQueue::Transparent);
  }
  return m;
}
}  // namespace

GameObject* BuildShape(const ShapeData& s, Transform* parent) {
  GameObject* go = GameObject::Create(s.name.empty() ? std::string(PrimitiveName(TypeOf(s.shape))) : s.name, parent);
  go->tag = s.tag;
  Transform* t = go->transform();
  t->SetLocalPosition(s.position);
  t->SetLocalEulerAngles(s.rotation);
  t->SetLocalScale(s.size);
  go->AddComponent<MeshFilter>()->SetSharedMesh(PrimitiveMesh(TypeOf(s.shape)));
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(MaterialOf(s.color));
  // The unit collider of the primitive; the object's scale sizes it. Without a rigid body up the
  // hierarchy it is static.
  if (s.collider) {
    // These tests mirror TypeOf, with cylinders sharing the capsule collider; a shape added there
    // needs its case here, or it gets a box.
    if (s.shape == "sphere") go->AddComponent<SphereCollider>();
    else if (s.shape == "capsule" || s.shape == "cylinder") go->AddComponent<CapsuleCollider>();
    else go->AddComponent<BoxCollider>();
  }
  return go;
}

GameObject* BuildShapes(const std::string& name, const std::vector<ShapeData>& shapes, Transform* parent) {
  GameObject* group = GameObject::Create(name, parent);
  for (const ShapeData& s : shapes) BuildShape(s, group->transform());
  return group;
}
