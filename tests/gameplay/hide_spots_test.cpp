// Hide spots: the zone shows the hide button for the hideable object that entered last and hides
// it when any hideable object leaves; the button follows its object on screen.
#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/colliders.h"
#include "gameplay/hide_spots.h"
#include "screens/ui_manager.h"

using namespace engine;

namespace {

// Moves a trigger zone over tagged objects and watches the single hide button react. Entering an
// object hands the button to it and shows the button; leaving one hides it. The fixture wires the
// button into the UI hub, adds a main camera for the screen projection and parks the zone far
// away, so that contacts begin only once MoveZone brings it in and runs frames.
constexpr float kStep = 0.02f;

struct HideSpotsTest : ::testing::Test {
  Engine engine;
  HideButton* button = nullptr;
  GameObject* zone = nullptr;
  Camera* cam = nullptr;

  void SetUp() override {
    auto* hub = GameObject::Create("Canvas")->AddComponent<UIManager>();
    GameObject* b = GameObject::Create("HideButton", hub->transform());
    button = b->AddComponent<HideButton>();
    // The button starts hidden, so finding it active later proves that the zone switched it on.
    b->SetActive(false);
    hub->HideButton = button;
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->tag = "MainCamera";
    camObject->transform()->SetPosition({0, 10, -10});
    camObject->transform()->LookAt(Vector3::zero());
    cam = camObject->AddComponent<Camera>();
    zone = GameObject::Create("HideZone");
    // At z = -30 the zone is well clear of the objects, which the tests place at z = 0 or z = 2.
    zone->transform()->SetPosition({0, 0, -30});
    // A kinematic body is not pushed by physics, so the zone stays where the test puts it.
    zone->AddComponent<Rigidbody>()->SetIsKinematic(true);
    zone->AddComponent<SphereCollider>()->SetRadius(1.5f);
    zone->GetComponent<SphereCollider>()->SetIsTrigger(true);
    zone->AddComponent<HIdeController>();
  }
  GameObject* Hideable(Vector3 at, const char* tag = "HideAble") {
    GameObject* g = GameObject::Create("Bush");
    g->tag = tag;
    g->transform()->SetPosition(at);
    g->AddComponent<BoxCollider>();
    g->AddComponent<itemHideAble>();
    return g;
  }
  void MoveZone(Vector3 to) {
    zone->transform()->SetPosition(to);
    // Enters and exits are noticed while frames run, so setting the position alone would not
    // change the button.
    engine.Run(2, kStep);
  }
};

}  // namespace

TEST_F(HideSpotsTest, ButtonBelongsToTheLastEnteredObjectAndAnyExitHidesIt) {
  LogCapture log;
  GameObject* first = Hideable({0, 0, 0});
  GameObject* second = Hideable({2.5f, 0, 0});
  // The centres are 0 and 2.5 m away, so only the first object is in range. At x = 1.6 they are
  // 1.6 and 0.9 m away, and at x = 2.9 they are 2.9 and 0.4 m away.
  MoveZone({0, 0, 0});
  EXPECT_TRUE(button->gameObject()->activeSelf());
  EXPECT_TRUE(log.Contains("Show Button Hide"));
  EXPECT_EQ(button->ItemHideAble.get(), first->GetComponent<itemHideAble>());
  MoveZone({1.6f, 0, 0});  // both in range: the second takes the button
  EXPECT_EQ(button->ItemHideAble.get(), second->GetComponent<itemHideAble>());
  EXPECT_TRUE(button->gameObject()->activeSelf());
  MoveZone({2.9f, 0, 0});  // the first leaves: hidden, though the second is still in range
  EXPECT_FALSE(button->gameObject()->activeSelf());
  // Hiding the button does not clear its object: it still refers to the second one.
  EXPECT_EQ(button->ItemHideAble.get(), second->GetComponent<itemHideAble>());
}

TEST_F(HideSpotsTest, UntaggedObjectsShowNothing) {
  // The object still carries its itemHideAble component, so the tag alone decides here.
  Hideable({0, 0, 0}, "Untagged");
  MoveZone({0, 0, 0});
  EXPECT_FALSE(button->gameObject()->activeSelf());
}

TEST_F(HideSpotsTest, ButtonFollowsItsObjectOnScreen) {
  GameObject* bush = Hideable({3, 0, 2});
  MoveZone({3, 0, 2});
  ASSERT_TRUE(button->gameObject()->activeSelf());
  engine.Frame(kStep);
  Vector3 expected = cam->WorldToScreenPoint(bush->transform()->position());
  EXPECT_NEAR(button->transform()->position().x, expected.x, 1e-3f);
  EXPECT_NEAR(button->transform()->position().y, expected.y, 1e-3f);
  bush->transform()->SetPosition({1, 0, 2});
  engine.Frame(kStep);
  expected = cam->WorldToScreenPoint(Vector3{1, 0, 2});
  EXPECT_NEAR(button->transform()->position().x, expected.x, 1e-3f);
}
