// The main road of the game executable, headless from a fresh data directory: the loader, the
// menu, the tap to play clicked by its path, the 3-2-1, play and a win (the Home key), each step
// in order in the trace. The first level has no role choice: the tap shows the intro, whose cloud
// opens 3 s later on the babies hidden in their props, and the countdown follows.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/run_program.h"
#include "support/trace_lines.h"

using nlohmann::json;
using testing_support::RunGameLines;

TEST(MainRoad, LoaderMenuTapToPlayCountdownPlayAndWin) {
  const std::string dir = std::string(HS_BINARY_DIR) + "/main_road";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/script.json") << R"({"events":[
      {"frame":100,"do":"click","target":"Canvas/mainMenuPanel/mainMenuPanel/taptoPlay"},
      {"frame":600,"do":"key","key":"Home"}]})";
  int code = 0;
  auto lines = RunGameLines(
      "--headless --dev --frames 800 --trace - --data-dir " + dir + " --script " + dir + "/script.json", &code);
  ASSERT_EQ(code, 0);

  struct Step { const char* type; const char* field; json value; };
  const Step road[] = {{"scene", "name", "Loader"},        {"scene", "name", "GameScene"},
                       {"stage", "value", "Lobby"},        {"analytics", "event", "level_start"},
                       {"countdown", "value", 3},          {"countdown", "value", 2},
                       {"countdown", "value", 1},          {"stage", "value", "InGame"},
                       {"stage", "value", "EndGame"},      {"analytics", "event", "level_win"}};
  size_t at = 0;
  int lastFrame = -1;
  for (const Step& s : road) {
    while (at < lines.size() && !(lines[at].value("type", "") == s.type && lines[at].contains(s.field) &&
                                  lines[at][s.field] == s.value))
      ++at;
    ASSERT_LT(at, lines.size()) << "no " << s.type << " " << s.value << " after frame " << lastFrame;
    lastFrame = lines[at]["frame"].get<int>();
    ++at;
  }
  for (auto& l : lines) {
    if (l.value("type", "") == "analytics" && l.value("event", "") == "level_start") {
      EXPECT_EQ(l["frame"], 100) << "the click";
    }
    if (l.value("type", "") == "stage" && l.value("value", "") == "InGame") {
      EXPECT_EQ(l["frame"], 459) << "the intro's 3 s and the 3-2-1 after the click";
    }
  }
  testing_support::ExpectEveryInputApplied(lines);
}

// From level index 3 (a role choice): the settings opened and closed, play, then the role
// choice's PLAY, all by path, reach play; the menu click sounds and no click was refused.
TEST(MainRoad, FromTheFourthLevelThroughTheRoleChoiceToPlay) {
  const std::string dir = std::string(HS_BINARY_DIR) + "/main_road_role";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/script.json") << R"({"events":[
      {"frame":60,"do":"click","target":"Canvas/mainMenuPanel/settingButton"},
      {"frame":80,"do":"click","target":"Canvas/settingPanel/Box/CloseButton"},
      {"frame":100,"do":"click","target":"Canvas/mainMenuPanel/mainMenuPanel/taptoPlay"},
      {"frame":130,"do":"click","target":"Canvas/chooseRole/Box/Nothank"}]})";
  int code = 0;
  auto lines = RunGameLines("--headless --frames 700 --trace - --pref Level=int:3 --data-dir " + dir + " --script " +
                                dir + "/script.json",
                            &code);
  ASSERT_EQ(code, 0);
  int inGame = -1, clickSounds = 0;
  for (auto& l : lines) {
    const std::string type = l.value("type", "");
    if (type == "stage" && l.value("value", "") == "InGame" && inGame < 0) inGame = l["frame"].get<int>();
    if (type == "audio" && l.value("clip", "") == "Click" && l["frame"] == 60) ++clickSounds;
  }
  testing_support::ExpectEveryInputApplied(lines);
  EXPECT_GT(inGame, 130) << "play starts after the role choice's PLAY";
  EXPECT_EQ(clickSounds, 2) << "the settings button's click sound, twice";
}
