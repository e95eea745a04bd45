// The reward loop of "GameScene" played headless with no video to show, every button pressed
// through the pointer (a press and release at its centre that the UI hit-tests): the win screen's
// collect and its way on, the reward bar over two wins to the free claim, the rank list on an odd
// index and its continue, the game-over screen's "no thanks" and its buttons by loss, and the
// boosters' free first use. The rewarded paths are in reward_ads_flow_test.cpp.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "gameplay/character.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/game_controller1.h"
#include "scenes/game_scene.h"
#include "gameplay/master_level.h"
#include "gameplay/parents/parent_controller.h"
#include "screens/choose_role_panel.h"
#include "screens/game_over_panel.h"
#include "screens/boss_fight_panel.h"
#include "screens/game_play_ui.h"
#include "screens/game_win_panel.h"
#include "screens/main_menu_panel.h"
#include "screens/rank_controller.h"
#include "screens/ui_manager.h"
#include "sdk/mediation/mediation.h"
#include "support/game_scene_fixture.h"
#include "support/ui_tap.h"

using namespace engine;
using nlohmann::json;

namespace {

// Plays "GameScene" from launch to its end screens and checks what each button stores, shows and
// schedules. A test calls Launch with the stored values it needs, then StartLevel, then
// WinToScreen or CaughtToScreen, and from there alternates Tap with Seconds or Frames to let timed
// steps happen. Results are read from stored values, from the live UI objects, and from the trace,
// where SceneLoads counts the launch itself as the first load. Stored values outlive a Launch, so
// a test that launches twice carries progress over unless it wipes them.
struct RewardFlow : testing_support::GameSceneFlowTest {
  int SceneLoads() const { return Count("scene", "name", "GameScene"); }
  int ActiveCoins() const {
    int n = 0;
    for (auto& c : hub()->coinPool->listUiCoin) n += c->activeSelf() ? 1 : 0;
    return n;
  }
};

// --- Win screen ---

TEST_F(RewardFlow, PlainCollectPaysOnceAndTheOddIndexOpensTheRankList) {
  // The 50 coins already stored let the later checks tell adding from overwriting: 50 + 100 gives
  // 150.
  Launch({{"Coin", 50}});
  StartLevel();
  WinToScreen();
  EXPECT_EQ(Stored("Level"), 1);
  EXPECT_EQ(win()->collectCoinText->text, "COLLECT 100");
  EXPECT_TRUE(win()->X3Btn->gameObject()->activeSelf());
  EXPECT_FALSE(win()->BGCollectBtn->activeSelf());

  Tap(win()->CollectCoinBtn);
  EXPECT_EQ(Stored("Coin"), 150) << "stored at once";
  // The whole pool is in flight right after the tap, although the sum is already stored, so the
  // animation has no part in the payment.
  EXPECT_EQ(ActiveCoins(), static_cast<int>(hub()->coinPool->listUiCoin.size())) << "the burst is on its way";
  for (Button* b : {win()->CollectCoinBtn.get(), win()->X2Btn.get(), win()->X3Btn.get()})
    EXPECT_FALSE(b->interactable) << "a paid reward locks the paying buttons";
  Tap(win()->CollectCoinBtn);  // a second tap: nothing more
  EXPECT_EQ(Stored("Coin"), 150);

  // The new index 1 is odd: the rank list 0.4 s later, filled 0.5 s after that.
  Seconds(0.3f);
  EXPECT_FALSE(rank()->gameObject()->activeSelf());
  Seconds(0.2f);
  EXPECT_TRUE(rank()->gameObject()->activeSelf());
  // The three waits add up to 1.05 s since the tap, past the 0.9 s at which the rows are filled.
  Seconds(0.55f);
  // With no rank stored the climb starts from 9999 and gains one place per opponent row: 9999 - 4
  // = 9995. Rows 0 to 3 then hold the four ranks just ahead, 9991 to 9994.
  EXPECT_EQ(Stored("playerRank"), 9995);
  EXPECT_EQ(rank()->playerRank.rankText->text, "9995");
  EXPECT_EQ(rank()->playerRank.nameText->text, "You");
  EXPECT_EQ(rank()->rankElements[3].rankText->text, "9994");
  EXPECT_EQ(rank()->rankElements[0].rankText->text, "9991");
  Seconds(1.5f);
  EXPECT_EQ(ActiveCoins(), 0) << "every coin has landed";
  // The button text still names the level's reward after the coins land, while the hub's counter
  // has reached the stored total.
  EXPECT_EQ(win()->collectCoinText->text, "COLLECT 100");
  EXPECT_EQ(hub()->coinText->text, "150");
  EXPECT_EQ(SceneLoads(), 1) << "nothing but the list's continue moves on";

  // Its continue: the next level 0.4 s later, once however often it is tapped.
  Tap(rank()->backBtn);
  // The lock comes with the tap, before the delayed load, so a second tap in those 0.4 s cannot
  // start another one.
  EXPECT_FALSE(rank()->backBtn->interactable);
  Seconds(0.5f);
  EXPECT_EQ(SceneLoads(), 2);
  EXPECT_EQ(GameController1::Ins->level, 1);
}

// Winning level 1 makes the new index 2, which is even, so collect leads straight to the next
// scene. The two waits bracket the delay: no load at 0.3 s, one at 0.45 s.
TEST_F(RewardFlow, AnEvenIndexReloadsAfterFourTenthsOfASecond) {
  Launch({{"Level", 1}, {"finishTut", 1}});
  StartLevel();
  WinToScreen();
  EXPECT_EQ(win()->collectCoinText->text, "COLLECT 120");
  Tap(win()->CollectCoinBtn);
  Seconds(0.3f);
  EXPECT_EQ(SceneLoads(), 1);
  Seconds(0.15f);
  EXPECT_EQ(SceneLoads(), 2);
  EXPECT_EQ(Stored("Coin"), 120);
  // The second argument is the value returned for a key that was never written, so a rank list
  // that had filled would show up here as 9995.
  EXPECT_EQ(Stored("playerRank", 9999), 9999) << "no rank list";
}

TEST_F(RewardFlow, BonusLevelWithNoCoinsPaysNothingAndMovesOnAtOnce) {
  LevelData& bonus = LevelDatas::Get().At(7);
  // The reference points into the level table, not at a copy, so the authored reward is kept here
  // and put back on the last line for tests that run later in the process. The checks in between
  // are EXPECTs, which carry on after a failure; an ASSERT would return before the value is
  // restored.
  const int authored = bonus.reward;
  Launch({{"Level", 7}, {"Coin", 10}});
  StartLevel();
  WinToScreen();  // no coin picked up: the reward is 0
  EXPECT_EQ(win()->collectCoinText->text, "COLLECT 0");
  EXPECT_FALSE(win()->X3Btn->gameObject()->activeSelf()) << "no arrow on a bonus level";
  EXPECT_FALSE(win()->BonusBar->activeSelf());
  EXPECT_TRUE(win()->BGCollectBtn->activeSelf());
  EXPECT_FALSE(win()->rewardFillImage->activeSelf()) << "no reward bar on a bonus level";
  Tap(win()->CollectCoinBtn);
  // The starting 10 coins make an unchanged balance distinguishable from one reset to 0.
  EXPECT_EQ(Stored("Coin"), 10);
  EXPECT_EQ(ActiveCoins(), 0) << "no coins fly for 0";
  Seconds(0.45f);
  EXPECT_EQ(SceneLoads(), 2) << "index 8 is even: the next level at once after 0.4 s";
  bonus.reward = authored;
}

TEST_F(RewardFlow, PlainCollectAsksForAnInterstitialFromThirtySecondsOn) {
  struct Case { float since; bool asks; };
  // The limit itself counts as due, so 30.0 asks. The lower case stays a tenth of a second short,
  // which leaves room for the time the tap itself takes.
  for (Case c : {Case{29.9f, false}, Case{30.0f, true}}) {
    SCOPED_TRACE(c.since);
    Launch({{"Level", 1}, {"finishTut", 1}});
    StartLevel();
    WinToScreen();
    const float last = Time::time() - c.since;
    gc()->LastTimeAds = last;
    Tap(win()->CollectCoinBtn);
    // LastTimeAds is the evidence in both cases: a request moves it to the present, within one
    // frame step, and otherwise it keeps the exact value set above.
    if (c.asks) EXPECT_NEAR(gc()->LastTimeAds, Time::time(), kDt) << "set at the request";
    else EXPECT_EQ(gc()->LastTimeAds, last);
  }
}

// --- Reward progress ---

TEST_F(RewardFlow, TwoWinsFillTheBarAndTheFirstClaimIsFree) {
  Launch();
  StartLevel();
  WinToScreen();
  // Fresh profile: weapon 0 is owned, the target is weapon 1 (list 0, position 1).
  ASSERT_NE(win()->item, nullptr);
  EXPECT_EQ(win()->item->id, 1);
  EXPECT_TRUE(win()->rewardFillImage->activeSelf());
  EXPECT_EQ(win()->rewardSkinImageInWinPanel->sprite, win()->item->itemImage);
  // Each win adds 50 to the stored progress. The bar on screen only catches up with that number,
  // so storage and display differ while it fills.
  EXPECT_EQ(Stored("RewardProg"), 50) << "stored at once";
  EXPECT_EQ(win()->fillText->text, "1%") << "one percent a frame";
  Frames(9);
  EXPECT_EQ(win()->fillText->text, "10%");
  // The text stands at 10% and 45 more frames would carry it to 55%, so reading 50% shows that the
  // fill stops at the stored progress.
  Frames(45);
  EXPECT_EQ(win()->fillText->text, "50%");
  EXPECT_FLOAT_EQ(win()->fillBar->fillAmount, 0.5f);
  EXPECT_FALSE(win()->rewardPanel->activeSelf());
  EXPECT_EQ(Stored("RewardIndex", 1), 1);
  Tap(win()->CollectCoinBtn);
  // The first win leaves index 1, so the way on runs through the rank list: 1.2 s covers its
  // opening and filling, and the 0.5 s after its button covers the 0.4 s load delay.
  Seconds(1.2f);
  Tap(rank()->backBtn);
  Seconds(0.5f);

  StartLevel();
  WinToScreen();
  // The second fill runs from 50 to 100 at one percent a frame, so 60 frames are enough to finish
  // it and open the claim.
  Frames(60);
  EXPECT_TRUE(win()->rewardPanel->activeSelf()) << "a full bar opens the claim";
  EXPECT_EQ(win()->fillText->text, "0%") << "and the bar starts again";
  EXPECT_EQ(Stored("RewardIndex"), 2);
  // The progress stays at 100 in storage though the bar reads 0%. The next win has to start over
  // instead of adding to it, as the end of this test checks.
  EXPECT_EQ(Stored("RewardProg"), 100);
  EXPECT_EQ(win()->rewardSkinImageInRewardPanel->sprite, win()->item->itemImage);

  Tap(win()->claimBtn);
  EXPECT_EQ(Stored("item1"), 1);
  // Type and index together name the equipped weapon: list 0, position 1, the same one that item1
  // marks as owned.
  EXPECT_EQ(Stored("WeaponType"), 0);
  EXPECT_EQ(Stored("WeaponIndex"), 1);
  EXPECT_EQ(Stored("GetSkinFirstTime"), 1);
  EXPECT_EQ(Stored("RewardIndex"), 3) << "advanced again by the claim";
  EXPECT_FALSE(win()->rewardFillImage->activeSelf());
  EXPECT_EQ(gc()->currentWeapon->id, 1) << "in the player's hand";
  EXPECT_FALSE(win()->claimBtn->interactable) << "claimed once";
  EXPECT_FALSE(win()->rewardPanel->activeSelf()) << "a given claim closes its panel";
  // The second win leaves index 2, an even one, so no rank list comes between and half a second is
  // enough. The three loads are the launch and the one after each win.
  Tap(win()->CollectCoinBtn);
  Seconds(0.5f);
  EXPECT_EQ(SceneLoads(), 3);

  // The next target is weapon 2 at position 2, not the stored 3: the bar starts from 0 %.
  StartLevel();
  WinToScreen();
  EXPECT_EQ(win()->item->id, 2);
  EXPECT_EQ(Stored("RewardIndex"), 2);
  EXPECT_EQ(Stored("RewardProg"), 50);
}

TEST_F(RewardFlow, EveryWeaponOwnedShowsNoBar) {
  // With all seven weapons owned there is no target left, so item is null and a win must neither
  // store progress nor show a bar. The 120 frames exceed the 100 a full bar would need, so a claim
  // panel opening late would be caught.
  Launch({{"item0", 1}, {"item1", 1}, {"item2", 1}, {"item3", 1}, {"item4", 1}, {"item5", 1}, {"item6", 1}});
  StartLevel();
  WinToScreen();
  EXPECT_EQ(win()->item, nullptr);
  EXPECT_FALSE(win()->rewardFillImage->activeSelf());
  Frames(120);
  EXPECT_FALSE(win()->rewardPanel->activeSelf());
  EXPECT_EQ(Stored("RewardProg"), 0);
}

// --- Rank list ---

TEST_F(RewardFlow, RankListShowsAStoredNicknameAsPlainTextAndNeverGoesBelowOne) {
  struct Case { int stored; int shown; int top; };
  // Four opponent rows: the climb stops at 5, where the first row shows 1; a rank already
  // past that point stays, and nothing shows below 1.
  for (Case c : {Case{9999, 9995, 9991}, Case{9, 5, 1}, Case{7, 5, 1}, Case{3, 3, 1}, Case{-8, 1, 1}}) {
    // Two cases traced: 7 would climb to 3 but is held at 5, so row 0 shows 5 - 4 = 1. A stored 3
    // stays, and its row 0 would be 3 - 4 = -1, so it is shown as 1.
    SCOPED_TRACE(c.stored);
    // Without the wipe the level won in the previous pass would still be stored, the next win
    // would reach an even index, and the rank list would not open. The nickname has to be set
    // after the wipe and before the launch.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetString("PlayerNickName", "<b>Me</b>");
    Launch({{"playerRank", c.stored}, {"playerScore", 3}});
    StartLevel();
    WinToScreen();
    Tap(win()->CollectCoinBtn);
    Seconds(1.0f);
    EXPECT_EQ(Stored("playerRank"), c.shown);
    EXPECT_EQ(rank()->playerRank.rankText->text, std::to_string(c.shown));
    EXPECT_EQ(rank()->playerRank.nameText->displayedText(), "<b>Me</b>") << "markup is shown as written";
    EXPECT_EQ(rank()->rankElements[0].rankText->text, std::to_string(c.top));
    int below = 3;  // the player's score
    // Rows are walked from the one nearest the player upwards, and each score must beat the one
    // below it by 5 to 9. From 3, row 3 lies between 8 and 12 and row 0 between 23 and 39. The
    // index stays signed because an unsigned one would never drop below 0 and end the loop.
    for (int i = 3; i >= 0; --i) {
      const int s = std::stoi(rank()->rankElements[static_cast<size_t>(i)].scoreText->text);
      EXPECT_GE(s - below, 5);
      EXPECT_LE(s - below, 9);
      below = s;
      EXPECT_GE(std::stoi(rank()->rankElements[static_cast<size_t>(i)].rankText->text), 1);
      EXPECT_FALSE(rank()->rankElements[static_cast<size_t>(i)].nameText->text.empty());
    }
  }
}

// --- Game-over screen ---

TEST_F(RewardFlow, NoThanksReloadsTheSameLevelOnce) {
  Launch({{"Level", 3}});
  StartLevel();
  CaughtToScreen();
  EXPECT_FALSE(hud()->gameObject()->activeSelf()) << "the HUD gives way";
  EXPECT_TRUE(over()->revivePlayerBtn->gameObject()->activeSelf());
  EXPECT_FALSE(over()->moreTimeBtn->gameObject()->activeSelf()) << "caught: no more time";
  EXPECT_TRUE(over()->nothanksBtn->gameObject()->activeSelf());
  gc()->LastTimeAds = Time::time() - 31.0f;
  Tap(over()->nothanksBtn);
  EXPECT_NEAR(gc()->LastTimeAds, Time::time(), kDt) << "the interstitial rule";
  EXPECT_FALSE(over()->nothanksBtn->interactable);
  EXPECT_FALSE(over()->revivePlayerBtn->interactable);
  Seconds(0.3f);
  EXPECT_EQ(SceneLoads(), 1);
  Seconds(0.15f);
  EXPECT_EQ(SceneLoads(), 2);
  // The extra second gives a second scheduled load time to appear; the count must stay at 2.
  Seconds(1.0f);
  EXPECT_EQ(SceneLoads(), 2);
  EXPECT_EQ(Stored("Level"), 3) << "the same level again";
}

TEST_F(RewardFlow, MoreTimeIsOfferedOnlyForAHardLevelLostByTime) {
  struct Case { int level; bool byTime; bool more; };
  for (Case c : {Case{4, true, true}, Case{4, false, false}, Case{3, false, false}}) {
    // The label packs both inputs into one number: level 4 lost by time prints 41, level 4 caught
    // prints 40, level 3 caught prints 30.
    SCOPED_TRACE(c.level * 10 + c.byTime);
    Launch({{"Level", c.level}});
    StartLevel();
    if (c.byTime) {
      StillParents();  // nobody catches the player meanwhile
      Seconds(static_cast<float>(MasterLevel::Ins->currentLevelData->TimePlayHard) + 2.2f);
      ASSERT_TRUE(over()->gameObject()->activeSelf());
    } else {
      CaughtToScreen();
    }
    EXPECT_EQ(over()->moreTimeBtn->gameObject()->activeSelf(), c.more);
    EXPECT_TRUE(over()->revivePlayerBtn->gameObject()->activeSelf());
    // The wait leaves time for a second loss to be reported, for instance by a clock or a catch
    // that still runs behind the panel.
    Seconds(3.0f);
    EXPECT_EQ(Count("analytics", "event", "level_lose"), 1) << "a level is lost once";
  }
}

// --- Boosters ---

TEST_F(RewardFlow, BoostersShowFromTheSecondLevelWithTheirAdMarks) {
  Launch();
  StartLevel();
  for (auto& b : hud()->boosterButtons) EXPECT_FALSE(b.Button->gameObject()->activeSelf()) << "not on the first level";

  // Frist_1 stored as 1 means that booster 1 has spent its free use, so it alone carries the ad
  // mark while 0 and 2 are still free.
  Launch({{"Level", 1}, {"finishTut", 1}, {"Frist_1", 1}});
  StartLevel();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(hud()->boosterButtons[static_cast<size_t>(i)].Button->gameObject()->activeSelf());
    EXPECT_EQ(hud()->boosterButtons[static_cast<size_t>(i)].adsImage->activeSelf(), i == 1) << "booster " << i;
  }
}

TEST_F(RewardFlow, CartonBoxIsFreeAtFirstUseAndHidesThePlayerForItsTime) {
  Launch({{"Level", 3}});
  StartLevel();
  BoosterButton& box = hud()->boosterButtons[0];
  // Starting from a halved scale makes the later check for 1.0 prove that the free use sets it,
  // not that it was never changed.
  Time::SetTimeScale(0.5f);  // put back by the free use
  Tap(box.Button);
  EXPECT_EQ(Stored("Frist_0"), 1);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(box.Button->interactable) << "once per attempt";
  EXPECT_TRUE(gc()->CartonBox->activeSelf());
  EXPECT_TRUE(gc()->charactor->_isBox);
  EXPECT_FALSE(gc()->charactor->playerBox->enabled());
  for (auto& p : gc()->parentsController) EXPECT_TRUE(p->m_IsPatrol);
  EXPECT_TRUE(hud()->CountDownBooster1->gameObject()->activeSelf());
  EXPECT_EQ(hud()->CountDownBooster1->text, std::to_string(box.Time));
  Seconds(1.0f);
  EXPECT_EQ(hud()->CountDownBooster1->text, std::to_string(box.Time - 1));
  // Together with the second already waited this ends 0.1 s after the effect: with a Time of 5 it
  // would be 1.0 + 4.1 = 5.1 s.
  Seconds(static_cast<float>(box.Time) - 0.9f);
  EXPECT_FALSE(gc()->CartonBox->activeSelf());
  EXPECT_TRUE(gc()->PlayerMesh->activeSelf());
  EXPECT_FALSE(gc()->charactor->_isBox);
  EXPECT_TRUE(gc()->charactor->playerBox->enabled());
  EXPECT_FALSE(hud()->CountDownBooster1->gameObject()->activeSelf());

  // The next level: it costs a video now; with none to show, the tap changes nothing.
  Launch({{"Level", 3}});
  StartLevel();
  // Frist_0 is still stored from the first half of the test, which is why the ad mark now shows.
  // The box is read through hud() again because the earlier reference belongs to the scene before
  // this launch.
  EXPECT_TRUE(hud()->boosterButtons[0].adsImage->activeSelf());
  Tap(hud()->boosterButtons[0].Button);
  EXPECT_TRUE(hud()->boosterButtons[0].Button->interactable);
  EXPECT_FALSE(gc()->CartonBox->activeSelf());
}

TEST_F(RewardFlow, FreezeIsFreeAtFirstUseAndStopsTheParentsForItsTime) {
  Launch({{"Level", 3}});
  StartLevel();
  BoosterButton& freeze = hud()->boosterButtons[1];
  Tap(freeze.Button);
  EXPECT_EQ(Stored("Frist_1"), 1);
  EXPECT_FALSE(freeze.Button->interactable);
  // An empty list would let the loops below pass without checking a single parent.
  ASSERT_FALSE(gc()->parentsController.empty());
  for (auto& p : gc()->parentsController) {
    EXPECT_TRUE(p->_isForzen);
    EXPECT_TRUE(p->ForzenFx->activeSelf());
  }
  EXPECT_EQ(hud()->CountDownBooster2->text, std::to_string(freeze.Time));
  Seconds(static_cast<float>(freeze.Time) + 0.1f);
  for (auto& p : gc()->parentsController) EXPECT_FALSE(p->_isForzen);
  EXPECT_FALSE(hud()->CountDownBooster2->gameObject()->activeSelf());
}

TEST_F(RewardFlow, LightBoltIsFreeAtFirstUseAndRevealsTheLastHiddenBaby) {
  Launch({{"Level", 3}});
  StartLevel();
  ASSERT_EQ(MasterLevel::Ins->targetList.size(), 2u);
  // The target is held by its own Ref, so it can still be read after the reveal even if the list
  // changes.
  Ref<DestroyableObjectScript> last = MasterLevel::Ins->targetList[1];
  Tap(hud()->boosterButtons[2].Button);
  EXPECT_EQ(Stored("Frist_2"), 1);
  EXPECT_FALSE(hud()->boosterButtons[2].Button->interactable);
  EXPECT_TRUE(gc()->CutSceneBooster->activeSelf());
  Seconds(2.5f);
  EXPECT_TRUE(last->temp);
  EXPECT_EQ(Stored("playerScore"), 1);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(RewardFlow, LightBoltWithNoHiddenBabyLeftCostsNothing) {
  Launch({{"Level", 3}});
  StartLevel();
  // Both props broken by hits; their icons are still flying, so play goes on a moment.
  for (auto& prop : std::vector<Ref<DestroyableObjectScript>>(MasterLevel::Ins->targetList)) {
    // The loop walks a copy of targetList, so a change to the list inside DestroyMainTarget cannot
    // upset the iteration. Setting temp first marks the prop as found, the same flag the light
    // bolt test reads on its target.
    prop->temp = true;
    prop->DestroyMainTarget();
  }
  Tap(hud()->boosterButtons[2].Button);
  // The free use is spent only when there is something to reveal, so the key stays unwritten and
  // the button stays live for another tap.
  EXPECT_EQ(Stored("Frist_2"), 0) << "the free use is kept";
  EXPECT_TRUE(hud()->boosterButtons[2].Button->interactable);
  EXPECT_FALSE(gc()->CutSceneBooster->activeSelf());
}

}  // namespace
