// The per-engine physics service: the world, the body-to-collider map, transform sync before
// each step and query, and contact dispatch to behaviours after each fixed step.
#pragma once
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"

namespace engine {

class PhysicsSystem {
 public:
  PhysicsSystem();
  ~PhysicsSystem();
  static PhysicsSystem& Get();
  static PhysicsSystem* Find();

  PhysicsWorld& world() { return world_; }
  Collider* ColliderOf(PhysicsBodyId id) const;
  // Entries of the body-id table: the live colliders and the gaps between them.
  size_t colliderSlots() const { return colliders_.size() - deadFront_; }

  void Register(Collider* c);
  void Unregister(Collider* c);
  void SyncTransforms();
  void Step();
  RaycastHit ToHit(const PhysicsHit& h) const;
  // Inside a contact callback: the receiver's own collider of the pair being told. A behaviour
  // on a rigid body's object hears the contacts of every collider under that body, and this is
  // how it tells them apart. Null outside the callbacks.
  Collider* ReceivingCollider() const { return receiving_.get(); }

  // Layer names for the whole process: the original's built-in ones plus the game's own.
  static std::string* LayerNames();

 private:
  void Dispatch(const std::vector<PhysicsContact>& contacts);
  PhysicsWorld world_;
  void DropDeadFront();
  // Indexed by body id less firstId_ (ids are handed out in order and never reused): looked up
  // for both sides of every contact, every step. Only the span from the oldest live body on is
  // kept, or every scene loaded would leave its ids' slots behind for the rest of the process.
  std::vector<Ref<Collider>> colliders_;
  PhysicsBodyId firstId_ = 0;  // the body id of colliders_[0]
  size_t deadFront_ = 0;       // leading entries known empty, dropped once they are half the table
  std::vector<Ref<Collider>> list_;
  int hook_ = 0;
  Ref<Collider> receiving_;
  // Step's and Dispatch's lists, kept between steps for their storage.
  std::vector<PhysicsContact> contactsCopy_;
  std::vector<Behaviour*> receivers_;
  std::vector<Ref<Behaviour>> refs_;
};

}  // namespace engine
