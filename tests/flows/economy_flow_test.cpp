// The economy screens of "GameScene" played through the pointer over a scripted ad network: the
// shop (buying with coins, unlocking by videos, equipping, tabs, the item on the player in the next
// attempt), the stat upgrades, the spin wheel (its turns, prize, milestones, the free-spin timer
// over an injected clock, closing mid-turn) and the role choice (its offers, the lent weapon).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/net/http.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/character.h"
#include "gameplay/game_controller1.h"
#include "scenes/game_scene.h"
#include "screens/choose_role_panel.h"
#include "screens/daily_reward_manager.h"
#include "screens/main_menu_panel.h"
#include "screens/skin_panel.h"
#include "screens/spin.h"
#include "screens/ui_controller.h"
#include "screens/ui_manager.h"
#include "screens/upgarde_status_of_player.h"
#include "sdk/mediation/mediation.h"
#include "support/game_scene_fixture.h"

using namespace engine;
using nlohmann::json;

namespace {

// Taps through the shop, the upgrades, the spin wheel and the role choice, then compares what the
// screens show with what is stored and what the player holds. A test scripts the outcome of the
// next video, launches with chosen stored ints and taps real buttons; AfterVideo brings the focus
// back, and Reload loads the scene again to show what survives an attempt. The stored ints link
// the screens: an item won on the wheel is owned in the shop, and the role choice leaves it out.
// Time left for the free spin comes from the fake clock, while turns and pop-ins run on frames.
struct EconomyFlow : testing_support::GameSceneFlowTest {
  // Starts at 20:00 UTC with an offset of one hour, so 21:00 local. It is declared before the
  // scoped clock, which is built from it; members are initialised in the order of their
  // declaration.
  std::shared_ptr<FakeClock> clock =
      std::make_shared<FakeClock>(DateTime(2026, 3, 28, 20, 0, 0, DateTimeKind::Utc), TimeSpan(1, 0, 0));
  ScopedClock scoped{clock};

  // A fresh process on "GameScene" with these stored ints on a store that has played the first
  // level, past the start of the ad network.
  void Launch(Prefs prefs, int seed = 7) {
    LaunchPlayed(prefs, seed, 0);
    Seconds(0.6f);  // the ad network starts
  }
  // The next attempt in the same process: the scene loads again.
  void Reload() {
    // Cards, panels and the wheel belong to the scene that is replaced, so pointers to them have
    // to be fetched again after this, as the tests do.
    SceneManager::LoadScene("GameScene");
    Frames(3);
  }
  // What a closed video leaves: the application has its focus back, and the game runs again.
  void AfterVideo() {
    // The frames let the scripted video run to its close before the focus returns; the two after
    // it let the game react. Tests that must see the state without the focus event call Frames
    // alone.
    Frames(8);
    engine->SendApplicationFocus(true);
    Frames(2);
  }
  // A finger's tap at the centre of `c`, which must be what the pointer hits there; then a frame.
  void Click(const Component* c) {
    Tap(c);
    Frames(1);
  }

  SkinPanelManager* shop() const { return hub()->skinPanelManager.get(); }
  Spin* wheel() const { return hub()->spin.get(); }
  // Reads the stored int and not the label, so a check on it covers what the next attempt would
  // find.
  int Coins() const { return Stored("Coin"); }

  // Finds a card by its item's id, not by its place: hats start at id 8, so the two differ there.
  // Buttons without an item are passed over. An id the set lacks records a failure and returns
  // null, so callers must ask for ids that exist.
  CharacterInfo* Card(SkinPanel* set, int id) const {
    for (auto& b : set->btn)
      if (auto* c = b->GetComponent<CharacterInfo>(); c && c->item && c->item->id == id) return c;
    ADD_FAILURE() << "no card of id " << id;
    return nullptr;
  }
  // Needs the main menu on screen, since the tap goes to its button.
  void OpenShop() {
    Click(menu()->skinButton.get());
    Seconds(1.0f);  // the cards pop in
  }
  // Both parts must hold: the picture is the equipped one, and it no longer takes the pointer.
  bool Equipped(CharacterInfo* c) const {
    return c->equipImage->sprite == shop()->euipedSprite && !c->equipImage->raycastTarget;
  }
  // Counts the plays recorded in the trace so far, so a test that wants one turn's sound compares
  // the count before and after.
  int Sounds(const std::string& clip) const { return Count("audio", "clip", clip); }
};

// ---- the shop ----

TEST_F(EconomyFlow, ShopBuysWithExactlyEnoughCoinsAndShowsTheNoticeOneShort) {
  // The mallet costs exactly these 500 coins, which puts the purchase on the boundary.
  Launch({{"Level", 1}, {"Coin", 500}});
  OpenShop();
  ASSERT_TRUE(shop()->gameObject()->activeSelf());
  EXPECT_TRUE(menu()->SkinCharctorClone->activeInHierarchy());
  SkinPanel* weapons = shop()->WeaponPanel.get();
  ASSERT_EQ(weapons->btn.size(), 7u);
  EXPECT_EQ(weapons->btn[5]->transform()->parent(), weapons->page[0]->transform()) << "six cards on the first page";
  EXPECT_EQ(weapons->btn[6]->transform()->parent(), weapons->page[1]->transform()) << "the seventh on the second";
  // Nothing is stored for the weapon, so index 0, the hammer, is the one in use.
  CharacterInfo* hammer = Card(weapons, 0);
  EXPECT_TRUE(Equipped(hammer)) << "the stored weapon's card is equipped at build";
  EXPECT_FALSE(hammer->buyBtn->gameObject()->activeSelf());

  CharacterInfo* mallet = Card(weapons, 1);
  ASSERT_TRUE(mallet->buyBtn->gameObject()->activeSelf());
  // This card is sold for coins only, so of the three buttons just the buying one shows.
  EXPECT_FALSE(mallet->watchAdsBtn->gameObject()->activeSelf());
  EXPECT_FALSE(mallet->equipBtn->gameObject()->activeSelf());
  EXPECT_EQ(mallet->CoinCountText->text, "500");
  Click(mallet->buyBtn.get());
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("item1"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("WeaponIndex"), 1);
  // The type is stored next to the index: the mallet has type 0, while the katana and the saber in
  // later tests store 1.
  EXPECT_EQ(PlayerPrefs::GetInt("WeaponType"), 0);
  EXPECT_EQ(hub()->coinText->text, "0");
  EXPECT_TRUE(Equipped(mallet));
  // Equipping one card has to release the one before it.
  EXPECT_FALSE(Equipped(hammer));
  EXPECT_TRUE(mallet->equipBtn->gameObject()->activeSelf());
  EXPECT_FALSE(mallet->buyBtn->gameObject()->activeSelf());
  EXPECT_EQ(gc()->currentWeapon->id, 1) << "the hand holds the bought weapon at once";
  EXPECT_TRUE(weapons->previewModel[1]->activeSelf());
  EXPECT_FALSE(weapons->previewModel[0]->activeSelf());

  // One coin short of the sword: the notice, nothing charged or stored.
  PlayerPrefs::SetInt("Coin", 799);
  // The sword costs 800. Index 1 from the mallet must stay stored, which shows that a refused
  // purchase does not equip either.
  CharacterInfo* sword = Card(weapons, 4);
  Click(sword->buyBtn.get());
  EXPECT_TRUE(shop()->notice->activeSelf());
  EXPECT_EQ(Coins(), 799);
  EXPECT_EQ(PlayerPrefs::GetInt("item4"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("WeaponIndex"), 1);
  // The notice goes away by its own button first, because the next tap needs its card to be what
  // the pointer hits.
  Click(shop()->notice->GetComponentInChildren<Button>());
  EXPECT_FALSE(shop()->notice->activeSelf());

  // Equipping the owned hammer again, then back to the menu.
  Click(hammer->equipBtn.get());
  EXPECT_TRUE(Equipped(hammer));
  EXPECT_EQ(PlayerPrefs::GetInt("WeaponIndex"), 0);
  // Goes back to the mallet so that the reload below proves something: index 0 would look the same
  // as nothing stored.
  Click(mallet->equipBtn.get());
  EXPECT_EQ(PlayerPrefs::GetInt("WeaponIndex"), 1);
  // The panel holds many buttons, so the way back is picked by its object's name.
  Button* back = nullptr;
  for (auto* b : shop()->gameObject()->GetComponentsInChildren<Button>())
    if (b->gameObject()->name == "Back") back = b;
  Click(back);
  EXPECT_FALSE(shop()->gameObject()->activeSelf());
  EXPECT_FALSE(menu()->SkinCharctorClone->activeSelf());
  EXPECT_TRUE(menu()->mainMenuPanel->activeSelf());
  EXPECT_TRUE(menu()->settingButton->gameObject()->activeSelf());

  // The next attempt starts with the mallet in the hand.
  Reload();
  // Stops the test before the id of a missing weapon is read.
  ASSERT_NE(gc()->currentWeapon, nullptr);
  EXPECT_EQ(gc()->currentWeapon->id, 1);
  // Searching backwards from position 0 gives 0 only if the name begins with the prefix, so
  // anything after the prefix is accepted.
  EXPECT_EQ(gc()->Weapon->name.rfind("Weapon_Mallet", 0), 0u) << gc()->Weapon->name;
}

TEST_F(EconomyFlow, TabsSwitchThePageSetsAndASkinShowsOnThePlayerNextAttempt) {
  Launch({{"Level", 1}, {"Coin", 2000}});
  OpenShop();
  auto* tabs = shop()->GetComponentInChildren<TabGroup>();
  // The tabs are used by index below: 0 for weapons, 1 for diapers, 2 for hats.
  ASSERT_EQ(tabs->tabBtn.size(), 3u) << "the tabs registered";
  EXPECT_TRUE(shop()->WeaponPanel->gameObject()->activeSelf());
  EXPECT_TRUE(tabs->WeaponPreviewGroup->activeSelf());
  EXPECT_FALSE(tabs->SkinPreviewGroup->activeSelf());
  EXPECT_EQ(tabs->tabBtn[0]->backgroundImage->sprite, tabs->tabActiveImage) << "the first tab is chosen on opening";

  Click(tabs->tabBtn[1].get());
  EXPECT_FALSE(shop()->WeaponPanel->gameObject()->activeSelf());
  EXPECT_TRUE(shop()->DiaperPanel->gameObject()->activeSelf());
  EXPECT_TRUE(tabs->SkinPreviewGroup->activeSelf());
  EXPECT_FALSE(tabs->WeaponPreviewGroup->activeSelf());
  EXPECT_EQ(tabs->tabBtn[1]->iconImage->sprite, tabs->tabBtn[1]->iconOnSprite);
  EXPECT_EQ(tabs->tabBtn[0]->iconImage->sprite, tabs->tabBtn[0]->iconOffSprite);
  // Checked straight after the switch: the cards of the set just left are already back at zero
  // scale, with no time needed to shrink.
  for (auto& card : shop()->WeaponPanel->btn) EXPECT_EQ(card->transform()->localScale(), Vector3::zero());
  Seconds(1.0f);
  SkinPanel* diapers = shop()->DiaperPanel.get();
  // A card does not grow to full size but rests near 0.887, so the check names that scale with a
  // small tolerance.
  EXPECT_NEAR(diapers->btn[0]->transform()->localScale().x, 0.8874785f, 1e-4f);
  // Eight diapers take the ids 0 to 7, which is why the hats begin at 8.
  EXPECT_EQ(diapers->btn.size(), 8u);

  // A card with both offers shows both buttons; buying the stars diaper equips it.
  CharacterInfo* pink = Card(diapers, 2);
  EXPECT_TRUE(pink->buyBtn->gameObject()->activeSelf());
  EXPECT_TRUE(pink->watchAdsBtn->gameObject()->activeSelf());
  EXPECT_EQ(pink->adsCountText->text, "0/4");
  CharacterInfo* stars = Card(diapers, 3);
  Click(stars->buyBtn.get());
  // The stars diaper costs 900, and 2000 - 900 leaves 1100.
  EXPECT_EQ(Coins(), 1100);
  EXPECT_EQ(PlayerPrefs::GetInt("skin3"), 1);
  // Each kind of skin has its own key for what is worn: Skin0 for the diaper and Skin1 for the
  // hat. The value is the item's id and not its place among the hats.
  EXPECT_EQ(PlayerPrefs::GetInt("Skin0"), 3);
  EXPECT_TRUE(gc()->charactor->Diapers[3]->activeSelf());

  Click(tabs->tabBtn[2].get());
  // The hat cards need their pop-in time before one can be tapped.
  Seconds(1.0f);
  SkinPanel* hats = shop()->HatPanel.get();
  CharacterInfo* hat = Card(hats, 11);
  Click(hat->buyBtn.get());
  EXPECT_EQ(PlayerPrefs::GetInt("Skin1"), 11);
  // A preview without buying shows the model and changes nothing stored.
  Click(Card(hats, 12)->previewBtn.get());
  // Models go by place in the set: hat 12 is model 12 - 8 = 4, and hat 11, shown until now, was
  // model 3.
  EXPECT_TRUE(hats->previewModel[4]->activeSelf());
  EXPECT_FALSE(hats->previewModel[3]->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("Skin1"), 11);

  Reload();
  Character* player = gc()->charactor.get();
  EXPECT_TRUE(player->Diapers[3]->activeSelf());
  // The default diaper has to go when another is worn, or both would show at once.
  EXPECT_FALSE(player->Diapers[0]->activeSelf());
  EXPECT_TRUE(player->Hats[3]->activeSelf()) << "hat id 11 is the fourth hat after eight diapers";
}


TEST_F(EconomyFlow, VideosUnlockACardAndAClosedVideoCountsNothing) {
  ads()->outcome = sdk::AdOutcome::Close;
  Launch({{"Level", 1}});
  OpenShop();
  // The club is offered for videos only, so its buying button stays hidden.
  CharacterInfo* club = Card(shop()->WeaponPanel.get(), 2);
  ASSERT_TRUE(club->watchAdsBtn->gameObject()->activeSelf());
  EXPECT_FALSE(club->buyBtn->gameObject()->activeSelf());
  EXPECT_EQ(club->adsCountText->text, "0/3");
  Click(club->watchAdsBtn.get());
  AfterVideo();
  EXPECT_EQ(ads()->placements().back(), "Watch_RV_Take_Skin");
  EXPECT_EQ(PlayerPrefs::GetInt("item2"), 0) << "a video closed early counts nothing";
  EXPECT_EQ(club->adsCountText->text, "0/3");

  ads()->outcome = sdk::AdOutcome::Reward;
  Click(club->watchAdsBtn.get());
  AfterVideo();
  EXPECT_EQ(club->adsCountText->text, "1/3");
  EXPECT_EQ(PlayerPrefs::GetInt("item2"), 1);
  EXPECT_TRUE(club->watchAdsBtn->gameObject()->activeSelf()) << "two videos to go in this scene life";
  // Progress alone does not equip; the hammer stays the stored weapon.
  EXPECT_EQ(PlayerPrefs::GetInt("WeaponIndex"), 0);

  // One key holds ownership and the count: the next build reads the 1 as owned.
  Reload();
  OpenShop();
  // The old card went with the old scene, so it is looked up again.
  club = Card(shop()->WeaponPanel.get(), 2);
  // The card that still asked for two more videos before the reload now offers only to equip.
  EXPECT_FALSE(club->watchAdsBtn->gameObject()->activeSelf());
  EXPECT_TRUE(club->equipBtn->gameObject()->activeSelf());
  Click(club->equipBtn.get());
  EXPECT_EQ(PlayerPrefs::GetInt("WeaponIndex"), 2);
  EXPECT_EQ(gc()->currentWeapon->id, 2);
}

TEST_F(EconomyFlow, TheLastVideoOfACardOwnsAndEquipsIt) {
  ads()->outcome = sdk::AdOutcome::Reward;
  // A stored 2 is read as two videos watched, unlike the 1 of the club, which a new build takes
  // for ownership.
  Launch({{"Level", 1}, {"item5", 2}});
  OpenShop();
  CharacterInfo* katana = Card(shop()->WeaponPanel.get(), 5);
  EXPECT_EQ(katana->adsCountText->text, "2/4");
  Click(katana->watchAdsBtn.get());
  AfterVideo();
  EXPECT_EQ(katana->adsCountText->text, "3/4");
  Click(katana->watchAdsBtn.get());
  AfterVideo();
  // The key runs 2, 3 and then, with the fourth of four videos, back to 1, the value that means
  // owned. A count of 4 is not what stays stored.
  EXPECT_EQ(PlayerPrefs::GetInt("item5"), 1);
  EXPECT_TRUE(Equipped(katana));
  EXPECT_FALSE(katana->watchAdsBtn->gameObject()->activeSelf());
  // The video way ends like a purchase: index, type and the weapon in the hand all change
  // together.
  EXPECT_EQ(PlayerPrefs::GetInt("WeaponIndex"), 5);
  EXPECT_EQ(PlayerPrefs::GetInt("WeaponType"), 1);
  EXPECT_EQ(gc()->currentWeapon->id, 5);
}

// ---- the stat upgrades ----

TEST_F(EconomyFlow, TheFirstAffordableUpgradeCostsCoinsAndTheOthersThenAskForAVideo) {
  // 1000 coins cover any of the three prices, 150, 200 and 250, so every button should start with
  // the coin offer.
  Launch({{"Level", 2}, {"Coin", 1000}});
  Seconds(1.1f);  // the buttons show their offers a second after their first frame
  // The order at the start is move speed, size, attack speed.
  ASSERT_EQ(hub()->upgardeStatusOfPlayers.size(), 3u);
  UpgardeStatusOfPlayer* speed = hub()->upgardeStatusOfPlayers[0].get();
  UpgardeStatusOfPlayer* size = hub()->upgardeStatusOfPlayers[1].get();
  for (auto& up : hub()->upgardeStatusOfPlayers) {
    EXPECT_TRUE(up->coinBar->activeSelf()) << up->statName;
    EXPECT_FALSE(up->adsBar->activeSelf());
  }
  // Kept from before the upgrade: both the doubling and the return to the base size after the
  // reload are measured against it.
  const Vector3 scale = gc()->player->transform()->localScale();
  Click(size);
  // The size upgrade costs 200.
  EXPECT_EQ(Coins(), 800);
  EXPECT_EQ(hub()->updateTime, 1);
  EXPECT_EQ(gc()->player->transform()->localScale(), scale * 2.0f);
  EXPECT_TRUE(size->levelMaxBar->activeSelf());
  EXPECT_FALSE(size->GetComponent<Button>()->interactable);
  EXPECT_TRUE(hub()->statsPanel->eff[1]->activeSelf());
  // An upgrade that has been taken leaves the list, so the places of the buttons after it shift
  // down by one.
  EXPECT_EQ(hub()->upgardeStatusOfPlayers.size(), 2u);
  // The 800 coins left would still pay the 150 for speed: it is the count of coin upgrades in this
  // scene life that turns the offer to video, not the price.
  EXPECT_TRUE(speed->adsBar->activeSelf()) << "the other buttons now offer the video";
  EXPECT_FALSE(speed->coinBar->activeSelf());

  // A second press of the maxed button changes nothing.
  Click(size);
  EXPECT_EQ(Coins(), 800);
  EXPECT_EQ(gc()->player->transform()->localScale(), scale * 2.0f);
  // Another stat in the same scene life goes the video way: no video here, so nothing.
  const float move = gc()->charactor->moveSpeed;
  Click(speed);
  EXPECT_EQ(Coins(), 800);
  EXPECT_EQ(gc()->charactor->moveSpeed, move);

  // The next attempt: base stats again, and coins for the first upgrade again.
  Reload();
  Seconds(1.1f);
  // The count of coin upgrades starts again with the scene, and with it the coin offer.
  EXPECT_EQ(hub()->updateTime, 0);
  EXPECT_EQ(gc()->player->transform()->localScale(), scale);
  EXPECT_TRUE(hub()->upgardeStatusOfPlayers[0]->coinBar->activeSelf());
}

// Exactly a button's price in coins is enough: the button offers coins, and its tap takes them
// (the dearer stats offer the video, the cheaper ones coins).
struct ExactPrice {
  const char* stat;
  int price;
};
// GoogleTest finds this by argument lookup and uses it to name the case in its messages; without
// it the struct would be printed as raw bytes.
void PrintTo(const ExactPrice& c, std::ostream* os) { *os << c.stat << " at " << c.price; }
// Joins the fixture's launch and tap helpers with GetParam, so each price runs as a test of its
// own.
class UpgradeAtItsPrice : public EconomyFlow, public ::testing::WithParamInterface<ExactPrice> {};

TEST_P(UpgradeAtItsPrice, TheButtonOffersCoinsAndTheTapTakesThem) {
  const ExactPrice& c = GetParam();
  Launch({{"Level", 2}, {"Coin", c.price}});
  Seconds(1.1f);
  UpgardeStatusOfPlayer* button = nullptr;
  for (auto& up : hub()->upgardeStatusOfPlayers) {
    // Equal counts as affordable. With 200 coins the speed at 150 and the size at 200 offer coins,
    // and the attack speed at 250 offers the video.
    const bool affordable = up->price <= c.price;
    EXPECT_EQ(up->coinBar->activeSelf(), affordable) << up->statName << " at " << up->price;
    EXPECT_EQ(up->adsBar->activeSelf(), !affordable) << up->statName << " at " << up->price;
    if (up->statName == c.stat) button = up.get();
  }
  ASSERT_NE(button, nullptr);
  // Ties the table below to the scene's own price; if they differed, the exact-price case would
  // not be tested at all.
  ASSERT_EQ(button->price, c.price);
  EXPECT_EQ(button->priceText->text, std::to_string(c.price));
  // The counter runs on from the launch, so only the difference across the tap says anything.
  const int videos = ads()->counts().rewardedShows;
  Click(button);
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(hub()->updateTime, 1);
  EXPECT_TRUE(button->levelMaxBar->activeSelf());
  EXPECT_EQ(ads()->counts().rewardedShows, videos) << "no video asked for";
}

// The stat becomes part of the test's name, so it must be unique in this list and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(EachPrice, UpgradeAtItsPrice,
                         ::testing::Values(ExactPrice{"MoveSpeed", 150}, ExactPrice{"Size", 200},
                                           ExactPrice{"AttackSpeed", 250}),
                         [](const ::testing::TestParamInfo<ExactPrice>& i) { return std::string(i.param.stat); });

TEST_F(EconomyFlow, BelowEveryPriceEveryUpgradeOffersTheVideo) {
  // The cheapest upgrade costs 150, so 100 coins pay for none.
  Launch({{"Level", 3}, {"Coin", 100}});
  Seconds(1.1f);
  for (auto& up : hub()->upgardeStatusOfPlayers) {
    EXPECT_FALSE(up->coinBar->activeSelf()) << up->statName;
    EXPECT_TRUE(up->adsBar->activeSelf());
    // Tapping inside the loop works because no upgrade goes through here; a successful one would
    // take its button out of the list being walked.
    Click(up.get());
  }
  EXPECT_EQ(Coins(), 100) << "coins are never charged for a video upgrade";
  EXPECT_EQ(hub()->updateTime, 0);
}


TEST_F(EconomyFlow, AfterTheCoinUpgradeAWatchedVideoUpgradesAnotherStat) {
  ads()->outcome = sdk::AdOutcome::Reward;
  Launch({{"Level", 2}, {"Coin", 1000}});
  Seconds(1.1f);
  UpgardeStatusOfPlayer* speed = hub()->upgardeStatusOfPlayers[0].get();
  UpgardeStatusOfPlayer* attack = hub()->upgardeStatusOfPlayers[2].get();
  // The coin upgrade has to come first, since it is what turns the other buttons to the video
  // offer.
  Click(attack);
  // The attack speed costs 250, so 1000 - 250 = 750, and the video upgrade below must leave that
  // as it is.
  EXPECT_EQ(Coins(), 750);
  EXPECT_EQ(gc()->charactor->attackSpeed, 4.0f);
  // Read after the attack upgrade and before the video, so the factor of 1.5 measures the speed
  // upgrade alone.
  const float move = gc()->charactor->moveSpeed;
  Click(speed);
  EXPECT_EQ(ads()->placements().back(), "UpgardeStatOfPlayerByAds");
  AfterVideo();
  EXPECT_FLOAT_EQ(gc()->charactor->moveSpeed, move * 1.5f);
  EXPECT_EQ(Coins(), 750);
  EXPECT_EQ(hub()->updateTime, 1) << "a video upgrade is not counted";
  EXPECT_TRUE(speed->levelMaxBar->activeSelf());
  EXPECT_FALSE(speed->adsBar->activeSelf());
  EXPECT_FALSE(speed->GetComponent<Button>()->interactable);
  EXPECT_GT(gc()->LastTimeAds, 0.0f) << "the video sets the interstitial pacing clock";
  EXPECT_TRUE(hub()->statsPanel->eff[0]->activeSelf());

  // A video closed early upgrades nothing.
  ads()->outcome = sdk::AdOutcome::Close;
  // Attack speed and move speed have both left the list, so the size, once at place 1, is now at
  // 0. The assert on its name guards this shift.
  UpgardeStatusOfPlayer* size = hub()->upgardeStatusOfPlayers[0].get();
  ASSERT_EQ(size->statName, "Size");
  const Vector3 scale = gc()->player->transform()->localScale();
  Click(size);
  AfterVideo();
  EXPECT_EQ(gc()->player->transform()->localScale(), scale);
  EXPECT_TRUE(size->adsBar->activeSelf());
  EXPECT_TRUE(size->GetComponent<Button>()->interactable);
}

// ---- the spin wheel ----

TEST_F(EconomyFlow, AFreeTurnPaysItsPrizeAndTheTimerBringsTheNextAfterSixHours) {
  Launch({{"Level", 1}});
  Click(menu()->spinButton.get());
  ASSERT_TRUE(menu()->luckySpinUI->activeSelf());
  Spin* w = wheel();
  EXPECT_EQ(w->dailyRewardText->text, "FREE SPIN");
  EXPECT_TRUE(w->free->interactable);
  // Seven prizes share the circle, about 51.43 degrees each.
  EXPECT_FLOAT_EQ(w->angleOfOneGift, 360.0f / 7.0f);

  Click(w->free.get());
  EXPECT_TRUE(w->isRotate);
  // All three buttons are locked while the wheel turns, so a second turn cannot begin and the
  // player cannot leave.
  EXPECT_FALSE(w->BackButton->interactable);
  EXPECT_FALSE(w->ads->interactable);
  EXPECT_FALSE(w->free->interactable);
  EXPECT_EQ(w->dailyRewardText->text, "06:00:00") << "the timer restarts with the free turn";
  EXPECT_EQ(Sounds("SpinWheels"), 0) << "a free turn plays no wheel sound";
  // The wheel has come to rest by now but the prize is not yet paid; the turn ends within the next
  // 1.5 s.
  Seconds(4.1f);
  // Prizes are numbered from 1 to 7, while the list of items starts at 0, hence the - 1 wherever
  // an item is looked up.
  const int k = w->indexGiftRandom;
  ASSERT_GE(k, 1);
  ASSERT_LE(k, 7);
  // Adding 720 brings a negative angle above zero before the remainder is taken. Prize 3 should
  // rest at about 154.29 degrees, and prize 7 at 360, which wraps to 0.
  EXPECT_NEAR(std::fmod(w->transform()->eulerAngles().z + 720.0f, 360.0f),
              std::fmod(w->angleOfOneGift * static_cast<float>(k), 360.0f), 0.05f)
      << "prize " << k << " rests under the pointer";
  Seconds(1.5f);
  EXPECT_FALSE(w->isRotate);
  EXPECT_TRUE(w->BackButton->interactable);
  EXPECT_TRUE(w->ads->interactable);
  // The buttons come back except the free one, which waits for the timer.
  EXPECT_FALSE(w->free->interactable);
  EXPECT_EQ(PlayerPrefs::GetInt("latestRewardBarPercent"), 1);
  // The bar is full at 20 turns, so one turn shows 1/20 = 0.05.
  EXPECT_FLOAT_EQ(w->reward_bar_on->fillAmount, 0.05f);
  const SpinItem& prize = w->piceData->ItemList[static_cast<size_t>(k - 1)];
  // Coins started at 0, so the stored sum equals the prize; any other prize is marked as an owned
  // item under its id.
  if (prize.type == TypeReward::coin) EXPECT_EQ(Coins(), prize.NumberReward);
  else EXPECT_EQ(PlayerPrefs::GetInt("item" + std::to_string(prize.Id)), 1);

  // The seconds played above do not move the fake clock, so 5:59 after the turn leaves exactly one
  // minute.
  clock->Advance(TimeSpan(5, 59, 0));
  Frames(1);
  EXPECT_EQ(w->dailyRewardText->text, "00:01:00");
  EXPECT_FALSE(w->free->interactable);
  clock->Advance(TimeSpan(0, 1, 0));
  Frames(1);
  EXPECT_EQ(w->dailyRewardText->text, "FREE SPIN");
  EXPECT_TRUE(w->free->interactable);
}

TEST_F(EconomyFlow, FreeSpinTimerAcrossZonesDaylightSavingAndTheClockGoingBack) {
  Launch({{"Level", 1}});
  Click(menu()->spinButton.get());
  Spin* w = wheel();
  Click(w->free.get());
  // A whole turn takes up to 5.6 s, so this wait sees it through.
  Seconds(6.0f);
  ASSERT_FALSE(w->isRotate);
  // One of the six hours is gone, which leaves five.
  clock->Advance(TimeSpan(1, 0, 0));
  Frames(1);
  const std::string left = w->dailyRewardText->text;
  EXPECT_EQ(left, "05:00:00");

  clock->SetOffset(TimeSpan(-5, 0, 0));  // another time zone
  Frames(1);
  // Moving the device to another zone shifts now and the due time alike, so the difference stays.
  EXPECT_EQ(w->dailyRewardText->text, left);

  // Summer time begins an hour from now: the local clock skips an hour the time left keeps.
  const DateTime now = clock->UtcNow();
  // The spin is due five hours from now, after the change. Its local time is read with an offset
  // of -4 and the present with -5, so the difference shown is 5 + 1 = 6 hours.
  clock->SetOffsetRule(FakeClock::Transitions(TimeSpan(-5, 0, 0), {{now + TimeSpan(1, 0, 0), TimeSpan(-4, 0, 0)}}));
  Frames(1);
  EXPECT_EQ(w->dailyRewardText->text, "06:00:00");

  // The device clock set back a day: the hours run past 24.
  clock->SetOffset(TimeSpan(-5, 0, 0));
  // The plain offset is put back first, so the only change is the day: 5 + 24 = 29 hours. The
  // label counts hours on and does not wrap into days.
  clock->Advance(TimeSpan(-24, 0, 0));
  Frames(1);
  EXPECT_EQ(w->dailyRewardText->text, "29:00:00");
  EXPECT_FALSE(w->free->interactable);

  // What is stored cannot be read: a free spin is due.
  PlayerPrefs::SetString("DAILY_REWARD_TIME", "not a date");
  // One frame is enough, because the wheel reads the stored time again while it is open.
  Frames(1);
  EXPECT_EQ(w->dailyRewardText->text, "FREE SPIN");
  EXPECT_TRUE(w->free->interactable);
}

TEST_F(EconomyFlow, AVideoTurnAfterItsRewardAndAClosedVideoReleasesTheButtons) {
  ads()->outcome = sdk::AdOutcome::Close;
  Launch({{"Level", 1}});
  Click(menu()->spinButton.get());
  Spin* w = wheel();
  // Uses up the free spin first, so that the free button staying locked below has a meaning and
  // the count of turns starts from 1.
  Click(w->free.get());
  Seconds(6.0f);
  ASSERT_FALSE(w->isRotate);
  Click(w->ads.get());
  EXPECT_EQ(ads()->placements().back(), "Spin");
  // Frames only, without the focus event of AfterVideo, so the time scale seen next can only have
  // been given back by the video's own close.
  Frames(8);
  EXPECT_EQ(Time::timeScale(), 1.0f) << "the no-reward path gives the time back";
  EXPECT_FALSE(w->isRotate);
  EXPECT_TRUE(w->ads->interactable);
  EXPECT_TRUE(w->BackButton->interactable);
  EXPECT_FALSE(w->free->interactable) << "no free spin is due";
  EXPECT_EQ(PlayerPrefs::GetInt("latestRewardBarPercent"), 1);

  ads()->outcome = sdk::AdOutcome::Late;  // the reward comes after the close: it grants nothing
  Click(w->ads.get());
  Frames(12);
  AfterVideo();
  EXPECT_FALSE(w->isRotate);
  EXPECT_TRUE(w->ads->interactable) << "a late reward leaves the wheel usable";
  EXPECT_TRUE(w->BackButton->interactable);

  ads()->outcome = sdk::AdOutcome::Reward;
  // Taken after the closed and the late video, neither of which turned the wheel.
  const int sounds = Sounds("SpinWheels");
  Click(w->ads.get());
  Frames(8);
  // The turn starts on the reward itself, before the focus returns.
  EXPECT_TRUE(w->isRotate);
  EXPECT_FALSE(w->BackButton->interactable);
  EXPECT_EQ(Sounds("SpinWheels"), sounds + 1);
  AfterVideo();
  Seconds(6.0f);
  EXPECT_FALSE(w->isRotate);
  // The free turn and the rewarded one make 2; the closed and the late video added nothing.
  EXPECT_EQ(PlayerPrefs::GetInt("latestRewardBarPercent"), 2);
  EXPECT_TRUE(w->BackButton->interactable);
}

TEST_F(EconomyFlow, AStoredCheatMarkWithoutTheDeveloperSwitchTurnsTheWheelOnlyByAVideo) {
  ads()->outcome = sdk::AdOutcome::Close;  // closed before its reward: no turn
  // The mark is stored but the developer mode is not switched on, unlike in the tests that follow.
  Launch({{"Level", 1}, {"isCheat", 1}});
  Click(menu()->spinButton.get());
  Spin* w = wheel();
  Click(w->free.get());  // the free spin of the day, used
  Seconds(6.0f);
  ASSERT_FALSE(w->isRotate);
  // The free turn makes no wheel sound, so any rise from here would come from the video button.
  const int spins = Sounds("SpinWheels");
  Click(w->ads.get());
  AfterVideo();
  // Long enough for a whole turn, so one started by mistake would have been paid and counted.
  Seconds(6.0f);
  ASSERT_FALSE(ads()->placements().empty());
  EXPECT_EQ(ads()->placements().back(), "Spin") << "a video was asked for";
  EXPECT_FALSE(w->isRotate);
  EXPECT_EQ(Sounds("SpinWheels"), spins);
  EXPECT_EQ(PlayerPrefs::GetInt("latestRewardBarPercent"), 1) << "only the free turn counted";
  EXPECT_EQ(PlayerPrefs::GetInt("isCheat"), 1) << "the mark is kept for a developer's run";
}

TEST_F(EconomyFlow, MilestonesAtThreeEightAndTwenty) {
  // The cheat mark lets the video button turn the wheel without a video, for a developer.
  Application::SetDeveloperMode(true);
  // Starting from a count of 2 puts the first milestone one turn away.
  Launch({{"Level", 1}, {"isCheat", 1}, {"latestRewardBarPercent", 2}});
  Click(menu()->spinButton.get());
  Spin* w = wheel();
  EXPECT_FLOAT_EQ(w->reward_bar_on->fillAmount, 0.10f);
  // Plays one turn and returns the coins it brought beyond a coin prize, which leaves the
  // milestone's share. Needs the wheel open and its video button free.
  auto turn = [&] {
    const int before = Coins();
    Click(w->ads.get());
    EXPECT_TRUE(w->isRotate);
    EXPECT_TRUE(w->BackButton->interactable) << "the cheat turn leaves the way back open";
    Seconds(5.6f);
    EXPECT_FALSE(w->isRotate);
    const SpinItem& prize = w->piceData->ItemList[static_cast<size_t>(w->indexGiftRandom - 1)];
    return Coins() - before - (prize.type == TypeReward::coin ? prize.NumberReward : 0);
  };
  const int spins = Sounds("SpinWheels");
  int extra = turn();
  EXPECT_EQ(Sounds("SpinWheels"), spins + 1) << "a cheat turn plays the wheel sound";
  EXPECT_EQ(PlayerPrefs::GetInt("latestRewardBarPercent"), 3);
  EXPECT_TRUE(w->RewardPanelCoin->activeSelf());
  EXPECT_EQ(w->CointextReward->text, "100");
  // At least and not exactly: a weapon prize that is already owned pays coins too, and the lambda
  // does not take those off.
  EXPECT_GE(extra, 100);
  // The reward panel is closed before the next turn, so that the tap reaches the wheel.
  Click(w->RewardPanelCoin->GetComponentInChildren<Button>());
  EXPECT_FALSE(w->RewardPanelCoin->activeSelf());

  PlayerPrefs::SetInt("latestRewardBarPercent", 7);
  // The wheel keeps its own copy of the count, so the stored value and the field are set together;
  // the turn then goes from 7 to 8.
  w->latestRewardBarPercent = 7;
  extra = turn();
  EXPECT_EQ(w->CointextReward->text, "300");
  EXPECT_GE(extra, 300);
  Click(w->RewardPanelCoin->GetComponentInChildren<Button>());

  PlayerPrefs::SetInt("latestRewardBarPercent", 19);
  Reload();  // a count of 19 stored before a load shows 95 %
  Click(menu()->spinButton.get());
  w = wheel();
  // 19 of 20 turns; the wheel of the new scene has taken the count from the store.
  EXPECT_FLOAT_EQ(w->reward_bar_on->fillAmount, 0.95f);
  turn();
  EXPECT_TRUE(w->RewardPanelSpin->activeSelf());
  // The twentieth turn starts the count over at 0, so the bar empties at once and does not wait
  // for the claim.
  EXPECT_EQ(PlayerPrefs::GetInt("latestRewardBarPercent"), 0);
  EXPECT_FLOAT_EQ(w->reward_bar_on->fillAmount, 0.0f);
  Button* claim = nullptr;
  for (auto* b : w->RewardPanelSpin->GetComponentsInChildren<Button>())
    if (b->gameObject()->name == "ClaimSkinAfterSpin") claim = b;
  // Read before the claim, because claiming moves the offer on to another skin.
  const int offered = hub()->SpinSkinsIndex;
  Click(claim);
  EXPECT_FALSE(w->RewardPanelSpin->activeSelf());
  // This key begins with a small letter and is not the WeaponIndex of the shop. The default of -1
  // keeps a missing key from passing for an offer of 0.
  EXPECT_EQ(PlayerPrefs::GetInt("weaponIndex", -1), offered);
  EXPECT_TRUE(gc()->player) << "claiming the big reward keeps the player";
  turn();
  // After the big reward the count runs from 0 again, so this turn makes it 1.
  EXPECT_EQ(PlayerPrefs::GetInt("latestRewardBarPercent"), 1);
}

// The 20th spin's panel pictures the skin its number names; claiming it gives that skin for good
// (owned, worn, its shop card owned) and the panel then offers and pictures another one.
TEST_F(EconomyFlow, TheBigRewardGivesTheSkinItPicturesForGood) {
  Application::SetDeveloperMode(true);  // the cheat's free turn
  // One turn takes 19 to 20, and the stored index fixes which skin is offered, so the test does
  // not depend on a random choice.
  Launch({{"Level", 1}, {"isCheat", 1}, {"latestRewardBarPercent", 19}, {"SpinSkinsIndex", 10}});
  Item* crown = hub()->BigRewardSkin(10);
  ASSERT_NE(crown, nullptr);
  ASSERT_EQ(crown->itemImage, "hat_crown");
  // The crown must not be owned yet, or the claim would prove nothing.
  ASSERT_EQ(PlayerPrefs::GetInt("skin10"), 0);
  Click(menu()->spinButton.get());
  Spin* w = wheel();
  Click(w->ads.get());
  Seconds(6.0f);
  ASSERT_TRUE(w->RewardPanelSpin->activeSelf());
  // This member and the one read in the weapon prize test differ only in the case of their first
  // letter; they are two different images.
  EXPECT_EQ(hub()->otherBigRewardSkinsImageIndex->sprite, "hat_crown") << "the panel pictures its offer";
  Button* claim = nullptr;
  for (auto* b : w->RewardPanelSpin->GetComponentsInChildren<Button>())
    if (b->gameObject()->name == "ClaimSkinAfterSpin") claim = b;
  ASSERT_NE(claim, nullptr);
  Click(claim);
  EXPECT_FALSE(w->RewardPanelSpin->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("skin10"), 1) << "owned";
  EXPECT_EQ(PlayerPrefs::GetInt("Skin1", -1), 10) << "worn";
  EXPECT_EQ(PlayerPrefs::GetInt("weaponIndex", -1), 10);
  // The hats follow eight diapers, so id 10 is place 10 - 8 = 2.
  EXPECT_TRUE(gc()->charactor->Hats[2]->activeSelf()) << "the crown, hat id 10, on the player";
  // The shop has not been opened in this test, yet its card must already show the new ownership.
  CharacterInfo* card = Card(shop()->HatPanel.get(), 10);
  EXPECT_FALSE(card->buyBtn->gameObject()->activeSelf());
  EXPECT_FALSE(card->watchAdsBtn->gameObject()->activeSelf());
  EXPECT_TRUE(card->equipBtn->gameObject()->activeSelf());
  EXPECT_TRUE(Equipped(card));
  const int next = hub()->SpinSkinsIndex;
  EXPECT_NE(next, 10) << "the next big reward offers another skin";
  // The new offer is stored at the claim, which lets the reload below find the same one.
  EXPECT_EQ(PlayerPrefs::GetInt("SpinSkinsIndex"), next);
  Item* nextSkin = hub()->BigRewardSkin(next);
  ASSERT_NE(nextSkin, nullptr);
  EXPECT_EQ(hub()->otherBigRewardSkinsImageIndex->sprite, nextSkin->itemImage);
  // For good: the next attempt builds the card owned, worn, and the panel with the stored offer.
  Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("skin10"), 1);
  card = Card(shop()->HatPanel.get(), 10);
  EXPECT_FALSE(card->buyBtn->gameObject()->activeSelf());
  EXPECT_TRUE(Equipped(card));
  EXPECT_EQ(hub()->SpinSkinsIndex, next);
  EXPECT_EQ(hub()->otherBigRewardSkinsImageIndex->sprite, nextSkin->itemImage);
}

TEST_F(EconomyFlow, ClosingTheWheelMidTurnPaysThePrizeAndUnlocksIt) {
  Application::SetDeveloperMode(true);  // the cheat's free turns
  Launch({{"Level", 1}, {"isCheat", 1}});
  Click(menu()->spinButton.get());
  Spin* w = wheel();
  Click(w->ads.get());
  // The wheel needs about 4 s to come to rest, so one second is well inside the turn.
  Seconds(1.0f);
  ASSERT_TRUE(w->isRotate);
  Click(w->BackButton.get());
  EXPECT_FALSE(menu()->luckySpinUI->activeSelf());
  EXPECT_FALSE(w->isRotate);
  EXPECT_EQ(PlayerPrefs::GetInt("latestRewardBarPercent"), 1);
  // The prize is drawn when the turn begins, so it is already fixed when the wheel is closed
  // early.
  const SpinItem& prize = w->piceData->ItemList[static_cast<size_t>(w->indexGiftRandom - 1)];
  if (prize.type == TypeReward::coin) EXPECT_EQ(Coins(), prize.NumberReward);
  else EXPECT_EQ(PlayerPrefs::GetInt("item" + std::to_string(prize.Id)), 1);
  // Gives the abandoned turn all the time it would have needed; paying again at its end would show
  // as a count of 2.
  Seconds(6.0f);
  EXPECT_EQ(PlayerPrefs::GetInt("latestRewardBarPercent"), 1) << "paid once";

  Click(menu()->spinButton.get());
  EXPECT_TRUE(w->ads->interactable);
  EXPECT_TRUE(w->BackButton->interactable);
  // A cheat turn does not use up the free spin of the day.
  EXPECT_TRUE(w->free->interactable);
}

// Quitting the game in the middle of a turn pays the prize too: the hub is hidden by then, so its
// coins are stored at once instead of by the count-up.
TEST_F(EconomyFlow, QuittingMidTurnStoresTheCoinPrize) {
  Application::SetDeveloperMode(true);  // the cheat's free turns
  Launch({{"Level", 1}, {"isCheat", 1}});
  Click(menu()->spinButton.get());
  Spin* w = wheel();
  Click(w->ads.get());
  Seconds(1.0f);
  ASSERT_TRUE(w->isRotate);
  // A copy and not a reference as in the other tests, because the wheel and its data do not
  // outlive the engine.
  const SpinItem prize = w->piceData->ItemList[static_cast<size_t>(w->indexGiftRandom - 1)];
  LogCapture log;
  // Destroys the engine in the middle of the turn, as leaving the game does. Only the store may be
  // read after this, not the hub or the wheel.
  engine.reset();
  if (prize.type == TypeReward::coin) EXPECT_EQ(Coins(), prize.NumberReward);
  else EXPECT_EQ(PlayerPrefs::GetInt("item" + std::to_string(prize.Id)), 1);
  // Paying while the scene is being taken down must not log an error either.
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(EconomyFlow, AWeaponPrizeIsGivenOnceThenPaysItsCoins) {
  // The payment of the saber, a prize of the second weapon list, as the wheel asks for it.
  Application::SetDeveloperMode(true);  // the cheat's free turns
  Launch({{"Level", 1}, {"isCheat", 1}});
  Click(menu()->spinButton.get());
  Spin* w = wheel();
  SpinData& data = *w->piceData;
  const SpinItem& saber = data.ItemList[5];
  // The rest of the test rests on this place holding a weapon, so a change in the prize list stops
  // it here.
  ASSERT_EQ(saber.type, TypeReward::Weapon);
  EXPECT_FALSE(w->Pice[5].numberReward->gameObject()->activeSelf()) << "an unowned weapon shows its picture";
  EXPECT_EQ(w->Pice[5].IconImage->sprite, "weapon_saber");

  // Called directly, since a real turn draws its prize at random. The number counts from 1, so 6
  // means list place 5, the saber.
  hub()->RewardPlayerSpin(6, data);
  EXPECT_TRUE(hub()->OtherRewardPanel->activeSelf());
  EXPECT_EQ(hub()->OtherBigRewardSkinsImageIndex->sprite, "weapon_saber");
  EXPECT_EQ(PlayerPrefs::GetInt("item6"), 1);
  EXPECT_EQ(gc()->currentWeapon->id, 6) << "the saber is in the hand";
  EXPECT_EQ(PlayerPrefs::GetInt("WeaponIndex"), 6);
  EXPECT_EQ(PlayerPrefs::GetInt("WeaponType"), 1);
  EXPECT_TRUE(Equipped(Card(shop()->WeaponPanel.get(), 6)));
  // Once the weapon is owned, its slice changes from the picture to the coins it will pay instead.
  EXPECT_TRUE(w->Pice[5].numberReward->gameObject()->activeSelf());
  EXPECT_EQ(w->Pice[5].numberReward->text, std::to_string(saber.numberRewardIfOwend));
  EXPECT_EQ(Coins(), 0);
  // Closes the panel, so that the check after the second payment shows it was not opened again.
  Click(hub()->OtherRewardPanel->GetComponentInChildren<Button>());

  hub()->RewardPlayerSpin(6, data);
  EXPECT_FALSE(hub()->OtherRewardPanel->activeSelf());
  // The second payment finds the saber owned and turns into coins, without a panel.
  EXPECT_EQ(Coins(), saber.numberRewardIfOwend);
  // A number outside 1..7 pays the last prize again.
  hub()->RewardPlayerSpin(9, data);
  EXPECT_EQ(Coins(), 2 * saber.numberRewardIfOwend);
}

// ---- the role choice ----

TEST_F(EconomyFlow, RoleChoiceOffersUnownedWeaponsInCatalogueOrder) {
  // Weapon 1 has one video watched in the shop: its stored 1 counts as owned here.
  Launch({{"Level", 2}, {"item1", 1}});
  Click(menu()->taptoPlay.get());
  ASSERT_TRUE(menu()->chooseRole->activeSelf());
  auto* role = menu()->chooseRole->GetComponent<ChooseRolePanel>();
  ASSERT_EQ(role->RoleButton.size(), 3u);
  // Weapon 0 is in use and weapon 1 counts as owned, so the first three left are 2, 3 and 4.
  ASSERT_EQ(role->ItemUnOwend.size(), 3u);
  EXPECT_EQ(role->ItemUnOwend[0]->id, 2);
  EXPECT_EQ(role->ItemUnOwend[1]->id, 3);
  EXPECT_EQ(role->ItemUnOwend[2]->id, 4);
  // One type for each offer: the first two belong to type 0, the sword to type 1.
  EXPECT_EQ(role->type, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(role->RoleButton[2]->IconImage->sprite, "weapon_sword");
  EXPECT_EQ(role->RoleButton[2]->typeWeapon, 1);

  // No video to show: the level starts at once with the weapon in the hand.
  Click(role->RoleButton[0].get());
  EXPECT_FALSE(menu()->chooseRole->activeSelf());
  EXPECT_TRUE(gc()->TimeLine->activeSelf());
  EXPECT_EQ(gc()->currentWeapon->id, 0);
  // A choice can be made once; the chosen button is locked after its tap.
  EXPECT_FALSE(role->RoleButton[0]->SelectRoleBtn->interactable);
}

TEST_F(EconomyFlow, AWatchedRoleVideoLendsTheWeaponForOneAttempt) {
  ads()->outcome = sdk::AdOutcome::Reward;
  Launch({{"Level", 2}});
  Click(menu()->taptoPlay.get());
  auto* role = menu()->chooseRole->GetComponent<ChooseRolePanel>();
  // With nothing owned beyond the hammer, the offers are 1, 2 and 3, so the third button holds the
  // axe.
  ASSERT_EQ(role->ItemUnOwend[2]->id, 3);
  Click(role->RoleButton[2].get());
  EXPECT_EQ(ads()->placements().back(), "Choose_Role");
  EXPECT_FALSE(menu()->chooseRole->activeSelf()) << "the level starts without waiting for the video";
  EXPECT_TRUE(gc()->TimeLine->activeSelf());
  AfterVideo();
  ASSERT_NE(gc()->currentWeapon, nullptr);
  EXPECT_EQ(gc()->currentWeapon->id, 3) << "the lent weapon is in the hand";
  EXPECT_EQ(gc()->Weapon->name.rfind("Weapon_Axe", 0), 0u) << gc()->Weapon->name;
  // Neither the ownership nor the stored weapon changes, and that is what limits the loan to this
  // attempt.
  EXPECT_EQ(PlayerPrefs::GetInt("item3"), 0) << "lent, not owned";
  EXPECT_EQ(PlayerPrefs::GetInt("WeaponIndex"), 0);
  // The player is hidden under the intro, so its focus hook cannot give the time back: the
  // closed action does, or the intro would stand still for good.
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // The intro and the countdown take up to 6.3 s, so the level is in play by then if time runs.
  Seconds(6.5f);
  EXPECT_EQ(gc()->GameStage, GameStage::InGame) << "the intro and the 3-2-1 run on";
  EXPECT_EQ(gc()->currentWeapon->id, 3);

  // The next attempt is back on the owned weapon, and the lent one is offered again.
  Reload();
  // The new scene takes its weapon from the store, where the hammer has stayed all along.
  EXPECT_EQ(gc()->currentWeapon->id, 0);
  Click(menu()->taptoPlay.get());
  role = menu()->chooseRole->GetComponent<ChooseRolePanel>();
  EXPECT_EQ(role->ItemUnOwend[2]->id, 3);
}

TEST_F(EconomyFlow, AClosedRoleVideoKeepsTheWeaponInTheHand) {
  ads()->outcome = sdk::AdOutcome::Close;
  Launch({{"Level", 2}});
  Click(menu()->taptoPlay.get());
  auto* role = menu()->chooseRole->GetComponent<ChooseRolePanel>();
  Click(role->RoleButton[0].get());
  // The level is already starting behind the video, so closing it early has to cost only the
  // weapon and not hold up the intro.
  AfterVideo();
  EXPECT_EQ(gc()->currentWeapon->id, 0);
  EXPECT_FALSE(menu()->chooseRole->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.0f);
  Seconds(6.5f);
  EXPECT_EQ(gc()->GameStage, GameStage::InGame);
}

TEST_F(EconomyFlow, FewerOffersHideButtonsAndAllOwnedShowsTheWeaponInTheHand) {
  // Weapon 2 holds a video count of 2 and not an ownership mark, yet here it counts as owned like
  // those holding 1. That leaves only weapon 6 to offer.
  Launch({{"Level", 2}, {"item1", 1}, {"item2", 2}, {"item3", 1}, {"item4", 1}, {"item5", 1}});
  Click(menu()->taptoPlay.get());
  auto* role = menu()->chooseRole->GetComponent<ChooseRolePanel>();
  ASSERT_EQ(role->ItemUnOwend.size(), 1u);
  EXPECT_EQ(role->ItemUnOwend[0]->id, 6);
  EXPECT_TRUE(role->RoleButton[0]->gameObject()->activeSelf());
  EXPECT_FALSE(role->RoleButton[1]->gameObject()->activeSelf());
  EXPECT_FALSE(role->RoleButton[2]->gameObject()->activeSelf());
  // Declining starts the level too, without a weapon being lent.
  Click(role->Nothank.get());
  EXPECT_FALSE(menu()->chooseRole->activeSelf());
  EXPECT_TRUE(gc()->TimeLine->activeSelf());

  // The last weapon becomes owned, so there is nothing left to offer and the second panel has to
  // take over.
  PlayerPrefs::SetInt("item6", 1);
  Reload();
  Click(menu()->taptoPlay.get());
  EXPECT_FALSE(menu()->chooseRole->activeSelf());
  ASSERT_TRUE(hub()->ChoseRolePanel2->activeSelf());
  // Owning every weapon does not change the one in use: no index was stored, so the hammer is
  // pictured.
  EXPECT_EQ(hub()->ChoseRolePanel2->GetComponent<ChoseRole2>()->imageWeapon->sprite, "weapon_hammer");
  Button* next = hub()->ChoseRolePanel2->GetComponentInChildren<Button>();
  Click(next);
  EXPECT_FALSE(hub()->ChoseRolePanel2->activeSelf());
  EXPECT_TRUE(gc()->TimeLine->activeSelf()) << "its way on starts the level";
}

}  // namespace
