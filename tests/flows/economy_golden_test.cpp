// The economy screens drawn by the window front end off screen and compared with committed
// pictures: the shop's weapon page, the stats panel on the menu, the spin wheel and the role choice.
// Regenerate after an intended change of the look with HS_UPDATE_GOLDEN=1 (then look at them).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/net/http.h"
#include "engine/platform/window.h"
#include "engine/prefs/prefs.h"
#include "engine/render/font.h"
#include "engine/ui/selectable.h"
#include "scenes/game_scene.h"
#include "screens/main_menu_panel.h"
#include "screens/ui_manager.h"
#include "support/game_scene_fixture.h"
#include "support/golden.h"
#include "support/headless_sdks.h"
#include "support/offscreen_window.h"
#include "support/ui_tap.h"

using namespace engine;

namespace {

constexpr int kWidth = 270, kHeight = 480;
constexpr float kDt = 1.0f / 60.0f;

struct EconomyGolden : ::testing::Test {
  std::unique_ptr<Window> window;
  std::shared_ptr<FakeClock> clock =
      std::make_shared<FakeClock>(DateTime(2026, 6, 1, 10, 0, 0, DateTimeKind::Utc), TimeSpan(2, 0, 0));
  ScopedClock scoped{clock};
  std::unique_ptr<testing_support::HeadlessSdks> sdks;

  void SetUp() override {
    if (!std::filesystem::exists(std::string(Font::kDefaultDirectory) + "/DejaVuSans.ttf"))
      GTEST_SKIP() << "fonts-dejavu-core is not installed";
    std::string why;
    window = testing_support::OpenOffscreenWindow(kWidth, kHeight, &why);
    if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3 context (SDL_VIDEODRIVER=offscreen): " << why;
    Debug::SetConsoleEnabled(false);
    PlayerPrefs::DeleteAll();
    HttpClient::SetOffline(true);
    // No ad network: nothing drawn over the screens depends on how fast the machine runs.
    sdks = std::make_unique<testing_support::HeadlessSdks>();
  }
  void TearDown() override {
    sdks.reset();
    HttpClient::SetOffline(false);
    PlayerPrefs::DeleteAll();
    Debug::SetConsoleEnabled(true);
  }
  // Runs `body` on a fresh "GameScene" with these stored ints; the offline popup is put away.
  template <class Body>
  void Scene(std::initializer_list<std::pair<const char*, int>> prefs, Body body) {
    for (const char* k : testing_support::kPlayedFirstLevel) PlayerPrefs::SetInt(k, 1);
    for (auto& [k, v] : prefs) PlayerPrefs::SetInt(k, v);
    Engine engine;
    window->Attach(engine);
    Random::InitState(7);
    RegisterGameScene();
    ASSERT_TRUE(engine.LoadSceneNow("GameScene"));
    engine.Frame(kDt);
    UIManager::Ins->mainMenuPanel->popupNoInternet->SetActive(false);
    body(engine);
    window->Detach();
    PlayerPrefs::DeleteAll();
  }
};

TEST_F(EconomyGolden, StatsPanelOnTheMenu) {
  Scene({{"Level", 2}, {"Coin", 1200}, {"item1", 1}}, [&](Engine& engine) {
    engine.RunSeconds(1.2f, kDt);  // the upgrade offers show after a second
    testing_support::ExpectGolden(window->ReadPixels(), kWidth, kHeight, "economy_menu_upgrades.png");
  });
}

TEST_F(EconomyGolden, ShopWeaponPage) {
  Scene({{"Level", 2}, {"Coin", 1200}, {"item1", 1}}, [&](Engine& engine) {
    testing_support::TapUI(engine, UIManager::Ins->mainMenuPanel->skinButton->gameObject());
    engine.RunSeconds(1.2f, kDt);  // the first tab is chosen and the cards pop in
    testing_support::ExpectGolden(window->ReadPixels(), kWidth, kHeight, "economy_shop.png");
  });
}

TEST_F(EconomyGolden, RoleChoice) {
  Scene({{"Level", 2}, {"item2", 1}}, [&](Engine& engine) {
    testing_support::TapUI(engine, UIManager::Ins->mainMenuPanel->taptoPlay->gameObject());
    engine.Frame(kDt);
    testing_support::ExpectGolden(window->ReadPixels(), kWidth, kHeight, "economy_role_choice.png");
  });
}

TEST_F(EconomyGolden, SpinWheel) {
  Scene({{"Level", 2}, {"Coin", 1200}}, [&](Engine& engine) {
    testing_support::TapUI(engine, UIManager::Ins->mainMenuPanel->spinButton->gameObject());
    engine.RunSeconds(0.5f, kDt);
    // The prize labels are drawn turned with their pieces.
    testing_support::ExpectGolden(window->ReadPixels(), kWidth, kHeight, "economy_wheel.png", 2);
  });
}

}  // namespace
