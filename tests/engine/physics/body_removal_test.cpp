// A collider whose rigid body goes away (destroyed or disabled) stays where its object is, as a
// static body: no ghost keeps falling in the world after the component is gone.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_system.h"

using namespace engine;

namespace {
struct Case {
  const char* name;
  void (*remove)(Rigidbody*);
};

class BodyRemovalTest : public ::testing::TestWithParam<Case> {};
}  // namespace

TEST_P(BodyRemovalTest, ColliderBecomesStaticWhereItsObjectIs) {
  Engine engine;
  auto* g = GameObject::Create("ball");
  g->transform()->SetPosition({0, 10, 0});
  g->AddComponent<SphereCollider>();
  auto* rb = g->AddComponent<Rigidbody>();
  engine.Run(10, 0.02f);
  ASSERT_LT(g->transform()->position().y, 10.0f) << "the body should have started falling";
  GetParam().remove(rb);
  engine.Frame(0.02f);  // a destroy lands at the end of this frame
  float y = g->transform()->position().y;
  engine.Run(40, 0.02f);
  EXPECT_FLOAT_EQ(g->transform()->position().y, y);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 30, 0), Vector3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider, g->GetComponent<Collider>());
  EXPECT_NEAR(hit.point.y, y + 0.5f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Cases, BodyRemovalTest,
                         ::testing::Values(Case{"Destroyed", [](Rigidbody* rb) { Object::Destroy(rb); }},
                                           Case{"Disabled", [](Rigidbody* rb) { rb->SetEnabled(false); }}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

namespace {
int g_heard = 0;
// Every listener counts; the first one frees the other side at once.
class Remover : public Behaviour {
  HS_COMPONENT(Remover, Behaviour)
 public:
  bool removes = false;
  void OnTriggerEnter(Collider* other) override {
    ++g_heard;
    if (removes) Object::DestroyImmediate(other->gameObject());
  }
};
}  // namespace

TEST(BodyRemoval, OtherSideFreedByAContactCallbackHearsNothingMore) {
  Engine engine;
  auto* a = GameObject::Create("a");
  a->AddComponent<BoxCollider>()->SetIsTrigger(true);
  a->AddComponent<Rigidbody>()->SetIsKinematic(true);
  a->AddComponent<Remover>()->removes = true;
  a->AddComponent<Remover>();
  auto* b = GameObject::Create("b");
  b->AddComponent<BoxCollider>();
  b->AddComponent<Remover>();
  Ref<GameObject> bref = b;
  engine.Run(3, 0.02f);
  EXPECT_FALSE(bref);
  EXPECT_EQ(g_heard, 1) << "listeners after the freeing one were still called with the freed collider";
}

namespace {
std::vector<std::string>* g_enters = nullptr;
class EnterLog : public Behaviour {
  HS_COMPONENT(EnterLog, Behaviour)
 public:
  void OnTriggerEnter(Collider* other) override { g_enters->push_back(name + ":" + other->gameObject()->name); }
};
}  // namespace

// A collider re-parented onto (or off) a rigid body's hierarchy moves with that body from then on.
TEST(BodyRemoval, ColliderReparentedUnderABodyMovesWithIt) {
  for (bool fromBody : {false, true}) {
    Engine engine;
    std::vector<std::string> enters;
    g_enters = &enters;
    auto* zone = GameObject::Create("zone");
    zone->transform()->SetPosition({10, 0, 0});
    zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
    zone->AddComponent<EnterLog>()->name = "zone";
    auto* carrier = GameObject::Create("carrier");
    carrier->transform()->SetPosition({-10, 0, 0});
    carrier->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* item = GameObject::Create("item", fromBody ? carrier->transform() : nullptr);
    item->AddComponent<BoxCollider>();
    if (fromBody) {
      // Starts on the carrier, is put down in the zone: a plain static collider there hears nothing.
      engine.Run(2, 0.02f);
      item->transform()->SetParent(nullptr, true);
      item->transform()->SetPosition({10, 0, 0});
    } else {
      item->transform()->SetParent(carrier->transform(), false);
      engine.Run(1, 0.02f);
      carrier->transform()->SetPosition({10, 0, 0});
    }
    engine.Run(3, 0.02f);
    int zoneHeard = static_cast<int>(std::count(enters.begin(), enters.end(), std::string("zone:item")));
    EXPECT_EQ(zoneHeard, fromBody ? 0 : 1) << (fromBody ? "put down" : "picked up");
    g_enters = nullptr;
  }
}
