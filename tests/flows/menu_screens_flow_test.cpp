// "GameScene"'s menu as a player meets it, every press through the pointer: the shop's interstitial
// on its third opening, the vibration switch kept across a restart, the rate prompt and the consent
// popup over the offline popup, the offline popup clear of the menu's controls, the first-start
// badge and the name lists the scene loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/text_asset.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "gameplay/audio/sfx_script.h"
#include "gameplay/game_controller1.h"
#include "screens/choose_role_panel.h"
#include "screens/game_play_ui.h"
#include "screens/load_json.h"
#include "screens/main_menu_panel.h"
#include "screens/setting_panel.h"
#include "screens/skin_panel.h"
#include "screens/ui_manager.h"
#include "sdk/mediation/mediation.h"
#include "support/game_scene_fixture.h"

using namespace engine;
using nlohmann::json;

namespace {

struct MenuScreens : testing_support::GameSceneFlowTest {
  // A control's button found by its path under `root` ("Box/Confirm").
  Button* ButtonAt(GameObject* root, const std::string& path) {
    Transform* t = root ? root->transform()->Find(path) : nullptr;
    return t ? t->GetComponent<Button>() : nullptr;
  }
  GameObject* RatePrompt() const { return menu()->RateUsPanel.get(); }
  GameObject* Offline() const { return menu()->popupNoInternet.get(); }
  int Interstitials(const std::string& placement) const {
    int n = 0;
    for (auto& l : trace)
      n += l.value("type", "") == "ad" && l.value("call", "") == "show" && l.value("kind", "") == "interstitial" &&
           l.value("placement", "") == placement;
    return n;
  }
  int Haptics() const {
    int n = 0;
    for (auto& l : trace) n += l.value("type", "") == "haptic";
    return n;
  }
  // The button of the pair that the player sees: the one a tap at the pair's centre reaches.
  Button* ShownOf(Button* a, Button* b) {
    UISystem& ui = engine->Service<UISystem>();
    ui.UpdateLayout();
    const Vector3 c = static_cast<RectTransform*>(a->transform())->WorldCenter();
    GameObject* hit = ui.Raycast({c.x, c.y});
    if (hit && hit->transform()->IsChildOf(a->transform())) return a;
    if (hit && hit->transform()->IsChildOf(b->transform())) return b;
    return nullptr;
  }
  // The level starts from the menu as the player starts it: the tap to play, the role choice's
  // no-thanks from the third level, the intro and the 3-2-1.
  void PlayFromTheMenu() {
    Press(menu()->taptoPlay.get());
    if (menu()->chooseRole->activeSelf()) Press(menu()->chooseRole->GetComponent<ChooseRolePanel>()->Nothank.get());
    for (int i = 0; i < 8 && gc()->GameStage != GameStage::InGame; ++i) Seconds(1.0f);
    ASSERT_EQ(gc()->GameStage, GameStage::InGame);
  }
};

// Canvas-unit rectangles of UI objects, to tell what covers what.
struct Box {
  float x0, y0, x1, y1;
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
Box BoxOf(const GameObject* go) {
  auto c = static_cast<RectTransform*>(go->transform())->GetCanvasCorners();
  Box b{c[0].x, c[0].y, c[0].x, c[0].y};
  for (auto& p : c) {
    b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y), b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

TEST_F(MenuScreens, TheThirdOpeningOfTheShopAsksForItsInterstitial) {
  sdks->ads->outcome = sdk::AdOutcome::Reward;  // every ad ready and watched
  LaunchLevel(3);
  Seconds(0.6f);  // the ad SDK has started and loaded its interstitial
  Button* back = ButtonAt(hub()->skinPanelManager->gameObject(), "Back");
  ASSERT_NE(back, nullptr);
  for (int opening = 1; opening <= 6; ++opening) {
    SCOPED_TRACE(opening);
    Press(menu()->skinButton.get());
    ASSERT_TRUE(hub()->skinPanelManager->gameObject()->activeSelf());
    EXPECT_EQ(Interstitials("3_Times_Skin"), opening / 3) << "asked on the 3rd and 6th openings only";
    Seconds(12.0f);  // the interstitial, when one shows, has closed; the cool-down has run out
    Press(back);
    ASSERT_TRUE(menu()->mainMenuPanel->activeSelf());
  }
}

TEST_F(MenuScreens, TheVibrationSwitchTurnsHapticsOffAndStaysOffAfterARestart) {
  LaunchLevel(1);
  SettingPanel* settings = hub()->settingPanel.get();
  Press(menu()->settingButton.get());
  EXPECT_EQ(Haptics(), 2) << "the settings button's click haptic, twice";
  ASSERT_EQ(ShownOf(settings->vibraOnBtn.get(), settings->vibraOffBtn.get()), settings->vibraOnBtn.get());
  Press(settings->vibraOnBtn.get());
  EXPECT_EQ(Stored("VibarIsOn", 1), 0);
  EXPECT_EQ(ShownOf(settings->vibraOnBtn.get(), settings->vibraOffBtn.get()), settings->vibraOffBtn.get());
  Press(settings->CloseButton.get());
  trace.clear();
  Press(menu()->settingButton.get());
  Press(settings->CloseButton.get());
  EXPECT_EQ(Haptics(), 0) << "switched off at once";

  // The next start: still off, on the screen and in the haptics of the controller and the boosters.
  LaunchLevel(1);
  settings = hub()->settingPanel.get();
  EXPECT_EQ(gc()->vibra, 0);
  EXPECT_FALSE(HapticController::Ins->vibra);
  Press(menu()->settingButton.get());
  EXPECT_EQ(ShownOf(settings->vibraOnBtn.get(), settings->vibraOffBtn.get()), settings->vibraOffBtn.get());
  Press(settings->CloseButton.get());
  PlayFromTheMenu();
  Press(hud()->boosterButtons[0].Button.get());
  EXPECT_EQ(Haptics(), 0) << "neither the menu's nor the booster's haptic";

  // And on again.
  LaunchLevel(1);
  settings = hub()->settingPanel.get();
  Press(menu()->settingButton.get());
  Press(settings->vibraOffBtn.get());
  EXPECT_EQ(Stored("VibarIsOn", 0), 1);
  EXPECT_EQ(gc()->vibra, 1);
  EXPECT_TRUE(HapticController::Ins->vibra);
  Press(settings->CloseButton.get());
  trace.clear();
  Press(menu()->settingButton.get());
  EXPECT_EQ(Haptics(), 2);
}

TEST_F(MenuScreens, OfflineAtTheSeventhLevelTheRatePromptIsAnsweredAndPlayStarts) {
  LaunchLevel(6);
  Frames(2);  // the reachability probe has failed
  ASSERT_TRUE(Offline()->activeInHierarchy());
  ASSERT_TRUE(RatePrompt()->activeInHierarchy());
  Press(ButtonAt(RatePrompt(), "Box/Star2"));
  EXPECT_EQ(hub()->NumberOfStartRate, 2);
  Press(ButtonAt(RatePrompt(), "Box/Confirm"));
  EXPECT_FALSE(RatePrompt()->activeInHierarchy());
  EXPECT_TRUE(Offline()->activeInHierarchy()) << "the offline popup stays; the level plays offline";
  PlayFromTheMenu();
}

TEST_F(MenuScreens, TheConsentPopupGoesBeforeTheRatePromptAndNeitherIsCovered) {
  // One hour east of UTC: the consent popup's band.
  ScopedClock clock{std::make_shared<FakeClock>(DateTime(2026, 6, 1, 10, 0, 0, DateTimeKind::Utc), TimeSpan(1, 0, 0))};
  LaunchLevel(6);
  Seconds(0.3f);
  ASSERT_TRUE(hub()->gdprPanel && hub()->gdprPanel->activeInHierarchy());
  EXPECT_FALSE(RatePrompt()->activeInHierarchy()) << "the rate prompt waits for the consent answer";
  EXPECT_EQ(Stored("ShowedRate"), 1);
  Press(ButtonAt(hub()->gdprPanel.get(), "Box/Agree"));
  Seconds(0.6f);  // the popup goes 0.5 s after the answer
  EXPECT_FALSE(hub()->gdprPanel);
  ASSERT_TRUE(RatePrompt()->activeInHierarchy());
  Press(ButtonAt(RatePrompt(), "Box/Star5"));
  Press(ButtonAt(RatePrompt(), "Box/Confirm"));
  EXPECT_FALSE(RatePrompt()->activeInHierarchy());
  PlayFromTheMenu();
}

TEST_F(MenuScreens, TheOfflinePopupCoversNoControlOfTheMenu) {
  for (int level : {0, 1, 2, 6}) {
    SCOPED_TRACE(level);
    LaunchLevel(level, 7, 3);
    if (RatePrompt()->activeSelf()) Press(ButtonAt(RatePrompt(), "Box/Confirm"));
    ASSERT_TRUE(Offline()->activeInHierarchy());
    engine->Service<UISystem>().UpdateLayout();
    const Box popup = BoxOf(Offline());
    int controls = 0;
    for (Selectable* s : hub()->gameObject()->GetComponentsInChildren<Selectable>()) {
      GameObject* go = s->gameObject();
      if (go->transform()->IsChildOf(Offline()->transform()) || go == hub()->CheatBtn->gameObject()) continue;
      ++controls;
      EXPECT_FALSE(BoxOf(go).Overlaps(popup)) << UIPath(go) << " lies under the offline popup";
    }
    EXPECT_GE(controls, level >= 1 ? 4 : 2) << "the menu's own buttons were looked at";
    // The popup takes the taps on itself: nothing under it is pressed through it.
    const Vector3 c = static_cast<RectTransform*>(Offline()->transform())->WorldCenter();
    GameObject* hit = engine->Service<UISystem>().Raycast({c.x, c.y});
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->transform()->IsChildOf(Offline()->transform())) << UIPath(hit);
    Press(ButtonAt(Offline(), "TryAgain"));
    Frames(2);
    EXPECT_EQ(Count("scene", "name", "GameScene"), 2) << "its retry loads the scene again";
  }
}

TEST_F(MenuScreens, TheFirstStartBadgeThenTheReturningOne) {
  LaunchLevel(0);
  auto* badge = menu()->GetComponent<ClaimFirstTime>();
  ASSERT_NE(badge, nullptr) << "the menu carries the badge switch";
  ASSERT_TRUE(badge->icon && badge->noicon);
  EXPECT_TRUE(badge->noicon->activeInHierarchy());
  EXPECT_FALSE(badge->icon->activeInHierarchy());
  EXPECT_EQ(Stored("ClaimFirstTime"), 1);
  for (int start = 0; start < 2; ++start) {
    LaunchLevel(1);
    badge = menu()->GetComponent<ClaimFirstTime>();
    EXPECT_TRUE(badge->icon->activeInHierarchy());
    EXPECT_FALSE(badge->noicon->activeInHierarchy());
  }
}

TEST_F(MenuScreens, TheNameListsAreLoadedInTheScene) {
  LaunchLevel(0);
  GameObject* holder = GameObject::Find("LoadJson");
  ASSERT_NE(holder, nullptr);
  auto* names = holder->GetComponent<LoadJson>();
  ASSERT_NE(names, nullptr);
  const json random = json::parse(TextAsset::Load(LoadJson::kRandomNamesAsset)->text);
  const json alphabet = json::parse(TextAsset::Load(LoadJson::kAlphabetNamesAsset)->text);
  ASSERT_EQ(names->nameList.randomNames.size(), random["randomNames"].size());
  ASSERT_EQ(names->alphabetList.alphabetName.size(), alphabet["alphabetName"].size());
  EXPECT_GE(names->nameList.randomNames.size(), 200u);
  EXPECT_EQ(names->nameList.randomNames.front().name, random["randomNames"][0]["name"]);
  EXPECT_EQ(names->alphabetList.alphabetName.back().alphabetT, alphabet["alphabetName"].back()["alphabetT"]);
}

TEST_F(MenuScreens, TheHubAndTheMenuShareTheShopsPreview) {
  LaunchLevel(1);
  ASSERT_TRUE(hub()->SkinCharctorClone);
  EXPECT_EQ(hub()->SkinCharctorClone.get(), menu()->SkinCharctorClone.get());
  Press(menu()->skinButton.get());
  EXPECT_TRUE(hub()->SkinCharctorClone->activeInHierarchy());
}

}  // namespace
