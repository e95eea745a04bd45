// Every payment of the game, played by the executable through the pointer and ended at each of its
// store writes (the process dies there, as under a kill): the store the next start finds holds all of
// the payment or none of it, never the coins without what they bought.
//
// A clean run first: its trace gives the payment's store steps (its writes in the frame where it
// happens, and its commit) and what each key of it holds before and after. Then one run per step,
// ended as that step begins (HS_PREFS_EXIT_AT_STEP), and one ended at the step after the payment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_faults.h"
#include "support/played_store.h"
#include "support/run_program.h"

using nlohmann::json;

namespace {

struct Payment {
  std::string name;
  std::string events;  // the script's events, JSON
  int frames;
  std::string args;                // the run's own options (stored values, ads, seed)
  int from;                        // the payment is the first write of its keys from this frame on
  std::set<std::string> keys;      // the keys the payment writes
};

void PrintTo(const Payment& p, std::ostream* os) { *os << p.name; }

// A store one level in: first items owned, tutorial done, rated, consent answered.
const std::string kPlayed = " --pref Level=int:1" + testing_support::PlayedFirstLevelArgs();
// The first level played from a fresh store and won by the committed script (frame 930), its win
// screen open from frame 1050; the reward bar of a win fills from frame 1051.
const char* kWinArgs = " --seed 7 --pref FirstTimePlay=float:1 --pref 'DateInitialized=string:01/01/2026 00:00:00'";

std::string WinEvents(const std::string& more) {
  json script = testing_support::CommittedScript("win_first_level.json");
  if (script.is_discarded() || !script.contains("events")) return "[]";  // the clean run then reports the miss
  for (json& e : json::parse(more)) script["events"].push_back(e);
  return script["events"].dump();
}

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) { setenv(name, value.c_str(), 1); }
  ~ScopedEnv() { unsetenv(name_); }

 private:
  const char* name_;
};

bool IsStep(const json& l) { return l.value("type", "") == "pref" && !l.value("undone", false); }

// What a key holds: its last traced value (null: absent).
using Values = std::map<std::string, json>;

struct Plan {
  std::vector<long> steps;  // the payment's store steps, in order
  Values before, after;     // its keys before its first step and after its last
};

Plan PlanOf(const std::vector<json>& lines, const Payment& p) {
  Plan plan;
  Values held;
  long step = 0;
  int frame = -1;
  for (const json& l : lines) {
    if (!IsStep(l)) continue;
    ++step;
    const int at = l.value("frame", 0);
    const bool ours = (l.contains("key") && l["key"].is_string() && p.keys.count(l["key"])) || l.contains("commit");
    if (frame < 0 && at >= p.from && ours && !l.contains("commit")) {
      frame = at;
      for (const std::string& k : p.keys) plan.before[k] = held.count(k) ? held[k] : json(nullptr);
    }
    if (frame >= 0 && at == frame && ours) plan.steps.push_back(step);
    if (frame >= 0 && at > frame) break;
    if (l.contains("key") && l["key"].is_string()) held[l["key"]] = l["value"];
  }
  // Steps in the payment's frame between two of its own are part of it too.
  if (!plan.steps.empty()) {
    std::vector<long> all;
    for (long s = plan.steps.front(); s <= plan.steps.back(); ++s) all.push_back(s);
    plan.steps = all;
  }
  for (const std::string& k : p.keys) plan.after[k] = held.count(k) ? held[k] : json(nullptr);
  return plan;
}

// What the store in `dir` holds for `keys`, read as the next start reads it.
Values Stored(const std::string& dir, const Values& like) {
  Values out;
  engine::Debug::SetConsoleEnabled(false);
  EXPECT_TRUE(engine::PlayerPrefs::Open(dir));
  for (const auto& [k, v] : like) {
    if (!engine::PlayerPrefs::HasKey(k)) out[k] = nullptr;
    else if (v.is_number_float()) out[k] = engine::PlayerPrefs::GetFloat(k);
    else if (v.is_string()) out[k] = engine::PlayerPrefs::GetString(k);
    else out[k] = engine::PlayerPrefs::GetInt(k);
  }
  engine::PlayerPrefs::Close();
  engine::Debug::SetConsoleEnabled(true);
  return out;
}

std::string Describe(const Values& v) { return json(v).dump(); }

class PaymentKill : public ::testing::TestWithParam<Payment> {
 protected:
  std::string Run(const std::string& dir, const std::string& script, int frames, const std::string& args,
                  testing_support::ProgramRun* out) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    *out = testing_support::RunGame("--headless --frames " + std::to_string(frames) + " --trace - --data-dir " +
                                    dir + " --script " + script + " " + args);
    return dir;
  }
};

TEST_P(PaymentKill, EndedAtAnyOfItsWritesTheStoreHoldsAllOfItOrNone) {
  const Payment& p = GetParam();
  const std::string base = testing_support::FreshDataDir("payment_kill") + "/" + p.name;
  std::filesystem::create_directories(base);
  const std::string script = base + "/script.json";
  std::ofstream(script) << R"({"events":)" << p.events << "}";

  testing_support::ProgramRun clean;
  Run(base + "/clean", script, p.frames, p.args, &clean);
  ASSERT_EQ(clean.code, 0);
  const std::vector<json> lines = clean.Lines();
  for (const json& l : lines) ASSERT_NE(l.value("type", ""), "input") << "the script missed: " << l.dump();
  const Plan plan = PlanOf(lines, p);
  ASSERT_FALSE(plan.steps.empty()) << "no write of the payment from frame " << p.from;
  ASSERT_NE(Describe(plan.before), Describe(plan.after)) << "the payment changed nothing";

  long total = 0;
  for (const json& l : lines) total += IsStep(l);
  std::vector<long> ends = plan.steps;
  // Just after the payment: ended at the next step, or the clean run when the payment was its last.
  ends.push_back(plan.steps.back() + 1);
  for (long at : ends) {
    SCOPED_TRACE("ended at store step " + std::to_string(at) + " (the payment's steps are " +
                 std::to_string(plan.steps.front()) + " to " + std::to_string(plan.steps.back()) + ")");
    std::string dir = base + "/clean";
    if (at <= total) {
      testing_support::ProgramRun killed;
      dir = base + "/step" + std::to_string(at);
      {
        ScopedEnv exitAt("HS_PREFS_EXIT_AT_STEP", std::to_string(at));
        Run(dir, script, p.frames, p.args, &killed);
      }
      ASSERT_EQ(killed.code, engine::PrefsFaults::kExitStatus) << "the process was not ended at that step";
    }
    const Values stored = Stored(dir, plan.before);
    const bool all = Describe(stored) == Describe(plan.after), none = Describe(stored) == Describe(plan.before);
    EXPECT_TRUE(at > plan.steps.back() ? all : none)
        << "stored " << Describe(stored) << "\n before " << Describe(plan.before) << "\n after " << Describe(plan.after);
    // The next start finds a store it can use (once a payment: the store checks above are what a start loads).
    if (at != plan.steps[plan.steps.size() / 2]) continue;
    testing_support::ProgramRun restart = testing_support::RunGame("--headless --frames 30 --trace - --data-dir " + dir);
    EXPECT_EQ(restart.code, 0);
    for (const json& l : restart.Lines()) {
      if (l.value("type", "") == "log" && l.value("level", "") == "error") {
        EXPECT_EQ(l.value("text", "").find("PlayerPrefs"), std::string::npos) << l.dump();
      }
    }
  }
}

const std::string kWinCollect = WinEvents(R"([{"frame":1100,"do":"click","target":"Canvas/gameWinUI/CollectCoinBtn"}])");
const std::string kWinX2 = WinEvents(R"([{"frame":1100,"do":"click","target":"Canvas/gameWinUI/X2Btn"}])");
const std::string kWinArrow = WinEvents(R"([{"frame":1100,"do":"click","target":"Canvas/gameWinUI/X3Btn"}])");
const std::string kClaim = WinEvents(R"([{"frame":1130,"do":"click","target":"ClaimReward"}])");
const std::string kShopArgs = std::string(kPlayed) + " --pref Coin=int:1000";
const std::string kVideoArgs = std::string(kPlayed) + " --ads reward --pref item2=int:2";
// The developer's cheat mark turns the wheel without a video.
const std::string kWheelArgs = std::string(kPlayed) + " --dev --pref isCheat=int:1";
const std::string kUpgradeArgs = std::string(kPlayed) + " --pref Level=int:2 --pref Coin=int:1000";
const std::string kBigArgs = kWheelArgs + " --seed 1 --pref latestRewardBarPercent=int:19";
const std::string kWinVideo = std::string(kWinArgs) + " --ads reward";
const std::string kClaimVideo = std::string(kWinArgs) + " --ads reward --pref RewardProg=int:50 --pref GetSkinFirstTime=int:1";
const std::string kClaimFree = std::string(kWinArgs) + " --pref RewardProg=int:50";

const Payment kPayments[] = {
    {"shop_purchase",
     R"([{"frame":100,"do":"click","target":"skinButton"},
         {"frame":200,"do":"click","target":"Canvas/skinPanelManager/Pages/WeaponPanel/Page0/ButtonSkinPerfab(Clone)/BuyBtn"}])",
     230, kShopArgs, 200, {"Coin", "item1", "WeaponType", "WeaponIndex"}},
    {"shop_video_unlock",
     R"([{"frame":100,"do":"click","target":"skinButton"},
         {"frame":200,"do":"click","target":"Canvas/skinPanelManager/Pages/WeaponPanel/Page0/ButtonSkinPerfab(Clone)/WatchAdsBtn"}])",
     240, kVideoArgs, 200, {"item2", "WeaponType", "WeaponIndex"}},
    {"spin_weapon_prize", R"([{"frame":100,"do":"click","target":"spinButton"},{"frame":130,"do":"click","target":"ads"}])",
     400, (kWheelArgs + " --seed 2"), 130, {"item1", "WeaponType", "WeaponIndex", "latestRewardBarPercent"}},
    {"spin_coin_prize", R"([{"frame":100,"do":"click","target":"spinButton"},{"frame":130,"do":"click","target":"ads"}])",
     400, (kWheelArgs + " --seed 1"), 130, {"Coin", "latestRewardBarPercent"}},
    {"stat_upgrade", R"([{"frame":100,"do":"click","target":"UpgradeMoveSpeed"}])", 130, kUpgradeArgs, 100,
     {"Coin"}},
    {"win_collect", kWinCollect, 1130, kWinArgs, 1100, {"Coin"}},
    {"win_collect_x2", kWinX2, 1130, kWinVideo, 1100, {"Coin"}},
    {"win_collect_arrow", kWinArrow, 1130, kWinVideo, 1101, {"Coin"}},
    {"item_claim_free", kClaim, 1160, kClaimFree, 1130,
     {"GetSkinFirstTime", "item1", "WeaponType", "WeaponIndex", "RewardIndex"}},
    {"item_claim_video", kClaim, 1160, kClaimVideo, 1130,
     {"item1", "WeaponType", "WeaponIndex", "RewardIndex"}},
    {"big_reward", R"([{"frame":100,"do":"click","target":"spinButton"},{"frame":130,"do":"click","target":"ads"},
                      {"frame":500,"do":"click","target":"ClaimSkinAfterSpin"}])",
     530, kBigArgs, 500, {"weaponIndex", "SpinSkinsIndex", "skin1", "Skin0"}},
};

INSTANTIATE_TEST_SUITE_P(Payments, PaymentKill, ::testing::ValuesIn(kPayments),
                         [](const ::testing::TestParamInfo<Payment>& i) { return i.param.name; });

}  // namespace
