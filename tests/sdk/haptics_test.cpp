// The haptics stand-in: impacts reach the backend, the log and the trace unless switched off.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "sdk/haptics/haptics.h"

using namespace sdk;

namespace {

// Fires impacts through the static Haptics calls and compares what arrives at the scripted device,
// in the captured log and in the trace. SetUp installs the device and a trace listener that keeps
// lines of type haptic. The listener holds a raw pointer to the fixture, so TearDown must remove
// it before the fixture goes away.
struct HapticsTest : ::testing::Test {
  engine::Engine engine;
  engine::LogCapture log;
  std::vector<nlohmann::json> trace;
  std::shared_ptr<ScriptedHaptics> device;
  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    device = Haptics::UseScripted();
    engine::Trace::SetListener(
        [](const nlohmann::json& l, void* u) {
          if (l["type"] == "haptic") static_cast<HapticsTest*>(u)->trace.push_back(l);
        },
        this);
  }
  void TearDown() override {
    engine::Trace::SetListener(nullptr, nullptr);
    Haptics::Reset();
    engine::Debug::SetConsoleEnabled(true);
  }
};

}  // namespace

TEST_F(HapticsTest, ImpactsAreRecordedLoggedAndTracedInOrder) {
  Haptics::MediumImpact();
  engine.Frame(0.1f);
  Haptics::LightImpact();
  Haptics::HeavyImpact();
  EXPECT_EQ(device->kinds(), (std::vector<HapticKind>{HapticKind::Medium, HapticKind::Light, HapticKind::Heavy}));
  // The medium impact came before any frame and carries frame 0; the other two came after one
  // frame and carry 1.
  EXPECT_EQ(device->calls()[0].frame, 0);
  EXPECT_EQ(device->calls()[1].frame, 1);
  EXPECT_TRUE(log.Contains("Haptics: medium impact", engine::LogLevel::Info));
  EXPECT_TRUE(log.Contains("Haptics: heavy impact", engine::LogLevel::Info));
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_EQ(trace[0]["kind"], "medium");
  EXPECT_EQ(trace[1]["kind"], "light");
  EXPECT_EQ(trace[2]["kind"], "heavy");
  EXPECT_EQ(trace[1]["frame"], 1);
}

TEST_F(HapticsTest, DisabledDropsImpactsWithoutATrace) {
  Haptics::SetEnabled(false);
  EXPECT_FALSE(Haptics::enabled());
  Haptics::HeavyImpact();
  EXPECT_TRUE(device->calls().empty());
  EXPECT_TRUE(trace.empty());
  EXPECT_FALSE(log.Contains("impact"));
  Haptics::SetEnabled(true);
  Haptics::LightImpact();
  // The count is 1, not 2: the impact dropped while switched off isn't kept and played later.
  EXPECT_EQ(device->calls().size(), 1u);
}

TEST_F(HapticsTest, DesktopBackendStillLogsAndTraces) {
  // A null backend selects the desktop one. The fixture's shared pointer keeps the scripted device
  // alive, so its empty call list can still be read.
  Haptics::SetBackend(nullptr);
  EXPECT_NE(dynamic_cast<DesktopHaptics*>(&Haptics::backend()), nullptr);
  Haptics::MediumImpact();
  EXPECT_TRUE(device->calls().empty()) << "the scripted device is no longer installed";
  EXPECT_EQ(trace.size(), 1u);
}
