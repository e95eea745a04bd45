// Small builders for physics test scenes.
#pragma once
#include <algorithm>
#include <vector>

#include "engine/physics/physics_world.h"

namespace physics_test {
using namespace engine;

// The size is the full edge length: a unit box at y = 0.5 has its bottom at y = 0.
inline BodyDesc Box(Vector3 pos, Vector3 size, BodyMotion motion = BodyMotion::Static) {
  BodyDesc d;
  d.shape.kind = ShapeKind::Box;
  d.shape.size = size;
  d.position = pos;
  d.motion = motion;
  return d;
}
inline BodyDesc Sphere(Vector3 pos, float radius, BodyMotion motion = BodyMotion::Static) {
  BodyDesc d;
  d.shape.kind = ShapeKind::Sphere;
  d.shape.radius = radius;
  d.position = pos;
  d.motion = motion;
  return d;
}
// The height includes both caps: radius 0.5 and height 2 reach from -1 to 1 along Y.
inline BodyDesc Capsule(Vector3 pos, float radius, float height, BodyMotion motion = BodyMotion::Static) {
  BodyDesc d;
  d.shape.kind = ShapeKind::Capsule;
  d.shape.radius = radius;
  d.shape.height = height;
  d.position = pos;
  d.motion = motion;
  return d;
}
// Changes its own copy, so the builders can be nested, as in OnLayer(Trigger(Box(...)), 8).
inline BodyDesc Trigger(BodyDesc d) {
  d.isTrigger = true;
  return d;
}
inline BodyDesc OnLayer(BodyDesc d, int layer) {
  d.layer = layer;
  return d;
}

// Sorted so that tests don't depend on the order of the hits. Duplicates stay, so a body reported
// twice shows up.
inline std::vector<PhysicsBodyId> Ids(const std::vector<PhysicsHit>& hits) {
  std::vector<PhysicsBodyId> ids;
  for (const PhysicsHit& h : hits) ids.push_back(h.body);
  std::sort(ids.begin(), ids.end());
  return ids;
}
inline std::vector<PhysicsBodyId> Sorted(std::vector<PhysicsBodyId> ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}
}  // namespace physics_test
