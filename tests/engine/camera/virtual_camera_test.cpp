// Virtual cameras and the brain: which camera is live, cuts and blends, follow with damping,
// look-at and the orbit axis.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/camera_system.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/engine.h"

using namespace engine;

namespace {

// Steps virtual cameras and the brain on a running engine and checks where the real camera ends
// up. A test places cameras, changes their priority or active state and runs frames; in a frame
// the brain takes the live camera, cuts or starts a blend if it changed, and writes the pose to
// the Camera on its own object. The live camera can be asked for at once, but the brain's active
// camera and the pose only follow with the next frame. Cuts are the fixture's default, so a test
// that wants a blend sets it before the switch.
constexpr float kDt = 1.0f / 60.0f;

void ExpectNear(Vector3 got, Vector3 want, float eps = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, eps) << "x";
  EXPECT_NEAR(got.y, want.y, eps) << "y";
  EXPECT_NEAR(got.z, want.z, eps) << "z";
}

struct VcamTest : ::testing::Test {
  Engine engine;
  Camera* cam = nullptr;
  CameraBrain* brain = nullptr;
  void SetUp() override {
    auto* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    cam = go->AddComponent<Camera>();
    brain = go->AddComponent<CameraBrain>();
    brain->defaultBlend = {CameraBlend::Style::Cut, 0.0f};
  }
  // A camera that stays where it is put (no body, no aim).
  VirtualCamera* Fixed(const std::string& name, int priority, Vector3 pos, float yaw = 0.0f, bool active = true) {
    auto* go = GameObject::Create(name);
    // Set before the component is added, so a camera asked for as inactive is not live even for a
    // moment.
    go->SetActive(active);
    go->transform()->SetPositionAndRotation(pos, Quaternion::Euler(0, yaw, 0));
    auto* v = go->AddComponent<VirtualCamera>();
    v->priority = priority;
    // The default body follows a target, as the follow tests below rely on; None leaves the
    // transform where it was placed.
    v->body = VirtualCamera::Body::None;
    return v;
  }
  Transform* Target(const std::string& name, Vector3 pos) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    return go->transform();
  }
  Vector3 CamPos() const { return cam->transform()->position(); }
  VirtualCamera* Live() const { return Engine::Current().Service<CameraSystem>().LiveCamera(); }
};

}  // namespace

TEST_F(VcamTest, LiveCameraIsTheHighestPriorityActiveOneTiesToTheLatestActivated) {
  auto* a = Fixed("A", 10, {0, 0, 0});
  auto* b = Fixed("B", 20, {1, 0, 0});
  EXPECT_EQ(Live(), b);
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Live(), a);
  b->gameObject()->SetActive(true);
  EXPECT_EQ(Live(), b);
  auto* c = Fixed("C", 20, {2, 0, 0});
  EXPECT_EQ(Live(), c) << "same priority: the one activated last";
  b->gameObject()->SetActive(false);
  b->gameObject()->SetActive(true);
  EXPECT_EQ(Live(), b) << "activating again counts as the latest";
  b->SetEnabled(false);
  EXPECT_EQ(Live(), c) << "a disabled component is not live";
  EXPECT_TRUE(c->IsLive());
  EXPECT_FALSE(a->IsLive());
  a->priority = 30;
  EXPECT_EQ(Live(), a) << "priority is read every time";
  Object::DestroyImmediate(a->gameObject());
  Object::DestroyImmediate(c->gameObject());
  // B still exists but its component is disabled, so no candidate is left.
  EXPECT_EQ(Live(), nullptr);
}

TEST_F(VcamTest, BrainFollowsTheLiveCameraAndReportsChanges) {
  auto* a = Fixed("A", 10, {0, 0, 0});
  std::vector<std::pair<VirtualCamera*, VirtualCamera*>> changes;
  // The event passes the incoming camera first and the outgoing one second; the outgoing one is
  // null for the first activation.
  brain->cameraActivated.Add([&](VirtualCamera* in, VirtualCamera* out) { changes.push_back({in, out}); });
  EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr) << "nothing before the first camera pass";
  engine.Frame(kDt);
  EXPECT_EQ(brain->ActiveVirtualCamera(), a);
  auto* b = Fixed("B", 20, {5, 0, 0}, 90);
  engine.Frame(kDt);
  EXPECT_EQ(brain->ActiveVirtualCamera(), b);
  ExpectNear(CamPos(), {5, 0, 0});
  EXPECT_TRUE(cam->transform()->rotation() == Quaternion::Euler(0, 90, 0));
  EXPECT_FALSE(brain->IsBlending()) << "a cut";
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0], std::make_pair(a, static_cast<VirtualCamera*>(nullptr)));
  EXPECT_EQ(changes[1], std::make_pair(b, a));
  // With every virtual camera off the camera keeps its last pose.
  a->gameObject()->SetActive(false);
  b->gameObject()->SetActive(false);
  engine.Frame(kDt);
  EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
  ExpectNear(CamPos(), {5, 0, 0});
}

TEST_F(VcamTest, LinearBlendIsHalfwayAtHalfTime) {
  brain->defaultBlend = {CameraBlend::Style::Linear, 1.0f};
  auto* a = Fixed("A", 10, {0, 0, 0}, 0);
  engine.Frame(kDt);
  auto* b = Fixed("B", 10, {10, 0, 0}, 90);
  // A is already inactive when the brain notices the change, and the blend must still start from
  // A's pose.
  a->gameObject()->SetActive(false);  // as the game switches: old off, new on
  engine.Frame(kDt);
  EXPECT_TRUE(brain->IsBlending());
  EXPECT_EQ(brain->ActiveVirtualCamera(), b);
  ExpectNear(CamPos(), {0, 0, 0});  // the switch frame still shows the outgoing camera
  // The switch frame counts as time 0, so 30 more frames give 0.5 s of the 1 s blend: half of 10
  // units and half of 90 degrees.
  engine.Run(30, kDt);
  ExpectNear(CamPos(), {5, 0, 0});
  EXPECT_NEAR(cam->transform()->eulerAngles().y, 45.0f, 0.05f);
  EXPECT_NEAR(brain->blendElapsed(), 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(brain->blendDuration(), 1.0f);
  engine.Run(30, kDt);
  EXPECT_FALSE(brain->IsBlending());
  ExpectNear(CamPos(), {10, 0, 0});
}

TEST_F(VcamTest, BlendWeightsByStyle) {
  struct Case { CameraBlend::Style style; float t; float w; };
  const Case cases[] = {
      {CameraBlend::Style::Cut, 0.0f, 1.0f},       {CameraBlend::Style::Linear, 0.25f, 0.25f},
      {CameraBlend::Style::EaseInOut, 0.25f, 0.15625f}, {CameraBlend::Style::EaseInOut, 0.5f, 0.5f},
      {CameraBlend::Style::EaseInOut, 1.5f, 1.0f},  {CameraBlend::Style::Linear, -1.0f, 0.0f},
  };
  // EaseInOut gives 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625. Times outside the blend
  // are clamped, so 1.5 weighs 1 and -1 weighs 0. The extra parentheses keep the comma in the
  // braces from splitting the macro's arguments.
  for (const Case& c : cases) EXPECT_FLOAT_EQ((CameraBlend{c.style, 1.0f}.Weight(c.t)), c.w) << c.t;
}

TEST_F(VcamTest, EaseInOutBlendMovesSlowlyAtFirst) {
  brain->defaultBlend = {CameraBlend::Style::EaseInOut, 2.0f};
  Fixed("A", 10, {0, 0, 0});
  engine.Frame(kDt);
  Fixed("B", 20, {10, 0, 0});
  engine.Frame(kDt);
  engine.Run(30, kDt);  // a quarter of the way in time
  // 0.5 s of 2 s is t = 0.25, whose eased weight 0.15625 times 10 units gives 1.5625.
  ExpectNear(CamPos(), {1.5625f, 0, 0});
}

TEST_F(VcamTest, CustomBlendsByName) {
  brain->defaultBlend = {CameraBlend::Style::EaseInOut, 2.0f};
  // Entries match on object names, with * for any. Start to Booster fits both the second and the
  // third entry and gets the second, 0.5 s.
  brain->customBlends = {
      {"Play", "End", {CameraBlend::Style::Cut, 0.0f}},
      {"*", "Booster", {CameraBlend::Style::Linear, 0.5f}},
      {"Start", "*", {CameraBlend::Style::Linear, 3.0f}},
  };
  auto* play = Fixed("Play", 10, {});
  auto* end = Fixed("End", 10, {});
  auto* booster = Fixed("Booster", 10, {});
  auto* start = Fixed("Start", 10, {});
  auto* intro = Fixed("Intro", 10, {});
  struct Case { VirtualCamera* from; VirtualCamera* to; CameraBlend::Style style; float time; };
  const Case cases[] = {
      {play, end, CameraBlend::Style::Cut, 0.0f},         // the exact pair
      {start, booster, CameraBlend::Style::Linear, 0.5f},  // any-to-this before this-to-any
      {start, end, CameraBlend::Style::Linear, 3.0f},      // this-to-any
      {end, play, CameraBlend::Style::EaseInOut, 2.0f},    // pairs are one-way: the default
      {intro, play, CameraBlend::Style::EaseInOut, 2.0f},
  };
  for (const Case& c : cases) {
    // Looks up the rule for a pair directly, so no frame has to run and neither camera has to be
    // live.
    CameraBlend b = brain->BlendFor(c.from, c.to);
    EXPECT_EQ(b.style, c.style) << c.from->gameObject()->name << " -> " << c.to->gameObject()->name;
    EXPECT_FLOAT_EQ(b.time, c.time) << c.from->gameObject()->name << " -> " << c.to->gameObject()->name;
  }
}

TEST_F(VcamTest, SwitchDuringABlendStartsFromTheMixOnScreen) {
  brain->defaultBlend = {CameraBlend::Style::Linear, 1.0f};
  Fixed("A", 10, {0, 0, 0});
  engine.Frame(kDt);
  auto* b = Fixed("B", 20, {10, 0, 0});
  engine.Frame(kDt);
  engine.Run(30, kDt);
  ExpectNear(CamPos(), {5, 0, 0});
  b->gameObject()->SetActive(false);
  Fixed("C", 20, {25, 0, 0});
  engine.Frame(kDt);
  ExpectNear(CamPos(), {5, 0, 0});
  engine.Run(30, kDt);
  // The start stays fixed at the mix of 5, so half time gives 5 + (25 - 5) / 2 = 15. Starting from
  // B's own position would give 17.5, and from A's 12.5.
  ExpectNear(CamPos(), {15, 0, 0});
}

TEST_F(VcamTest, GameTimeBlendStopsAtTimeScaleZeroUnscaledGoesOn) {
  for (bool unscaled : {false, true}) {
    SCOPED_TRACE(unscaled ? "unscaled" : "game time");
    // Each pass has its own engine and cameras, so a blend from the first cannot carry over into
    // the second.
    Engine e;
    auto* go = GameObject::Create("Cam");
    go->AddComponent<Camera>();
    auto* br = go->AddComponent<CameraBrain>();
    br->defaultBlend = {CameraBlend::Style::Linear, 1.0f};
    br->ignoreTimeScale = unscaled;
    auto* a = GameObject::Create("A")->AddComponent<VirtualCamera>();
    a->body = VirtualCamera::Body::None;
    e.Frame(kDt);
    auto* bgo = GameObject::Create("B");
    bgo->transform()->SetPosition({10, 0, 0});
    auto* b = bgo->AddComponent<VirtualCamera>();
    b->body = VirtualCamera::Body::None;
    e.Frame(kDt);
    // Time stops only after the switch frame, so the blend has begun and stands at 0. The 30
    // frames then add nothing in game time but 0.5 s unscaled, which is half of 10 units.
    e.timeScale = 0.0f;
    e.Run(30, kDt);
    EXPECT_NEAR(go->transform()->position().x, unscaled ? 5.0f : 0.0f, 1e-3f);
  }
}

TEST_F(VcamTest, FollowDampingConvergesAndZeroDampingIsRigid) {
  Transform* target = Target("Player", {0, 0, 0});
  auto* v = GameObject::Create("Follow")->AddComponent<VirtualCamera>();
  v->follow = target;
  v->followOffset = {0, 2, -5};
  // Damping is set per axis in seconds; 0 makes that axis follow rigidly.
  v->followDamping = {1, 0, 2};
  engine.Frame(kDt);
  ExpectNear(CamPos(), {0, 2, -5});  // the first frame goes straight to the target
  target->SetPosition({10, 3, 10});
  engine.Frame(kDt);
  // exp(-4.60517) is 0.01, so after one full damping time 1 % of the gap is left. One frame at 1 s
  // of damping closes about 7.4 %, which moves x to roughly 0.74.
  float share = 1.0f - std::exp(-4.60517f * kDt / 1.0f);
  EXPECT_NEAR(CamPos().x, 10 * share, 1e-3f);
  EXPECT_NEAR(CamPos().y, 5.0f, 1e-4f) << "no damping on y";
  engine.Run(59, kDt);  // one damping time on x: 1 % left
  EXPECT_NEAR(CamPos().x, 9.9f, 2e-3f);
  // The camera heads from z = -5 to 5, a gap of 10. With 10 % left it stands at 4.
  EXPECT_NEAR(CamPos().z, 10.0f - 10.0f * 0.1f - 5.0f, 5e-3f) << "two seconds of damping on z: 10 % left after one";
  engine.Run(600, kDt);
  ExpectNear(CamPos(), {10, 5, 5});
}

TEST_F(VcamTest, FollowOffsetSpaces) {
  Transform* target = Target("Player", {1, 0, 1});
  target->SetRotation(Quaternion::Euler(45, 90, 0));  // pitched down and turned to +X
  auto* v = GameObject::Create("Follow")->AddComponent<VirtualCamera>();
  v->follow = target;
  v->followOffset = {0, 0, -5};
  // Without damping each case arrives within one frame, so the result does not depend on the case
  // before it.
  v->followDamping = {0, 0, 0};
  struct Case { VirtualCamera::FollowSpace space; Vector3 want; };
  const float h = 5.0f * std::sqrt(0.5f);
  // World ignores the target's rotation: z is 1 - 5 = -4. TargetYaw uses only the turn to +X, so
  // behind means x = 1 - 5. Target adds the 45 degree pitch, which splits the 5 units into about
  // 3.54 back and 3.54 up.
  const Case cases[] = {
      {VirtualCamera::FollowSpace::World, {1, 0, -4}},
      {VirtualCamera::FollowSpace::TargetYaw, {-4, 0, 1}},    // behind the heading, level
      {VirtualCamera::FollowSpace::Target, {1 - h, h, 1}},    // behind and above the pitched target
  };
  for (const Case& c : cases) {
    v->followSpace = c.space;
    engine.Frame(kDt);
    ExpectNear(CamPos(), c.want);
  }
}

TEST_F(VcamTest, LookAtAimsAtTheTargetPlusOffset) {
  Transform* target = Target("Prop", {10, 0, 0});
  auto* v = GameObject::Create("Look")->AddComponent<VirtualCamera>();
  v->body = VirtualCamera::Body::None;
  v->transform()->SetPosition({0, 0, -10});
  v->lookAt = target;
  engine.Frame(kDt);
  ExpectNear(cam->transform()->forward(), Vector3(1, 0, 1).normalized());
  // The target is not rotated, so the offset adds straight to its position: (10, 10, 10) seen from
  // (0, 0, -10) is (10, 10, 20).
  v->lookAtOffset = {0, 10, 10};  // in the target's space
  engine.Frame(kDt);
  ExpectNear(cam->transform()->forward(), Vector3(10, 10, 20).normalized());
  // Damped aim turns part of the way at once and gets there.
  v->lookAtOffset = {};
  v->lookAtDamping = 0.5f;
  // Almost exactly to the camera's left. The old view direction has a dot product of about -0.41
  // with left, so passing 0.5 within one frame would mean the aim was not damped.
  target->SetPosition({-10, 0, -10 + 1e-3f});
  engine.Frame(kDt);
  EXPECT_LT(Vector3::Dot(cam->transform()->forward(), Vector3::left()), 0.5f);
  // 300 frames are 5 s, ten times the damping value, so the remaining angle is within the
  // tolerance.
  engine.Run(300, kDt);
  ExpectNear(cam->transform()->forward(), Vector3::left(), 2e-3f);
}

TEST_F(VcamTest, OrbitAxisTurnsTheOffsetAboutWorldUpAtOnce) {
  Transform* target = Target("Player", {0, 0, 0});
  auto* v = GameObject::Create("Orbit")->AddComponent<VirtualCamera>();
  v->body = VirtualCamera::Body::Orbital;
  v->follow = target;
  v->lookAt = target;
  v->followOffset = {0, 0, -10};
  // Follow damping is on to show that it does not slow the orbit: the 90 degree turn must be
  // complete after a single frame.
  v->followDamping = {1, 1, 1};
  engine.Frame(kDt);
  ExpectNear(CamPos(), {0, 0, -10});
  v->xAxis.value = 90.0f;
  engine.Frame(kDt);
  // Turning (0, 0, -10) by 90 degrees about world up gives (-10, 0, 0), and from there the target
  // lies towards +X.
  ExpectNear(CamPos(), {-10, 0, 0});
  ExpectNear(cam->transform()->forward(), Vector3::right());
  v->xAxis.value = -90.0f;
  engine.Frame(kDt);
  ExpectNear(CamPos(), {10, 0, 0});
}

TEST_F(VcamTest, OrbitAxisWrapsOrClamps) {
  auto* v = GameObject::Create("Orbit")->AddComponent<VirtualCamera>();
  v->body = VirtualCamera::Body::Orbital;
  struct Case { bool wrap; float min, max, in, out; };
  const Case cases[] = {
      {true, -180, 180, 3, 3},     {true, -180, 180, -2.5f, -2.5f}, {true, -180, 180, 190, -170},
      {true, -180, 180, -200, 160}, {false, -30, 30, 45, 30},        {false, -30, 30, -31, -30},
  };
  for (const Case& c : cases) {
    // The axis takes value, min, max, wrap, a different order from Case. Wrapping shifts by the
    // full range of 360, so 190 becomes -170 and -200 becomes 160; without it, 45 stops at 30.
    v->xAxis = {c.in, c.min, c.max, c.wrap};
    // Called directly with no follow target set: the axis is brought into range all the same.
    v->UpdateCameraState(kDt);
    EXPECT_FLOAT_EQ(v->xAxis.value, c.out) << c.in;
  }
}

TEST_F(VcamTest, LensAndDestroyedTargets) {
  Transform* target = Target("Player", {0, 0, 0});
  auto* v = GameObject::Create("Follow")->AddComponent<VirtualCamera>();
  v->follow = target;
  v->lookAt = target;
  v->fieldOfView = 40.0f;
  engine.Frame(kDt);
  // The live virtual camera's field of view is written to the real camera along with the pose.
  EXPECT_FLOAT_EQ(cam->fieldOfView, 40.0f);
  Vector3 before = CamPos();
  Object::Destroy(target->gameObject());
  // Several frames run so that the camera is also updated with its target gone; it must then hold
  // its last position rather than fall back to some default.
  engine.Run(3, kDt);
  ExpectNear(CamPos(), before);
}
