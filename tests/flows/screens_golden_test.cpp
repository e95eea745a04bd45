// The game scene drawn by the window front end off screen and compared texel for texel with
// committed pictures: the main menu as the scene starts, the HUD in play after the 3-2-1, the
// reward loop's screens (the win screen, the rank list, the game-over screen), and the menu's
// dialogs (the offline card, the rate prompt, the settings screen, the boss offer).
// Regenerate after an intended change of the look with HS_UPDATE_GOLDEN=1 (then look at them).
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/net/http.h"
#include "engine/platform/window.h"
#include "engine/prefs/prefs.h"
#include "engine/render/font.h"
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
#include "support/golden.h"
#include "support/headless_sdks.h"
#include "support/offscreen_window.h"
#include "support/ui_tap.h"

using namespace engine;

namespace {

constexpr int kWidth = 270, kHeight = 480;

// A finger's tap at the centre of `b`, as the player makes it.
void Tap(Engine& engine, Button* b) { testing_support::TapUI(engine, b ? b->gameObject() : nullptr); }
constexpr float kDt = 1.0f / 60.0f;

void CheckGolden(Window& window, const std::string& name) {
  testing_support::ExpectGolden(window.ReadPixels(), kWidth, kHeight, name);
}

}  // namespace

TEST(ScreensGolden, MenuOnItsFirstFrameAndTheHudInPlay) {
  if (!std::filesystem::exists(std::string(Font::kDefaultDirectory) + "/DejaVuSans.ttf"))
    GTEST_SKIP() << "fonts-dejavu-core is not installed";
  std::string why;
  std::unique_ptr<Window> window = testing_support::OpenOffscreenWindow(kWidth, kHeight, &why);
  if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3 context (SDL_VIDEODRIVER=offscreen): " << why;

  Debug::SetConsoleEnabled(false);
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("Level", 1);  // the second level: the spin and skin buttons show
  HttpClient::SetOffline(true);     // the probe fails the same way every run
  {
    testing_support::HeadlessSdks sdks;  // nothing offered, so no placeholder covers the pictures
    Engine engine;
    window->Attach(engine);
    Random::InitState(7);
    RegisterGameScene();
    ASSERT_TRUE(engine.LoadSceneNow("GameScene"));
    engine.Frame(kDt);
    // Offline, the probe's popup is up from the first frame; the menu is pictured without it.
    UIManager::Ins->mainMenuPanel->popupNoInternet->SetActive(false);
    engine.Frame(kDt);
    CheckGolden(*window, "game_menu.png");

    Tap(engine, UIManager::Ins->mainMenuPanel->taptoPlay.get());
    engine.RunSeconds(6.5f, kDt);  // the intro's 3 s, then the 3-2-1
    ASSERT_EQ(GameController1::Ins->GameStage, GameStage::InGame);
    CheckGolden(*window, "game_hud.png");
    window->Detach();
  }
  HttpClient::SetOffline(false);
  PlayerPrefs::DeleteAll();
  Debug::SetConsoleEnabled(true);
}

TEST(ScreensGolden, TheWinScreenTheRankListAndTheGameOverScreen) {
  if (!std::filesystem::exists(std::string(Font::kDefaultDirectory) + "/DejaVuSans.ttf"))
    GTEST_SKIP() << "fonts-dejavu-core is not installed";
  std::string why;
  std::unique_ptr<Window> window = testing_support::OpenOffscreenWindow(kWidth, kHeight, &why);
  if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3 context (SDL_VIDEODRIVER=offscreen): " << why;

  Debug::SetConsoleEnabled(false);
  PlayerPrefs::DeleteAll();
  HttpClient::SetOffline(true);
  {
    // A clock that stands: the rank list's season countdown reads the same every run.
    ScopedClock clock{std::make_shared<FakeClock>(DateTime(2026, 6, 1, 10, 0, 0, DateTimeKind::Utc), TimeSpan(-5, 0, 0))};
    testing_support::HeadlessSdks sdks;  // nothing offered, so no placeholder covers the pictures
    Engine engine;
    window->Attach(engine);
    Random::InitState(7);
    RegisterGameScene();
    ASSERT_TRUE(engine.LoadSceneNow("GameScene"));
    engine.Frame(kDt);
    Tap(engine, UIManager::Ins->mainMenuPanel->taptoPlay.get());
    engine.RunSeconds(6.5f, kDt);
    ASSERT_EQ(GameController1::Ins->GameStage, GameStage::InGame);
    // Every baby found, as the found step of a broken prop reports it: no marker points anywhere.
    for (auto prop : std::vector<Ref<DestroyableObjectScript>>(MasterLevel::Ins->targetList))
      MasterLevel::Ins->CompleteFoundTarget(prop.get(), prop->id);
    engine.RunSeconds(3.0f, kDt);  // the win screen 2 s later, its bar filled to 50 %
    ASSERT_TRUE(UIManager::Ins->gameWinUI->activeSelf());
    CheckGolden(*window, "game_win.png");

    Tap(engine, UIManager::Ins->gameWinPanel->CollectCoinBtn.get());
    engine.RunSeconds(1.6f, kDt);  // the coins have landed; the rank list is filled
    ASSERT_TRUE(UIManager::Ins->rankController->gameObject()->activeSelf());
    CheckGolden(*window, "game_rank.png");
    window->Detach();
  }
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("Level", 1);
  PlayerPrefs::SetInt("finishTut", 1);
  {
    testing_support::HeadlessSdks sdks;  // nothing offered, so no placeholder covers the pictures
    Engine engine;
    window->Attach(engine);
    Random::InitState(7);
    RegisterGameScene();
    ASSERT_TRUE(engine.LoadSceneNow("GameScene"));
    engine.Frame(kDt);
    UIManager::Ins->mainMenuPanel->popupNoInternet->SetActive(false);
    Tap(engine, UIManager::Ins->mainMenuPanel->taptoPlay.get());
    engine.RunSeconds(6.5f, kDt);
    ASSERT_EQ(GameController1::Ins->GameStage, GameStage::InGame);
    GameController1::Ins->charactor->Catch(GameController1::Ins->parentsController[0].get());
    engine.RunSeconds(1.5f, kDt);
    ASSERT_TRUE(UIManager::Ins->gameOverPanel->gameObject()->activeSelf());
    CheckGolden(*window, "game_over.png");
    window->Detach();
  }
  HttpClient::SetOffline(false);
  PlayerPrefs::DeleteAll();
  Debug::SetConsoleEnabled(true);
}

TEST(ScreensGolden, TheMenusDialogs) {
  if (!std::filesystem::exists(std::string(Font::kDefaultDirectory) + "/DejaVuSans.ttf"))
    GTEST_SKIP() << "fonts-dejavu-core is not installed";
  std::string why;
  std::unique_ptr<Window> window = testing_support::OpenOffscreenWindow(kWidth, kHeight, &why);
  if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3 context (SDL_VIDEODRIVER=offscreen): " << why;

  Debug::SetConsoleEnabled(false);
  HttpClient::SetOffline(true);  // the probe fails the same way every run
  auto scene = [&](std::initializer_list<std::pair<const char*, int>> prefs, auto body) {
    PlayerPrefs::DeleteAll();
    for (const char* k : {"isNull", "item0", "skin0", "finishTut", "ClaimFirstTime"}) PlayerPrefs::SetInt(k, 1);
    for (auto& [k, v] : prefs) PlayerPrefs::SetInt(k, v);
    testing_support::HeadlessSdks sdks;  // nothing offered, so no placeholder covers the pictures
    Engine engine;
    window->Attach(engine);
    Random::InitState(7);
    RegisterGameScene();
    ASSERT_TRUE(engine.LoadSceneNow("GameScene"));
    engine.Run(3, kDt);  // the probe has failed
    body(engine);
    window->Detach();
  };
  // The seventh level offline: the rate prompt over the menu and its offline card; once answered,
  // the card clear of the menu's buttons; the settings screen over them.
  scene({{"Level", 6}}, [&](Engine& engine) {
    CheckGolden(*window, "game_rate_prompt.png");
    MainMenuPanel* menu = UIManager::Ins->mainMenuPanel.get();
    Transform* confirm = menu->RateUsPanel->transform()->Find("Box/Confirm");
    ASSERT_NE(confirm, nullptr);
    Tap(engine, confirm->GetComponent<Button>());
    engine.Frame(kDt);
    CheckGolden(*window, "game_menu_offline.png");
    Tap(engine, menu->settingButton.get());
    engine.Frame(kDt);
    CheckGolden(*window, "game_settings.png");
  });
  scene({{"Level", 4}}, [&](Engine& engine) {
    engine.Frame(kDt);
    CheckGolden(*window, "game_boss_offer.png");
  });
  HttpClient::SetOffline(false);
  PlayerPrefs::DeleteAll();
  Debug::SetConsoleEnabled(true);
}
