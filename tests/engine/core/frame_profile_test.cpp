// The frame profile: each area is charged with the work done in it (a busy hook of one area shows
// there and nowhere else), no charge falls outside the frames, and an engine without a profile
// leaves a profile it had untouched.
// (The spins only give lower bounds: a loaded machine makes them longer, never shorter.)
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/engine.h"

using namespace engine;

namespace {
void Spin(double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
  }
}

class Busy : public Behaviour {
  HS_COMPONENT(Busy, Behaviour)
 public:
  void Update() override { Spin(0.002); }
};

TEST(FrameProfile, EachAreaIsChargedWithItsOwnWorkAndTheChargesMakeTheFrame) {
  Engine e;
  GameObject::Create("busy")->AddComponent<Busy>();
  e.AddHook(Phase::Tweens, [] { Spin(0.003); }, 0, FrameArea::Tweens);
  e.AddHook(Phase::FixedStep, [] { Spin(0.001); }, 0, FrameArea::Physics);
  e.Frame(1.0f / 60);  // starts

  FrameProfile profile;
  e.SetProfile(&profile);
  auto start = std::chrono::steady_clock::now();
  e.Run(4, 0.02f);  // one fixed step a frame
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  e.SetProfile(nullptr);

  EXPECT_EQ(profile.frames, 4);
  EXPECT_GE(profile.MicrosPerFrame(FrameArea::Behaviours), 2000.0);
  EXPECT_GE(profile.MicrosPerFrame(FrameArea::Tweens), 3000.0);
  EXPECT_GE(profile.MicrosPerFrame(FrameArea::Physics), 1000.0);
  EXPECT_EQ(profile.MicrosPerFrame(FrameArea::Navigation), 0.0) << "nothing of its own ran";
  EXPECT_LE(profile.total(), wall) << "the charges are parts of the frames";

  FrameProfile before = profile;
  e.Run(2, 0.02f);
  EXPECT_EQ(profile.frames, before.frames);
  EXPECT_EQ(profile.total(), before.total());
  EXPECT_STREQ(FrameProfile::Name(FrameArea::Navigation), "navigation");
}
}  // namespace
