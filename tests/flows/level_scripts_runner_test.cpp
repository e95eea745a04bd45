// Whole first levels played by the game executable from scripts in tests/flows/scripts/, each
// replayed twice with the same seed: both runs write the same trace, one script wins the level
// (the baby behind the hedge, reached round Mom's blind side), the other walks into Mom's sight
// and is caught. The routes are for seed 7 on a fresh store (the garden map); a change of the
// level build's draws needs new routes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/run_program.h"
#include "support/trace_lines.h"

using nlohmann::json;
using testing_support::FrameOf;

namespace {

// One replay from a fresh store in the same directory (its path is in the trace).
testing_support::ProgramRun Replay(const std::string& script, int frames) {
  const std::string dir = std::string(HS_BINARY_DIR) + "/level_scripts/" + script;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The first-play time and the first-start date are the clock's; pinned so that they are not written.
  testing_support::ProgramRun run = testing_support::RunGame(
      "--headless --seed 7 --frames " + std::to_string(frames) + " --trace - --data-dir " + dir +
      " --pref FirstTimePlay=float:1 --pref 'DateInitialized=string:01/01/2026 00:00:00' --script " + HS_SOURCE_DIR +
      "/tests/flows/scripts/" + script);
  EXPECT_EQ(run.code, 0) << script;
  return run;
}

}  // namespace

TEST(LevelScripts, AWholeLevelPlayedToAWinReplaysTheSame) {
  testing_support::ProgramRun first = Replay("win_first_level.json", 1100);
  testing_support::ProgramRun second = Replay("win_first_level.json", 1100);
  EXPECT_EQ(first.out, second.out) << "the same seed and script give the same trace";
  auto lines = first.Lines();
  int play = FrameOf(lines, "stage", "value", "InGame");
  int found = FrameOf(lines, "pref", "key", "playerScore");
  int won = FrameOf(lines, "stage", "value", "EndGame");
  ASSERT_GT(play, 0);
  ASSERT_GT(found, play) << "the baby found";
  EXPECT_GE(won, found);
  EXPECT_EQ(FrameOf(lines, "pref", "key", "Level"), won) << "the level index rises at the win";
  EXPECT_GT(FrameOf(lines, "analytics", "event", "level_win"), won);
  EXPECT_EQ(FrameOf(lines, "analytics", "event", "level_lose"), -1);
  EXPECT_EQ(FrameOf(lines, "log", "text", "Play timeline"), -1) << "never caught";
  EXPECT_EQ(FrameOf(lines, "log", "text", "Chasing"), -1) << "never seen";
  testing_support::ExpectEveryInputApplied(lines);
}

TEST(LevelScripts, AWholeLevelLostToACatchReplaysTheSame) {
  testing_support::ProgramRun first = Replay("lose_first_level.json", 900);
  testing_support::ProgramRun second = Replay("lose_first_level.json", 900);
  EXPECT_EQ(first.out, second.out);
  auto lines = first.Lines();
  int play = FrameOf(lines, "stage", "value", "InGame");
  int chase = FrameOf(lines, "log", "text", "Chasing");
  int caught = FrameOf(lines, "log", "text", "Play timeline");
  ASSERT_GT(play, 0);
  ASSERT_GT(chase, play) << "seen";
  ASSERT_GT(caught, chase);
  EXPECT_EQ(FrameOf(lines, "stage", "value", "EndGame"), caught);
  EXPECT_EQ(FrameOf(lines, "analytics", "event", "level_lose"), caught);
  EXPECT_EQ(FrameOf(lines, "pref", "key", "Level"), -1);
  EXPECT_EQ(FrameOf(lines, "analytics", "event", "level_win"), -1);
}
