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

using nlohmann::json;

namespace {

std::string Run(const std::string& args, int* code) {
  testing_support::ProgramRun run = testing_support::RunGame(args);
  *code = run.code;
  return run.out;
}

// One replay from a fresh store in the same directory (its path is in the trace).
std::string Replay(const std::string& script, int frames) {
  const std::string dir = std::string(HS_BINARY_DIR) + "/level_scripts/" + script;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  int code = -1;
  // The first-play time and the first-start date are the clock's; pinned so that they are not written.
  std::string out = Run("--headless --seed 7 --frames " + std::to_string(frames) + " --trace - --data-dir " + dir +
                            " --pref FirstTimePlay=float:1 --pref 'DateInitialized=string:01/01/2026 00:00:00' --script " + HS_SOURCE_DIR + "/tests/flows/scripts/" + script,
                        &code);
  EXPECT_EQ(code, 0) << script;
  return out;
}

std::vector<json> Lines(const std::string& out) {
  std::vector<json> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(json::parse(line, nullptr, false));
  return lines;
}

// The frame of the first line with that field value, -1 when there is none.
int FrameOf(const std::vector<json>& lines, const std::string& type, const std::string& field, const json& value) {
  for (auto& l : lines)
    if (l.value("type", "") == type && l.contains(field) && l[field] == value) return l["frame"].get<int>();
  return -1;
}

}  // namespace

TEST(LevelScripts, AWholeLevelPlayedToAWinReplaysTheSame) {
  std::string first = Replay("win_first_level.json", 1100);
  std::string second = Replay("win_first_level.json", 1100);
  EXPECT_EQ(first, second) << "the same seed and script give the same trace";
  auto lines = Lines(first);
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
  for (auto& l : lines)
    if (l.value("type", "") == "input") ADD_FAILURE() << "an input event was not applied: " << l.dump();
}

TEST(LevelScripts, AWholeLevelLostToACatchReplaysTheSame) {
  std::string first = Replay("lose_first_level.json", 900);
  std::string second = Replay("lose_first_level.json", 900);
  EXPECT_EQ(first, second);
  auto lines = Lines(first);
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
