// Physics service and components. Contacts go to the behaviours of the collider's object and of
// its rigid body's object, disabled behaviours included, on both sides of each pair.
#include "engine/physics/physics_system.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Keeps one world body per enabled collider and carries state both ways between game objects and
// the physics world. Enabling a collider registers a body built from its shape, transform and
// nearest rigid body; a table indexed by body id leads from world results back to colliders. A
// fixed step pushes changed transforms in, hands over waiting velocities, steps the world, writes
// simulated poses back and then tells the contacts. The static queries push transforms first too,
// so they see what game code has just moved. Rigid body setters store their value and pass it on
// to the bodies that already exist.
const char* kBuiltInLayers[8] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", ""};
}

// One table for the whole process, filled on the first call by the initializer of a function-local
// static, so it is ready whichever caller comes first. Names set through LayerMask outlive any
// single engine.
std::string* PhysicsSystem::LayerNames() {
  static std::string names[kLayerCount];
  static bool init = [] {
    for (int i = 0; i < 8; ++i) names[i] = kBuiltInLayers[i];
    return true;
  }();
  (void)init;
  return names;
}

PhysicsSystem::PhysicsSystem() {
  world_.SetGravity({0, -9.81f, 0});
  hook_ = Engine::Current().AddHook(Phase::FixedStep, [this] { Step(); }, 0, FrameArea::Physics);
}

PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem& PhysicsSystem::Get() { return Engine::Current().Service<PhysicsSystem>(); }
// Unlike Get, this can answer null, which is what teardown paths such as Collider::OnDisable rely
// on when no engine is current.
PhysicsSystem* PhysicsSystem::Find() { return Engine::HasCurrent() ? Engine::Current().FindService<PhysicsSystem>() : nullptr; }

Collider* PhysicsSystem::ColliderOf(PhysicsBodyId id) const {
  // Slots are offsets from firstId_: with firstId_ 10, id 12 is slot 2, while id 9 wraps to a huge
  // index and fails the bounds test below.
  const size_t i = static_cast<size_t>(id) - firstId_;  // an id below the span wraps past the end
  return i < colliders_.size() ? colliders_[i].get() : nullptr;
}

// Trims the empty slots at the front of the table, which pile up as old bodies go and new ones get
// higher ids.
void PhysicsSystem::DropDeadFront() {
  while (deadFront_ < colliders_.size() && !colliders_[deadFront_]) ++deadFront_;
  // Waits until at least half the table is dead, so the cost of shifting the rest is spread over
  // many removals. With 10 slots, 4 dead ones are left alone (8 < 10); at 5 they are erased and
  // firstId_ rises by 5, which keeps the id-to-slot mapping true.
  if (deadFront_ == 0 || deadFront_ * 2 < colliders_.size()) return;
  colliders_.erase(colliders_.begin(), colliders_.begin() + static_cast<std::ptrdiff_t>(deadFront_));
  firstId_ += static_cast<PhysicsBodyId>(deadFront_);
  deadFront_ = 0;
}

void PhysicsSystem::Register(Collider* c) {
  // A collider that already has a body is left alone, so a repeated call cannot create a second
  // one.
  if (c->body_ != kNoBody) return;
  BodyDesc d = c->Describe();
  c->body_ = world_.AddBody(d);
  // A refused collider keeps kNoBody and enters neither the table nor the list, so syncing,
  // stepping and setters pass it by.
  if (c->body_ == kNoBody) {
    Debug::Errorf("Collider on '{}' could not be created (bad size or shape)", c->gameObject()->name);
    return;
  }
  // A body made after the rigid body's settings (a new collider, a kinematic switch) takes them.
  if (Rigidbody* rb = c->attachedRigidbody(); rb && rb->freezeRotation()) world_.SetFreezeRotation(c->body_, true);
  // Recording what the body was built from keeps the next SyncTransforms from treating it as
  // moved, relayered or re-parented.
  c->syncedVersion_ = c->transform()->version();
  c->syncedLayer_ = c->gameObject()->layer;
  c->syncedBody_ = c->attachedRigidbody();
  // An empty table starts afresh at this id, so no slots are spent on the ids before it.
  if (colliders_.empty()) firstId_ = c->body_;
  const size_t slot = c->body_ - firstId_;
  if (slot >= colliders_.size()) colliders_.resize(slot + 1);
  colliders_[slot] = c;
  list_.push_back(c);
}

void PhysicsSystem::Unregister(Collider* c) {
  if (c->body_ == kNoBody) return;
  world_.RemoveBody(c->body_);
  // From here on the old id resolves to null, which is how a Dispatch in progress notices that the
  // body is gone.
  if (const size_t i = static_cast<size_t>(c->body_) - firstId_; i < colliders_.size()) colliders_[i] = nullptr;
  c->body_ = kNoBody;
  DropDeadFront();
  // Takes dead handles out along with this collider. It changes list_, so it must not run inside a
  // loop over that list.
  list_.erase(std::remove_if(list_.begin(), list_.end(), [c](const Ref<Collider>& r) { return !r || r.get() == c; }),
              list_.end());
}

void PhysicsSystem::SyncTransforms() {
  std::vector<Collider*> rebuild;
  for (auto& ref : list_) {
    Collider* c = ref.get();
    if (!c || c->body_ == kNoBody) continue;
    // Run before every query too, over every collider: kept to what the header can inline.
    GameObject* go = c->gameObject();
    Transform* t = go->transform();
    // Compared separately from the transform version, so a layer change on a collider that has not
    // moved still reaches the world.
    if (go->layer != c->syncedLayer_) {
      c->syncedLayer_ = go->layer;
      world_.SetLayer(c->body_, c->syncedLayer_);
    }
    // The usual way out for colliders at rest; the costlier lookups below run only after a
    // transform change.
    if (t->version() == c->syncedVersion_) continue;
    c->syncedVersion_ = t->version();
    Rigidbody* rb = c->attachedRigidbody();
    if (rb != c->syncedBody_.get()) {
      rebuild.push_back(c);  // re-parented onto or off a rigid body: the motion kind changed
      continue;
    }
    // A transform set by game code teleports the body, as the original; only MovePosition and
    // MoveRotation sweep a kinematic body so that it pushes what it meets on the way.
    if (rb && rb->moveRequested_ && rb->isKinematic() && rb->gameObject() == c->gameObject())
      world_.MovePose(c->body_, t->position(), t->rotation());
    else
      world_.SetPose(c->body_, t->position(), t->rotation(), t->lossyScale());
  }
  // Done after the loop because Unregister erases from list_ and Register appends to it, which
  // would break the iteration above.
  for (Collider* c : rebuild) {
    Unregister(c);
    Register(c);
  }
}

// The order matters: poses and velocities go in before the world steps, simulated poses come out
// before callbacks run, so a callback sees the objects where this step left them.
void PhysicsSystem::Step() {
  SyncTransforms();
  // The sync above has used up the move requests. Left set, they would make a later plain
  // transform change sweep a kinematic body instead of teleporting it.
  for (auto& ref : list_)
    if (Collider* c = ref.get())
      if (Rigidbody* rb = c->attachedRigidbody()) rb->moveRequested_ = false;
  for (auto& ref : list_) {
    Collider* c = ref.get();
    if (!c) continue;
    // The body each collider was registered with (kept current by SyncTransforms and Refresh):
    // walking the hierarchy for every collider twice a step costs more than the step itself.
    Rigidbody* rb = c->syncedBody_.get();
    // Only a collider on the rigid body's own object takes the velocity. Until one is registered
    // the value stays pending, so a velocity set before the collider exists is not lost.
    if (rb && rb->hasPendingVelocity_ && rb->gameObject() == c->gameObject()) {
      world_.SetLinearVelocity(c->body_, rb->pendingVelocity_);
      rb->hasPendingVelocity_ = false;
    }
  }
  const std::vector<PhysicsContact>& contacts = world_.Step(Time::fixedDeltaTime());
  // Simulated bodies move their objects.
  for (auto& ref : list_) {
    Collider* c = ref.get();
    if (!c || c->body_ == kNoBody) continue;
    Rigidbody* rb = c->syncedBody_.get();
    // Skips bodies that follow their transform rather than lead it: those without a rigid body,
    // kinematic ones, colliders on child objects, and further colliders on the same object.
    if (!rb || rb->isKinematic() || rb->gameObject() != c->gameObject() || !c->IsPrimaryCollider()) continue;
    Vector3 p;
    Quaternion q;
    if (world_.GetPose(c->body_, p, q)) {
      c->transform()->SetPositionAndRotation(p, q);
      // Writing the pose changed the transform's version. Noting the new one stops the next sync
      // from sending the same pose back as a teleport.
      c->syncedVersion_ = c->transform()->version();
    }
  }
  if (!contacts.empty()) {
    // Callbacks may add or remove bodies, so they are told from a copy (its storage kept).
    std::vector<PhysicsContact> copy = std::move(contactsCopy_);
    copy.assign(contacts.begin(), contacts.end());
    Dispatch(copy);
    // A nested Step during Dispatch found the member moved from and built its own buffer; this
    // puts the outer one back for the next step.
    contactsCopy_ = std::move(copy);
  }
  list_.erase(std::remove_if(list_.begin(), list_.end(), [](const Ref<Collider>& r) { return !r; }), list_.end());
}

namespace {
// Everyone who hears about a collider's contacts: its own object, then its rigid body's object.
void Receivers(Collider* c, std::vector<Behaviour*>& out) {
  // Collected into a list before any callback runs, since a callback may add or remove components.
  // The test is for awoken, not enabled, which is what lets disabled behaviours hear contacts.
  out.clear();
  auto add = [&](GameObject* g) {
    for (auto& comp : g->components())
      if (comp->IsBehaviour() && !comp->IsDestroyed() && comp->awoken()) out.push_back(static_cast<Behaviour*>(comp.get()));
  };
  add(c->gameObject());
  if (Rigidbody* rb = c->attachedRigidbody(); rb && rb->gameObject() != c->gameObject()) add(rb->gameObject());
}

// Accepts null, so a handle whose collider was freed can be passed straight in.
bool Alive(Collider* c) {
  return c && !c->IsDestroyed() && c->enabled() && c->gameObject()->activeInHierarchy();
}
}  // namespace

// Tells each contact twice, once from each collider's side, and checks both colliders again before
// each callback because the previous one may have disabled or destroyed them.
void PhysicsSystem::Dispatch(const std::vector<PhysicsContact>& contacts) {
  // Kept between steps for their storage; a callback that steps the world again gets its own.
  std::vector<Behaviour*> receivers = std::move(receivers_);
  std::vector<Ref<Behaviour>> refs = std::move(refs_);
  Collision col;  // one for the whole step: its contact list keeps its storage
  // A callback that steps the world again tells its own contacts; this one's are told after.
  const Ref<Collider> outerReceiving = receiving_;
  for (const PhysicsContact& pc : contacts) {
    Ref<Collider> a = ColliderOf(pc.a), b = ColliderOf(pc.b);
    // Exits of colliders that went away were already dropped by the world. A collider switched
    // off by an earlier callback of this step hears nothing more.
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? a.get() : b.get();
      Collider* other = side == 0 ? b.get() : a.get();
      // Leaves both sides at once: a pair with one dead collider has nothing to tell the other
      // either.
      if (!Alive(self) || !Alive(other)) break;
      Receivers(self, receivers);
      // The raw pointers become handles here, so a behaviour destroyed by an earlier callback
      // reads as null instead of dangling.
      refs.assign(receivers.begin(), receivers.end());
      if (!pc.isTrigger) {
        col.collider = other;
        col.rigidbody = other->attachedRigidbody();
        col.gameObject = other->gameObject();
        col.transform = other->transform();
        col.contacts.clear();
        // The world's normal points from b to a, and the sign is flipped for side 1 so that each
        // receiver sees it pointing towards itself. If a rests on b with normal (0, 1, 0), a gets
        // that and b gets (0, -1, 0). An ended contact has no point, so its list stays empty.
        if (pc.phase != ContactPhase::End)
          col.contacts.push_back({pc.point, side == 0 ? pc.normal : -pc.normal});
      }
      for (auto& r : refs) {
        Behaviour* beh = r.get();
        // Through the handles: a callback may have freed either side outright.
        if (!beh || !Alive(side == 0 ? a.get() : b.get()) || !Alive(side == 0 ? b.get() : a.get())) continue;
        // Names the collider whose callbacks are running. It is set again for each receiver
        // because a nested step changes it, and Dispatch restores the outer value at its end.
        receiving_ = side == 0 ? a : b;
        if (pc.isTrigger) {
          switch (pc.phase) {
            case ContactPhase::Begin: beh->OnTriggerEnter(other); break;
            case ContactPhase::Stay: beh->OnTriggerStay(other); break;
            case ContactPhase::End: beh->OnTriggerExit(other); break;
          }
        } else {
          switch (pc.phase) {
            case ContactPhase::Begin: beh->OnCollisionEnter(col); break;
            case ContactPhase::Stay: beh->OnCollisionStay(col); break;
            case ContactPhase::End: beh->OnCollisionExit(col); break;
          }
        }
      }
      // Looked up again by id: if a callback of side 0 rebuilt a body, the old id now gives null
      // and side 1 is skipped.
      a = ColliderOf(pc.a);
      b = ColliderOf(pc.b);
    }
  }
  receiving_ = outerReceiving;
  // Drops the handles but keeps the capacity, which goes back to the member for the next step.
  refs.clear();
  receivers_ = std::move(receivers);
  refs_ = std::move(refs);
}

// The collider is null when the body has no registered collider; the query functions leave such
// hits out.
RaycastHit PhysicsSystem::ToHit(const PhysicsHit& h) const {
  RaycastHit r;
  r.collider = ColliderOf(h.body);
  r.rigidbody = r.collider ? r.collider->attachedRigidbody() : nullptr;
  r.transform = r.collider ? r.collider->transform() : nullptr;
  r.point = h.point;
  r.normal = h.normal;
  r.distance = h.distance;
  return r;
}

// ------------------------------------------------------------------ Collider

Collider::~Collider() = default;

// Both lookups are refreshed together and stay valid until the global structure version changes,
// so repeated calls within a step cost one comparison.
void Collider::RefreshLookups() const {
  if (lookupVersion_ == GameObject::structureVersion()) return;
  lookupVersion_ = GameObject::structureVersion();
  lookupBody_ = gameObject() ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr;
  lookupPrimary_ = gameObject() && gameObject()->GetComponent<Collider>() == this;
}

// A simulated rigid body moves with the first collider of its object; the others follow its pose.
bool Collider::IsPrimaryCollider() const {
  RefreshLookups();
  return lookupPrimary_;
}

Rigidbody* Collider::attachedRigidbody() const {
  RefreshLookups();
  return lookupBody_;
}

// Snapshot of all the world needs to build the body. Register uses the whole of it, SetIsKinematic
// only the motion.
BodyDesc Collider::Describe() const {
  BodyDesc d;
  d.shape = Shape();
  d.shape.center = center_;
  d.isTrigger = isTrigger_;
  d.layer = gameObject()->layer;
  Transform* t = transform();
  d.position = t->position();
  d.rotation = t->rotation();
  d.scale = t->lossyScale();
  Rigidbody* rb = attachedRigidbody();
  // Static without a working rigid body, kinematic when the body must follow a transform, dynamic
  // otherwise. For a simulated rigid body with a box and then a sphere on its object and a capsule
  // on a child, only the box is dynamic.
  if (!rb || !rb->enabled() || rb->leaving_) d.motion = BodyMotion::Static;
  else if (rb->isKinematic() || rb->gameObject() != gameObject() || !IsPrimaryCollider()) d.motion = BodyMotion::Kinematic;
  else d.motion = BodyMotion::Dynamic;
  // The group comes from the rigid body's id, so its colliders share one: id 5 gives 0x80000005.
  // The high bit keeps the group nonzero whatever the id.
  if (rb) {
    // The colliders of one rigid body are one compound body: they never push or trigger each other.
    d.group = static_cast<uint32_t>(rb->GetInstanceID()) | 0x80000000u;
    d.mass = rb->mass();
    d.useGravity = rb->useGravity();
  }
  // Triangle meshes are not simulated, so a mesh that would be dynamic becomes kinematic.
  if (d.shape.kind == ShapeKind::Mesh && d.motion == BodyMotion::Dynamic) d.motion = BodyMotion::Kinematic;
  return d;
}

void Collider::OnEnable() { PhysicsSystem::Get().Register(this); }
void Collider::OnDisable() {
  if (auto* s = PhysicsSystem::Find()) s->Unregister(this);
}
// Harmless after OnDisable: Unregister returns at once when the collider has no body.
void Collider::OnDestroy() {
  if (auto* s = PhysicsSystem::Find()) s->Unregister(this);
}

// Changes the body in place, so its id survives. A pair already touching is then reported as an
// end of the old kind and a begin of the new.
void Collider::SetIsTrigger(bool t) {
  isTrigger_ = t;
  if (body_ != kNoBody) PhysicsSystem::Get().world().SetTrigger(body_, t);
}

void Collider::SetCenter(Vector3 c) {
  center_ = c;
  Rebuild();
}

// Replaces the shape but keeps the body and its id. Without a body nothing is lost, because
// Describe reads the same fields when one is made.
void Collider::Rebuild() {
  if (body_ == kNoBody) return;
  ShapeDesc s = Shape();
  s.center = center_;
  PhysicsSystem::Get().world().SetShape(body_, s);
}

Bounds Collider::bounds() const {
  // World-space box around the shape (rotation ignored for spheres).
  ShapeDesc s = Shape();
  Transform* t = transform();
  Vector3 sc = t->lossyScale();
  Vector3 c = t->TransformPoint(center_);
  Vector3 ext;
  switch (s.kind) {
    case ShapeKind::Box: ext = Vector3::Scale(s.size, sc) * 0.5f; break;
    // The largest axis scale wins, so the sphere stays round: radius 0.5 at scale (1, 2, -3) gives
    // extents of 1.5 on all axes.
    case ShapeKind::Sphere: { float r = s.radius * std::max({std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)}); ext = {r, r, r}; break; }
    // The capsule stands along y: x and z widen the radius, y stretches the height. Radius 0.5 and
    // height 2 at scale (1, 2, 3) give extents (1.5, 2, 1.5).
    case ShapeKind::Capsule: { float r = s.radius * std::max(std::fabs(sc.x), std::fabs(sc.z)); ext = {r, s.height * 0.5f * std::fabs(sc.y), r}; break; }
    case ShapeKind::Mesh: ext = sc * 0.5f; break;
  }
  Bounds b;
  b.center = c;
  // A mirrored object has negative scale, and extents must not be negative.
  b.extents = {std::fabs(ext.x), std::fabs(ext.y), std::fabs(ext.z)};
  return b;
}

// The Shape overrides leave the centre out; Describe and Rebuild add it from the collider.
ShapeDesc BoxCollider::Shape() const {
  ShapeDesc s;
  s.kind = ShapeKind::Box;
  s.size = size_;
  return s;
}
ShapeDesc SphereCollider::Shape() const {
  ShapeDesc s;
  s.kind = ShapeKind::Sphere;
  s.radius = radius_;
  return s;
}
ShapeDesc CapsuleCollider::Shape() const {
  ShapeDesc s;
  s.kind = ShapeKind::Capsule;
  s.radius = radius_;
  s.height = height_;
  return s;
}
ShapeDesc MeshCollider::Shape() const {
  ShapeDesc s;
  s.kind = ShapeKind::Mesh;
  s.mesh = mesh_;
  return s;
}

// ------------------------------------------------------------------ Rigidbody

Rigidbody::Rigidbody(const Rigidbody& o)
    : Behaviour(o), mass_(o.mass_), useGravity_(o.useGravity_), isKinematic_(o.isKinematic_),
      freezeRotation_(o.freezeRotation_) {}

namespace {
// Runs f on each registered collider below this object whose nearest rigid body is rb. A child
// with a rigid body of its own is passed over, as its colliders belong to that one. Without a
// physics service nothing happens.
template <class F>
void ForOwnColliders(Rigidbody* rb, F f) {
  auto* s = PhysicsSystem::Find();
  if (!s || !rb->gameObject()) return;
  for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>(true))
    if (c->bodyId() != kNoBody && c->attachedRigidbody() == rb) f(*s, c);
}
}  // namespace

// Each collider gets a new body and id, with the motion chosen afresh by Describe. This turns
// colliders static when the rigid body is disabled and back when it is enabled.
void Rigidbody::Refresh() {
  // Motion kind changed: rebuild the bodies that use this rigid body.
  ForOwnColliders(this, [](PhysicsSystem& s, Collider* c) {
    s.Unregister(c);
    s.Register(c);
  });
}

void Rigidbody::OnEnable() { Refresh(); }
void Rigidbody::OnDisable() { Refresh(); }
void Rigidbody::OnDestroy() {
  // Must be set before Refresh: the lookup can still find this component, and Describe reads the
  // flag to make the colliders static.
  leaving_ = true;
  Refresh();
}

void Rigidbody::SetMass(float m) {
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  // The old mass stays, and AddForce can divide by it.
  if (!(m > 0.0f) || !std::isfinite(m)) {
    Debug::Errorf("Rigidbody on '{}': mass must be above 0 (got {})", gameObject() ? gameObject()->name : "", m);
    return;
  }
  mass_ = m;
  ForOwnColliders(this, [m](PhysicsSystem& s, Collider* c) { s.world().SetMass(c->bodyId(), m); });
}
void Rigidbody::SetUseGravity(bool g) {
  useGravity_ = g;
  ForOwnColliders(this, [g](PhysicsSystem& s, Collider* c) { s.world().SetUseGravity(c->bodyId(), g); });
}
void Rigidbody::SetIsKinematic(bool k) {
  if (isKinematic_ == k) return;
  // Stored before the loop because Describe reads it to choose the new motion.
  isKinematic_ = k;
  // The same bodies change their motion in place: a new body would meet again, as a fresh
  // contact, everything that touches this one (a boss that stands still to attack would take a
  // second hit from the swing already in it).
  ForOwnColliders(this, [](PhysicsSystem& s, Collider* c) { s.world().SetMotion(c->bodyId(), c->Describe().motion); });
}
void Rigidbody::SetFreezeRotation(bool f) {
  // The body description does not carry this flag, so it is kept here and Register applies it to
  // bodies made later.
  freezeRotation_ = f;
  ForOwnColliders(this, [f](PhysicsSystem& s, Collider* c) { s.world().SetFreezeRotation(c->bodyId(), f); });
}

Vector3 Rigidbody::velocity() const {
  if (isKinematic_) return {};
  // A velocity set since the last step is returned before the world's, so a read after a write
  // agrees and successive AddForce calls add up.
  if (hasPendingVelocity_) return pendingVelocity_;
  auto* s = PhysicsSystem::Find();
  Collider* c = gameObject() ? gameObject()->GetComponent<Collider>() : nullptr;
  return s && c && c->bodyId() != kNoBody ? s->world().GetLinearVelocity(c->bodyId()) : Vector3{};
}
// Only stored; the next Step hands it to the body. Several calls before that leave just the last
// value.
void Rigidbody::SetVelocity(Vector3 v) {
  if (isKinematic_) return;
  pendingVelocity_ = v;
  hasPendingVelocity_ = true;
}
Vector3 Rigidbody::angularVelocity() const {
  auto* s = PhysicsSystem::Find();
  Collider* c = gameObject() ? gameObject()->GetComponent<Collider>() : nullptr;
  return s && c && c->bodyId() != kNoBody ? s->world().GetAngularVelocity(c->bodyId()) : Vector3{};
}
// Goes straight to the existing bodies, unlike the linear velocity, and is not kept for bodies
// made later.
void Rigidbody::SetAngularVelocity(Vector3 v) {
  ForOwnColliders(this, [v](PhysicsSystem& s, Collider* c) { s.world().SetAngularVelocity(c->bodyId(), v); });
}
// Turns each mode into a velocity change. With mass 2, a fixed step of 0.02 and a push of 10,
// Force gives 0.1, Acceleration 0.2, Impulse 5 and VelocityChange 10.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (isKinematic_) return;
  float dt = Time::fixedDeltaTime();
  Vector3 dv;
  switch (mode) {
    case ForceMode::Force: dv = force * (dt / mass_); break;
    case ForceMode::Acceleration: dv = force * dt; break;
    case ForceMode::Impulse: dv = force / mass_; break;
    case ForceMode::VelocityChange: dv = force; break;
  }
  SetVelocity(velocity() + dv);
}
void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                                  float upwardsModifier) {
  if (isKinematic_) return;
  // The blast depends on where the bodies are, so transforms moved since the last sync are pushed
  // in first.
  PhysicsSystem::Get().SyncTransforms();
  ForOwnColliders(this, [&](PhysicsSystem& s, Collider* c) {
    s.world().AddExplosionForce(c->bodyId(), explosionForce, explosionPosition, explosionRadius, upwardsModifier);
  });
}
// The transform moves at once, so position() already returns the new place; the flag only tells
// the next sync to sweep a kinematic body there.
void Rigidbody::MovePosition(Vector3 p) {
  moveRequested_ = true;
  transform()->SetPosition(p);
}
void Rigidbody::MoveRotation(Quaternion q) {
  moveRequested_ = true;
  transform()->SetRotation(q);
}
Vector3 Rigidbody::position() const { return transform()->position(); }

// ------------------------------------------------------------------ static queries

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers) {
  return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
  PhysicsSystem& s = PhysicsSystem::Get();
  s.SyncTransforms();
  PhysicsHit h;
  // On a miss hit is left as the caller passed it.
  if (!s.world().Raycast(ray, h, maxDistance, layerMask, triggers)) return false;
  hit = s.ToHit(h);
  return hit.collider != nullptr;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                            QueryTriggers triggers) {
  PhysicsSystem& s = PhysicsSystem::Get();
  s.SyncTransforms();
  std::vector<PhysicsHit> raw;
  s.world().RaycastAll(ray, raw, maxDistance, layerMask, triggers);
  std::vector<RaycastHit> out;
  out.reserve(raw.size());
  for (auto& h : raw)
    if (RaycastHit r = s.ToHit(h); r.collider) out.push_back(r);
  return out;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, uint32_t layerMask, QueryTriggers triggers) {
  PhysicsSystem& s = PhysicsSystem::Get();
  s.SyncTransforms();
  std::vector<PhysicsBodyId> ids;
  s.world().OverlapSphere(center, radius, ids, layerMask, triggers);
  std::vector<Collider*> out;
  for (PhysicsBodyId id : ids)
    if (Collider* c = s.ColliderOf(id)) out.push_back(c);
  return out;
}

// Results line up with directions: out[i] holds the hits of ray i and is empty if it met nothing.
// The world returns the hits in one flat array, cut up by begin and end; reusing out keeps the
// storage of the inner lists.
void Physics::RaycastFan(Vector3 origin, const std::vector<Vector3>& directions, float radius,
                         std::vector<std::vector<RaycastHit>>& out, uint32_t layerMask, QueryTriggers triggers) {
  PhysicsSystem& s = PhysicsSystem::Get();
  s.SyncTransforms();
  RayFanHits hits;
  s.world().RaycastFan(origin, directions, radius, hits, layerMask, triggers);
  out.resize(directions.size());
  for (size_t i = 0; i < directions.size(); ++i) {
    out[i].clear();
    if (i >= hits.rayCount()) continue;
    for (size_t k = hits.begin(i); k < hits.end(i); ++k)
      if (RaycastHit r = s.ToHit(hits.hits[k]); r.collider) out[i].push_back(r);
  }
}

bool Physics::queriesHitTriggers() { return PhysicsSystem::Get().world().queriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool on) { PhysicsSystem::Get().world().setQueriesHitTriggers(on); }
Vector3 Physics::gravity() { return PhysicsSystem::Get().world().gravity(); }
void Physics::SetGravity(Vector3 g) { PhysicsSystem::Get().world().SetGravity(g); }
// The world stores whether two layers collide, the opposite of ignore, hence the negation here and
// in the getter.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { PhysicsSystem::Get().world().SetLayerCollision(a, b, !ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return !PhysicsSystem::Get().world().GetLayerCollision(a, b); }
void Physics::SyncTransforms() { PhysicsSystem::Get().SyncTransforms(); }

int LayerMask::NameToLayer(const std::string& name) {
  // An empty name is refused before the scan; when two layers share a name, the lower index wins.
  if (name.empty()) return -1;
  std::string* names = PhysicsSystem::LayerNames();
  for (int i = 0; i < kLayerCount; ++i)
    if (names[i] == name) return i;
  return -1;
}
std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return PhysicsSystem::LayerNames()[layer];
}
// Unknown names add nothing. "Default" (0) and "Water" (4) give 1 + 16 = 17, and a list with no
// known name gives 0, a mask that selects no layer.
uint32_t LayerMask::GetMask(std::initializer_list<std::string> names) {
  uint32_t m = 0;
  for (auto& n : names)
    if (int l = NameToLayer(n); l >= 0) m |= 1u << l;
  return m;
}
void LayerMask::SetLayerName(int layer, const std::string& name) {
  // The first 8 slots are built in, so 7 is refused and 8 is the first that can be named.
  if (layer < 8 || layer >= kLayerCount) {
    Debug::Errorf("Layer {} cannot be renamed (built-in or out of range)", layer);
    return;
  }
  PhysicsSystem::LayerNames()[layer] = name;
}

}  // namespace engine
