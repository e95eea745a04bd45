// The game executable with its ad and consent options, headless from a fresh data directory: the
// consent popup answered through the pointer in a zone of the popup's band, and the win screen's
// video ending each way --ads allows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/run_program.h"
#include "support/trace_lines.h"

using nlohmann::json;
using testing_support::CountLines;
using testing_support::FirstLine;

namespace {

// A fresh data directory for the running test with `script` in it as script.json.
std::string FreshDir(const std::string& script) {
  const std::string dir = testing_support::FreshDataDir("ads_runner");
  std::ofstream(dir + "/script.json") << script;
  return dir;
}

}  // namespace

TEST(ConsentRun, AnAnswerBeforeTheSdkStartsIsItsConsent) {
  // UTC: inside the popup's band. The popup comes 0.2 s after the hub's first frame; Agree is clicked
  // before the mediation SDK's own start, so the SDK starts 0.1 s later with the consent given.
  std::string dir = FreshDir(R"({"events":[
      {"frame":30,"do":"click","target":"Canvas/GDPRPopup/Box/Agree"},
      {"frame":100,"do":"click","target":"Canvas/mainMenuPanel/mainMenuPanel/taptoPlay"}]})");
  int code = 0;
  auto lines = testing_support::RunGameLines(
      "--headless --frames 200 --trace - --data-dir " + dir + " --script " + dir + "/script.json", &code, "TZ=UTC0");
  ASSERT_EQ(code, 0);
  const json* answer = FirstLine(lines, "pref", "key", "gdprnew");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ((*answer)["value"], 1);
  EXPECT_EQ(CountLines(lines, "pref", "key", "gdpr"), 0) << "the popup was shown instead";
  const json* init = FirstLine(lines, "ad", "kind", "mediation");
  ASSERT_NE(init, nullptr);
  EXPECT_EQ((*init)["consent"], true);
  EXPECT_EQ((*init)["frame"].get<int>(), (*answer)["frame"].get<int>() + 6) << "0.1 s after the answer";
  testing_support::ExpectEveryInputApplied(lines);
  // The popup went 0.5 s after the answer; the menu under it takes the tap.
  const json* start = FirstLine(lines, "analytics", "event", "level_start");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ((*start)["frame"], 100);
}

TEST(ConsentRun, OutsideTheBandNoPopupAndTheSdkIsToldYes) {
  std::string dir = FreshDir(R"({"events":[]})");
  int code = 0;
  auto lines = testing_support::RunGameLines("--headless --frames 60 --trace - --data-dir " + dir, &code, "TZ=EST5");
  ASSERT_EQ(code, 0);
  const json* gdpr = FirstLine(lines, "pref", "key", "gdpr");
  ASSERT_NE(gdpr, nullptr);
  EXPECT_EQ((*gdpr)["value"], 1);
  const json* init = FirstLine(lines, "ad", "kind", "mediation");
  ASSERT_NE(init, nullptr);
  EXPECT_EQ((*init)["consent"], true);
  EXPECT_EQ(CountLines(lines, "ad", "call", "init"), 1 + 0) << "the mobile-ads start comes after 1 s";
}

// A first start in the popup's band (UTC) with the popup left unanswered: the start is not held
// back, the app-open ad is asked for and shown meanwhile, and every app-open request, like the
// mediation start, says that nothing may be personalised.
TEST(ConsentRun, UnansweredAppOpenRequestsAreNotPersonalised) {
  std::string dir = FreshDir(R"({"events":[]})");
  int code = 0;
  auto lines = testing_support::RunGameLines("--headless --frames 200 --ads reward --trace - --data-dir " + dir,
                                             &code, "TZ=UTC0");
  ASSERT_EQ(code, 0);
  EXPECT_EQ(FirstLine(lines, "pref", "key", "gdprnew"), nullptr) << "never answered";
  EXPECT_EQ(FirstLine(lines, "pref", "key", "gdpr"), nullptr) << "the popup was shown";
  const json* init = FirstLine(lines, "ad", "kind", "mediation");
  ASSERT_NE(init, nullptr);
  EXPECT_EQ((*init)["consent"], false);
  int loads = 0, shows = 0;
  for (auto& l : lines) {
    if (l.value("type", "") != "ad" || l.value("kind", "") != "app_open") continue;
    if (l.value("call", "") == "load") {
      ++loads;
      ASSERT_TRUE(l.contains("consent")) << l.dump();
      EXPECT_EQ(l["consent"], false) << l.dump();
    }
    shows += l.value("call", "") == "show";
  }
  EXPECT_GE(loads, 2) << "the cold-start load and the one after its dismissal";
  EXPECT_EQ(shows, 1) << "the first loaded ad, before any answer";
}

// Every outcome of the win screen's doubling video leaves the game playable: the level's reward is
// paid once (doubled only when the video was watched), the game clock runs at full speed again from
// the frame after the close, and the road goes on to the rank list (the new level index is odd).
struct RunCase {
  const char* ads;
  int coins;
  int collectAt;  // the frame of a click on the plain collect, 0: none (after a video that paid
                 // nothing and left the screen; during a slow video, which then decides alone)
};

class AdsRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(AdsRun, TheWinScreensVideoLeavesTheGamePlayable) {
  const RunCase& c = GetParam();
  json events = testing_support::WinScreenRoad("Canvas/gameWinUI/X2Btn");
  if (c.collectAt > 0)
    events.push_back({{"frame", c.collectAt}, {"do", "click"}, {"target", "Canvas/gameWinUI/CollectCoinBtn"}});
  std::string dir = FreshDir(json{{"events", events}}.dump());
  int code = 0;
  auto lines = testing_support::RunGameLines("--headless --dev --frames 1000 --ads " + std::string(c.ads) +
                                                 " --trace - --data-dir " + dir + " --script " + dir + "/script.json",
                                             &code, "TZ=EST5");
  ASSERT_EQ(code, 0);
  testing_support::ExpectEveryInputApplied(lines);
  int coin = -1, closeFrame = -1;
  double closeTime = 0;
  for (auto& l : lines) {
    if (l.value("type", "") == "pref" && l.value("key", "") == "Coin") coin = l["value"];
    if (l.value("type", "") == "ad" && l.value("event", "") == "close" && l.value("kind", "") == "rewarded") {
      closeFrame = l["frame"];
      closeTime = l["time"];
    }
  }
  EXPECT_EQ(coin, c.coins);
  int videos = 0;
  for (auto& l : lines) videos += l.value("call", "") == "show" && l.value("kind", "") == "rewarded";
  EXPECT_EQ(videos, std::string(c.ads) == "unavailable" ? 0 : 1) << "the video once, when one is offered";
  const std::string ads = c.ads;
  EXPECT_EQ(CountLines(lines, "ad", "event", "reward"), ads == "reward" || ads == "late" || ads == "slow");
  int payments = 0;
  for (auto& l : lines)
    payments += l.value("type", "") == "pref" && l.value("key", "") == "Coin" &&
                l["frame"].get<int>() >= testing_support::kWinScreenFrame;
  EXPECT_EQ(payments, 1) << "paid once";
  EXPECT_NE(FirstLine(lines, "pref", "key", "playerRank"), nullptr) << "the rank list came";
  const json& exit = lines.back();
  ASSERT_EQ(exit.value("type", ""), "exit");
  if (closeFrame >= 0) {
    double ran = exit["time"].get<double>() - closeTime;
    EXPECT_NEAR(ran, (exit["frame"].get<int>() - closeFrame) / 60.0, 1.5 / 60) << "full speed from the close on";
  }
  EXPECT_EQ(CountLines(lines, "ad", "kind", "mediation"), 1) << "the SDK started once";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, AdsRun,
                         ::testing::Values(RunCase{"reward", 200, 0}, RunCase{"close", 100, 0},
                                           RunCase{"late", 100, 0}, RunCase{"unavailable", 100, 700},
                                           RunCase{"fail", 100, 700}, RunCase{"slow", 200, 630}),
                         [](const ::testing::TestParamInfo<RunCase>& i) { return std::string(i.param.ads); });

TEST(AdsRun, ABadOutcomeIsRefused) {
  int code = 0;
  testing_support::RunGameLines("--headless --frames 1 --ads maybe", &code);
  EXPECT_EQ(code, 2);
}

TEST(RemoteRun, TheRunsValuesAreFetchedActivatedAndKept) {
  std::string dir = FreshDir(R"({"events":[]})");
  std::ofstream(dir + "/values.json") << R"({"TimeCheck": 12, "LevelNumberShowINT": 4})";
  int code = 0;
  auto lines = testing_support::RunGameLines(
      "--headless --frames 30 --remote " + dir + "/values.json --trace - --data-dir " + dir, &code);
  ASSERT_EQ(code, 0);
  EXPECT_NE(FirstLine(lines, "log", "text", "Fetch completed successfully!"), nullptr);
  const json* activated = FirstLine(lines, "remote", "call", "activate");
  ASSERT_NE(activated, nullptr);
  EXPECT_EQ((*activated)["keys"], 2);
  std::ifstream kept(dir + "/remote_config_active.json");
  json k = json::parse(kept, nullptr, false);
  EXPECT_EQ(k.value("TimeCheck", ""), "12");

  testing_support::RunGameLines("--headless --frames 1 --remote " + dir + "/missing.json --data-dir " + dir, &code);
  EXPECT_EQ(code, 2) << "a remote file that cannot be read stops the run";
}

// The first level lost to Mom (the route of scripts/lose_first_level.json, seed 7), then the revive
// button pressed twice, five frames apart, every video closing first and rewarding after: the first
// video's reward comes after the second was asked for. Neither video revives the player.
TEST(AdsRun, ALateRewardOfTheFirstReviveVideoDoesNotReviveByTheSecond) {
  json script = testing_support::CommittedScript("lose_first_level.json");
  ASSERT_TRUE(script.contains("events"));
  const int first = 830, second = 835;
  for (int frame : {first, second})
    script["events"].push_back({{"frame", frame}, {"do", "click"}, {"target", "Canvas/gameOverUI/BgCl/revivePlayerBtn"}});
  std::string dir = FreshDir(script.dump());
  int code = 0;
  auto lines = testing_support::RunGameLines("--headless --seed 7 --frames 900 --ads late --pref FirstTimePlay=float:1 "
                                             "--trace - --data-dir " + dir + " --script " + dir + "/script.json",
                                             &code, "TZ=EST5");
  ASSERT_EQ(code, 0);
  testing_support::ExpectEveryInputApplied(lines);
  const json* lost = FirstLine(lines, "audio", "clip", "LoseSFX");
  ASSERT_NE(lost, nullptr) << "the game-over screen";
  ASSERT_LT((*lost)["frame"].get<int>(), first);
  std::vector<int> shows, rewards, closes;
  for (auto& l : lines) {
    if (l.value("type", "") != "ad" || l.value("kind", "") != "rewarded") continue;
    if (l.value("call", "") == "show") shows.push_back(l["frame"]);
    if (l.value("event", "") == "reward") rewards.push_back(l["frame"]);
    if (l.value("event", "") == "close") closes.push_back(l["frame"]);
  }
  ASSERT_EQ(shows, (std::vector<int>{first, second}));
  ASSERT_EQ(closes.size(), 2u);
  ASSERT_EQ(rewards.size(), 2u);
  EXPECT_LT(closes[0], rewards[0]);
  EXPECT_GT(rewards[0], second) << "the first video's reward comes once the second is asked for";
  EXPECT_LE(rewards[0], closes[1]) << "and before the second video's close";
  int inGame = 0, endGame = 0;
  for (auto& l : lines)
    if (l.value("type", "") == "stage") {
      if (l.value("value", "") == "InGame") ++inGame;
      if (l.value("value", "") == "EndGame" && l["frame"].get<int>() > first) ++endGame;
    }
  EXPECT_EQ(inGame, 1) << "play started once and never again: nobody revived";
  EXPECT_EQ(endGame, 0);
}
