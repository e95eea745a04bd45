// The executable started on stores whose ints sit at the ends of their range, and played through
// the screens that do arithmetic on them (the menu's label, play and its finds, the win screen's
// reward bar and collect, the rank list, the wheel, the shop, the worn skins and weapon). Under the
// sanitizer build a wrapped sum is a report and a stop: every run must reach its last frame clean.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/run_program.h"

using nlohmann::json;

namespace {

constexpr const char* kMax = "2147483647";
constexpr const char* kMin = "-2147483648";

std::string Prefs(std::initializer_list<const char*> keys, const char* value) {
  std::string out;
  for (const char* k : keys) out += std::string(" --pref ") + k + "=int:" + value;
  return out;
}

std::string WinScript() {
  json script = testing_support::CommittedScript("win_first_level.json");
  if (script.is_discarded()) return "{}";
  script["events"].push_back({{"frame", 1100}, {"do", "click"}, {"target", "Canvas/gameWinUI/X2Btn"}});
  return script.dump();
}

struct Case {
  std::string name;
  std::string script;
  int frames;
  std::string args;
};

const std::string kMenuPlayWin = json{{"events", testing_support::WinScreenRoad("Canvas/gameWinUI/X2Btn")}}.dump();
const char* kWheel = R"({"events":[{"frame":100,"do":"click","target":"spinButton"},
    {"frame":130,"do":"click","target":"ads"},{"frame":440,"do":"click","target":"ads"}]})";
// The 20th spin (the stored count is 19) and its big reward claimed.
const char* kBigReward = R"({"events":[{"frame":100,"do":"click","target":"spinButton"},
    {"frame":130,"do":"click","target":"ads"},{"frame":500,"do":"click","target":"ClaimSkinAfterSpin"}]})";
const char* kShop = R"({"events":[{"frame":100,"do":"click","target":"skinButton"},
    {"frame":200,"do":"click","target":"Canvas/skinPanelManager/Pages/WeaponPanel/Page0/ButtonSkinPerfab(Clone)/BuyBtn"},
    {"frame":220,"do":"click","target":"Canvas/skinPanelManager/Pages/WeaponPanel/Page0/ButtonSkinPerfab(Clone)/WatchAdsBtn"}]})";
const char* kPlayed = " --pref isNull=int:1 --pref item0=int:1 --pref skin0=int:1 --pref finishTut=int:1 --pref ShowedRate=int:1";

const std::string kWinScript = WinScript();
// Keys that every scenario may read, at one end of the range.
std::string Common(const char* v) {
  return Prefs({"Coin", "playerScore", "playerRank", "RewardProg", "RewardIndex", "latestRewardBarPercent", "Skin1",
                "SpinSkinsIndex", "SpinSkinsIndex2", "levelNext", "item2", "bossIndex"},
               v);
}

const Case kCases[] = {
    {"level_max", kMenuPlayWin, 800, std::string(" --dev") + Prefs({"Level"}, kMax)},
    {"level_min", kMenuPlayWin, 800, std::string(" --dev") + Prefs({"Level"}, kMin)},
    {"menu_play_win_max", kMenuPlayWin, 800, std::string(" --dev") + Common(kMax)},
    {"menu_play_win_min", kMenuPlayWin, 800, std::string(" --dev") + Common(kMin)},
    {"finds_and_win_max", kWinScript, 1200, std::string(" --seed 7") + Common(kMax)},
    {"finds_and_win_min", kWinScript, 1200, std::string(" --seed 7") + Common(kMin)},
    {"wheel_max", kWheel, 600, std::string(kPlayed) + " --dev --pref isCheat=int:1 --pref Level=int:1" + Common(kMax)},
    {"wheel_min", kWheel, 600, std::string(kPlayed) + " --dev --pref isCheat=int:1 --pref Level=int:1" + Common(kMin)},
    {"shop_max", kShop, 300, std::string(kPlayed) + " --pref Level=int:1" + Common(kMax)},
    {"shop_min", kShop, 300, std::string(kPlayed) + " --pref Level=int:1" + Common(kMin)},
    {"big_reward_max", kBigReward, 600, std::string(kPlayed) + " --dev --pref isCheat=int:1 --pref Level=int:1" +
                                            Common(kMax) + " --pref latestRewardBarPercent=int:19"},
    {"big_reward_min", kBigReward, 600, std::string(kPlayed) + " --dev --pref isCheat=int:1 --pref Level=int:1" +
                                            Common(kMin) + " --pref latestRewardBarPercent=int:19"},
    {"weapon_min", kShop, 300, std::string(kPlayed) + " --pref Level=int:1 --pref WeaponType=int:1" + Prefs({"WeaponIndex"}, kMin)},
    {"weapon_max", kShop, 300, std::string(kPlayed) + " --pref Level=int:1 --pref WeaponType=int:1" + Prefs({"WeaponIndex"}, kMax)},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class StoredExtremes : public ::testing::TestWithParam<Case> {};

TEST_P(StoredExtremes, EveryRunEndsCleanWithNoArithmeticReport) {
  const Case& c = GetParam();
  const std::string dir = testing_support::FreshDataDir("stored_extremes");
  std::ofstream(dir + "/script.json") << c.script;
  const testing_support::ProgramRun run = testing_support::RunProgram(
      "hideseek",
      "--headless --ads reward --frames " + std::to_string(c.frames) + " --data-dir " + dir + " --script " + dir +
          "/script.json" + c.args,
      /*withStderr=*/true);
  EXPECT_EQ(run.out.find("runtime error"), std::string::npos) << run.out.substr(run.out.find("runtime error") == std::string::npos ? 0 : run.out.find("runtime error"), 400);
  EXPECT_EQ(run.code, 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoredExtremes, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return i.param.name; });

}  // namespace
