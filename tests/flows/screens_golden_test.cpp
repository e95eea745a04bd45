// The game scene drawn by the window front end off screen and compared texel for texel with
// committed pictures: the main menu as the scene starts, the HUD in play after the 3-2-1, the
// reward loop's screens (the win screen, the rank list, the game-over screen), and the menu's
// dialogs (the offline card, the rate prompt, the settings screen, the boss offer).
// Regenerate after an intended change of the look with HS_UPDATE_GOLDEN=1 (then look at them).
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "gameplay/game_controller1.h"
#include "gameplay/character.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/master_level.h"
#include "gameplay/parents/parent_controller.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "scenes/game_scene.h"
#include "screens/game_over_panel.h"
#include "screens/game_play_ui.h"
#include "screens/game_win_panel.h"
#include "screens/rank_controller.h"
#include "screens/main_menu_panel.h"
#include "screens/ui_manager.h"
#include "support/golden_scene_fixture.h"
#include "support/ui_tap.h"

using namespace engine;

namespace {

// A finger's tap at the centre of `b`, as the player makes it.
void Tap(Engine& engine, Button* b) { testing_support::TapUI(engine, b ? b->gameObject() : nullptr); }

struct ScreensGolden : testing_support::GoldenSceneTest {};

}  // namespace

TEST_F(ScreensGolden, MenuOnItsFirstFrameAndTheHudInPlay) {
  // The second level: the spin and skin buttons show.
  Scene({{"Level", 1}}, 1, [&](Engine& engine) {
    // Offline, the probe's popup is up from the first frame; the menu is pictured without it.
    UIManager::Ins->mainMenuPanel->popupNoInternet->SetActive(false);
    engine.Frame(kDt);
    CheckGolden("game_menu.png");

    Tap(engine, UIManager::Ins->mainMenuPanel->taptoPlay.get());
    engine.RunSeconds(6.5f, kDt);  // the intro's 3 s, then the 3-2-1
    ASSERT_EQ(GameController1::Ins->GameStage, GameStage::InGame);
    CheckGolden("game_hud.png");
  });
}

TEST_F(ScreensGolden, TheWinScreenTheRankListAndTheGameOverScreen) {
  {
    // A clock that stands: the rank list's season countdown reads the same every run.
    ScopedClock clock{std::make_shared<FakeClock>(DateTime(2026, 6, 1, 10, 0, 0, DateTimeKind::Utc), TimeSpan(-5, 0, 0))};
    Scene({}, 1, [&](Engine& engine) {
      Tap(engine, UIManager::Ins->mainMenuPanel->taptoPlay.get());
      engine.RunSeconds(6.5f, kDt);
      ASSERT_EQ(GameController1::Ins->GameStage, GameStage::InGame);
      // Every baby found, as the found step of a broken prop reports it: no marker points anywhere.
      for (auto prop : std::vector<Ref<DestroyableObjectScript>>(MasterLevel::Ins->targetList))
        MasterLevel::Ins->CompleteFoundTarget(prop.get(), prop->id);
      engine.RunSeconds(3.0f, kDt);  // the win screen 2 s later, its bar filled to 50 %
      ASSERT_TRUE(UIManager::Ins->gameWinUI->activeSelf());
      CheckGolden("game_win.png");

      Tap(engine, UIManager::Ins->gameWinPanel->CollectCoinBtn.get());
      engine.RunSeconds(1.6f, kDt);  // the coins have landed; the rank list is filled
      ASSERT_TRUE(UIManager::Ins->rankController->gameObject()->activeSelf());
      CheckGolden("game_rank.png");
    });
  }
  Scene({{"Level", 1}, {"finishTut", 1}}, 1, [&](Engine& engine) {
    UIManager::Ins->mainMenuPanel->popupNoInternet->SetActive(false);
    Tap(engine, UIManager::Ins->mainMenuPanel->taptoPlay.get());
    engine.RunSeconds(6.5f, kDt);
    ASSERT_EQ(GameController1::Ins->GameStage, GameStage::InGame);
    GameController1::Ins->charactor->Catch(GameController1::Ins->parentsController[0].get());
    engine.RunSeconds(1.5f, kDt);
    ASSERT_TRUE(UIManager::Ins->gameOverPanel->gameObject()->activeSelf());
    CheckGolden("game_over.png");
  });
}

TEST_F(ScreensGolden, TheMenusDialogs) {
  // The probe has failed by the third frame.
  auto scene = [&](Prefs prefs, auto body) {
    for (const char* k : {"isNull", "item0", "skin0", "finishTut", "ClaimFirstTime"}) PlayerPrefs::SetInt(k, 1);
    Scene(prefs, 3, body);
  };
  // The seventh level offline: the rate prompt over the menu and its offline card; once answered,
  // the card clear of the menu's buttons; the settings screen over them.
  scene({{"Level", 6}}, [&](Engine& engine) {
    CheckGolden("game_rate_prompt.png");
    MainMenuPanel* menu = UIManager::Ins->mainMenuPanel.get();
    Transform* confirm = menu->RateUsPanel->transform()->Find("Box/Confirm");
    ASSERT_NE(confirm, nullptr);
    Tap(engine, confirm->GetComponent<Button>());
    engine.Frame(kDt);
    CheckGolden("game_menu_offline.png");
    Tap(engine, menu->settingButton.get());
    engine.Frame(kDt);
    CheckGolden("game_settings.png");
  });
  scene({{"Level", 4}}, [&](Engine& engine) {
    engine.Frame(kDt);
    CheckGolden("game_boss_offer.png");
  });
}
