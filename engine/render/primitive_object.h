// Objects made of one built-in shape, as the original's CreatePrimitive.
#pragma once
#include <memory>

#include "engine/core/gameobject.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"

namespace engine {

// An active object named after the shape ("Cube", "Sphere", ...) in the active scene, with a
// MeshFilter holding the shape's shared mesh, a MeshRenderer with the default material and the
// original's collider: box, sphere, capsule (for the capsule and the cylinder) or a mesh collider
// (plane and quad), at the shape's default size.
GameObject* CreatePrimitive(PrimitiveType type);

// The shared mesh of each shape (one object per shape for the whole process).
std::shared_ptr<Mesh> PrimitiveMesh(PrimitiveType type);
// "Default-Material": the standard shader in white, shared by every primitive.
std::shared_ptr<Material> DefaultMaterial();
const char* PrimitiveName(PrimitiveType type);

}  // namespace engine
