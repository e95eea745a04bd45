// The economy screens drawn by the window front end off screen and compared with committed
// pictures: the shop's weapon page, the stats panel on the menu, the spin wheel and the role choice.
// Regenerate after an intended change of the look with HS_UPDATE_GOLDEN=1 (then look at them).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/selectable.h"
#include "screens/main_menu_panel.h"
#include "screens/ui_manager.h"
#include "support/game_scene_fixture.h"
#include "support/golden_scene_fixture.h"
#include "support/ui_tap.h"

using namespace engine;

namespace {

struct EconomyGolden : testing_support::GoldenSceneTest {
  std::shared_ptr<FakeClock> clock =
      std::make_shared<FakeClock>(DateTime(2026, 6, 1, 10, 0, 0, DateTimeKind::Utc), TimeSpan(2, 0, 0));
  ScopedClock scoped{clock};

  // Runs `body` on a fresh "GameScene" with these stored ints on a store that has played the first
  // level; the offline popup is put away.
  template <class Body>
  void PlayedScene(Prefs prefs, Body body) {
    for (const char* k : testing_support::kPlayedFirstLevel) PlayerPrefs::SetInt(k, 1);
    Scene(prefs, 1, [&](Engine& engine) {
      UIManager::Ins->mainMenuPanel->popupNoInternet->SetActive(false);
      body(engine);
    });
  }
};

TEST_F(EconomyGolden, StatsPanelOnTheMenu) {
  PlayedScene({{"Level", 2}, {"Coin", 1200}, {"item1", 1}}, [&](Engine& engine) {
    engine.RunSeconds(1.2f, kDt);  // the upgrade offers show after a second
    CheckGolden("economy_menu_upgrades.png");
  });
}

TEST_F(EconomyGolden, ShopWeaponPage) {
  PlayedScene({{"Level", 2}, {"Coin", 1200}, {"item1", 1}}, [&](Engine& engine) {
    testing_support::TapUI(engine, UIManager::Ins->mainMenuPanel->skinButton->gameObject());
    engine.RunSeconds(1.2f, kDt);  // the first tab is chosen and the cards pop in
    CheckGolden("economy_shop.png");
  });
}

TEST_F(EconomyGolden, RoleChoice) {
  PlayedScene({{"Level", 2}, {"item2", 1}}, [&](Engine& engine) {
    testing_support::TapUI(engine, UIManager::Ins->mainMenuPanel->taptoPlay->gameObject());
    engine.Frame(kDt);
    CheckGolden("economy_role_choice.png");
  });
}

TEST_F(EconomyGolden, SpinWheel) {
  PlayedScene({{"Level", 2}, {"Coin", 1200}}, [&](Engine& engine) {
    testing_support::TapUI(engine, UIManager::Ins->mainMenuPanel->spinButton->gameObject());
    engine.RunSeconds(0.5f, kDt);
    // The prize labels are drawn turned with their pieces.
    CheckGolden("economy_wheel.png", 2);
  });
}

}  // namespace
