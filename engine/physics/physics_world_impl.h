// Internals of PhysicsWorld shared by its source files: bodies, pair rules and the Bullet world.
// Engine-internal: nothing outside engine/physics includes it.
#pragma once
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape_query.h"

namespace engine {
namespace physics_internal {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

inline bool Finite(float f) { return std::isfinite(f); }
inline bool Finite(Vector3 v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
inline bool Finite(Quaternion q) { return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w); }

inline std::string Str(Vector3 v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
inline std::string Str(Quaternion q) { return fmt::format("({}, {}, {}, {})", q.x, q.y, q.z, q.w); }

inline uint64_t PairKey(PhysicsBodyId a, PhysicsBodyId b) { return (static_cast<uint64_t>(a) << 32) | b; }

// What Bullet's kinematic bookkeeping last computed for a body: the velocities it derives from
// the pose before and after the step depend on nothing else.
struct KinematicSave {
  bool valid = false;
  float dt = 0;
  float from[12] = {}, to[12] = {};
  btVector3 linear, angular;
};

struct Body {
  PhysicsBodyId id = kNoBody;
  KinematicSave kinematicSave;
  BodyDesc desc;
  bool freezeRotation = false;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btRigidBody> rb;
  QueryShape query;
  bool inWorld = false;

  bool isStatic() const { return desc.motion == BodyMotion::Static; }
  bool isDynamic() const { return desc.motion == BodyMotion::Dynamic; }
  btTransform CenterTransform() const {
    ScaledShape sc = ScaleShape(desc.shape, desc.scale);
    btTransform t;
    t.setRotation(ToBt(desc.rotation));
    t.setOrigin(ToBt(desc.position + desc.rotation * sc.offset));
    return t;
  }
  void RefreshQuery() { query = MakeQueryShape(desc.shape, desc.position, desc.rotation, desc.scale); }
};

inline Body* BodyOf(const btCollisionObject* co) { return static_cast<Body*>(co->getUserPointer()); }

// The pair rules: the layer matrix, never two static bodies, never two parts of one rigid body,
// collisions need a dynamic body and triggers a kinematic or dynamic one.
struct PairRules {
  uint32_t matrix[kLayerCount];
  PairRules() { std::fill(std::begin(matrix), std::end(matrix), kAllLayers); }
  bool Allowed(const Body& a, const Body& b) const {
    if (!((matrix[a.desc.layer] >> b.desc.layer) & 1u)) return false;
    if (a.isStatic() && b.isStatic()) return false;
    if (a.desc.group != 0 && a.desc.group == b.desc.group) return false;
    if (a.desc.isTrigger || b.desc.isTrigger) return true;
    return a.isDynamic() || b.isDynamic();
  }
};

class RuleDispatcher : public btCollisionDispatcher {
 public:
  RuleDispatcher(btCollisionConfiguration* config, const PairRules* rules)
      : btCollisionDispatcher(config), rules_(rules) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    return rules_->Allowed(*BodyOf(a), *BodyOf(b));
  }
  bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override {
    return btCollisionDispatcher::needsResponse(a, b) && rules_->Allowed(*BodyOf(a), *BodyOf(b));
  }

 private:
  const PairRules* rules_;
};

// Bullet derives every kinematic body's velocity from its move each step, through a rotation
// difference that costs more than the rest of its bookkeeping; a body that has not moved since
// the last time (the same two poses, bit for bit, and the same step) gets the same result again.
class StepWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void saveKinematicState(btScalar timeStep) override {
    // Kinematic bodies are among the non-static ones (a change of motion re-adds the body), and
    // each body's state is its own: the level's static bodies need not be visited.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); i++) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
      if (timeStep == 0 || body->getMotionState() || !body->getUserPointer()) {
        body->saveKinematicState(timeStep);
        continue;
      }
      KinematicSave& k = BodyOf(body)->kinematicSave;
      float from[12], to[12];
      Flatten(body->getInterpolationWorldTransform(), from);
      Flatten(body->getWorldTransform(), to);
      if (k.valid && std::memcmp(&k.dt, &timeStep, sizeof(float)) == 0 && std::memcmp(k.from, from, sizeof from) == 0 &&
          std::memcmp(k.to, to, sizeof to) == 0) {
        // What btRigidBody::saveKinematicState writes, with the values it wrote last time.
        body->setLinearVelocity(k.linear);
        body->setAngularVelocity(k.angular);
        body->setInterpolationLinearVelocity(k.linear);
        body->setInterpolationAngularVelocity(k.angular);
        body->setInterpolationWorldTransform(body->getWorldTransform());
        continue;
      }
      body->saveKinematicState(timeStep);
      k.valid = true;
      k.dt = timeStep;
      std::memcpy(k.from, from, sizeof from);
      std::memcpy(k.to, to, sizeof to);
      k.linear = body->getLinearVelocity();
      k.angular = body->getAngularVelocity();
    }
  }

 private:
  static void Flatten(const btTransform& t, float out[12]) {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) out[r * 3 + c] = t.getBasis()[r][c];
    for (int c = 0; c < 3; ++c) out[9 + c] = t.getOrigin()[c];
  }
};

// Only pairs of two static bodies never matter; the rest is decided per step by the rules, so
// that a changed layer or matrix needs no new broadphase pairs.
struct StaticPairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
    return !(BodyOf(a)->isStatic() && BodyOf(b)->isStatic());
  }
};

}  // namespace physics_internal

struct PhysicsWorld::Impl {
  using Body = physics_internal::Body;
  physics_internal::PairRules rules;
  btDefaultCollisionConfiguration config;
  physics_internal::RuleDispatcher dispatcher{&config, &rules};
  btDbvtBroadphase broadphase;
  physics_internal::StaticPairFilter filter;
  btSequentialImpulseConstraintSolver solver;
  physics_internal::StepWorld world{&dispatcher, &broadphase, &solver, &config};
  std::unordered_map<PhysicsBodyId, std::unique_ptr<Body>> bodies;
  PhysicsBodyId nextId = 1;
  Vector3 gravity{0, -9.81f, 0};

  struct Pair { uint64_t key; bool trigger; };
  struct Touch { uint64_t key; bool trigger; Vector3 point, normal; float depth; };
  std::vector<Pair> pairs;  // touching after the last step, sorted by key
  std::vector<Touch> touches;
  std::vector<PhysicsContact> contacts;
  RayFan scratchFan;  // RaycastFan's, reused

  Impl();
  ~Impl();

  Body* Get(PhysicsBodyId id) const {
    auto it = bodies.find(id);
    return it == bodies.end() ? nullptr : it->second.get();
  }
  Body* Get(PhysicsBodyId id, const char* where) const {
    Body* b = Get(id);
    if (!b) Debug::Errorf("{}: no body with id {}", where, id);
    return b;
  }

  // Mass, flags, gravity and activation from the description; the body is out of the world.
  void Configure(Body& b);
  void AddToWorld(Body& b);
  void RemoveFromWorld(Body& b);
  // Drops the body's pairs from the diff: whoever removed it decides what to tell.
  void ForgetPairs(PhysicsBodyId id);
  // Applies a change that alters flags, shape or filtering: out of the world, change, back in.
  // Pairs still touching afterwards are found again in the next step and stay Stay.
  template <class Change>
  void Reinsert(Body& b, Change change) {
    bool was = b.inWorld;
    RemoveFromWorld(b);
    change();
    if (was) AddToWorld(b);
  }
  void RebuildShape(Body& b);
  void Place(Body& b, bool teleport);
  // Reads back what the step moved and refreshes query shapes and broadphase bounds.
  void SyncMovedBodies();
  // Touching pairs from Bullet's manifolds, one per pair, sorted.
  void GatherTouches();
  // Begin, stay and end against the pairs of the previous step.
  void DiffPairs();
  // A usable ray (logs what is not); clamps the distance to kMaxRayLength.
  bool CheckRay(const char* where, const Ray& ray, float& maxDistance) const;
};

}  // namespace engine
