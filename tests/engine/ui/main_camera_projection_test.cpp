// The UI's world-to-screen follows the scene's main camera once there is one.
#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"

using namespace engine;

// The camera is never handed to the UI system: the same call gives a different mapping once a
// camera tagged MainCamera exists.
TEST(UIWorldToScreen, UsesTheMainCameraWhenPresent) {
  Engine engine;
  UISystem& ui = Engine::Current().Service<UISystem>();
  Vector3 world(2, 0, 3);
  EXPECT_EQ(ui.WorldToScreen(world), UISystem::TopDownWorldToScreen(world));
  auto* camObj = GameObject::Create("Main Camera");
  camObj->tag = "MainCamera";
  camObj->transform()->SetPosition({0, 5, -10});
  camObj->transform()->LookAt(Vector3(0, 0, 0));
  auto* cam = camObj->AddComponent<Camera>();
  // The camera's own projection is the reference, so the test needs no projection arithmetic.
  Vector3 expected = cam->WorldToScreenPoint(world);
  Vector3 got = ui.WorldToScreen(world);
  EXPECT_NEAR(got.x, expected.x, 1e-3);
  EXPECT_NEAR(got.y, expected.y, 1e-3);
  EXPECT_GT(got.z, 0.0f);
  // The camera stands at z -10 facing the origin, so this point lies behind it and gets a negative
  // depth.
  Vector3 behind = ui.WorldToScreen({0, 5, -20});
  EXPECT_LT(behind.z, 0.0f);
}
