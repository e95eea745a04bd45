// The game executable from a fresh data directory: the loader opens "GameScene", which reaches the
// lobby and stores the first-run keys once; the debug keys act only with --dev, and a Home key in
// the lobby wins nothing and leaves a later loss its game-over screen.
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
using testing_support::FirstLine;
using testing_support::RunGameLines;

namespace {

std::string FreshDir() { return testing_support::FreshDataDir("game_scene_runner"); }

}  // namespace

TEST(GameSceneRunner, FreshDataDirectoryReachesTheLobbyAndStoresTheFirstRunKeys) {
  std::string dir = FreshDir();
  int code = 0;
  auto first = RunGameLines("--headless --frames 90 --trace - --data-dir " + dir, &code);
  ASSERT_EQ(code, 0);
  EXPECT_NE(FirstLine(first, "scene", "name", "Loader"), nullptr);
  const json* scene = FirstLine(first, "scene", "name", "GameScene");
  ASSERT_NE(scene, nullptr);
  const json* lobby = FirstLine(first, "stage", "value", "Lobby");
  ASSERT_NE(lobby, nullptr);
  EXPECT_EQ((*lobby)["frame"], (*scene)["frame"].get<int>() + 1) << "on the scene's first frame";
  for (auto [key, value] : {std::pair<const char*, int>{"Skin0", 0}, {"item0", 1}, {"skin0", 1}, {"isNull", 1}})
    EXPECT_NE(FirstLine(first, "pref", "key", key), nullptr) << key;
  EXPECT_EQ((*FirstLine(first, "pref", "key", "Skin0"))["value"], 0);
  const json* firstPlay = FirstLine(first, "pref", "key", "FirstTimePlay");
  ASSERT_NE(firstPlay, nullptr);
  EXPECT_GT((*firstPlay)["value"].get<double>(), 7.0e8);
  EXPECT_EQ(FirstLine(first, "stage", "value", "InGame"), nullptr) << "play waits for the role choice";

  // The second start keeps them: the first-run keys are not written again, and the shop's build,
  // which equips the cards of the stored weapon and skins, stores the same choices once more.
  auto second = RunGameLines("--headless --frames 30 --trace - --data-dir " + dir, &code);
  ASSERT_EQ(code, 0);
  EXPECT_NE(FirstLine(second, "stage", "value", "Lobby"), nullptr);
  for (const char* key : {"isNull", "FirstTimePlay"}) EXPECT_EQ(FirstLine(second, "pref", "key", key), nullptr) << key;
  for (auto [key, value] : {std::pair<const char*, int>{"Skin0", 0}, {"item0", 1}, {"WeaponIndex", 0}})
    for (auto& l : second) {
      if (l.value("type", "") == "pref" && l.value("key", "") == key) {
        EXPECT_EQ(l["value"], value) << key;
      }
    }
}

TEST(GameSceneRunner, HomeInTheLobbyWinsNothing) {
  std::string dir = FreshDir();
  std::ofstream(dir + "/script.json") << R"({"events":[{"frame":60,"do":"key","key":"Home"},
                                                       {"frame":80,"do":"key","key":"Insert"}]})";
  int code = 0;
  auto lines = RunGameLines(
      "--headless --dev --frames 200 --trace - --data-dir " + dir + " --script " + dir + "/script.json", &code);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(FirstLine(lines, "pref", "key", "Level"), nullptr);
  EXPECT_EQ(FirstLine(lines, "stage", "value", "EndGame"), nullptr);
  const json* coins = FirstLine(lines, "pref", "value", 10000);
  ASSERT_NE(coins, nullptr) << "Insert adds 10,000 coins";
  EXPECT_EQ((*coins)["key"], "Coin");
}

TEST(GameSceneRunner, TheDebugKeysActOnlyWithDev) {
  for (bool dev : {false, true}) {
    SCOPED_TRACE(dev ? "--dev" : "no --dev");
    std::string dir = FreshDir();
    // Insert and Delete in the lobby, then Home in play (the intro and the 3-2-1 end at 459).
    std::ofstream(dir + "/script.json") << R"({"events":[{"frame":60,"do":"key","key":"Insert"},
        {"frame":80,"do":"key","key":"Delete"},
        {"frame":100,"do":"click","target":"Canvas/mainMenuPanel/mainMenuPanel/taptoPlay"},
        {"frame":500,"do":"key","key":"Home"}]})";
    int code = 0;
    auto lines = RunGameLines(std::string("--headless ") + (dev ? "--dev " : "") + "--frames 560 --trace - --data-dir " +
                                  dir + " --script " + dir + "/script.json",
                              &code);
    ASSERT_EQ(code, 0);
    ASSERT_NE(FirstLine(lines, "stage", "value", "InGame"), nullptr);
    const json* coins = FirstLine(lines, "pref", "value", 10000);
    EXPECT_EQ(coins != nullptr, dev) << "Insert adds 10,000 coins";
    const json* wiped = FirstLine(lines, "pref", "key", nullptr);
    EXPECT_EQ(wiped != nullptr, dev) << "Delete wipes the store";
    if (wiped) {
      EXPECT_EQ((*wiped)["frame"], 80);
    }
    const json* won = FirstLine(lines, "stage", "value", "EndGame");
    EXPECT_EQ(won != nullptr, dev) << "Home wins in play";
    if (won) {
      EXPECT_EQ((*won)["frame"], 500);
    }
    EXPECT_EQ(FirstLine(lines, "pref", "key", "Level") != nullptr, dev);
    EXPECT_EQ(FirstLine(lines, "input", "do", "key"), nullptr) << "every key was pressed";
  }
}

TEST(GameSceneRunner, HomeInTheLobbyLeavesALaterLossItsGameOverScreen) {
  std::string dir = FreshDir();
  // Home in the lobby, then the first level lost to the mom (the loss at 737, its screen 1 s
  // later) and the screen's no thanks, which loads the scene again.
  json script = testing_support::CommittedScript("lose_first_level.json");
  ASSERT_TRUE(script.contains("events"));
  script["events"].insert(script["events"].begin(), json{{"frame", 60}, {"do", "key"}, {"key", "Home"}});
  script["events"].push_back(json{{"frame", 830}, {"do", "click"}, {"target", "Canvas/gameOverUI/BgCl/nothanksBtn"}});
  std::ofstream(dir + "/script.json") << script.dump();
  int code = 0;
  auto lines = RunGameLines("--headless --dev --seed 7 --frames 900 --trace - --data-dir " + dir +
                                " --pref FirstTimePlay=float:1 --pref 'DateInitialized=string:01/01/2026 00:00:00' " +
                                "--script " + dir + "/script.json",
                            &code);
  ASSERT_EQ(code, 0);
  const json* lost = FirstLine(lines, "analytics", "event", "level_lose");
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ((*lost)["frame"], 737);
  testing_support::ExpectEveryInputApplied(lines);
  int loads = 0;
  for (auto& l : lines) loads += l.value("type", "") == "scene" && l.value("name", "") == "GameScene" ? 1 : 0;
  EXPECT_EQ(loads, 2) << "no thanks loaded the scene again";
}
