// Plain value types of the physics world: body descriptions, query hits and per-step contacts.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/math.h"

namespace engine {

class PhysicsMesh;

// A body's id; 0 is no body. Ids are never reused within one world, so a stale id reads as gone.
using PhysicsBodyId = uint32_t;
inline constexpr PhysicsBodyId kNoBody = 0;

inline constexpr int kLayerCount = 32;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
// What ray casts test when the caller gives no mask: every layer but "Ignore Raycast".
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
// Rays without a limit are cut here so that broadphase and mesh tests stay in float range.
inline constexpr float kMaxRayLength = 1.0e5f;

// Static: never moves by itself (no rigid body). Kinematic: moved only from outside, pushes
// dynamic bodies, velocity ignored. Dynamic: simulated.
enum class BodyMotion : uint8_t { Static, Kinematic, Dynamic };

enum class ShapeKind : uint8_t { Box, Sphere, Capsule, Mesh };

// Whether a query reports trigger bodies; UseGlobal follows PhysicsWorld::queriesHitTriggers.
enum class QueryTriggers : uint8_t { UseGlobal, Ignore, Collide };

struct ShapeDesc {
  ShapeKind kind = ShapeKind::Box;
  Vector3 center;                    ///< Offset in the body's frame, scaled with it. Ignored by meshes.
  Vector3 size{1, 1, 1};             ///< Box: full size along each local axis. [Limit: >= 0]
  float radius = 0.5f;               ///< Sphere and capsule. [Limit: >= 0]
  float height = 2.0f;               ///< Capsule: total height along local Y, caps included. [Limit: >= 0]
  std::shared_ptr<const PhysicsMesh> mesh;  ///< Mesh: the triangles (shared between bodies).
};

struct BodyDesc {
  ShapeDesc shape;
  BodyMotion motion = BodyMotion::Static;
  float mass = 1.0f;        ///< Dynamic bodies only. [Limit: > 0]
  bool useGravity = true;
  bool isTrigger = false;   ///< Reports overlaps and never pushes anything.
  bool enabled = true;      ///< A disabled body takes part in nothing until enabled again.
  int layer = 0;            ///< [Limit: 0..31]
  uint32_t group = 0;       ///< Bodies of one rigid body share a non-zero group and never touch each other.
  Vector3 position;
  Quaternion rotation;
  Vector3 scale{1, 1, 1};   ///< Scales the shape; boxes per axis, spheres by the largest axis.
};

struct PhysicsHit {
  PhysicsBodyId body = kNoBody;
  Vector3 point;
  Vector3 normal;       ///< Surface normal at the point, facing the ray's origin side.
  float distance = 0;   ///< From the ray's origin along its (unit) direction.
};

enum class ContactPhase : uint8_t { Begin, Stay, End };

// One pair's state after a step. Pairs are ordered a < b. For collisions (not triggers) the
// point lies on b's surface and the normal points from b toward a; End carries neither.
struct PhysicsContact {
  PhysicsBodyId a = kNoBody;
  PhysicsBodyId b = kNoBody;
  ContactPhase phase = ContactPhase::Begin;
  bool isTrigger = false;
  Vector3 point;
  Vector3 normal;
};

}  // namespace engine
