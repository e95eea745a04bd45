// Camera: which one is main, and world/viewport/screen conversions checked against values worked
// out by hand on the headless 1080x1920 screen.
#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"

using namespace engine;

namespace {

// The default tolerance suits pixels and world units; viewport values run from 0 to 1 and need the
// tighter one that their caller passes.
void ExpectNear(Vector3 got, Vector3 want, float eps = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, eps) << "x";
  EXPECT_NEAR(got.y, want.y, eps) << "y";
  EXPECT_NEAR(got.z, want.z, eps) << "z";
}

// The camera stands at the origin looking along +Z, so in tests that do not move it a point's z is
// its depth. The engine keeps the object; cam is only a way to reach it.
struct CameraTest : ::testing::Test {
  Engine engine;
  Camera* cam = nullptr;
  void SetUp() override {
    auto* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    cam = go->AddComponent<Camera>();
    cam->fieldOfView = 90.0f;  // tan(45) = 1 keeps the hand values short
  }
};

}  // namespace

// Switches cameras off and on one at a time. The tag wins whenever the tagged camera is enabled,
// wherever it stands in the order; without it the earliest enabled camera is taken.
TEST_F(CameraTest, MainIsTheEnabledTaggedCameraElseTheFirstEnabled) {
  auto* other = GameObject::Create("Other")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), cam);
  cam->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), other);
  auto* second = GameObject::Create("Second")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), other) << "untagged: the first enabled one";
  other->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  cam->gameObject()->SetActive(true);
  EXPECT_EQ(Camera::main(), cam);
  // The count is of enabled cameras: cam and second, while other is still switched off.
  EXPECT_EQ(Camera::allCameras().size(), 2u);
  Object::DestroyImmediate(cam->gameObject());
  Object::DestroyImmediate(second->gameObject());
  // The camera named other still exists, but a disabled camera is never main, so the answer is
  // null.
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, AspectFollowsTheScreen) {
  EXPECT_EQ(cam->pixelWidth(), 1080);
  EXPECT_EQ(cam->pixelHeight(), 1920);
  EXPECT_FLOAT_EQ(cam->aspect(), 0.5625f);
  // No camera setting is touched: the new size alone must move the centre of the view to (960,
  // 540).
  Screen::SetSize(1920, 1080);
  ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {960, 540, 10});
}

TEST_F(CameraTest, WorldToScreenPerspective) {
  // x on screen: 0.5 + 0.5 * (x / depth) / (tan(fov/2) * aspect); y: 0.5 + 0.5 * y / depth.
  struct Case { Vector3 world; Vector3 screen; };
  const Case cases[] = {
      {{0, 0, 10}, {540, 960, 10}},
      {{1, 0, 2}, {1020, 960, 2}},     // 0.5 / 0.5625 = 0.8889 -> 0.9444 * 1080
      {{0, 1, 2}, {540, 1440, 2}},     // 0.75 * 1920
      {{-1, -1, 4}, {300, 720, 4}},    // -0.25 / 0.5625 -> 0.2778 * 1080; 0.375 * 1920
      {{0, 0, -10}, {540, 960, -10}},  // behind: negative depth
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y << "," << c.world.z);
    ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);
    // The way back uses the depth in z, so it must undo the first conversion for every case, the
    // point behind the camera included.
    ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world);
  }
  // 0.5 + 0.5 * 0.5 / 0.5625 = 0.944444, the same point as above before it is scaled by the width.
  ExpectNear(cam->WorldToViewportPoint({1, 0, 2}), {0.944444f, 0.5f, 2}, 1e-5f);
}

TEST_F(CameraTest, WorldToScreenFromAMovedAndTurnedCamera) {
  // At (10,0,0) looking along +X: its right is -Z.
  cam->transform()->SetPositionAndRotation({10, 0, 0}, Quaternion::Euler(0, 90, 0));
  // Depth is 15 - 10 = 5, measured along the turned view.
  ExpectNear(cam->WorldToScreenPoint({15, 0, 0}), {540, 960, 5});
  // 2.5 towards -Z is 2.5 to the right at depth 5, a ratio of 0.5, which gives the same 1020 as
  // the point (1, 0, 2) in the unturned view.
  ExpectNear(cam->WorldToScreenPoint({15, 0, -2.5f}), {1020, 960, 5});
  ExpectNear(cam->ScreenToWorldPoint({1020, 960, 5}), {15, 0, -2.5f});
  // Depth is along the view, not the straight distance.
  EXPECT_NEAR(cam->WorldToScreenPoint({15, 2, -2.5f}).z, 5.0f, 1e-4f);
}

TEST_F(CameraTest, Orthographic) {
  cam->orthographic = true;
  cam->orthographicSize = 5.0f;  // half height 5, half width 5 * 0.5625
  // x is half of the half width and y half of the half height, so both land at 0.75 of the screen:
  // 0.75 * 1080 = 810 and 0.75 * 1920 = 1440.
  ExpectNear(cam->WorldToScreenPoint({2.8125f / 2, 2.5f, 7}), {810, 1440, 7});
  // Another depth than before, yet the same x and y: without perspective, distance does not scale
  // the picture.
  ExpectNear(cam->ScreenToWorldPoint({810, 1440, 3}), {1.40625f, 2.5f, 3});
  // Rays of an orthographic camera run parallel to the view; the pixel moves the origin and not
  // the direction.
  Ray r = cam->ScreenPointToRay({810, 1440, 0});
  ExpectNear(r.origin, {1.40625f, 2.5f, 0.3f});
  ExpectNear(r.direction, {0, 0, 1});
}

TEST_F(CameraTest, ScreenPointToRayStartsOnTheNearPlaneThroughThePixel) {
  Ray centre = cam->ScreenPointToRay({540, 960, 123});  // z is ignored
  ExpectNear(centre.origin, {0, 0, 0.3f});
  ExpectNear(centre.direction, {0, 0, 1});
  Ray corner = cam->ScreenPointToRay({1020, 1440, 0});  // through (1, 1, 2): x 0.5, y 0.5 per unit depth
  // The ray gains 0.5 in x and y per unit of depth, so at the near plane, 0.3 away, it has reached
  // 0.15 in both.
  ExpectNear(corner.origin, {0.15f, 0.15f, 0.3f});
  ExpectNear(corner.direction, Vector3(0.5f, 0.5f, 1).normalized());
  // Every point of the ray maps back onto the same pixel.
  Vector3 far = cam->WorldToScreenPoint(corner.GetPoint(7.0f));
  EXPECT_NEAR(far.x, 1020, 1e-2f);
  EXPECT_NEAR(far.y, 1440, 1e-2f);
  // With a turned camera there are no short hand values, so the check is the round trip from pixel
  // to ray to pixel.
  cam->transform()->SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(20, -35, 0));
  Ray moved = cam->ScreenPointToRay({200, 1700, 0});
  Vector3 back = cam->WorldToScreenPoint(moved.GetPoint(12.0f));
  EXPECT_NEAR(back.x, 200, 1e-2f);
  EXPECT_NEAR(back.y, 1700, 1e-2f);
}

TEST_F(CameraTest, MatricesAgreeWithTheConversions) {
  cam->transform()->SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(10, 30, 0));
  Vector3 p{4, 1, 9};
  // Camera space looks down -Z: a point in front has a negative z there.
  Vector3 inCam = cam->worldToCameraMatrix().MultiplyPoint3x4(p);
  EXPECT_LT(inCam.z, 0.0f);
  // The product needs the division by w that MultiplyPoint does; the camera matrix alone has no
  // perspective and gets by with the 3x4 form above.
  Vector3 ndc = (cam->projectionMatrix() * cam->worldToCameraMatrix()).MultiplyPoint(p);
  Vector3 vp = cam->WorldToViewportPoint(p);
  // Clip space runs from -1 to 1 and the viewport from 0 to 1, hence the shift and the halving.
  EXPECT_NEAR(vp.x, (ndc.x + 1) / 2, 1e-5f);
  EXPECT_NEAR(vp.y, (ndc.y + 1) / 2, 1e-5f);
  // Viewport depth is positive in front of the camera, the opposite sign of camera space.
  EXPECT_NEAR(vp.z, -inCam.z, 1e-5f);
  // Near and far planes land on -1 and +1.
  cam->transform()->SetPositionAndRotation({}, Quaternion::identity());
  // Back at the origin and unturned, so the plane distances can be used directly as world z.
  Matrix4x4 vpm = cam->projectionMatrix() * cam->worldToCameraMatrix();
  EXPECT_NEAR(vpm.MultiplyPoint({0, 0, cam->nearClipPlane}).z, -1.0f, 1e-4f);
  EXPECT_NEAR(vpm.MultiplyPoint({0, 0, cam->farClipPlane}).z, 1.0f, 1e-3f);
  // Five units in front is -5 in camera space and +5 in this world, so the inverse must flip the
  // sign of z too.
  ExpectNear(cam->cameraToWorldMatrix().MultiplyPoint3x4({0, 0, -5}), {0, 0, 5});
}

// The projection is kept between calls: every setting it is made from must still reach it.
TEST_F(CameraTest, ProjectionFollowsEverySettingAfterFirstUse) {
  // The change is a plain function pointer, which the lambdas convert to because they capture
  // nothing.
  struct Case { const char* what; bool orthographic; void (*change)(Camera&); };
  const Case cases[] = {
      {"field of view", false, [](Camera& c) { c.fieldOfView = 40.0f; }},
      {"near plane", false, [](Camera& c) { c.nearClipPlane = 2.0f; }},
      {"far plane", false, [](Camera& c) { c.farClipPlane = 50.0f; }},
      {"to orthographic", false, [](Camera& c) { c.orthographic = true; }},
      {"orthographic size", true, [](Camera& c) { c.orthographicSize = 3.0f; }},
      {"screen size", false, [](Camera&) { Screen::SetSize(1920, 1080); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Reset on every pass, so that the case which changes the screen cannot leak into another.
    Screen::SetSize(1080, 1920);
    Camera& c = *GameObject::Create("Lens")->AddComponent<Camera>();
    c.orthographic = k.orthographic;
    // This first call matters: it makes the camera hold a matrix, and a setting that failed to
    // refresh it would show up as the old one below.
    const Matrix4x4 first = c.projectionMatrix();
    k.change(c);
    // Gives the expected value: a camera with the same settings that computes its projection for
    // the first time after the change, so it has nothing stale to return.
    Camera& fresh = *GameObject::Create("Fresh")->AddComponent<Camera>();
    fresh.fieldOfView = c.fieldOfView;
    fresh.nearClipPlane = c.nearClipPlane;
    fresh.farClipPlane = c.farClipPlane;
    fresh.orthographic = c.orthographic;
    fresh.orthographicSize = c.orthographicSize;
    const Matrix4x4 want = fresh.projectionMatrix(), got = c.projectionMatrix();
    bool changed = false;
    for (int r = 0; r < 4; ++r)
      for (int col = 0; col < 4; ++col) {
        // Compared exactly, since both matrices come from the same settings.
        EXPECT_EQ(got(r, col), want(r, col)) << r << "," << col;
        changed = changed || got(r, col) != first(r, col);
      }
    // Without this check a change with no effect on the matrix would pass the comparison above and
    // prove nothing.
    EXPECT_TRUE(changed) << "the change must show in the matrix";
  }
}
