// The orbit drag: one axis unit per pixel the wrong way round, and the spring back to 0 after the
// drag in unit steps (0.1 / V s apart from a positive V, one a frame from a negative one).
#include <gtest/gtest.h>

#include <vector>

#include "engine/camera/virtual_camera.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "gameplay/cam_tps_controller.h"

using namespace engine;

namespace {

struct CamTpsTest : ::testing::Test {
  Engine engine;
  VirtualCamera* orbit = nullptr;
  CamTpsController* tps = nullptr;

  void SetUp() override {
    orbit = GameObject::Create("Orbit")->AddComponent<VirtualCamera>();
    orbit->body = VirtualCamera::Body::Orbital;
    orbit->xAxis.wrap = false;
    tps = GameObject::Create("DragArea")->AddComponent<CamTpsController>();
    tps->orbitLook = orbit;
    engine.Frame(0.01f);
  }
  // Axis values after each change while frames of `dt` run, with the game time of each change.
  struct Change { float value; double at; };
  std::vector<Change> RunReturn(float dt, int frames) {
    std::vector<Change> out;
    float last = orbit->xAxis.value;
    const double t0 = engine.time;
    for (int i = 0; i < frames; ++i) {
      engine.Frame(dt);
      if (orbit->xAxis.value != last) {
        last = orbit->xAxis.value;
        out.push_back({last, engine.time - t0});
      }
    }
    return out;
  }
};

}  // namespace

TEST_F(CamTpsTest, DraggingRightTurnsTheNegativeWayOneUnitPerPixel) {
  tps->BeginDrag(Vector2{100, 500});
  tps->OnDrag(Vector2{130, 520});
  EXPECT_FLOAT_EQ(orbit->xAxis.value, -30.0f);
  tps->OnDrag(Vector2{110, 520});  // from the last position, not the first
  EXPECT_FLOAT_EQ(orbit->xAxis.value, -10.0f);
}

TEST_F(CamTpsTest, NamedBindingsReadThePrimaryPointer) {
  InputFeed::PointerDown(0, {400, 800});
  engine.Frame(0.01f);
  ASSERT_TRUE(CallMethod(*tps, "BeginDrag"));
  InputFeed::PointerMove(0, {350, 800});
  engine.Frame(0.01f);
  ASSERT_TRUE(CallMethod(*tps, "OnDrag"));
  EXPECT_FLOAT_EQ(orbit->xAxis.value, 50.0f);
}

TEST_F(CamTpsTest, PositiveValueReturnsInUnitStepsOfATenthOverV) {
  LogCapture log;
  orbit->xAxis.value = 3.0f;
  tps->EndDrag();
  EXPECT_TRUE(log.Contains("EndDrag"));
  auto changes = RunReturn(0.005f, 100);
  ASSERT_EQ(changes.size(), 3u);
  const float expected[] = {2.0f, 1.0f, 0.0f};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(changes[i].value, expected[i]);
    // Each wait of 1/30 s resumes at the first frame after it has passed.
    EXPECT_NEAR(changes[i].at, (i + 1) / 30.0, 0.0051) << i;
  }
}

TEST_F(CamTpsTest, FractionalPositiveValueStopsAtZeroWithoutCrossing) {
  orbit->xAxis.value = 1.5f;
  tps->EndDrag();
  auto changes = RunReturn(0.005f, 100);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_FLOAT_EQ(changes[0].value, 0.5f);
  EXPECT_FLOAT_EQ(changes[1].value, 0.0f);
}

TEST_F(CamTpsTest, NegativeValueReturnsOneUnitAFrame) {
  orbit->xAxis.value = -2.5f;
  tps->EndDrag();
  std::vector<float> perFrame;
  for (int i = 0; i < 4; ++i) {
    engine.Frame(0.5f);  // long frames: the pace does not depend on time
    perFrame.push_back(orbit->xAxis.value);
  }
  EXPECT_EQ(perFrame, (std::vector<float>{-1.5f, -0.5f, 0.0f, 0.0f}));
}

TEST_F(CamTpsTest, ZeroEndsAtOnceAndAMissingCameraIsHarmless) {
  orbit->xAxis.value = 0.0f;
  tps->EndDrag();
  engine.Frame(0.01f);
  EXPECT_EQ(engine.routineCount(), 0u);
  EXPECT_FLOAT_EQ(orbit->xAxis.value, 0.0f);
  tps->orbitLook = nullptr;
  tps->OnDrag(Vector2{1, 1});
  tps->EndDrag();
  engine.Run(3);
  EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(CamTpsTest, DragDuringAReturnMovesTheValueUnderTheRunningRoutine) {
  orbit->xAxis.value = 5.0f;
  tps->EndDrag();
  tps->BeginDrag(Vector2{0, 0});
  tps->OnDrag(Vector2{-10, 0});  // +10 while the return runs
  auto changes = RunReturn(0.005f, 400);
  ASSERT_FALSE(changes.empty());
  EXPECT_FLOAT_EQ(changes.front().value, 14.0f);
  EXPECT_FLOAT_EQ(changes.back().value, 0.0f);
  EXPECT_EQ(changes.size(), 15u);  // the step length stays 0.1 / 5 for the whole run
}
