// Payments on a full disk: the store refuses them, and the game says so and goes on. Memory, the file,
// the trace and what the player sees agree on what is stored: nothing of the refused payment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_faults.h"
#include "engine/ui/text.h"
#include "screens/helper_func.h"
#include "screens/skin_panel.h"
#include "support/game_scene_fixture.h"
#include "support/played_store.h"
#include "support/run_program.h"
#include "support/store_file.h"
#include "support/temp_dir.h"
#include "support/trace_lines.h"

using engine::PlayerPrefs;
using engine::PrefsFaults;
using nlohmann::json;

namespace {

const char* kPayKeys[] = {"Coin", "item1", "WeaponType", "WeaponIndex"};

// Every key's last traced value (null: absent); what a reader of the trace takes as stored.
std::map<std::string, json> TracedStore(const std::vector<json>& lines) {
  std::map<std::string, json> held;
  for (const json& l : lines)
    if (l.value("type", "") == "pref" && l.contains("key") && l["key"].is_string()) held[l["key"]] = l["value"];
  return held;
}

std::string Text(const json& v) { return v.is_null() ? "(absent)" : v.is_string() ? v.get<std::string>() : v.dump(); }
std::string Text(const std::map<std::string, std::string>& rows, const char* key) {
  auto it = rows.find(key);
  return it == rows.end() ? "(absent)" : it->second;
}

class StoreRefusalFlow : public testing_support::GameSceneFlowTest {
 protected:
  void SetUp() override {
    GameSceneFlowTest::SetUp();
    PrefsFaults::Reset();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  }
  void TearDown() override {
    GameSceneFlowTest::TearDown();
    PlayerPrefs::Close();
    PrefsFaults::Reset();
  }
  CharacterInfo* Card(int id) const {
    for (auto& b : hub()->skinPanelManager->WeaponPanel->btn)
      if (auto* c = b->GetComponent<CharacterInfo>(); c && c->item && c->item->id == id) return c;
    return nullptr;
  }
  bool Equipped(CharacterInfo* c) const { return !c->equipImage->raycastTarget; }
  testing_support::TempDir dir;
};

TEST_F(StoreRefusalFlow, APurchaseTheStoreRefusesIsNotMadeAndTheShopShowsSo) {
  LaunchPlayed({{"Level", 1}, {"Coin", 1000}}, 7, 40);
  Press(menu()->skinButton.get());
  Seconds(1.0f);  // the cards pop in
  CharacterInfo* hammer = Card(0);
  CharacterInfo* mallet = Card(1);
  ASSERT_TRUE(hammer && mallet);
  ASSERT_TRUE(mallet->buyBtn->gameObject()->activeInHierarchy());

  PrefsFaults::DiskFullFromStep(PrefsFaults::Steps() + 1);
  trace.clear();
  {
    engine::LogCapture log;
    Press(mallet->buyBtn.get());
    Frames(1);
    EXPECT_TRUE(log.Contains("database or disk is full", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("'shop purchase'", engine::LogLevel::Error));
  }
  // Memory, file and trace: nothing of the purchase.
  const auto rows = testing_support::StoredRows(dir / "prefs.db");
  const auto traced = TracedStore(trace);
  EXPECT_EQ(Stored("Coin"), 1000);
  EXPECT_EQ(Stored("item1"), 0);
  EXPECT_EQ(Stored("WeaponIndex"), 0);
  for (const char* k : kPayKeys) {
    SCOPED_TRACE(k);
    const std::string memory = PlayerPrefs::HasKey(k) ? std::to_string(Stored(k)) : "(absent)";
    EXPECT_EQ(Text(rows, k), memory);
    if (traced.count(k)) {
      EXPECT_EQ(Text(traced.at(k)), memory);
    }
  }
  int refused = 0;
  for (const json& l : trace)
    if (l.value("type", "") == "pref" && l.value("commit", "") == "shop purchase") {
      EXPECT_TRUE(l.value("failed", false)) << l.dump();
      EXPECT_EQ(l.value("error", ""), "database or disk is full");
      ++refused;
    }
  EXPECT_EQ(refused, 1);
  // What the player sees: the coins as they were, the mallet still for sale, the hammer in hand.
  EXPECT_EQ(hub()->coinText->text, HelperFunc::ConvertValue(1000));
  EXPECT_TRUE(mallet->buyBtn->gameObject()->activeSelf());
  EXPECT_FALSE(mallet->equipBtn->gameObject()->activeSelf());
  EXPECT_FALSE(Equipped(mallet));
  EXPECT_TRUE(Equipped(hammer));
  ASSERT_NE(gc()->currentWeapon, nullptr);
  EXPECT_EQ(gc()->currentWeapon->id, 0);

  // The game goes on: with room on the disk again the same button buys.
  PrefsFaults::Reset();
  Press(mallet->buyBtn.get());
  Frames(1);
  EXPECT_EQ(Stored("Coin"), 500);
  EXPECT_EQ(Stored("item1"), 1);
  EXPECT_EQ(testing_support::StoredRows(dir / "prefs.db").at("item1"), "1");
  EXPECT_TRUE(Equipped(mallet));
  EXPECT_EQ(gc()->currentWeapon->id, 1);
}

// The executable on a full disk from its first purchase on: four purchases tried, none kept, each one
// traced as refused and logged with its reason, and the run goes on to its last frame.
TEST(StoreRefusalRunner, OnAFullDiskNoPurchaseIsStoredOrTracedAsStored) {
  const std::string dir = testing_support::FreshDataDir("store_refusal");
  std::ofstream(dir + "/script.json") << R"({"events":[
      {"frame":100,"do":"click","target":"skinButton"},
      {"frame":200,"do":"click","target":"Canvas/skinPanelManager/Pages/WeaponPanel/Page0/ButtonSkinPerfab(Clone)/BuyBtn"},
      {"frame":210,"do":"click","target":"Canvas/skinPanelManager/Pages/WeaponPanel/Page0/ButtonSkinPerfab(Clone)/BuyBtn"},
      {"frame":220,"do":"click","target":"Canvas/skinPanelManager/Pages/WeaponPanel/Page0/ButtonSkinPerfab(Clone)/BuyBtn"},
      {"frame":230,"do":"click","target":"Canvas/skinPanelManager/Pages/WeaponPanel/Page0/ButtonSkinPerfab(Clone)/BuyBtn"}]})";
  const std::string args = "--headless --frames 260 --trace - --data-dir " + dir + " --script " + dir +
                           "/script.json --pref Level=int:1" + testing_support::PlayedFirstLevelArgs() +
                           " --pref Coin=int:5000";
  // The steps before the first purchase, from a run with room on the disk.
  long before = 0;
  for (const json& l : testing_support::RunGame(args).Lines())
    if (l.value("type", "") == "pref" && !l.value("undone", false) && l.value("frame", 0) < 200) ++before;
  ASSERT_GT(before, 0);

  testing_support::ProgramRun run;
  {
    setenv("HS_PREFS_DISK_FULL_FROM_STEP", std::to_string(before + 1).c_str(), 1);
    std::filesystem::remove_all(dir + "/prefs.db");
    run = testing_support::RunGame(args);
    unsetenv("HS_PREFS_DISK_FULL_FROM_STEP");
  }
  ASSERT_EQ(run.code, 0);
  const std::vector<json> lines = run.Lines();
  int refused = 0, logged = 0, clicks = 0, exitFrames = 0;
  for (const json& l : lines) {
    const std::string type = l.value("type", "");
    if (type == "pref" && l.value("commit", "") == "shop purchase") {
      EXPECT_TRUE(l.value("failed", false)) << l.dump();
      ++refused;
    }
    if (type == "pref" && l.contains("commit") && !l.value("failed", false) && l.value("frame", 0) >= 200)
      ADD_FAILURE() << "a commit on a full disk: " << l.dump();
    if (type == "log" && l.value("level", "") == "error" &&
        l.value("text", "").find("database or disk is full") != std::string::npos)
      ++logged;
    if (type == "exit") exitFrames = l.value("frames", 0);
    clicks += type == "pref" && l.value("key", "") == "Coin" && l.value("tx", "") == "shop purchase" && !l.value("undone", false);
  }
  testing_support::ExpectEveryInputApplied(lines);
  EXPECT_EQ(refused, 4);
  EXPECT_EQ(clicks, 4) << "each click paid, in memory, until its commit";
  EXPECT_GE(logged, 4);
  EXPECT_EQ(exitFrames, 260) << "the game went on to its last frame";
  // The trace's view of the store, the file, and the log file agree: nothing bought.
  const auto traced = TracedStore(lines);
  const auto rows = testing_support::StoredRows(dir + "/prefs.db");
  for (const char* k : kPayKeys) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Text(traced.count(k) ? traced.at(k) : json(nullptr)), Text(rows, k));
  }
  EXPECT_EQ(Text(rows, "Coin"), "5000");
  EXPECT_EQ(Text(rows, "item1"), "(absent)");
  std::ifstream logFile(dir + "/hideseek.log");
  const std::string logText((std::istreambuf_iterator<char>(logFile)), {});
  EXPECT_NE(logText.find("could not commit 'shop purchase'"), std::string::npos);
  EXPECT_NE(logText.find("database or disk is full"), std::string::npos);
}

}  // namespace
