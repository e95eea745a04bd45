// The committed winning script of every level index (tests/flows/scripts/levels/), replayed by the
// game executable from a fresh data directory,
//   hideseek --headless --seed <seed> --pref Level=int:<index> --pref FirstTimePlay=float:1 --script FILE
// wins the level at the frame the script was recorded to win it, never caught, every event applied.
// One case per level index, so that they run side by side.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/level_scripts.h"

namespace {

std::vector<int> LevelIndexes() {
  std::vector<int> out;
  for (const testing_support::LevelCase& c : testing_support::LevelCases())
    if (c.mapIndex == 0) out.push_back(c.level);
  return out;
}

class LevelScriptReplay : public ::testing::TestWithParam<int> {};

TEST_P(LevelScriptReplay, WinsTheLevelInTheGame) {
  const int level = GetParam();
  int seed = 0;
  const std::filesystem::path script = testing_support::FindLevelScript(level, &seed);
  ASSERT_FALSE(script.empty()) << "no winning script for level " << level << " in " << testing_support::LevelScriptsDir()
                               << "; regenerate them with " << testing_support::kRegenerateLevelScripts;
  std::ifstream in(script);
  nlohmann::json header = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(header.is_object()) << script << " is not JSON";
  const int winFrame = header.value("winFrame", -1);
  ASSERT_EQ(header.value("level", -1), level) << script;
  ASSERT_GT(winFrame, 0) << script;

  testing_support::Replay r = testing_support::ReplayScript(level, seed, script.string(), winFrame,
                                                            testing_support::FreshDataDir("level_scripts_replay"));
  EXPECT_EQ(r.winFrame, winFrame) << script.filename().string() << ": " << r.Problems()
                                  << "\nThe game plays differently from when the script was made (gameplay, screens or "
                                     "data changed?): regenerate the scripts with "
                                  << testing_support::kRegenerateLevelScripts;
  EXPECT_TRUE(r.Problems().empty()) << script.filename().string() << ": " << r.Problems() << "\nRegenerate with "
                                    << testing_support::kRegenerateLevelScripts;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelScriptReplay, ::testing::ValuesIn(LevelIndexes()),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return "Level" + std::string(i.param < 10 ? "0" : "") + std::to_string(i.param);
                         });

}  // namespace
