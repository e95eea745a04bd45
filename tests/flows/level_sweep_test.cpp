// Every level of the level table can be won: our own player (support/autoplayer.h) plays each
// level index on each map from a fresh start, through the pointer only, and wins it; the input
// script it wrote then replays to the same win in the game executable. One case per level index
// and map; the seed is the first one from 1 on that builds that map for that level.
//
// HS_WRITE_LEVEL_SCRIPTS=1 also writes the winning script of one map per level index (the map
// index % map count) to tests/flows/scripts/levels/level_<index>_seed_<seed>.json, replacing the
// one there (scripts/level_scripts.sh runs this for every level).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/autoplayer.h"
#include "support/level_scripts.h"
#include "support/run_program.h"

namespace {

using testing_support::LevelCase;

class LevelSweep : public ::testing::TestWithParam<LevelCase> {
 protected:
  void SetUp() override { engine::Debug::SetConsoleEnabled(false); }
  void TearDown() override { engine::Debug::SetConsoleEnabled(true); }
};

TEST_P(LevelSweep, WonByOurPlayerAndReplayedByTheGame) {
  const LevelCase c = GetParam();
  const std::string dir = testing_support::FreshDataDir("level_sweep");
  int seed = testing_support::SeedForMap(c.level, c.map, dir);
  ASSERT_GT(seed, 0) << "no seed from 1 to " << testing_support::kSeedSearch << " builds " << c.map << " for level "
                     << c.level;
  std::string script;
  autoplay::Outcome out = autoplay::PlayLevel(c.level, seed, dir + "/play", autoplay::Strategy::Planner, &script);
  const std::string what = "level " + std::to_string(c.level) + " on " + out.map + " with seed " + std::to_string(seed);
  std::ofstream(dir + "/script.json") << script;
  ASSERT_EQ(out.map, c.map) << what;
  if (!c.knownFailing.empty()) {
    // Kept in the table so that a fix shows: the day it is won, this case says so.
    EXPECT_FALSE(out.won) << what << " is won now: take it off the known failures (" << c.knownFailing << ")";
    GTEST_SKIP() << "known to fail: " << c.knownFailing;
  }
  ASSERT_TRUE(out.won) << what << ": not won (" << (out.caught ? "caught" : out.lost ? "lost" : "still playing")
                       << " at frame " << out.frames << ") " << out.note << "; the script is " << dir << "/script.json";

  // The game executable, given the script, plays the same win.
  testing_support::Replay replay = testing_support::ReplayScript(c.level, seed, dir + "/script.json", out.winFrame, dir + "/replay");
  EXPECT_EQ(replay.winFrame, out.winFrame) << what << ": " << replay.Problems();
  EXPECT_TRUE(replay.Problems().empty()) << what << ": " << replay.Problems();

  if (std::getenv("HS_WRITE_LEVEL_SCRIPTS") && c.writesScript && replay.winFrame == out.winFrame)
    testing_support::WriteLevelScript(c.level, seed, script);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelSweep, ::testing::ValuesIn(testing_support::LevelCases()),
                         [](const ::testing::TestParamInfo<LevelCase>& i) { return i.param.Name(); });

}  // namespace
