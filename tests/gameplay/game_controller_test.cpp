// The controller's small operations: the stage in the trace, the unix-time of the first play,
// numbers drawn without repetition, the rate prompt's store link and the settings pause.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/prefs/prefs.h"
#include "gameplay/game_controller1.h"
#include "gameplay/helper.h"
#include "screens/ui_manager.h"

using namespace engine;

namespace {

// Drives the controller's operations directly, without a scene. The fixture wipes the stored
// preferences first, because creating the controller writes to them, then installs a trace
// listener and creates the Helper, the controller and the UI hub. Trace lines collect in the lines
// vector; the stage and store-link cases clear it before they act and then filter it by type. The
// pause case is the one that runs frames, with the controller itself disabled.
struct ControllerTest : ::testing::Test {
  Engine engine;
  GameController1* gc = nullptr;
  std::vector<nlohmann::json> lines;
  static void Listen(const nlohmann::json& l, void* self) { static_cast<ControllerTest*>(self)->lines.push_back(l); }
  void SetUp() override {
    PlayerPrefs::DeleteAll();
    Trace::SetListener(&Listen, this);
    GameObject::Create("Helper")->AddComponent<Helper>();
    gc = GameObject::Create("Controller")->AddComponent<GameController1>();
    gc->SetEnabled(false);  // its first frame needs the whole scene
    gc->uiManger = GameObject::Create("Hub")->AddComponent<UIManager>();
  }
  // The listener holds a raw pointer to the fixture, so it is removed before the fixture is
  // destroyed.
  void TearDown() override { Trace::SetListener(nullptr, nullptr); }
};

TEST_F(ControllerTest, CreationStoresTheFirstDiaperOnlyWhenNoneIs) {
  // The store was wiped before the controller was created, so this 0 comes from the creation
  // itself. The default of -1 would show a missing key.
  EXPECT_EQ(PlayerPrefs::GetInt("Skin0", -1), 0);
  PlayerPrefs::SetInt("Skin0", 3);
  GameObject::Create("Second")->AddComponent<GameController1>()->SetEnabled(false);
  EXPECT_EQ(PlayerPrefs::GetInt("Skin0", -1), 3);
}

TEST_F(ControllerTest, EveryStageAssignmentIsTraced) {
  lines.clear();
  gc->GameStage = GameStage::InGame;
  gc->GameStage = GameStage::EndGame;
  gc->GameStage = GameStage::EndGame;
  std::vector<std::string> stages;
  for (auto& l : lines)
    if (l["type"] == "stage") stages.push_back(l["value"]);
  EXPECT_EQ(stages, (std::vector<std::string>{"InGame", "EndGame", "EndGame"}));
  EXPECT_EQ(gc->GameStage, GameStage::EndGame);
}

TEST_F(ControllerTest, SecondsSince2000ReadTheClockFieldsAsTheyAre) {
  struct Case { DateTime t; double seconds; };
  // One day and one second give 86400 + 1 = 86401. The same clock fields marked Local and Utc must
  // give the same number, so no time zone shift is applied.
  for (Case c : {Case{DateTime(2000, 1, 1), 0.0}, Case{DateTime(2000, 1, 2, 0, 0, 1), 86401.0},
                 Case{DateTime(2024, 3, 1, 12, 0, 0, DateTimeKind::Local), 762609600.0},
                 Case{DateTime(2024, 3, 1, 12, 0, 0, DateTimeKind::Utc), 762609600.0}})
    EXPECT_DOUBLE_EQ(GameController1::ConvertToUnixTime(c.t), c.seconds);
}

TEST_F(ControllerTest, NumbersDifferentFillEverySlotFromTheRange) {
  for (int seed = 0; seed < 20; ++seed) {
    Random::InitState(seed);
    std::vector<int> out(5, -1);
    gc->RandomNumbersDifferent(out, 3, 8);
    // Five slots and the five values of 3 up to but not including 8: the sets can be equal only if
    // no value repeats.
    EXPECT_EQ(std::set<int>(out.begin(), out.end()), (std::set<int>{3, 4, 5, 6, 7}));
  }
  LogCapture log;
  Debug::SetConsoleEnabled(false);
  std::vector<int> tooMany(4, -1);
  gc->RandomNumbersDifferent(tooMany, 0, 2);
  Debug::SetConsoleEnabled(true);
  EXPECT_TRUE(log.Contains("4 slots but only 2 values", LogLevel::Error));
  // With two values for four slots, the third slot keeps its initial -1.
  EXPECT_EQ(tooMany[2], -1);
}

TEST_F(ControllerTest, RateConfirmOpensTheStoreAboveThreeStars) {
  Debug::SetConsoleEnabled(false);
  for (int stars : {1, 3, 4, 5}) {
    // Dropping the earlier lines keeps a link opened for one star count out of the next check.
    lines.clear();
    gc->NumberOfStar(stars);
    gc->RateUsConfirm();
    std::vector<std::string> urls;
    for (auto& l : lines)
      if (l["type"] == "url") urls.push_back(l["url"]);
    EXPECT_EQ(urls, stars > 3 ? std::vector<std::string>{"market://details?id=com.quorbel"} : std::vector<std::string>{})
        << stars;
  }
  Debug::SetConsoleEnabled(true);
}

TEST_F(ControllerTest, SettingsPauseStopsGameTimeWaits) {
  gc->TimePause();
  EXPECT_TRUE(gc->isSetting);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // The half-second wait starts while the time scale is 0, so the 120 frames below do not use it
  // up. After the resume, 0.6 s of game time is enough to finish it.
  gc->RetryLevelDelay(0.5f);
  bool loaded = false;
  engine.sceneLoaded.Add([&](Scene&) { loaded = true; });
  engine.RegisterScene("GameScene", [] {});
  engine.Run(120);
  EXPECT_FALSE(loaded) << "the reload waits in game time";
  gc->TimeResume();
  EXPECT_FALSE(gc->isSetting);
  engine.RunSeconds(0.6f);
  EXPECT_TRUE(loaded);
}

}  // namespace
