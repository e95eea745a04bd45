// The rank list on its own: the built-in nicknames (1,144 of them, two standing twice, short names
// of one or more words), the rows a showing writes from the stored rank and score, and a list
// without opponent rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/text.h"
#include "screens/rank_controller.h"
#include "screens/rank_names.h"

using namespace engine;

namespace {

// Runs the rank list on a bare object, with rows made of plain text objects that a test hands to
// the controller before it calls updateRank. Each call moves the stored player rank up, stores it
// again and rewrites the rows, so a second call starts from the result of the first. The store is
// emptied around every test to keep those ranks apart.
struct RankTest : ::testing::Test {
  Engine engine;
  RankController* rank = nullptr;

  void SetUp() override {
    Debug::SetConsoleEnabled(false);
    PlayerPrefs::DeleteAll();
    // Names and scores are drawn at random; a fixed seed gives the same rows on every run.
    Random::InitState(3);
    rank = GameObject::Create("RankList")->AddComponent<RankController>();
  }
  void TearDown() override {
    PlayerPrefs::DeleteAll();
    Debug::SetConsoleEnabled(true);
  }
  RankElement Row(const std::string& name) {
    GameObject* row = GameObject::Create(name, rank->transform());
    RankElement e;
    e.rankText = GameObject::Create("rankText", row->transform())->AddComponent<Text>();
    e.nameText = GameObject::Create("nameText", row->transform())->AddComponent<Text>();
    e.scoreText = GameObject::Create("scoreText", row->transform())->AddComponent<Text>();
    return e;
  }
};

TEST_F(RankTest, TheBuiltInNicknames) {
  ASSERT_EQ(rank->nameList.size(), 1144u);
  // The set drops repeats: 1144 entries less 2 repeats leaves 1142.
  std::set<std::string> distinct(rank->nameList.begin(), rank->nameList.end());
  EXPECT_EQ(distinct.size(), 1142u) << "two nicknames stand twice";
  int withSpace = 0;
  for (const std::string& n : rank->nameList) {
    // These lengths are in bytes, not in characters.
    EXPECT_GE(n.size(), 3u) << n;
    EXPECT_LE(n.size(), 22u) << n;
    EXPECT_EQ(n.find('<'), std::string::npos) << n;
    withSpace += n.find(' ') != std::string::npos ? 1 : 0;
  }
  // The band lets 706 to 819 of the 1144 names hold a space.
  EXPECT_NEAR(static_cast<double>(withSpace) / 1144.0, 2.0 / 3.0, 0.05) << "about two thirds are several words";
}

TEST_F(RankTest, AFreshProfileShowsTheClimbAndTheOpponentsAboveIt) {
  for (int i = 0; i < 4; ++i) rank->rankElements.push_back(Row("rankElement" + std::to_string(i)));
  rank->playerRank = Row("playerRank");
  rank->updateRank();
  EXPECT_EQ(PlayerPrefs::GetInt("playerRank", 0), 9995);
  EXPECT_EQ(rank->playerRank.rankText->text, "9995");
  EXPECT_EQ(rank->playerRank.nameText->text, "You");
  EXPECT_EQ(rank->playerRank.scoreText->text, "0");
  int score = 0;
  // Runs from the lowest row up, starting at the player's score of 0. With the player at 9995 the
  // rows hold 9994 down to 9991, and each adds 5 to 9 points to the row below, so the top one ends
  // between 4 * 5 = 20 and 4 * 9 = 36.
  for (int i = 3; i >= 0; --i) {
    const RankElement& row = rank->rankElements[static_cast<size_t>(i)];
    EXPECT_EQ(row.rankText->text, std::to_string(9991 + i));
    const int s = std::stoi(row.scoreText->text);
    EXPECT_GE(s - score, 5);
    EXPECT_LE(s - score, 9);
    score = s;
    EXPECT_NE(std::find(rank->nameList.begin(), rank->nameList.end(), row.nameText->text), rank->nameList.end());
  }
  EXPECT_GE(score, 20);
  EXPECT_LE(score, 36);
  rank->updateRank();
  EXPECT_EQ(PlayerPrefs::GetInt("playerRank", 0), 9991) << "4 places at every showing";
}

// A stored rank of 3 less 4 places would be -1 and is held at 1; the second call starts from 1 and
// stays there. The opponent list is left empty here.
TEST_F(RankTest, WithoutOpponentRowsOnlyThePlayersRowIsWritten) {
  rank->playerRank = Row("playerRank");
  PlayerPrefs::SetInt("playerRank", 3);
  rank->updateRank();
  EXPECT_EQ(rank->playerRank.rankText->text, "1") << "no rank below 1";
  rank->updateRank();
  EXPECT_EQ(PlayerPrefs::GetInt("playerRank", 0), 1);
}

}  // namespace
