// The physics world over Bullet: bodies by id, a fixed step that reports contact pairs, and the
// ray and sphere queries the game asks. Knows nothing of game objects; the component layer
// keeps ids and dispatches the contacts.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/ray_fan.h"

namespace engine {

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- Bodies -------------------------------------------------------------------------------
  // The new body's id, or kNoBody with a logged error when the description holds a non-finite
  // number or a mesh body has no mesh. Negative sizes are logged and clamped to 0; a dynamic
  // mesh is logged and made kinematic; a layer outside 0..31 is logged and becomes 0.
  PhysicsBodyId AddBody(const BodyDesc& desc);
  // Ends the body's contact pairs without reporting them. A stale id is ignored.
  void RemoveBody(PhysicsBodyId id);
  bool Exists(PhysicsBodyId id) const;
  int bodyCount() const;

  // Teleports the body (its velocity stays; a kinematic body gets none from the jump).
  void SetPose(PhysicsBodyId id, Vector3 position, Quaternion rotation, Vector3 scale);
  void SetPose(PhysicsBodyId id, Vector3 position, Quaternion rotation);
  // Kinematic bodies: reach this pose over the next step, pushing dynamic bodies on the way.
  // Other bodies teleport.
  void MovePose(PhysicsBodyId id, Vector3 position, Quaternion rotation);
  bool GetPose(PhysicsBodyId id, Vector3& position, Quaternion& rotation) const;
  // The body's current settings (pose included), or nullptr for a stale id.
  const BodyDesc* Find(PhysicsBodyId id) const;

  void SetShape(PhysicsBodyId id, const ShapeDesc& shape);
  void SetMotion(PhysicsBodyId id, BodyMotion motion);
  void SetMass(PhysicsBodyId id, float mass);
  void SetUseGravity(PhysicsBodyId id, bool useGravity);
  void SetTrigger(PhysicsBodyId id, bool isTrigger);
  // A disabled body leaves the simulation and the queries; its pairs end without a report.
  // Enabling it again reports its overlaps as Begin after the next step.
  void SetEnabled(PhysicsBodyId id, bool enabled);
  void SetLayer(PhysicsBodyId id, int layer);
  // Keeps a dynamic body upright (no rotation from contacts or forces).
  void SetFreezeRotation(PhysicsBodyId id, bool freeze);

  // Dynamic bodies only: kinematic and static bodies ignore the call and read zero.
  void SetLinearVelocity(PhysicsBodyId id, Vector3 velocity);
  Vector3 GetLinearVelocity(PhysicsBodyId id) const;
  void SetAngularVelocity(PhysicsBodyId id, Vector3 radiansPerSecond);
  Vector3 GetAngularVelocity(PhysicsBodyId id) const;
  // The original's explosion on one dynamic body, as a force over the next step: along the
  // line from the centre (moved down by upwardsModifier) to the body's centre of mass, scaled
  // by 1 - distance / radius, nothing beyond the radius, full force everywhere for radius 0.
  void AddExplosionForce(PhysicsBodyId id, float force, Vector3 position, float radius,
                         float upwardsModifier = 0.0f);

  // --- World settings -----------------------------------------------------------------------
  void SetGravity(Vector3 gravity);
  Vector3 gravity() const;
  // Layer collision matrix, symmetric, all pairs on by default.
  void SetLayerCollision(int layerA, int layerB, bool collide);
  bool GetLayerCollision(int layerA, int layerB) const;
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void setQueriesHitTriggers(bool on) { queriesHitTriggers_ = on; }

  // --- Simulation ---------------------------------------------------------------------------
  // One step of dt seconds, then the pairs touching in it: Begin for new ones, Stay for known
  // ones, End for those gone since the previous step, ordered by (a, b). Collision pairs need a
  // dynamic body on one side; trigger pairs a kinematic or dynamic one. dt <= 0 simulates
  // nothing and reports nothing. The list lives until the next call.
  const std::vector<PhysicsContact>& Step(float dt);

  // --- Queries (bodies as last stepped or posed) ---------------------------------------------
  bool Raycast(const Ray& ray, PhysicsHit& hit, float maxDistance = Mathf::Infinity,
               uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal) const;
  // Every body the ray enters, once each, in no particular order; appended to `out`.
  void RaycastAll(const Ray& ray, std::vector<PhysicsHit>& out, float maxDistance = Mathf::Infinity,
                  uint32_t layerMask = kDefaultRaycastLayers,
                  QueryTriggers triggers = QueryTriggers::UseGlobal) const;
  std::vector<PhysicsHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                     uint32_t layerMask = kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::UseGlobal) const;
  // Bodies touching or inside the sphere, appended to `out`. As the original, the default mask
  // is every layer (Ignore Raycast included).
  void OverlapSphere(Vector3 center, float radius, std::vector<PhysicsBodyId>& out,
                     uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal) const;
  std::vector<PhysicsBodyId> OverlapSphere(Vector3 center, float radius, uint32_t layerMask = kAllLayers,
                                           QueryTriggers triggers = QueryTriggers::UseGlobal) const;

  // Many rays from one origin up to one radius: gathers the bodies the radius reaches once;
  // each RayFan::CastAll then answers exactly as RaycastAll(origin, dir, radius) would.
  // When every ray will lie within `halfAngle` degrees of `axis`, bodies outside that cone
  // are left out (a zero axis or 180 degrees: any direction). Valid until the world changes.
  RayFan BeginFan(Vector3 origin, float radius, uint32_t layerMask = kDefaultRaycastLayers,
                  QueryTriggers triggers = QueryTriggers::UseGlobal, Vector3 axis = Vector3::zero(),
                  float halfAngle = 180.0f) const;
  // The same into a fan kept from frame to frame (its storage is reused).
  void BeginFan(RayFan& fan, Vector3 origin, float radius, uint32_t layerMask = kDefaultRaycastLayers,
                QueryTriggers triggers = QueryTriggers::UseGlobal, Vector3 axis = Vector3::zero(),
                float halfAngle = 180.0f) const;
  // The same for a known set of directions (their cone is found here).
  void RaycastFan(Vector3 origin, std::span<const Vector3> directions, float radius, RayFanHits& out,
                  uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal) const;

  // All hits by Bullet's own narrow phase (rounded convex shapes, iterative distances); for
  // cross-checks and benchmarks only.
  void RaycastAllBullet(const Ray& ray, std::vector<PhysicsHit>& out, float maxDistance = Mathf::Infinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggers triggers = QueryTriggers::UseGlobal) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  bool queriesHitTriggers_ = true;
};

}  // namespace engine
