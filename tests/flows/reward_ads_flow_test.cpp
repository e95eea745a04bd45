// The reward loop's rewarded videos and interstitials in "GameScene", over the scripted ad SDK,
// every button pressed through the pointer: the win screen doubled and by the arrow in each zone,
// with no video and with a video closed early; the later weapon claim; revive with its shield,
// more time on a hard level, the second loss; the boosters by video; and the time scale after
// each video, as the closed actions and the ad's focus events bring it back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/dispatcher.h"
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
#include "engine/ui/offscreen_indicator.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "gameplay/character.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/master_level.h"
#include "gameplay/parents/parent_controller.h"
#include "scenes/game_scene.h"
#include "screens/game_over_panel.h"
#include "screens/boss_fight_panel.h"
#include "screens/game_play_ui.h"
#include "screens/game_win_panel.h"
#include "screens/main_menu_panel.h"
#include "screens/rank_controller.h"
#include "screens/ui_manager.h"
#include "sdk/fullscreen/full_screen.h"
#include "sdk/mediation/mediation.h"
#include "support/game_scene_fixture.h"
#include "support/ui_tap.h"

using namespace engine;
using sdk::AdOutcome;

namespace {

// Plays levels to their win or loss screen, taps the buttons there and lets a scripted ad backend
// decide how each video ends; the checks then read the stored values, the ad counts and the time
// scale. A test picks the outcome in Launch, taps, and calls WatchAd, because the ad's events
// arrive some frames after the request. The full-screen state is static and outlives a scene, so
// TearDown clears it before the base class takes the rest down.
struct RewardAdsFlow : testing_support::GameSceneFlowTest {
  void TearDown() override {
    sdk::FullScreen::Reset();
    GameSceneFlowTest::TearDown();
  }

  // "GameScene" on a fresh store with these ints and every full-screen ad ending as `outcome`; the
  // ad SDK has started when it returns.
  void Launch(AdOutcome outcome, Prefs prefs = {}) {
    // The old engine goes first, then the store and the static ad state. Several tests call Launch
    // in a loop, and without this order a case would start with the coins, open video or ad
    // backend of the one before. References into the old scene are dead after this line.
    engine.reset();
    PlayerPrefs::DeleteAll();
    sdk::FullScreen::Reset();
    sdk::Mediation::Reset();
    sdks->FreshAds(outcome);
    GameSceneFlowTest::Launch(prefs);
    Seconds(0.6f);
  }

  // The ad's frames: its events come through the SDK's queue.
  void WatchAd() { Frames(4); }

  // With no ad requested this gives an empty string, so a test fails on the comparison instead of
  // calling back() on an empty list.
  std::string LastPlacement() const { return ads()->placements().empty() ? "" : ads()->placements().back(); }
};

// --- Win screen ---

TEST_F(RewardAdsFlow, DoubledCollectPaysTwiceByVideo) {
  Launch(AdOutcome::Reward, {{"Coin", 5}});
  StartLevel();
  WinToScreen();
  Tap(win()->X2Btn);
  EXPECT_EQ(LastPlacement(), "AdsX2Coin");
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f) << "the video pauses the game";
  // The tap only opens the video. The payment belongs to its end, so the balance is read once
  // before WatchAd and once after: 5 + 2 * 100 = 205.
  EXPECT_EQ(Stored("Coin"), 5) << "paid when the video closes";
  WatchAd();
  EXPECT_EQ(Stored("Coin"), 205);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "the focus comes back with the close";
  // The payment locks all three ways to collect, which is why the extra tap below adds nothing.
  for (Button* b : {win()->CollectCoinBtn.get(), win()->X2Btn.get(), win()->X3Btn.get()}) EXPECT_FALSE(b->interactable);
  Tap(win()->CollectCoinBtn);
  EXPECT_EQ(Stored("Coin"), 205) << "paid once";
  Seconds(1.0f);
  EXPECT_TRUE(rank()->gameObject()->activeSelf()) << "index 1: the rank list";
}

// The doubling video plays for a while (its reward and close half a second after it opens) and the
// player taps collect meanwhile: the screen waits for the video, whose end pays, once.
TEST_F(RewardAdsFlow, ACollectTapWhileTheDoublingVideoPlaysPaysOnce) {
  struct Case { AdOutcome outcome; int paid; };
  // Only Slow is still playing when collect is tapped. The other two have ended within two frames,
  // so there the tap meets a screen that has already paid: double for Reward, the plain 100 for
  // Close.
  for (Case c : {Case{AdOutcome::Slow, 200}, Case{AdOutcome::Reward, 200}, Case{AdOutcome::Close, 100}}) {
    SCOPED_TRACE(sdk::AdOutcomeName(c.outcome));
    Launch(c.outcome, {{"Coin", 5}});
    StartLevel();
    WinToScreen();
    // Marks where the trace stands before the first tap, so that only coin writes made from here
    // on are counted.
    const size_t from = trace.size();
    Tap(win()->X2Btn);
    Frames(2);
    const bool playing = sdk::FullScreen::showing();
    EXPECT_EQ(playing, c.outcome == AdOutcome::Slow);
    Tap(win()->CollectCoinBtn);
    if (playing) {
      EXPECT_EQ(Stored("Coin"), 5) << "nothing paid while the video plays";
    }
    // Runs past the delayed end of the slow video, with four frames to spare for its events.
    Frames(ads()->slowFrames + 4);
    EXPECT_FALSE(sdk::FullScreen::showing());
    Seconds(1.0f);
    EXPECT_EQ(Stored("Coin"), 5 + c.paid);
    int writes = 0;
    // Counting the writes shows what the final balance alone cannot, for instance a second write
    // of the same amount. value() with a default also lets records without these keys pass; each
    // match adds 1.
    for (size_t i = from; i < trace.size(); ++i)
      writes += trace[i].value("type", "") == "pref" && trace[i].value("key", "") == "Coin";
    EXPECT_EQ(writes, 1) << "one payment";
    EXPECT_EQ(ads()->counts().rewardedShows, 1);
    EXPECT_TRUE(rank()->gameObject()->activeSelf()) << "index 1: the rank list, once";
  }
}

TEST_F(RewardAdsFlow, ArrowCollectPaysTheZoneUnderTheArrowWhenTheVideoCloses) {
  for (int zone : {2, 4, 6}) {
    SCOPED_TRACE(zone);
    Launch(AdOutcome::Reward, {{"Level", 1}, {"finishTut", 0}});
    StartLevel();
    WinToScreen();
    const int base = win()->currentReward;
    ASSERT_EQ(base, 120);
    // Steps frame by frame until the arrow stands in the wanted zone, for at most 400 frames. With
    // a base of 120 the zones 2, 4 and 6 show 240, 480 and 720.
    for (int i = 0; i < 400 && win()->reward != base * zone; ++i) Frames(1);
    ASSERT_EQ(win()->reward, base * zone);
    EXPECT_EQ(win()->xCoinText->text, "+" + std::to_string(base * zone));
    // The launch sets no coins, so the payment is checked as a difference from the balance just
    // before the tap.
    const int before = Stored("Coin");
    Tap(win()->X3Btn);
    EXPECT_EQ(LastPlacement(), "AdsXCoin");
    // Read before WatchAd: the flag must not wait for the video's end.
    EXPECT_EQ(Stored("finishTut"), 1) << "stored with the request";
    WatchAd();
    EXPECT_EQ(Stored("Coin") - before, base * zone);
    Seconds(0.5f);
    EXPECT_EQ(engine->frameCount > 0, true);
  }
}

TEST_F(RewardAdsFlow, WithNoVideoNothingIsPaidAndTheScreenStays) {
  Launch(AdOutcome::Unavailable, {{"Coin", 5}});
  StartLevel();
  WinToScreen();
  Tap(win()->X2Btn);
  Tap(win()->X3Btn);
  Seconds(1.0f);
  EXPECT_EQ(Stored("Coin"), 5);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  // A request that finds no video must leave the buttons usable, or the player could not get off
  // the screen by the plain collect below.
  EXPECT_TRUE(win()->X2Btn->interactable);
  EXPECT_TRUE(win()->gameObject()->activeSelf());
  EXPECT_FALSE(rank()->gameObject()->activeSelf());
  EXPECT_EQ(Stored("finishTut"), 1) << "the arrow button stores it whatever the outcome";
  Tap(win()->CollectCoinBtn);  // the plain collect still pays
  EXPECT_EQ(Stored("Coin"), 105);
}

TEST_F(RewardAdsFlow, AVideoClosedEarlyTakesThePlainCollect) {
  Launch(AdOutcome::Close, {{"Level", 3}, {"Coin", 0}});
  StartLevel();
  WinToScreen();
  // 40 s back puts the plain collect's 30 s rule well past due. LastTimeAds jumping to the present
  // afterwards shows that the rule ran, even though no interstitial was shown.
  gc()->LastTimeAds = Time::time() - 40.0f;
  const int shows = ads()->counts().interstitialShows;
  Tap(win()->X2Btn);
  WatchAd();
  EXPECT_EQ(Stored("Coin"), 160) << "the level reward, once";
  EXPECT_NEAR(gc()->LastTimeAds, Time::time(), 0.1f) << "the plain collect's rule asked at once";
  EXPECT_EQ(ads()->counts().interstitialShows, shows) << "and the facade's own pacing, restarted by the video, "
                                                       "shows nothing";
}

TEST_F(RewardAdsFlow, TheInterstitialRuleAtTwentyNineNineAndThirtySeconds) {
  struct Case { float since; bool asks; };
  // The limit itself counts as due: 30.0 asks, 29.9 does not.
  for (Case c : {Case{29.9f, false}, Case{30.0f, true}}) {
    SCOPED_TRACE(c.since);
    Launch(AdOutcome::Reward, {{"Level", 3}});
    StartLevel();
    WinToScreen();
    const int shows = ads()->counts().interstitialShows;
    // Set right before the tap, because each frame in between adds 1/60 s to the elapsed time;
    // 29.9 leaves only six frames of room.
    gc()->LastTimeAds = Time::time() - c.since;
    Tap(win()->CollectCoinBtn);
    EXPECT_EQ(ads()->counts().interstitialShows - shows, c.asks ? 1 : 0);
  }
}

// --- Reward claim ---

TEST_F(RewardAdsFlow, TheLaterClaimCostsAVideoAndNeverTouchesTheEquippedSkins) {
  struct Case { AdOutcome outcome; std::vector<int> indexOfRewards; bool owned; int weaponIndexKey; };
  // The full bar advances "RewardIndex" from 1 to 2 before the claim reads it.
  for (const Case& c : {Case{AdOutcome::Reward, {9, 9, 7, 9}, true, 7}, Case{AdOutcome::Close, {9, 9, 7}, false, -5},
                        Case{AdOutcome::Reward, {9, 9, 1}, true, -5}, Case{AdOutcome::Reward, {}, true, -5}}) {
    Launch(c.outcome, {{"Level", 1}, {"finishTut", 1}, {"GetSkinFirstTime", 1}, {"RewardProg", 50},
                       {"weaponIndex", -5}, {"Skin0", 3}, {"Skin1", 9}});
    StartLevel();
    WinToScreen();
    // Replaced before the frames that fill the bar, so the claim already finds this list.
    win()->indexOfRewards = c.indexOfRewards;
    Frames(60);
    ASSERT_TRUE(win()->rewardPanel->activeSelf());
    Tap(win()->claimBtn);
    EXPECT_EQ(LastPlacement(), "Skin_After_100_Percent");
    WatchAd();
    EXPECT_EQ(Stored("item1"), c.owned ? 1 : 0);
    // "WeaponIndex" and "weaponIndex" are two separate keys that differ only in case. The first
    // becomes 1 with each granted claim, the second changes only when the list entry is 7.
    EXPECT_EQ(Stored("WeaponIndex"), c.owned ? 1 : 0);
    EXPECT_EQ(win()->rewardFillImage->activeSelf(), !c.owned);
    EXPECT_EQ(win()->rewardPanel->activeSelf(), !c.owned) << "the panel closes once the claim is given, not before";
    EXPECT_EQ(Stored("weaponIndex"), c.weaponIndexKey);
    EXPECT_EQ(Stored("Skin0"), 3);
    EXPECT_EQ(Stored("Skin1"), 9) << "the equipped hat stays";
    if (c.weaponIndexKey == 7) {
      EXPECT_EQ(Stored("Skin7"), 1);
    }
    if (!c.owned) {
      Tap(win()->rewardPanel->transform()->Find("Box/Close")->gameObject());
      EXPECT_FALSE(win()->rewardPanel->activeSelf()) << "the panel's own close button closes it";
    }
  }
}

// --- Game-over screen ---

TEST_F(RewardAdsFlow, ReviveReleasesThePlayerWithAShieldAndASecondLossReloads) {
  Launch(AdOutcome::Reward, {{"Level", 3}});
  StartLevel();
  CaughtToScreen();
  Tap(over()->revivePlayerBtn);
  EXPECT_EQ(LastPlacement(), "Revive");
  WatchAd();
  EXPECT_EQ(gc()->GameStage, GameStage::InGame);
  EXPECT_TRUE(gc()->isRevived);
  EXPECT_FALSE(over()->gameObject()->activeSelf());
  EXPECT_TRUE(hud()->gameObject()->activeSelf());
  EXPECT_TRUE(hud()->BoostGroup->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  // Catching is held off by switching the player's box off, so the 3.1 s below must bring it back
  // on.
  EXPECT_FALSE(gc()->charactor->playerBox->enabled()) << "the shield";
  for (auto& prop : MasterLevel::Ins->targetList) EXPECT_TRUE(prop->arrow->enabled());
  Seconds(3.1f);
  EXPECT_TRUE(gc()->charactor->playerBox->enabled()) << "3 s later";

  // The second loss: no buttons, the same level again 2 s later.
  CaughtToScreen();
  // The first loss was continued by a video, and an attempt gets one continue. None of the buttons
  // is offered again, and the screen moves on by itself.
  EXPECT_FALSE(over()->revivePlayerBtn->gameObject()->activeSelf());
  EXPECT_FALSE(over()->nothanksBtn->gameObject()->activeSelf());
  EXPECT_FALSE(over()->moreTimeBtn->gameObject()->activeSelf());
  const int frame = engine->frameCount;
  // A Ref turns false once its object is destroyed, so this one tells the old attempt from the new
  // one; gc() would simply find the controller of the reloaded scene.
  Ref<GameController1> attempt = gc();
  // 1.9 s and 0.2 s bracket the 2 s delay: the old controller must outlive the first wait and be
  // gone after the second.
  Seconds(1.9f);
  EXPECT_TRUE(attempt) << "still the same attempt";
  Seconds(0.2f);
  EXPECT_FALSE(attempt) << "reloaded 2 s after the screen showed";
  EXPECT_GT(engine->frameCount, frame);
  EXPECT_FALSE(gc()->isRevived);
  EXPECT_EQ(Stored("Level"), 3);
}

TEST_F(RewardAdsFlow, ReviveThatIsNotEarnedLeavesTheScreen) {
  Launch(AdOutcome::Close, {{"Level", 3}});
  StartLevel();
  CaughtToScreen();
  Tap(over()->revivePlayerBtn);
  WatchAd();
  EXPECT_TRUE(over()->gameObject()->activeSelf());
  EXPECT_FALSE(gc()->isRevived);
  EXPECT_EQ(gc()->GameStage, GameStage::EndGame);
  // The loss stays open, so the way out through "No thanks" must still work.
  EXPECT_TRUE(over()->nothanksBtn->interactable);
}

// Two revive presses a few frames apart, the first video's reward coming after its close: that
// reward is the first video's, which closed without one, and revives nobody, whichever request is
// stored when it comes. The second video decides by its own outcome.
TEST_F(RewardAdsFlow, ALateRewardOfTheFirstReviveVideoNeverRevivesByTheSecond) {
  struct Case { int gap; AdOutcome second; bool revived; };
  // The gaps place the second press at several points around the first video's close and its late
  // reward. Only the last case revives, by the second video's own reward.
  for (Case c : {Case{1, AdOutcome::Late, false}, Case{3, AdOutcome::Late, false}, Case{5, AdOutcome::Late, false},
                 Case{6, AdOutcome::Late, false}, Case{5, AdOutcome::Reward, true}}) {
    SCOPED_TRACE("second press " + std::to_string(c.gap) + " frames after the first, its video " +
                 sdk::AdOutcomeName(c.second));
    Launch(AdOutcome::Late);
    StartLevel();
    CaughtToScreen();
    Tap(over()->revivePlayerBtn);
    // With a gap of 1 no extra frame runs between the two taps; with 6, five do.
    Frames(c.gap - 1);
    // Changed only after the first request, so the first video keeps its Late ending and the
    // second gets the case's own.
    ads()->outcome = c.second;
    Tap(over()->revivePlayerBtn);
    // Long enough for the second video's late reward too; stopping sooner could miss a wrong
    // revive.
    Frames(ads()->lateFrames + 4);
    // Shows that the second press really opened a video, without which the cases would prove
    // nothing.
    EXPECT_EQ(ads()->counts().rewardedShows, 2);
    EXPECT_EQ(gc()->isRevived, c.revived);
    EXPECT_EQ(gc()->GameStage, c.revived ? GameStage::InGame : GameStage::EndGame);
    EXPECT_EQ(over()->gameObject()->activeSelf(), !c.revived);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  }
}

TEST_F(RewardAdsFlow, MoreTimeGivesAHardLevelThirtySecondsAndItsEndLosesAgain) {
  Launch(AdOutcome::Reward, {{"Level", 4}});
  StartLevel();
  StillParents();
  const int limit = MasterLevel::Ins->currentLevelData->TimePlayHard;
  // Runs the level's whole limit plus 3 s for the screen to appear, and stops as soon as it shows.
  // The loss has to come from the clock, since the button for more time is what is tested.
  for (int i = 0; i < (limit + 3) * 60 && !over()->gameObject()->activeSelf(); ++i) Frames(1);
  ASSERT_TRUE(over()->moreTimeBtn->gameObject()->activeSelf());
  Tap(over()->moreTimeBtn);
  EXPECT_EQ(LastPlacement(), "MoreTime");
  WatchAd();
  EXPECT_EQ(gc()->GameStage, GameStage::InGame);
  // The video counts as an ad just seen, so the 30 s rule for interstitials starts again here.
  EXPECT_NEAR(gc()->LastTimeAds, Time::time(), 0.1f);
  EXPECT_EQ(hud()->TimeLeftText->text, "30");
  Seconds(1.0f);
  EXPECT_EQ(hud()->TimeLeftText->text, "29");
  // With the second above this makes 31.5 s: the text reaches 0 after 30 s and the loss follows at
  // 31. The screen comes about a second later, hence the 1.1 s below.
  Seconds(30.5f);  // one second after it shows 0
  EXPECT_EQ(gc()->GameStage, GameStage::EndGame);
  Seconds(1.1f);
  EXPECT_TRUE(over()->gameObject()->activeSelf());
  EXPECT_FALSE(over()->moreTimeBtn->gameObject()->activeSelf()) << "one continue per attempt";
}

TEST_F(RewardAdsFlow, AReviveOnAHardLevelLetsItsTimerRunOnFromWhereItStood) {
  Launch(AdOutcome::Reward, {{"Level", 4}});
  StartLevel();
  Seconds(5.0f);
  CaughtToScreen();
  // Taken while the loss screen is up. Five more seconds and the video pass before it is compared,
  // so an equal text means the clock stood still all that time.
  const std::string left = hud()->TimeLeftText->text;
  Seconds(5.0f);
  Tap(over()->revivePlayerBtn);
  WatchAd();
  EXPECT_EQ(hud()->TimeLeftText->text, left);
  // One tick with three frames to spare, too short for a second one.
  Seconds(1.05f);
  EXPECT_EQ(hud()->TimeLeftText->text, std::to_string(std::stoi(left) - 1)) << "running again";
}

// --- Boosters by video ---

TEST_F(RewardAdsFlow, BoostersAfterTheirFirstUseCostAVideo) {
  struct Case { int booster; const char* placement; AdOutcome outcome; };
  for (Case c : {Case{0, "CartonBox", AdOutcome::Reward}, Case{0, "CartonBox", AdOutcome::Close},
                 Case{1, "FrozenBooster", AdOutcome::Reward}, Case{1, "FrozenBooster", AdOutcome::Close},
                 Case{2, "LightBoltBooster", AdOutcome::Reward}, Case{2, "LightBoltBooster", AdOutcome::Close}}) {
    const bool earned = c.outcome == AdOutcome::Reward;
    SCOPED_TRACE(std::string(c.placement) + (earned ? " earned" : " closed"));
    // "Frist_0" to "Frist_2" set to 1 mark each booster's first use as spent, so each button shows
    // the ad image and asks for a video.
    Launch(c.outcome, {{"Level", 3}, {"Frist_0", 1}, {"Frist_1", 1}, {"Frist_2", 1}});
    StartLevel();
    // Fetched anew in each round, since Launch destroys the scene that an earlier reference
    // pointed into.
    BoosterButton& b = hud()->boosterButtons[static_cast<size_t>(c.booster)];
    EXPECT_TRUE(b.adsImage->activeSelf());
    // Kept for the Close cases, which compare for exact equality: a video without a reward must
    // not move the time at all.
    const float lastAds = gc()->LastTimeAds;
    Tap(b.Button);
    EXPECT_EQ(LastPlacement(), c.placement);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    WatchAd();
    // An earned booster locks its button; after a video closed early it can be pressed again.
    EXPECT_EQ(b.Button->interactable, !earned);
    if (earned) {
      EXPECT_NEAR(gc()->LastTimeAds, Time::time(), 0.1f) << "an earned booster video counts";
    } else {
      EXPECT_EQ(gc()->LastTimeAds, lastAds) << "a video closed early does not";
    }
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    if (c.booster == 0) {
      EXPECT_EQ(gc()->CartonBox->activeSelf(), earned);
      EXPECT_EQ(gc()->charactor->_isBox, earned);
      if (earned) {
        // Only a few frames have run since the grant, so the countdown still shows its full time.
        EXPECT_EQ(hud()->CountDownBooster1->text, std::to_string(b.Time));
      }
    } else if (c.booster == 1) {
      for (auto& p : gc()->parentsController) EXPECT_EQ(p->_isForzen, earned);
    } else {
      EXPECT_EQ(gc()->CutSceneBooster->activeSelf(), earned);
    }
  }
}

// An SDK whose rewarded videos end with a reward and a close but never give the focus back.
struct NoFocusMediation : sdk::MediationBackend {
  bool IsRewardedVideoAvailable() override { return true; }
  void ShowRewardedVideo(const std::string& placement) override {
    // Posted instead of raised at once, so the events arrive after the show call has returned. The
    // placement is captured by value because the reference may be gone by then. The reward comes
    // before the close, so the close finds it already earned.
    MainThreadDispatcher::Post([placement] {
      sdk::Mediation::Raise([placement](sdk::MediationEvents& e) { e.onRewardedVideoAdRewardedEvent(placement); },
                            "reward", "rewarded", {{"placement", placement}});
      sdk::Mediation::Raise([](sdk::MediationEvents& e) { e.onRewardedVideoAdClosedEvent(); }, "close", "rewarded");
    });
  }
  // Never ready, which is why the interstitial calls below can stay empty.
  bool IsInterstitialReady() override { return false; }
  void LoadInterstitial() override {}
  void ShowInterstitial(const std::string&) override {}
  void LoadBanner() override {}
};

TEST_F(RewardAdsFlow, TheBoxAndFreezeClosedActionsPutTheTimeScaleBackTheLightBoltsDoesNot) {
  for (int booster : {0, 1, 2}) {
    SCOPED_TRACE(booster);
    Launch(AdOutcome::Reward, {{"Level", 3}, {"Frist_0", 1}, {"Frist_1", 1}, {"Frist_2", 1}});
    StartLevel();
    // Set after Launch, which resets the mediation and would drop this backend.
    sdk::Mediation::SetBackend(std::make_shared<NoFocusMediation>());
    Tap(hud()->boosterButtons[static_cast<size_t>(booster)].Button);
    WatchAd();
    if (booster < 2) {
      EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "the closed action";
      continue;
    }
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f) << "left to the focus change or the cut scene's end";
    EXPECT_TRUE(gc()->CutSceneBooster->activeSelf());
    // The time scale is 0 here, so a cut scene counting scaled time would never end.
    Seconds(2.5f);  // the cut scene runs in real time and ends with the scale at 1
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    // The bolt has done its work by the end of the cut scene: one point is stored.
    EXPECT_EQ(Stored("playerScore"), 1);
  }
}

}  // namespace
