// World-space geometry of one body's shape and the exact ray and sphere tests on it. Every ray
// query (nearest, all hits, fans) runs these same functions, so their answers agree exactly.
#pragma once
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace engine {

// Rotation as three columns (the local axes in world space).
struct Mat3 {
  Vector3 c0{1, 0, 0}, c1{0, 1, 0}, c2{0, 0, 1};
  static Mat3 FromQuaternion(Quaternion q);
  Vector3 operator*(Vector3 v) const { return c0 * v.x + c1 * v.y + c2 * v.z; }
  Vector3 MulTransposed(Vector3 v) const { return {Vector3::Dot(c0, v), Vector3::Dot(c1, v), Vector3::Dot(c2, v)}; }
};

// Shape sizes after the body's scale: what both the queries and the Bullet shape use.
struct ScaledShape {
  Vector3 offset;        // shape centre relative to the body position, in the body frame
  Vector3 halfExtents;   // box
  float radius = 0;      // sphere, capsule
  float halfSegment = 0; // capsule: half the distance between the cap centres
};
ScaledShape ScaleShape(const ShapeDesc& shape, Vector3 scale);

struct QueryShape {
  ShapeKind kind = ShapeKind::Box;
  Vector3 center;   // world centre of the shape (the mesh origin for meshes)
  Mat3 rot;
  Vector3 half;     // box half extents
  float radius = 0, halfSegment = 0;
  const PhysicsMesh* mesh = nullptr;
  Vector3 meshScale{1, 1, 1}, meshInvScale{1, 1, 1};
  bool meshFlat = false;      // a zero scale axis: the mesh has no area to hit
  Vector3 aabbMin, aabbMax;   // world bounds of the shape itself
  Vector3 boundCenter;        // a sphere around the shape
  float boundRadius = 0;
};

QueryShape MakeQueryShape(const ShapeDesc& shape, Vector3 position, Quaternion rotation, Vector3 scale);

// Nearest entry of a ray (unit direction) into the shape within [0, maxDistance]. A ray that
// starts inside a box, sphere or capsule does not hit it; mesh triangles are hit from the front.
bool RayTestShape(const QueryShape& s, Vector3 origin, Vector3 dir, float maxDistance, float& distance,
                  Vector3& normal);
// RayTestShape in two halves, for many rays from one origin: the origin in the shape's frame
// (false when no ray from there can hit, as from inside), then one ray. Together they compute
// exactly what RayTestShape does.
bool RayOriginInShape(const QueryShape& s, Vector3 origin, Vector3& local);
bool RayTestShapeFrom(const QueryShape& s, Vector3 local, Vector3 dir, float maxDistance, float& distance,
                      Vector3& normal);

// The sphere touches or overlaps the shape.
bool SphereTestShape(const QueryShape& s, Vector3 center, float radius);

}  // namespace engine
