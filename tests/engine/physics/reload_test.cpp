// A scene loaded again and again: what the physics keeps for the colliders of scenes gone by.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_system.h"

using namespace engine;

namespace {
// A level's worth of colliders, one of them re-made on its first frame (a new body id each load).
void BuildColliders() {
  for (int i = 0; i < 40; ++i) {
    auto* g = GameObject::Create("prop");
    g->transform()->SetPosition({static_cast<float>(i) * 2.0f, 0, 0});
    g->AddComponent<BoxCollider>();
  }
  auto* mover = GameObject::Create("mover");
  mover->AddComponent<SphereCollider>();
  mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
}
}  // namespace

TEST(PhysicsReload, TheColliderTableDoesNotGrowWithEachLoad) {
  Engine engine;
  engine.RegisterScene("level", BuildColliders);
  ASSERT_TRUE(engine.LoadSceneNow("level"));
  engine.Run(2, 0.02f);
  PhysicsSystem& physics = PhysicsSystem::Get();
  const size_t afterOne = physics.colliderSlots();
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(engine.LoadSceneNow("level"));
    engine.Run(2, 0.02f);
  }
  EXPECT_LE(physics.colliderSlots(), 2 * afterOne) << "slots kept for the colliders of unloaded scenes";
  // The colliders of the last load are still found from their bodies.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(4, 10, 0), Vector3(0, -1, 0), hit));
  ASSERT_NE(hit.collider, nullptr);
  EXPECT_EQ(hit.collider->gameObject()->name, "prop");
}
