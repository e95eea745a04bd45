// The levels stay a challenge: a player who runs into a parent's sight is caught, and a player
// who runs about at random loses most levels with two babies or more (it is caught, or still
// searching when the clock or our patience runs out). Both play through the pointer only, from
// the start of the level, as support/autoplayer.h plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/autoplayer.h"
#include "support/run_program.h"

namespace {

class LevelChallenge : public ::testing::Test {
 protected:
  void SetUp() override { engine::Debug::SetConsoleEnabled(false); }
  void TearDown() override { engine::Debug::SetConsoleEnabled(true); }
};

// One parent and two parents, on two maps.
TEST_F(LevelChallenge, RunningIntoAParentsSightIsCaught) {
  const std::string dir = testing_support::FreshDataDir("level_challenge");
  for (auto [level, seed] : {std::pair{3, 1}, std::pair{12, 2}}) {
    autoplay::Outcome out = autoplay::PlayLevel(level, seed, dir, autoplay::Strategy::WalkAtParent, nullptr, 3000);
    EXPECT_TRUE(out.caught) << "level " << level << " on " << out.map << " with seed " << seed
                            << (out.won ? ": won" : out.lost ? ": lost, not caught" : ": neither caught nor won");
  }
}

// Ten random walks over normal and hard levels with 2 to 5 babies, a minute of play each.
TEST_F(LevelChallenge, ARandomWalkLosesMostLevelsWithTwoBabiesOrMore) {
  const std::string dir = testing_support::FreshDataDir("level_challenge");
  const std::pair<int, int> runs[] = {{3, 1}, {3, 2},  {8, 3},  {11, 1}, {12, 2},
                                      {14, 3}, {21, 1}, {24, 2}, {33, 3}, {42, 4}};
  int won = 0;
  std::string wins;
  for (auto [level, seed] : runs) {
    autoplay::Outcome out = autoplay::PlayLevel(level, seed, dir, autoplay::Strategy::RandomWalk, nullptr, 4200);
    ASSERT_GE(out.babies, 2) << "level " << level;
    if (out.won) {
      ++won;
      wins += " level " + std::to_string(level) + " seed " + std::to_string(seed) + ";";
    }
  }
  EXPECT_LE(won, 2) << "the random walk won" << wins;
}

}  // namespace
