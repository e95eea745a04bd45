// "GameScene" driven headless through its screens: the menu's label and tap to play by level
// (the role choice from the third level, the bonus level's HUD), the settings and spin buttons,
// the start countdown and the level timer at time scale 1 and 0, and the HUD's found marks
// that pop in real time while the check after them waits for game time.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/floating_joystick.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "gameplay/audio/sfx_script.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/master_level.h"
#include "scenes/game_scene.h"
#include "screens/choose_role_panel.h"
#include "screens/game_play_ui.h"
#include "screens/main_menu_panel.h"
#include "screens/setting_panel.h"
#include "screens/skin_panel.h"
#include "screens/ui_manager.h"
#include "support/game_scene_fixture.h"

using namespace engine;
using nlohmann::json;

namespace {

// Adds a launch by level index alone; the scene accessors, button presses and time stepping come
// from GameSceneFlowTest. The index is zero-based, so Launch(4) plays what the menu labels "Level
// 5".
struct ScreensFlow : testing_support::GameSceneFlowTest {
  void Launch(int level) { LaunchLevel(level); }
};

// The largest level index a store can hold still reads as its number (the count is one more).
TEST_F(ScreensFlow, TheLargestStoredLevelIndexShowsItsNumber) {
  // 2147483647 is the largest 32-bit int, so the label comes out right only when the one is added
  // in a wider type; a 32-bit signed sum would overflow.
  Launch(2147483647);
  EXPECT_EQ(menu()->LevelText->text, "Level 2147483648");
}

TEST_F(ScreensFlow, MenuLabelAndTapToPlayByLevel) {
  struct Case { int level; const char* label; bool statPanel; bool roleChoice; bool bonus; };
  // Rows 0 and 1 start straight from the tap, rows 2 and 7 stop at the role choice, and row 7 also
  // takes the bonus path without the intro.
  for (Case c : {Case{0, "Level 1", true, false, false}, Case{1, "Level 2", false, false, false},
                 Case{2, "Level 3", true, true, false}, Case{7, "Level 8", true, true, true}}) {
    SCOPED_TRACE(c.label);
    Launch(c.level);
    // The expectations below are derived from c.bonus, so a row that disagrees with the level's
    // real type ends the test here instead of failing in several misleading places.
    ASSERT_EQ(gc()->levelType == LevelType::BonusLevel, c.bonus);
    EXPECT_EQ(menu()->LevelText->text, c.label);
    EXPECT_EQ(menu()->StatPanel->activeSelf(), c.statPanel);
    EXPECT_FALSE(hud()->gameObject()->activeSelf());

    Press(menu()->taptoPlay.get());
    EXPECT_EQ(Count("analytics", "event", "level_start"), 1);
    EXPECT_FALSE(menu()->gameObject()->activeSelf()) << "the menu gives way to the level";
    EXPECT_TRUE(hud()->tutorialMove->activeSelf());
    EXPECT_EQ(hud()->gameObject()->activeSelf(), !c.bonus) << "a bonus level shows its HUD when play starts";
    EXPECT_EQ(menu()->chooseRole->activeSelf(), c.roleChoice);
    // Except on bonus levels the intro turns the babies into props before the countdown.
    const bool intro = !c.bonus;
    EXPECT_EQ(gc()->TimeLine->activeSelf(), !c.roleChoice && intro);
    // This is false in all four rows: 0 and 1 run the intro first, 2 and 7 wait for the role
    // choice. The bonus level's countdown is seen after the Nothank press below.
    EXPECT_EQ(hud()->CoutDownPanel->activeSelf(), !c.roleChoice && !intro);
    EXPECT_FALSE(BgScript::ins->Audio->isPlaying()) << "the tap pauses the music again after the start";
    if (c.roleChoice) {
      // Four seconds outlasts both the intro and the countdown. Had either begun behind the panel,
      // the bonus row would already be InGame, and row 2's TimeLine would have closed before the
      // check that it is active.
      Seconds(4.0f);
      EXPECT_EQ(gc()->GameStage, GameStage::Lobby) << "the role choice waits for the player";
      Press(menu()->chooseRole->GetComponent<ChooseRolePanel>()->Nothank.get());
      EXPECT_FALSE(menu()->chooseRole->activeSelf());
      EXPECT_TRUE(hud()->gameObject()->activeSelf());
      EXPECT_EQ(hud()->CoutDownPanel->activeSelf(), !intro);
      EXPECT_EQ(gc()->TimeLine->activeSelf(), intro);
    }
    if (intro) {
      Seconds(3.1f);  // the cloud opens on the props at their spots: the countdown starts
      EXPECT_FALSE(gc()->TimeLine->activeSelf());
      EXPECT_TRUE(hud()->CoutDownPanel->activeSelf());
      EXPECT_EQ(gc()->GameStage, GameStage::Lobby);
    }
    // The 3-2-1 takes three seconds and the extra tenth is margin. Intro rows reach this point 3.1
    // s later than the bonus row, which has been counting since the Nothank press.
    Seconds(3.1f);
    EXPECT_EQ(gc()->GameStage, GameStage::InGame);
  }
}

TEST_F(ScreensFlow, SettingsPauseTimeAndSpinHidesTheMenu) {
  Launch(1);
  ASSERT_TRUE(menu()->spinButton->gameObject()->activeSelf());
  Press(menu()->settingButton.get());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(gc()->isSetting);
  ASSERT_TRUE(hub()->settingPanel->gameObject()->activeSelf());
  // This press happens at time scale 0, so the close button must respond without any game time
  // passing.
  Press(hub()->settingPanel->CloseButton.get());
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(hub()->settingPanel->gameObject()->activeSelf());

  Press(menu()->spinButton.get());
  EXPECT_FALSE(menu()->mainMenuPanel->activeSelf());
  EXPECT_FALSE(menu()->settingButton->gameObject()->activeSelf());
  EXPECT_TRUE(menu()->luckySpinUI->activeSelf());

  // The spin screen has left mainMenuPanel hidden, so the skin button needs a fresh scene for its
  // own hiding of the panel to be tested.
  Launch(1);
  Press(menu()->skinButton.get());
  EXPECT_FALSE(menu()->mainMenuPanel->activeSelf());
  EXPECT_TRUE(hub()->skinPanelManager->gameObject()->activeSelf());
  EXPECT_TRUE(menu()->SkinCharctorClone->activeSelf());
}

TEST_F(ScreensFlow, CountdownAndLevelTimerStandStillAtTimeScaleZero) {
  Launch(4);
  ASSERT_EQ(gc()->levelType, LevelType::HardLevel);
  // The limit is read from the level that was just built, so the timer checks hold whatever its
  // data says.
  const int limit = MasterLevel::Ins->currentLevelData->TimePlayHard;
  hud()->_SetActive(true);
  Time::SetTimeScale(0.0f);
  // Called directly, this skips the tap and the intro and goes to the countdown. Time is already
  // stopped, so the countdown begins frozen at 3.
  gc()->DoneSelectRole();
  Frames(300);  // five real seconds
  EXPECT_EQ(hud()->StartIn3s->text, "STARTING IN 3");
  EXPECT_EQ(gc()->GameStage, GameStage::Lobby);
  Time::SetTimeScale(1.0f);
  // The 0.05 s carries through: 1.05 s is just past the first tick, and 2 s more makes 3.05 s,
  // when play has begun but the level timer has not yet lost a second.
  Seconds(1.05f);
  EXPECT_EQ(hud()->StartIn3s->text, "STARTING IN 2");
  Seconds(2.0f);
  ASSERT_EQ(gc()->GameStage, GameStage::InGame);
  EXPECT_EQ(hud()->TimeLeftText->text, std::to_string(limit));

  Time::SetTimeScale(0.0f);
  Frames(300);
  EXPECT_EQ(hud()->TimeLeftText->text, std::to_string(limit));
  Time::SetTimeScale(1.0f);
  Seconds(1.0f);
  EXPECT_EQ(hud()->TimeLeftText->text, std::to_string(limit - 1));
  // The total covers the whole test, so the ten real seconds spent at scale 0 must add no
  // countdown events.
  EXPECT_EQ(Count("countdown", "type", "countdown"), 3);
}

TEST_F(ScreensFlow, FoundMarksPopInRealTimeAndTheCheckWaitsForGameTime) {
  Launch(0);
  hud()->_SetActive(true);
  gc()->DoneSelectRole();
  Seconds(3.1f);
  ASSERT_EQ(gc()->GameStage, GameStage::InGame);
  auto* master = MasterLevel::Ins.get();
  // With no targets, the icon loops below would pass without checking anything.
  ASSERT_FALSE(master->targetList.empty());
  ASSERT_EQ(hud()->MainTargetObject.size(), master->targetList.size());

  Time::SetTimeScale(0.0f);
  // Walks a copy, so the iteration stays valid even if completing a target changes targetList.
  for (auto prop : std::vector<Ref<DestroyableObjectScript>>(master->targetList))
    master->CompleteFoundTarget(prop.get(), prop->id);
  // 20 frames are about 0.33 s, short of the 0.5 s pop; the next 30 bring it to about 0.83 s, past
  // it.
  Frames(20);
  for (auto& icon : hud()->MainTargetObject) EXPECT_FALSE(icon->CompleteUI->activeSelf()) << "the pop takes 0.5 s";
  Frames(30);
  for (auto& icon : hud()->MainTargetObject) EXPECT_TRUE(icon->CompleteUI->activeSelf());
  Frames(120);
  EXPECT_EQ(gc()->GameStage, GameStage::InGame) << "nothing wins while the game clock stands";
  Time::SetTimeScale(1.0f);
  Seconds(0.3f);
  EXPECT_EQ(gc()->GameStage, GameStage::EndGame);
}

TEST_F(ScreensFlow, OneIconPerHiddenBabyWithItsPictureAndTheCheatButton) {
  Developer();  // the cheat button is a developer's
  Launch(0);
  auto* master = MasterLevel::Ins.get();
  ASSERT_FALSE(master->targetList.empty());
  EXPECT_EQ(hud()->TargetHolder->transform()->childCount(), master->targetList.size());
  EXPECT_EQ(hud()->TargetPreview->transform()->childCount(), master->targetList.size());
  for (size_t i = 0; i < hud()->MainTargetObject.size(); ++i) {
    TargetUI* icon = hud()->MainTargetObject[i].get();
    EXPECT_FALSE(icon->CompleteUI->activeSelf());
    // The image holds a sprite's name, so the lookup shows that the name resolves to a registered
    // picture; a failure prints the name.
    EXPECT_NE(SpriteRegistry::Find(icon->TargetImage->sprite), nullptr) << icon->TargetImage->sprite;
  }
  EXPECT_TRUE(hub()->targetImageTarget.get()) << "the flying icon's template";
  EXPECT_TRUE(hub()->floatingJoystick);
  ASSERT_TRUE(hub()->coinPool);
  EXPECT_EQ(hub()->coinPool->listUiCoin.size(), 12u);
  for (auto& coin : hub()->coinPool->listUiCoin) EXPECT_FALSE(coin->activeSelf()) << "hidden until a burst";

  Press(hub()->CheatBtn.get());
  // The stored balance and the label on screen are checked separately, since one press has to
  // update both.
  EXPECT_EQ(PlayerPrefs::GetInt("Coin", 0), 100000000);
  EXPECT_EQ(hub()->coinText->text, "100000000");
}

}  // namespace
