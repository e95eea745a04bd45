// Physics components: rigid bodies and colliders on game objects, over the physics world.
// Each collider is one body; its motion comes from the nearest rigid body up the hierarchy.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace engine {

class Collider;
class Rigidbody;
class PhysicsMesh;

struct ContactPoint {
  Vector3 point;
  Vector3 normal;
};

// What the collision callbacks receive, seen from the side that gets the call.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other side's rigid body, if any
  GameObject* gameObject = nullptr;  // the other collider's object
  Transform* transform = nullptr;
  std::vector<ContactPoint> contacts;
  Vector3 relativeVelocity;
};

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

class Rigidbody : public Behaviour {
  HS_COMPONENT(Rigidbody, Behaviour)

 public:
  Rigidbody() { SetUpdateMask(kWantsNone); }
  Rigidbody(const Rigidbody& o);

  float mass() const { return mass_; }
  void SetMass(float m);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool g);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool k);
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool f);

  // Ignored while kinematic, as the original.
  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 v);
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                         float upwardsModifier = 0.0f);
  void MovePosition(Vector3 p);
  void MoveRotation(Quaternion q);
  Vector3 position() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Collider;
  friend class PhysicsSystem;
  void Refresh();  // re-applies motion settings to the colliders that use this body
  bool leaving_ = false;  // being destroyed: its colliders become static before it goes
  float mass_ = 1.0f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool freezeRotation_ = false;
  Vector3 pendingVelocity_;
  bool moveRequested_ = false;  // MovePosition/MoveRotation since the last step: sweep, not teleport
  bool hasPendingVelocity_ = false;
};

class Collider : public Behaviour {
 public:
  Collider() { SetUpdateMask(kWantsNone); }
  Collider(const Collider& o) : Behaviour(o), isTrigger_(o.isTrigger_), center_(o.center_) {}
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool t);
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 c);
  // The rigid body this collider moves with (on this object or a parent), or null.
  Rigidbody* attachedRigidbody() const;
  Bounds bounds() const;
  PhysicsBodyId bodyId() const { return body_; }
  // The first live collider of its object: the one a simulated rigid body on it moves with.
  bool IsPrimaryCollider() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnCloned() override { body_ = kNoBody; }

 protected:
  virtual ShapeDesc Shape() const = 0;
  void Rebuild();  // shape changed

 private:
  friend class PhysicsSystem;
  friend class Rigidbody;
  BodyDesc Describe() const;
  bool isTrigger_ = false;
  Vector3 center_;
  PhysicsBodyId body_ = kNoBody;
  uint64_t syncedVersion_ = 0;
  int syncedLayer_ = 0;
  Ref<Rigidbody> syncedBody_;  // the rigid body the world body was built for (re-parenting changes it)
  // attachedRigidbody and IsPrimaryCollider as of GameObject::structureVersion() `lookupVersion_`:
  // every step asks them for every collider, and the walk up the hierarchy casts every component.
  mutable uint64_t lookupVersion_ = 0;
  mutable Rigidbody* lookupBody_ = nullptr;
  mutable bool lookupPrimary_ = false;
  void RefreshLookups() const;
};

class BoxCollider : public Collider {
  HS_COMPONENT(BoxCollider, Collider)
 public:
  Vector3 size() const { return size_; }
  void SetSize(Vector3 s) { size_ = s; Rebuild(); }
 protected:
  ShapeDesc Shape() const override;
 private:
  Vector3 size_ = Vector3::one();
};

class SphereCollider : public Collider {
  HS_COMPONENT(SphereCollider, Collider)
 public:
  float radius() const { return radius_; }
  void SetRadius(float r) { radius_ = r; Rebuild(); }
 protected:
  ShapeDesc Shape() const override;
 private:
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
  HS_COMPONENT(CapsuleCollider, Collider)
 public:
  float radius() const { return radius_; }
  float height() const { return height_; }
  void SetRadius(float r) { radius_ = r; Rebuild(); }
  void SetHeight(float h) { height_ = h; Rebuild(); }
 protected:
  ShapeDesc Shape() const override;
 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
};

// Static triangle meshes (map geometry).
class MeshCollider : public Collider {
  HS_COMPONENT(MeshCollider, Collider)
 public:
  void SetMesh(std::shared_ptr<const PhysicsMesh> mesh) { mesh_ = std::move(mesh); Rebuild(); }
  const std::shared_ptr<const PhysicsMesh>& mesh() const { return mesh_; }
 protected:
  ShapeDesc Shape() const override;
 private:
  std::shared_ptr<const PhysicsMesh> mesh_;
};

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;
  Vector3 point;
  Vector3 normal;
  float distance = 0;
};

class LayerMask {
 public:
  static int NameToLayer(const std::string& name);  // -1 when unknown
  static std::string LayerToName(int layer);
  static uint32_t GetMask(std::initializer_list<std::string> names);
  // Names the game gives its own layers (8..31).
  static void SetLayerName(int layer, const std::string& name);
};

// Static queries over the current engine's physics, with transforms synced first.
class Physics {
 public:
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                      uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                      uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                            uint32_t layerMask = kDefaultRaycastLayers,
                                            QueryTriggers triggers = QueryTriggers::UseGlobal);
  static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, uint32_t layerMask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::UseGlobal);
  // Many rays from one origin (the view cone): the same answers as one RaycastAll per direction.
  static void RaycastFan(Vector3 origin, const std::vector<Vector3>& directions, float radius,
                         std::vector<std::vector<RaycastHit>>& out, uint32_t layerMask = kDefaultRaycastLayers,
                         QueryTriggers triggers = QueryTriggers::UseGlobal);
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool on);
  static Vector3 gravity();
  static void SetGravity(Vector3 g);
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  // Pushes moved transforms into the world now (queries and steps do it themselves).
  static void SyncTransforms();
};

}  // namespace engine
