// The game executable from a fresh data directory: the loader opens "GameScene", which reaches the
// lobby and stores the first-run keys once; a Home key in the lobby wins nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/run_program.h"

using nlohmann::json;

namespace {

std::vector<json> RunGame(const std::string& args, int* code) {
  testing_support::ProgramRun run = testing_support::RunGame(args);
  *code = run.code;
  return run.Lines();
}

std::string FreshDir() { return testing_support::FreshDataDir("game_scene_runner"); }

const json* Find(const std::vector<json>& lines, const std::string& type, const std::string& field, const json& value) {
  for (auto& l : lines)
    if (l.value("type", "") == type && l.contains(field) && l[field] == value) return &l;
  return nullptr;
}

}  // namespace

TEST(GameSceneRunner, FreshDataDirectoryReachesTheLobbyAndStoresTheFirstRunKeys) {
  std::string dir = FreshDir();
  int code = 0;
  auto first = RunGame("--headless --frames 90 --trace - --data-dir " + dir, &code);
  ASSERT_EQ(code, 0);
  EXPECT_NE(Find(first, "scene", "name", "Loader"), nullptr);
  const json* scene = Find(first, "scene", "name", "GameScene");
  ASSERT_NE(scene, nullptr);
  const json* lobby = Find(first, "stage", "value", "Lobby");
  ASSERT_NE(lobby, nullptr);
  EXPECT_EQ((*lobby)["frame"], (*scene)["frame"].get<int>() + 1) << "on the scene's first frame";
  for (auto [key, value] : {std::pair<const char*, int>{"Skin0", 0}, {"item0", 1}, {"skin0", 1}, {"isNull", 1}})
    EXPECT_NE(Find(first, "pref", "key", key), nullptr) << key;
  EXPECT_EQ((*Find(first, "pref", "key", "Skin0"))["value"], 0);
  const json* firstPlay = Find(first, "pref", "key", "FirstTimePlay");
  ASSERT_NE(firstPlay, nullptr);
  EXPECT_GT((*firstPlay)["value"].get<double>(), 7.0e8);
  EXPECT_EQ(Find(first, "stage", "value", "InGame"), nullptr) << "play waits for the role choice";

  // The second start keeps them: the first-run keys are not written again, and the shop's build,
  // which equips the cards of the stored weapon and skins, stores the same choices once more.
  auto second = RunGame("--headless --frames 30 --trace - --data-dir " + dir, &code);
  ASSERT_EQ(code, 0);
  EXPECT_NE(Find(second, "stage", "value", "Lobby"), nullptr);
  for (const char* key : {"isNull", "FirstTimePlay"}) EXPECT_EQ(Find(second, "pref", "key", key), nullptr) << key;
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
  auto lines = RunGame("--headless --frames 200 --trace - --data-dir " + dir + " --script " + dir + "/script.json", &code);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(Find(lines, "pref", "key", "Level"), nullptr);
  EXPECT_EQ(Find(lines, "stage", "value", "EndGame"), nullptr);
  const json* coins = Find(lines, "pref", "value", 10000);
  ASSERT_NE(coins, nullptr) << "Insert adds 10,000 coins";
  EXPECT_EQ((*coins)["key"], "Coin");
}
