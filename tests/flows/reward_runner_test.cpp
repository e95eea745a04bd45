// The win screen's doubled collect played by the game executable from a fresh data directory,
// its buttons clicked by path: with `--ads reward` the video pays twice the level reward and the
// rank list follows; with `--ads unavailable` nothing is paid and the screen stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/run_program.h"
#include "support/trace_lines.h"

using nlohmann::json;

namespace {

// The stored coins after the run, from the trace's store writes; -1 when never written.
int LastCoin(const std::vector<json>& lines) {
  int coin = -1;
  for (auto& l : lines)
    if (l.value("type", "") == "pref" && l.value("key", "") == "Coin" && l["value"].is_number()) coin = l["value"];
  return coin;
}

}  // namespace

TEST(RewardRunner, DoubledCollectByVideoAndWithNone) {
  struct Case { const char* ads; int coins; bool rank; };
  for (Case c : {Case{"reward", 200, true}, Case{"unavailable", 0, false}}) {
    SCOPED_TRACE(c.ads);
    const std::string dir = testing_support::FreshDataDir("reward_runner") + "/" + c.ads;
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/script.json") << json{{"events", testing_support::WinScreenRoad("Canvas/gameWinUI/X2Btn")}}.dump();
    testing_support::ProgramRun run = testing_support::RunGame(
        "--headless --dev --frames 780 --ads " + std::string(c.ads) + " --trace - --data-dir " + dir + " --script " + dir +
        "/script.json");
    ASSERT_EQ(run.code, 0);
    const std::vector<json> lines = run.Lines();
    EXPECT_EQ(std::max(LastCoin(lines), 0), c.coins);
    EXPECT_EQ(testing_support::FirstLine(lines, "pref", "key", "playerRank") != nullptr, c.rank)
        << "the rank list fills 0.9 s after the payment";
    testing_support::ExpectEveryInputApplied(lines);
  }
}
