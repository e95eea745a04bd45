// The desktop analytics file: kept from run to run, capped, the older events moved aside, and
// a file that cannot be moved aside kept whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "sdk/analytics/analytics.h"
#include "support/temp_dir.h"

using namespace sdk;
namespace fs = std::filesystem;

namespace {

std::vector<nlohmann::json> Events(const fs::path& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line, nullptr, false));
  return out;
}

// Each test writes in a data directory of its own, as a run of the game does.
struct AnalyticsFileTest : ::testing::Test {
  testing_support::TempDir dir;
  std::string previous;
  void SetUp() override {
    previous = engine::Application::persistentDataPath();
    engine::Application::SetPersistentDataPath(dir.path().string());
    engine::Debug::SetConsoleEnabled(false);
  }
  void TearDown() override {
    Analytics::Reset();
    engine::Application::SetPersistentDataPath(previous);
    engine::Debug::SetConsoleEnabled(true);
  }
  // One run of the game: its own backend, `count` level starts numbered from `first`.
  void Run(engine::RotatingFileLimits limits, int first, int count) {
    Analytics::SetBackend(std::make_shared<DesktopAnalytics>(limits));
    for (int i = first; i < first + count; ++i) Analytics::LogEvent("level_start", {{"level", i}});
    Analytics::Reset();
  }
  fs::path current() const { return dir / "analytics.jsonl"; }
  fs::path older() const { return dir / "analytics.1.jsonl"; }
};

int LevelOf(const nlohmann::json& event) { return event["params"][0][1].get<int>(); }

}  // namespace

TEST_F(AnalyticsFileTest, EventsOfEveryRunAreKeptUnderTheCap) {
  Run(DesktopAnalytics::kFileLimits, 1, 3);
  Run(DesktopAnalytics::kFileLimits, 4, 2);
  std::vector<nlohmann::json> events = Events(current());
  ASSERT_EQ(events.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(LevelOf(events[static_cast<size_t>(i)]), i + 1);
  EXPECT_FALSE(fs::exists(older()));
  EXPECT_LE(DesktopAnalytics::kFileLimits.maxBytes, 4u << 20) << "a few megabytes on a player's disk";
}

// A cap of a few lines over several runs: neither file passes it, every line is whole, and the
// latest events are kept without a gap, the newest last.
TEST_F(AnalyticsFileTest, AFullFileIsMovedAsideAndTheLatestEventsSurvive) {
  const engine::RotatingFileLimits small{400, 1};
  for (int run = 0; run < 5; ++run) Run(small, run * 40, 40);
  EXPECT_LE(fs::file_size(current()), 400u);
  ASSERT_TRUE(fs::exists(older())) << "the full file was never moved aside";
  EXPECT_FALSE(fs::exists(dir / "analytics.2.jsonl"));
  std::vector<nlohmann::json> kept;
  for (const fs::path& p : {older(), current()}) {
    EXPECT_LE(fs::file_size(p), 400u) << p;
    for (auto& e : Events(p)) {
      ASSERT_FALSE(e.is_discarded()) << "a line cut in two in " << p;
      kept.push_back(e);
    }
  }
  ASSERT_GE(kept.size(), 400u / 48) << "at least a file's worth";
  EXPECT_EQ(LevelOf(kept.back()), 199);
  for (size_t k = 1; k < kept.size(); ++k) EXPECT_EQ(LevelOf(kept[k]), LevelOf(kept[k - 1]) + 1);
}

// Something else has the older file's name: the full file cannot be moved aside. It is written
// on whole, the failure is logged once, and the events go on.
TEST_F(AnalyticsFileTest, AFailedMoveAsideKeepsEveryEvent) {
  fs::create_directories(older() / "in the way");
  engine::LogCapture log;
  Run({400, 1}, 0, 60);
  std::vector<nlohmann::json> events = Events(current());
  ASSERT_EQ(events.size(), 60u);
  EXPECT_EQ(LevelOf(events.front()), 0);
  EXPECT_EQ(LevelOf(events.back()), 59);
  EXPECT_TRUE(fs::is_directory(older() / "in the way"));
  int errors = 0;
  for (const auto& l : log.lines()) errors += l.text.find("could not be moved") != std::string::npos ? 1 : 0;
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(log.Contains("analytics.jsonl", engine::LogLevel::Error));
}
