// PhysicsWorld over btDiscreteDynamicsWorld: body bookkeeping, settings and the step.
#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/physics/physics_mesh.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {
using namespace physics_internal;

namespace {

// Bullet's shapes need some thickness; queries keep the exact sizes.
constexpr float kMinBulletSize = 1e-3f;

const char* KindName(ShapeKind k) {
  switch (k) {
    case ShapeKind::Box: return "box";
    case ShapeKind::Sphere: return "sphere";
    case ShapeKind::Capsule: return "capsule";
    case ShapeKind::Mesh: return "mesh";
  }
  // Reached only by a value outside the enumerators, so the caller's message still has a word to
  // print.
  return "shape";
}

// A rotation usable as a pose: finite and not zero, normalised.
bool CleanRotation(const char* where, Quaternion& q) {
  // Must come before the length test: with a NaN component the comparison below is false, and the
  // NaN would go on into the normalised pose.
  if (!Finite(q)) {
    Debug::Errorf("{}: rotation {} is not finite", where, Str(q));
    return false;
  }
  // Dot gives the squared length, so the limit is a length of 1e-6. This case is repaired, not
  // refused: the caller carries on with identity.
  if (Quaternion::Dot(q, q) < 1e-12f) {
    Debug::Errorf("{}: rotation {} has no length; identity used", where, Str(q));
    q = Quaternion::identity();
    return true;
  }
  q = q.normalized();
  return true;
}

// Finite sizes, clamped at 0 when negative; false when something is not finite.
bool CleanShape(const char* where, ShapeDesc& s) {
  // Every number is checked whatever the kind, so a box with a NaN radius is refused too. Clamping
  // comes later because negative sizes can be repaired and non-finite ones cannot.
  if (!Finite(s.center) || !Finite(s.size) || !Finite(s.radius) || !Finite(s.height)) {
    Debug::Errorf("{}: {} shape has a non-finite value (center {}, size {}, radius {}, height {})", where,
                  KindName(s.kind), Str(s.center), Str(s.size), s.radius, s.height);
    return false;
  }
  if (s.kind == ShapeKind::Mesh && !s.mesh) {
    Debug::Errorf("{}: mesh shape has no mesh", where);
    return false;
  }
  if (s.kind == ShapeKind::Box && (s.size.x < 0 || s.size.y < 0 || s.size.z < 0)) {
    Debug::Errorf("{}: box size {} is negative; clamped to 0", where, Str(s.size));
    // Per axis: (-2, 3, 1) becomes (0, 3, 1). The message above is written first so that it shows
    // the size as given.
    s.size = Vector3::Max(s.size, Vector3::zero());
  }
  if ((s.kind == ShapeKind::Sphere || s.kind == ShapeKind::Capsule) && s.radius < 0) {
    Debug::Errorf("{}: {} radius {} is negative; clamped to 0", where, KindName(s.kind), s.radius);
    s.radius = 0;
  }
  if (s.kind == ShapeKind::Capsule && s.height < 0) {
    Debug::Errorf("{}: capsule height {} is negative; clamped to 0", where, s.height);
    s.height = 0;
  }
  return true;
}

// Builds the Bullet shape for sizes already passed by CleanShape, which also guarantees the mesh
// pointer used below. The centre offset is not built into the shape; it is carried by the body's
// Bullet transform instead. The caller owns the result and must keep it alive as long as the rigid
// body points to it.
std::unique_ptr<btCollisionShape> BuildBulletShape(const ShapeDesc& s, Vector3 scale) {
  ScaledShape sc = ScaleShape(s, scale);
  switch (s.kind) {
    case ShapeKind::Box:
      // Bullet takes half extents, hence half the minimum: a box scaled flat to 0 is still 0.001
      // thick.
      return std::make_unique<btBoxShape>(ToBt(Vector3::Max(sc.halfExtents, Vector3(1, 1, 1) * (kMinBulletSize * 0.5f))));
    case ShapeKind::Sphere: return std::make_unique<btSphereShape>(std::max(sc.radius, kMinBulletSize));
    case ShapeKind::Capsule:
      // Bullet's capsule height is the distance between the cap centres, without the caps, so the
      // segment is passed and not the total height. A segment of 0 leaves a sphere.
      return std::make_unique<btCapsuleShape>(std::max(sc.radius, kMinBulletSize), 2.0f * sc.halfSegment);
    case ShapeKind::Mesh: {
      // Bullet divides by the mesh scale when it walks the triangles, so a zero axis is replaced
      // by 1e-6. The sign is kept, so a mirrored mesh stays mirrored: -1e-9 becomes -1e-6.
      auto safe = [](float f) { return std::fabs(f) < 1e-6f ? (f < 0 ? -1e-6f : 1e-6f) : f; };
      return std::make_unique<btScaledBvhTriangleMeshShape>(s.mesh->bvh(),
                                                            btVector3(safe(scale.x), safe(scale.y), safe(scale.z)));
    }
  }
  return nullptr;
}

}  // namespace

PhysicsWorld::Impl::Impl() {
  // With this callback set, Bullet asks it about each new broadphase pair instead of comparing the
  // group and mask bits given in AddToWorld.
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(ToBt(gravity));
  world.setForceUpdateAllAabbs(false);  // static bodies refresh their bounds when posed
}
// The Bullet world holds plain pointers to the rigid bodies, so they have to leave it before the
// map frees them. Disabled bodies are not in it and are skipped.
PhysicsWorld::Impl::~Impl() {
  for (auto& entry : bodies)
    if (entry.second->inWorld) world.removeRigidBody(entry.second->rb.get());
  bodies.clear();
}

// Derives the whole Bullet state of a body from its description: flags, mass, gravity, angular
// factor and activation. AddToWorld runs it each time a body enters the world, so a change made to
// the description while the body is out takes effect on its return.
void PhysicsWorld::Impl::Configure(Body& b) {
  btRigidBody* rb = b.rb.get();
  // The three bits are cleared first, or a body that changes from kinematic to dynamic, or stops
  // being a trigger, would keep its old behaviour.
  int flags = rb->getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (b.isDynamic()) {
    btVector3 inertia(0, 0, 0);
    b.shape->calculateLocalInertia(b.desc.mass, inertia);
    rb->setMassProps(b.desc.mass, inertia);
  } else {
    rb->setMassProps(0, btVector3(0, 0, 0));
    flags |= b.desc.motion == BodyMotion::Kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                    : btCollisionObject::CF_STATIC_OBJECT;
    // A body that was dynamic until now may still carry a velocity, which contacts would otherwise
    // feel.
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
  }
  if (b.desc.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  // Written after setMassProps, which sets or clears the static bit itself according to the mass.
  // With mass 0 a kinematic body would otherwise end up marked static as well.
  rb->setCollisionFlags(flags);
  rb->updateInertiaTensor();
  // Without this flag addRigidBody would overwrite the body's own gravity with the world's, and
  // bodies with useGravity off would fall.
  rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // Has to follow setMassProps, as Bullet uses the mass to store gravity as a force.
  rb->setGravity(b.isDynamic() && b.desc.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
  btScalar af = b.freezeRotation ? 0.0f : 1.0f;
  rb->setAngularFactor(btVector3(af, af, af));
  // Forced, because the plain setter refuses to leave DISABLE_DEACTIVATION and a body turned
  // static would stay active. Kinematic and dynamic bodies never fall asleep, so new velocities
  // and forces need no wake-up call.
  rb->forceActivationState(b.isStatic() ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
}

// The body must not be in the world yet; unlike RemoveFromWorld, this does not check. Configure
// comes first because Bullet reads the static flag while adding, to decide whether the body joins
// the non-static list that SyncMovedBodies walks.
void PhysicsWorld::Impl::AddToWorld(Body& b) {
  Configure(b);
  world.addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // Bullet adds bodies with tight bounds; the padded ones keep queries at the limit exact.
  world.updateSingleAabb(b.rb.get());
  b.inWorld = true;
}
void PhysicsWorld::Impl::RemoveFromWorld(Body& b) {
  if (!b.inWorld) return;
  world.removeRigidBody(b.rb.get());
  b.inWorld = false;
}
void PhysicsWorld::Impl::ForgetPairs(PhysicsBodyId id) {
  // A key holds one id in its upper 32 bits and the other in its lower 32: the pair 3 and 7,
  // packed as (3 << 32) | 7, is dropped for id 3 as well as for id 7.
  std::erase_if(pairs, [id](const Pair& p) {
    return static_cast<PhysicsBodyId>(p.key >> 32) == id || static_cast<PhysicsBodyId>(p.key) == id;
  });
}
void PhysicsWorld::Impl::RebuildShape(Body& b) {
  // This frees the old shape while the rigid body still points to it, so the next line must follow
  // at once. Inertia is not updated here; Configure does that when the body is added again.
  b.shape = BuildBulletShape(b.desc.shape, b.desc.scale);
  b.rb->setCollisionShape(b.shape.get());
}
// Pushes the pose in the description to Bullet, so callers write the description first. With
// teleport false the interpolation transform stays at the old pose, and Bullet takes a kinematic
// body's velocity from the difference: moved 0.1 in a step of 0.02, it pushes at 5 units per
// second. With teleport true there is no difference and no push.
void PhysicsWorld::Impl::Place(Body& b, bool teleport) {
  btTransform t = b.CenterTransform();
  b.rb->setWorldTransform(t);
  if (teleport) b.rb->setInterpolationWorldTransform(t);
  // The step does not refresh static bodies' bounds, so a moved one would stay at its old place in
  // the broadphase.
  if (b.inWorld) world.updateSingleAabb(b.rb.get());
  b.RefreshQuery();
}

void PhysicsWorld::Impl::SyncMovedBodies() {
  btAlignedObjectArray<btRigidBody*>& moving = world.getNonStaticRigidBodies();
  // Only the simulated bodies moved: a kinematic body's bounds were set when it was posed and
  // again by the step itself.
  for (int i = 0; i < moving.size(); ++i) {
    Body& b = *BodyOf(moving[i]);
    if (!b.isDynamic()) continue;
    const btTransform& t = b.rb->getWorldTransform();
    Quaternion rot = FromBt(t.getRotation()).normalized();
    ScaledShape sc = ScaleShape(b.desc.shape, b.desc.scale);
    b.desc.rotation = rot;
    // Bullet's origin is the centre of the shape, so the rotated, scaled offset is taken off to
    // get back to the body's own position. With offset (0, 1, 0), no rotation and a centre at (0,
    // 5, 0), the position is (0, 4, 0).
    b.desc.position = FromBt(t.getOrigin()) - rot * sc.offset;
    b.RefreshQuery();
    world.updateSingleAabb(b.rb.get());
  }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

// Works on a copy. Non-finite values and a missing mesh refuse the body and return kNoBody; a bad
// layer, a negative size, a dynamic mesh or a bad dynamic mass is reported and replaced. A refused
// body uses up no id.
PhysicsBodyId PhysicsWorld::AddBody(const BodyDesc& in) {
  const char* where = "PhysicsWorld.AddBody";
  BodyDesc d = in;
  if (!Finite(d.position) || !Finite(d.scale) || !Finite(d.mass)) {
    Debug::Errorf("{}: position {}, scale {} or mass {} is not finite; body not created", where, Str(d.position),
                  Str(d.scale), d.mass);
    return kNoBody;
  }
  if (!CleanRotation(where, d.rotation) || !CleanShape(where, d.shape)) {
    Debug::Errorf("{}: body not created", where);
    return kNoBody;
  }
  if (d.layer < 0 || d.layer >= kLayerCount) {
    Debug::Errorf("{}: layer {} is outside 0..31; layer 0 used", where, d.layer);
    d.layer = 0;
  }
  // Comes before the mass test, so a mesh turned kinematic here gets no complaint about its mass.
  if (d.shape.kind == ShapeKind::Mesh && d.motion == BodyMotion::Dynamic) {
    Debug::Errorf("{}: a mesh body cannot be dynamic; made kinematic", where);
    d.motion = BodyMotion::Kinematic;
  }
  if (d.motion == BodyMotion::Dynamic && !(d.mass > 0)) {
    Debug::Errorf("{}: mass {} of a dynamic body is not positive; mass 1 used", where, d.mass);
    d.mass = 1;
  }
  auto body = std::make_unique<Body>();
  Body& b = *body;
  b.id = impl_->nextId++;
  b.desc = d;
  b.shape = BuildBulletShape(d.shape, d.scale);
  // Mass 0 is only a start; Configure sets the real one on entering the world. There is no motion
  // state, so poses are read from and written to the rigid body directly.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.shape.get(), btVector3(0, 0, 0));
  info.m_friction = 0.6f;
  info.m_restitution = 0.0f;
  info.m_linearDamping = 0.0f;
  info.m_angularDamping = 0.05f;
  info.m_startWorldTransform = b.CenterTransform();
  b.rb = std::make_unique<btRigidBody>(info);
  // Leads from a Bullet body back to its Body. The address holds because the map stores the owning
  // pointer and the Body itself never moves.
  b.rb->setUserPointer(&b);
  b.RefreshQuery();
  // A disabled body still gets an id and a map entry, so it can be posed and changed before it is
  // enabled.
  if (d.enabled) impl_->AddToWorld(b);
  impl_->bodies.emplace(b.id, std::move(body));
  return b.id;
}

void PhysicsWorld::RemoveBody(PhysicsBodyId id) {
  Body* b = impl_->Get(id);
  if (!b) return;
  // Must precede the erase, which frees the rigid body the Bullet world points to.
  impl_->RemoveFromWorld(*b);
  impl_->ForgetPairs(id);
  impl_->bodies.erase(id);
}

bool PhysicsWorld::Exists(PhysicsBodyId id) const { return impl_->Get(id) != nullptr; }
int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }

// The pointer is to the live description: it follows later setters and steps, and dangles once the
// body is removed.
const BodyDesc* PhysicsWorld::Find(PhysicsBodyId id) const {
  Body* b = impl_->Get(id);
  return b ? &b->desc : nullptr;
}

void PhysicsWorld::SetPose(PhysicsBodyId id, Vector3 position, Quaternion rotation, Vector3 scale) {
  const char* where = "PhysicsWorld.SetPose";
  Body* b = impl_->Get(id, where);
  if (!b) return;
  if (!Finite(position) || !Finite(scale)) {
    Debug::Errorf("{}: body {}: position {} or scale {} is not finite; pose kept", where, id, Str(position),
                  Str(scale));
    return;
  }
  // The last check before the first write, so a refused call leaves position, rotation and scale
  // all as they were.
  if (!CleanRotation(where, rotation)) return;
  b->desc.position = position;
  b->desc.rotation = rotation;
  // Compared exactly, so that posing a body whose scale has not changed skips rebuilding the
  // shape.
  if (!(scale.x == b->desc.scale.x && scale.y == b->desc.scale.y && scale.z == b->desc.scale.z)) {
    impl_->Reinsert(*b, [&] {
      b->desc.scale = scale;
      impl_->RebuildShape(*b);
    });
  }
  // Needed after a scale change too, since the centre offset scales with the body.
  impl_->Place(*b, true);
}

void PhysicsWorld::SetPose(PhysicsBodyId id, Vector3 position, Quaternion rotation) {
  Body* b = impl_->Get(id, "PhysicsWorld.SetPose");
  if (b) SetPose(id, position, rotation, b->desc.scale);
}

void PhysicsWorld::MovePose(PhysicsBodyId id, Vector3 position, Quaternion rotation) {
  const char* where = "PhysicsWorld.MovePose";
  Body* b = impl_->Get(id, where);
  if (!b) return;
  if (!Finite(position)) {
    Debug::Errorf("{}: body {}: position {} is not finite; pose kept", where, id, Str(position));
    return;
  }
  if (!CleanRotation(where, rotation)) return;
  b->desc.position = position;
  b->desc.rotation = rotation;
  // Only a kinematic body keeps its previous pose for a velocity; for the other motions this is a
  // teleport, as in SetPose.
  impl_->Place(*b, b->desc.motion != BodyMotion::Kinematic);
}

bool PhysicsWorld::GetPose(PhysicsBodyId id, Vector3& position, Quaternion& rotation) const {
  Body* b = impl_->Get(id);
  if (!b) return false;
  position = b->desc.position;
  rotation = b->desc.rotation;
  return true;
}

void PhysicsWorld::SetShape(PhysicsBodyId id, const ShapeDesc& shape) {
  const char* where = "PhysicsWorld.SetShape";
  Body* b = impl_->Get(id, where);
  if (!b) return;
  ShapeDesc s = shape;
  if (!CleanShape(where, s)) {
    Debug::Errorf("{}: body {}: shape kept", where, id);
    return;
  }
  impl_->Reinsert(*b, [&] {
    b->desc.shape = s;
    // Settled before the body goes back into the world, as Bullet cannot simulate a triangle mesh
    // as a moving dynamic body. The change lasts: giving the body a box later does not make it
    // dynamic again.
    if (s.kind == ShapeKind::Mesh && b->isDynamic()) {
      Debug::Errorf("{}: body {}: a mesh body cannot be dynamic; made kinematic", where, id);
      b->desc.motion = BodyMotion::Kinematic;
    }
    impl_->RebuildShape(*b);
  });
  impl_->Place(*b, true);
}

void PhysicsWorld::SetMotion(PhysicsBodyId id, BodyMotion motion) {
  const char* where = "PhysicsWorld.SetMotion";
  Body* b = impl_->Get(id, where);
  if (!b || b->desc.motion == motion) return;
  if (motion == BodyMotion::Dynamic && b->desc.shape.kind == ShapeKind::Mesh) {
    Debug::Errorf("{}: body {}: a mesh body cannot be dynamic; made kinematic", where, id);
    motion = BodyMotion::Kinematic;
    // After the downgrade there may be nothing left to do: a kinematic mesh asked to be dynamic
    // stays as it is.
    if (b->desc.motion == motion) return;
  }
  impl_->Reinsert(*b, [&] { b->desc.motion = motion; });
  impl_->Place(*b, true);
}

void PhysicsWorld::SetMass(PhysicsBodyId id, float mass) {
  const char* where = "PhysicsWorld.SetMass";
  Body* b = impl_->Get(id, where);
  if (!b) return;
  // Written as a negation so that NaN fails it too; Finite then catches infinity.
  if (!(mass > 0) || !Finite(mass)) {
    Debug::Errorf("{}: body {}: mass {} is not a positive number; mass kept", where, id, mass);
    return;
  }
  // Kept for static and kinematic bodies as well, for when they become dynamic.
  b->desc.mass = mass;
  if (b->isDynamic()) {
    btVector3 inertia(0, 0, 0);
    b->shape->calculateLocalInertia(mass, inertia);
    b->rb->setMassProps(mass, inertia);
    b->rb->updateInertiaTensor();
    // The stored force is mass times acceleration: under a gravity of -10, going from mass 1 to 2
    // takes it from -10 to -20.
    b->rb->setGravity(b->desc.useGravity ? ToBt(impl_->gravity) : btVector3(0, 0, 0));
  }
}

void PhysicsWorld::SetUseGravity(PhysicsBodyId id, bool useGravity) {
  Body* b = impl_->Get(id, "PhysicsWorld.SetUseGravity");
  if (!b) return;
  b->desc.useGravity = useGravity;
  if (b->isDynamic()) b->rb->setGravity(useGravity ? ToBt(impl_->gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::SetTrigger(PhysicsBodyId id, bool isTrigger) {
  Body* b = impl_->Get(id, "PhysicsWorld.SetTrigger");
  if (!b || b->desc.isTrigger == isTrigger) return;
  impl_->Reinsert(*b, [&] { b->desc.isTrigger = isTrigger; });
}

void PhysicsWorld::SetEnabled(PhysicsBodyId id, bool enabled) {
  Body* b = impl_->Get(id, "PhysicsWorld.SetEnabled");
  if (!b || b->desc.enabled == enabled) return;
  b->desc.enabled = enabled;
  if (enabled) {
    impl_->AddToWorld(*b);
    // As a teleport this also drops any distance a kinematic body was moved while disabled, which
    // the next step would otherwise turn into a sudden velocity.
    impl_->Place(*b, true);
  } else {
    impl_->RemoveFromWorld(*b);
    impl_->ForgetPairs(id);
  }
}

void PhysicsWorld::SetLayer(PhysicsBodyId id, int layer) {
  const char* where = "PhysicsWorld.SetLayer";
  Body* b = impl_->Get(id, where);
  if (!b) return;
  if (layer < 0 || layer >= kLayerCount) {
    Debug::Errorf("{}: body {}: layer {} is outside 0..31; layer kept", where, id, layer);
    return;
  }
  if (b->desc.layer == layer) return;
  // Bullet asks the pair filter when a pair forms, so the body is put in afresh to have its pairs
  // judged by the new layer.
  impl_->Reinsert(*b, [&] { b->desc.layer = layer; });
}

void PhysicsWorld::SetFreezeRotation(PhysicsBodyId id, bool freeze) {
  Body* b = impl_->Get(id, "PhysicsWorld.SetFreezeRotation");
  if (!b) return;
  // Remembered on the body because Configure sets the angular factor again on each return to the
  // world.
  b->freezeRotation = freeze;
  btScalar af = freeze ? 0.0f : 1.0f;
  b->rb->setAngularFactor(btVector3(af, af, af));
  // The factor only scales later changes of spin; a spin already there would go on.
  if (freeze) b->rb->setAngularVelocity(btVector3(0, 0, 0));
}

void PhysicsWorld::SetLinearVelocity(PhysicsBodyId id, Vector3 velocity) {
  const char* where = "PhysicsWorld.SetLinearVelocity";
  Body* b = impl_->Get(id, where);
  if (!b || !b->isDynamic()) return;
  if (!Finite(velocity)) {
    Debug::Errorf("{}: body {}: velocity {} is not finite; velocity kept", where, id, Str(velocity));
    return;
  }
  b->rb->setLinearVelocity(ToBt(velocity));
}

Vector3 PhysicsWorld::GetLinearVelocity(PhysicsBodyId id) const {
  Body* b = impl_->Get(id);
  return b && b->isDynamic() ? FromBt(b->rb->getLinearVelocity()) : Vector3();
}

void PhysicsWorld::SetAngularVelocity(PhysicsBodyId id, Vector3 radiansPerSecond) {
  const char* where = "PhysicsWorld.SetAngularVelocity";
  Body* b = impl_->Get(id, where);
  // A velocity set directly bypasses the angular factor, so a frozen body has to be turned away
  // here.
  if (!b || !b->isDynamic() || b->freezeRotation) return;
  if (!Finite(radiansPerSecond)) {
    Debug::Errorf("{}: body {}: angular velocity {} is not finite; kept", where, id, Str(radiansPerSecond));
    return;
  }
  b->rb->setAngularVelocity(ToBt(radiansPerSecond));
}

Vector3 PhysicsWorld::GetAngularVelocity(PhysicsBodyId id) const {
  Body* b = impl_->Get(id);
  return b && b->isDynamic() ? FromBt(b->rb->getAngularVelocity()) : Vector3();
}

void PhysicsWorld::AddExplosionForce(PhysicsBodyId id, float force, Vector3 position, float radius,
                                     float upwardsModifier) {
  const char* where = "PhysicsWorld.AddExplosionForce";
  Body* b = impl_->Get(id, where);
  if (!b) return;
  if (!Finite(force) || !Finite(position) || !Finite(radius) || !Finite(upwardsModifier)) {
    Debug::Errorf("{}: body {}: force {}, position {}, radius {} or upwards modifier {} is not finite", where, id,
                  force, Str(position), radius, upwardsModifier);
    return;
  }
  // A force given to a body outside the world would wait there and act when it is enabled.
  if (!b->isDynamic() || !b->inWorld) return;
  Vector3 com = FromBt(b->rb->getCenterOfMassPosition());
  float distance = Vector3::Distance(com, position);
  // A radius of 0 or less means no limit and no falloff.
  if (radius > 0 && distance > radius) return;
  Vector3 from = position;
  from.y -= upwardsModifier;
  // The direction starts from the lowered point, but the falloff uses the distance to the real
  // one. Force 100 at the origin, radius 10, modifier 3 and a centre of mass at (4, 0, 0): the
  // direction is (0.8, 0.6, 0), the falloff 0.6 and the force (48, 36, 0).
  Vector3 dir = (com - from).normalized();
  float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
  Vector3 f = dir * (force * falloff);
  if (f.sqrMagnitude() == 0) return;
  // Acts through the centre of mass, so it adds no spin. Bullet applies it in the next step and
  // then clears it.
  b->rb->applyCentralForce(ToBt(f));
}

void PhysicsWorld::SetGravity(Vector3 g) {
  if (!Finite(g)) {
    Debug::Errorf("PhysicsWorld.SetGravity: gravity {} is not finite; kept", Str(g));
    return;
  }
  impl_->gravity = g;
  impl_->world.setGravity(ToBt(g));
  // Bodies opt out of the world's gravity in Configure, so each one has to be told. The map is
  // walked to reach disabled bodies too.
  for (auto& entry : impl_->bodies) {
    Body& b = *entry.second;
    if (b.isDynamic() && b.desc.useGravity) b.rb->setGravity(ToBt(g));
  }
}

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    Debug::Errorf("PhysicsWorld.SetLayerCollision: layers {} and {} must be in 0..31", a, b);
    return;
  }
  // The matrix is kept symmetric, so either layer's row gives the same answer: for layers 1 and 3,
  // row 1 changes bit 3 and row 3 changes bit 1.
  uint32_t* m = impl_->rules.matrix;
  if (collide) {
    m[a] |= 1u << b;
    m[b] |= 1u << a;
  } else {
    m[a] &= ~(1u << b);
    m[b] &= ~(1u << a);
  }
  // Contacts cached under the old rule must not live on.
  btOverlappingPairCache* cache = impl_->broadphase.getOverlappingPairCache();
  btBroadphasePairArray& arr = cache->getOverlappingPairArray();
  // This frees a pair's cached contacts but leaves the pair in the array, so the loop can run over
  // it by index.
  for (int i = 0; i < arr.size(); ++i) cache->cleanOverlappingPair(arr[i], &impl_->dispatcher);
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return (impl_->rules.matrix[a] >> b) & 1u;
}

// The returned list belongs to the world and is cleared by the next call, so a caller that may
// step again while reading it needs a copy.
const std::vector<PhysicsContact>& PhysicsWorld::Step(float dt) {
  impl_->contacts.clear();
  if (!Finite(dt)) {
    Debug::Errorf("PhysicsWorld.Step: time step {} is not finite; nothing simulated", dt);
    return impl_->contacts;
  }
  // No time passes, so the pairs are not compared: the list is empty and touching pairs report
  // neither Stay nor End.
  if (dt <= 0) return impl_->contacts;
  // With 0 substeps Bullet simulates one step of exactly dt and carries no remainder over; the
  // fixed-rate timing is up to the caller.
  impl_->world.stepSimulation(dt, 0, dt);
  impl_->SyncMovedBodies();
  impl_->GatherTouches();
  impl_->DiffPairs();
  return impl_->contacts;
}

}  // namespace engine
