// Transform hierarchy: world and local values, both re-parenting meanings, sibling order.
#include <gtest/gtest.h>

#include "engine/core/engine.h"

using namespace engine;

namespace {
// Small hierarchies are built in a fresh engine, changed through Transform or SetActive, and read
// back as world values, local values, child order or active state. Nothing here runs a frame, so
// changes must be visible as soon as the call returns.
struct TransformTest : ::testing::Test {
  Engine engine;
};
// Compares by component with a tolerance, since rotations leave small floating-point errors.
void Near(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4); EXPECT_NEAR(a.y, b.y, 1e-4); EXPECT_NEAR(a.z, b.z, 1e-4);
}
}  // namespace

TEST_F(TransformTest, WorldFromParentChain) {
  auto* p = GameObject::Create("p");
  p->transform()->SetPosition({1, 0, 0});
  p->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  p->transform()->SetLocalScale({2, 2, 2});
  auto* c = GameObject::Create("c", p->transform());
  c->transform()->SetLocalPosition({0, 0, 1});
  // In steps: (0,0,1) scales to (0,0,2), turns to (2,0,0), and the parent's position makes it
  // (3,0,0).
  Near(c->transform()->position(), {3, 0, 0});  // forward of a 90-degree turn is +X, scaled by 2
  Near(c->transform()->lossyScale(), {2, 2, 2});
  Near(c->transform()->forward(), {1, 0, 0});
  Near(p->transform()->InverseTransformPoint({3, 0, 0}), {0, 0, 1});
  // The result has length 1, so the parent's scale of 2 is not applied to directions.
  Near(p->transform()->TransformDirection({0, 0, 1}), {1, 0, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocal) {
  auto* p = GameObject::Create("p");
  p->transform()->SetPosition({5, 0, 0});
  auto* a = GameObject::Create("a");
  a->transform()->SetPosition({1, 0, 0});
  auto* b = GameObject::Create("b");
  b->transform()->SetPosition({1, 0, 0});
  // With true the world position holds and the local one becomes 1 - 5 = -4. With false, next, the
  // local 1 holds and the world one becomes 5 + 1 = 6.
  a->transform()->SetParent(p->transform(), true);
  b->transform()->SetParent(p->transform(), false);
  Near(a->transform()->position(), {1, 0, 0});
  Near(a->transform()->localPosition(), {-4, 0, 0});
  Near(b->transform()->position(), {6, 0, 0});
  EXPECT_EQ(p->transform()->childCount(), 2);
}

TEST_F(TransformTest, SiblingOrderFirstLastAndIndex) {
  auto* p = GameObject::Create("p");
  auto* a = GameObject::Create("a", p->transform());
  auto* b = GameObject::Create("b", p->transform());
  auto* c = GameObject::Create("c", p->transform());
  // The order goes from a, b, c to c, a, b here, then to c, b, a, and finally to b, c, a.
  c->transform()->SetAsFirstSibling();
  EXPECT_EQ(c->transform()->GetSiblingIndex(), 0);
  EXPECT_EQ(p->transform()->GetChild(1), a->transform());
  a->transform()->SetAsLastSibling();
  EXPECT_EQ(p->transform()->GetChild(2), a->transform());
  b->transform()->SetSiblingIndex(0);
  EXPECT_EQ(p->transform()->GetChild(0), b->transform());
}

TEST_F(TransformTest, LookAtAndDeactivatingParentHidesChildren) {
  auto* a = GameObject::Create("a");
  a->transform()->LookAt(Vector3(0, 0, -5));
  Near(a->transform()->forward(), {0, 0, -1});
  auto* c = GameObject::Create("c", a->transform());
  a->SetActive(false);
  // The child's own flag is untouched; its effective state also depends on the parent.
  EXPECT_TRUE(c->activeSelf());
  EXPECT_FALSE(c->activeInHierarchy());
}

TEST_F(TransformTest, ReparentingUnderInactiveParentDisablesChild) {
  auto* off = GameObject::Create("off");
  off->SetActive(false);
  auto* c = GameObject::Create("c");
  c->transform()->SetParent(off->transform());
  EXPECT_FALSE(c->activeInHierarchy());
  // A null parent makes it a root again, and it becomes active without a SetActive call.
  c->transform()->SetParent(nullptr);
  EXPECT_TRUE(c->activeInHierarchy());
}
