// Built-in primitive meshes with the original engine's sizes, all centred on the origin.
#pragma once
#include "engine/render/mesh.h"

namespace engine {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

// Every primitive has normals and uvs, winds clockwise seen from outside (see Mesh), and has its
// bounds computed. Segment counts below their minimum are raised to it with a logged error.
struct PrimitiveMeshes {
  // The shape at the original's default size: cube 1 m, sphere 1 m across, capsule and
  // cylinder 2 m tall and 1 m across on Y, plane 10 m square facing +Y, quad 1 m facing -Z.
  static Mesh Create(PrimitiveType type);

  static Mesh Box(Vector3 size = Vector3::one());
  // longitude >= 3, latitude >= 2.
  static Mesh Sphere(float radius = 0.5f, int longitude = 24, int latitude = 16);
  // Along Y; the straight part is height - 2 x radius (none when that is not positive).
  // segments >= 3, capRings >= 1 (rings per half sphere).
  static Mesh Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int capRings = 8);
  // Along Y, with flat caps on their own vertices. segments >= 3.
  static Mesh Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
  // In the XZ plane facing +Y, size x size metres split in segments x segments cells (>= 1).
  static Mesh Plane(float size = 10.0f, int segments = 10);
  // In the XY plane facing -Z, so a camera looking along +Z sees its front.
  static Mesh Quad(float size = 1.0f);
};

}  // namespace engine
