// The game executable unlocking a shop card by a video: with `--ads reward` the watch button of
// the first card that offers one counts a video under the card's key; with `--ads close` nothing.
// And the shop opened and left three times asking for its interstitial on the third opening.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/run_program.h"
#include "support/temp_dir.h"

using nlohmann::json;

namespace {

// The exit code starts at -1, so a run that never sets it fails here. The check is non-fatal: the
// lines still go back to the caller, and args names the failing run.
std::vector<json> RunGame(const std::string& args) {
  int code = -1;
  std::vector<json> lines = testing_support::RunGameLines(args, &code);
  EXPECT_EQ(code, 0) << args;
  return lines;
}

TEST(EconomyRunner, AWatchedVideoCountsTowardsACardAndAClosedOneDoesNot) {
  struct Case { const char* ads; bool counted; };
  // Each case gets its own data directory, so a video counted in the reward run cannot carry over
  // into the close run.
  for (Case c : {Case{"reward", true}, Case{"close", false}}) {
    SCOPED_TRACE(c.ads);
    testing_support::TempDir dir;
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game starts.
    std::ofstream(dir / "script.json") << R"({"events":[
      {"frame":100,"do":"click","target":"Canvas/mainMenuPanel/mainMenuPanel/skinButton"},
      {"frame":200,"do":"click","target":"Canvas/skinPanelManager/Pages/WeaponPanel/Page0/ButtonSkinPerfab(Clone)/WatchAdsBtn"}]})";
    auto lines = RunGame(std::string("--headless --frames 260 --trace - --ads ") + c.ads + " --data-dir " +
                         dir.path().string() + " --script " + (dir / "script.json").string() +
                         " --pref Level=int:1 --pref isNull=int:1 --pref item0=int:1 --pref skin0=int:1"
                         " --pref finishTut=int:1");
    bool shown = false, counted = false;
    for (auto& l : lines) {
      // An "input" line in the trace reports a scripted click that was refused, for example
      // because its target was not found.
      EXPECT_NE(l.value("type", ""), "input") << l.dump();
      if (l.value("type", "") == "ad" && l.value("placement", "") == "Watch_RV_Take_Skin" && l.value("call", "") == "show")
        shown = true;
      // The last write of the key decides; if it is never written, counted stays false.
      if (l.value("type", "") == "pref" && l.value("key", "") == "item2") counted = l.value("value", 0) == 1;
    }
    // Required in both cases: without it the close run would also pass if the button had never
    // opened an ad.
    EXPECT_TRUE(shown);
    EXPECT_EQ(counted, c.counted);
  }
}

TEST(EconomyRunner, TheThirdOpeningOfTheShopAsksForAnInterstitial) {
  testing_support::TempDir dir;
  std::string events;
  for (int opening = 0; opening < 3; ++opening) {
    // Openings fall at frames 100, 160 and 220, each closed 30 frames later, at 130, 190 and 250.
    const int frame = 100 + 60 * opening;
    events += (opening ? "," : "") + std::string(R"({"frame":)") + std::to_string(frame) +
              R"(,"do":"click","target":"Canvas/mainMenuPanel/mainMenuPanel/skinButton"},)" + R"({"frame":)" +
              std::to_string(frame + 30) + R"(,"do":"click","target":"Canvas/skinPanelManager/Back"})";
  }
  std::ofstream(dir / "script.json") << R"({"events":[)" + events + "]}";
  auto lines = RunGame("--headless --frames 320 --trace - --ads reward --data-dir " + dir.path().string() +
                       " --script " + (dir / "script.json").string() +
                       " --pref Level=int:3 --pref isNull=int:1 --pref item0=int:1 --pref skin0=int:1"
                       " --pref finishTut=int:1");
  int asked = 0, frameAsked = -1;
  for (auto& l : lines) {
    EXPECT_NE(l.value("type", ""), "input") << l.dump();
    if (l.value("type", "") == "ad" && l.value("call", "") == "show" && l.value("kind", "") == "interstitial") {
      EXPECT_EQ(l.value("placement", ""), "3_Times_Skin");
      // Counting each request, not just the first, makes an extra one on an earlier opening fail
      // the test.
      ++asked;
      frameAsked = l.value("frame", -1);
    }
  }
  EXPECT_EQ(asked, 1);
  // 100 + 60 * 2 = 220: the request comes in the same frame as the third click.
  EXPECT_EQ(frameAsked, 220) << "on the third opening";
}

}  // namespace
