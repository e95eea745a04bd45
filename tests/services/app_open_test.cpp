// App-open ads over a scripted mobile-ads SDK that calls back from real worker threads: the tier
// chain, the first-load show, the resume show and its end, the 4-hour freshness. The test command
// also runs this program under ThreadSanitizer.
#include <thread>

#include "engine/core/clock.h"
#include "services/ads_fixture.h"

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;
using namespace adtest;

namespace {

struct AppOpenTest : AdsFixture {
  std::shared_ptr<engine::FakeClock> clock =
      std::make_shared<engine::FakeClock>(DateTime(2026, 3, 1, 8, 0, 0, DateTimeKind::Utc));
  std::unique_ptr<engine::ScopedClock> scoped;
  engine::LogCapture log;

  void SetUp() override {
    AdsFixture::SetUp();
    appOpen->delivery = sdk::Delivery::WorkerThread;
    scoped = std::make_unique<engine::ScopedClock>(clock);
  }
  void TearDown() override {
    Settle();
    scoped.reset();
    AdsFixture::TearDown();
  }
  // Until the worker threads and the posts they made are done.
  void Settle() {
    for (int i = 0; i < 8; ++i) {
      appOpen->JoinWorkers();
      engine.Frame(1.0f / 60);
    }
  }
  int Lines(const std::string& text) const {
    int n = 0;
    for (const auto& l : log.lines()) n += l.text == text;
    return n;
  }
  AppOpenAdManager& manager() { return AppOpenAdManager::Instance(); }
  void Resume() {
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    Settle();
  }
  AppOpenAdLauncher* MakeLauncher() {
    engine::GameObject* go = engine::GameObject::Create("AppOpenAdLauncher");
    return go->AddComponent<AppOpenAdLauncher>();
  }
};

TEST_F(AppOpenTest, AllThreeTiersFailingShowNothingAndTheTierReturnsToOne) {
  appOpen->loadsSucceed = false;
  manager().LoadAOA();
  Settle();
  for (int tier = 1; tier <= 3; ++tier) {
    EXPECT_EQ(Lines("Start request Open App Ads Tier " + std::to_string(tier)), 1);
    EXPECT_EQ(Lines("Failed to load the ad. (reason: No fill.), tier " + std::to_string(tier)), 1);
  }
  EXPECT_EQ(appOpen->loads(), (std::vector<std::string>{manager().ID_TIER_1, manager().ID_TIER_2, manager().ID_TIER_3}));
  EXPECT_EQ(manager().tierIndex, 1);
  EXPECT_EQ(appOpen->shows(), 0);
  EXPECT_FALSE(manager().loading());
}

// Every app-open request carries the consent the rule gives at its moment: inside the popup's band
// an unanswered popup asks for non-personalised ads, outside it or after agreeing the ad may be
// personalised; a denial is a denial in any zone. Each tier's request asks the rule again.
TEST_F(AppOpenTest, EveryRequestCarriesTheConsentTheRuleGivesThen) {
  struct Case { int answer; double offsetHours; bool consent; };
  appOpen->loadsSucceed = false;
  for (Case c : {Case{-1, 0.0, false}, Case{-1, 3.0, false}, Case{0, 1.0, false}, Case{1, 1.0, true},
                 Case{-1, -5.0, true}, Case{-1, 3.5, true}, Case{0, -5.0, false}}) {
    SCOPED_TRACE("answer " + std::to_string(c.answer) + " at UTC" + std::to_string(c.offsetHours));
    if (c.answer == -1) engine::PlayerPrefs::DeleteKey("gdprnew");
    else engine::PlayerPrefs::SetInt("gdprnew", c.answer);
    clock->SetOffset(TimeSpan::FromHours(c.offsetHours));
    const size_t before = appOpen->requests().size();
    manager().LoadAOA();
    Settle();
    const auto requests = appOpen->requests();
    ASSERT_EQ(requests.size(), before + 3) << "the three tiers";
    for (size_t i = before; i < requests.size(); ++i) {
      EXPECT_EQ(requests[i].nonPersonalized(), !c.consent) << "tier " << i - before + 1;
      EXPECT_EQ(requests[i].Extra("npa"), c.consent ? "" : "1");
    }
  }
  int traced = 0;
  for (const auto& l : adTrace)
    if (l.value("call", "") == "load" && l.value("kind", "") == "app_open") {
      ++traced;
      EXPECT_TRUE(l.contains("consent") && l["consent"].is_boolean()) << l.dump();
    }
  EXPECT_EQ(traced, 21);
}

// The popup answered between two requests: the request after the answer carries it.
TEST_F(AppOpenTest, AnAnswerBetweenTwoRequestsReachesTheNextOne) {
  appOpen->loadResults = {false};  // tier 1 fails, tier 2 loads
  clock->SetOffset(TimeSpan::FromHours(1.0));
  manager().showFirstOpen = true;
  manager().LoadAOA();
  appOpen->JoinWorkers();
  engine::PlayerPrefs::SetInt("gdprnew", 1);  // agreed before the tier-1 failure reaches the manager
  Settle();
  const auto requests = appOpen->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[0].nonPersonalized());
  EXPECT_FALSE(requests[1].nonPersonalized());
}

TEST_F(AppOpenTest, TheFirstLoadOfTheProcessIsShownAndTheNextLoadStartsAtTierOne) {
  appOpen->loadResults = {false, true, true};
  manager().LoadAOA();
  Settle();
  EXPECT_EQ(appOpen->shows(), 1) << "tier 2's ad, at once";
  EXPECT_TRUE(manager().showFirstOpen);
  EXPECT_EQ(Lines("Displayed app open ad"), 1);
  EXPECT_EQ(Lines("Closed app open ad"), 1);
  EXPECT_EQ(Lines("Received paid event. (currency: USD, value: 1200"), 1);
  EXPECT_EQ(focus->focusChanges, 2);
  // Dismissed: a new load from tier 1, stored but not shown until a return to the app asks.
  ASSERT_EQ(appOpen->loads().size(), 3u);
  EXPECT_EQ(appOpen->loads()[2], manager().ID_TIER_1);
  EXPECT_NE(manager().ad, nullptr);
  EXPECT_EQ(appOpen->shows(), 1);
}

TEST_F(AppOpenTest, AReturnShowsAFreshAdUntilTheFirstRewardedOrInterstitialShow) {
  MakeLauncher();
  manager().showFirstOpen = true;  // the cold-start show is behind us
  manager().LoadAOA();
  Settle();
  EXPECT_EQ(appOpen->shows(), 0);
  Resume();
  EXPECT_EQ(appOpen->shows(), 1);
  Resume();
  EXPECT_EQ(appOpen->shows(), 2) << "the dismissed ad was replaced by a new load";
  AppOpenAdManager::ResumeFromAds = true;
  Resume();
  EXPECT_EQ(appOpen->shows(), 2);
}

TEST_F(AppOpenTest, AnAdIsUsableForLessThanFourHours) {
  MakeLauncher();
  manager().showFirstOpen = true;
  manager().LoadAOA();
  Settle();
  clock->Advance(TimeSpan::FromHours(4) - TimeSpan::FromSeconds(1));
  EXPECT_TRUE(manager().IsAdAvailable());
  clock->Advance(TimeSpan::FromSeconds(1));
  EXPECT_FALSE(manager().IsAdAvailable());
  Resume();
  EXPECT_EQ(appOpen->shows(), 0);
  EXPECT_NE(manager().ad, nullptr) << "kept, never shown again in this process";
}

TEST_F(AppOpenTest, NoSecondShowWhileOneIsOnScreen) {
  manager().showFirstOpen = true;
  manager().LoadAOA();
  Settle();
  appOpen->delivery = sdk::Delivery::FramesLater;  // the ad stays up for a few frames
  manager().ShowAdIfAvailable();
  manager().ShowAdIfAvailable();
  Settle();
  EXPECT_EQ(appOpen->shows(), 1);
}

TEST_F(AppOpenTest, AFailedPresentationDropsTheAdAndLoadsAgain) {
  appOpen->showOutcome = sdk::AdOutcome::Fail;
  manager().LoadAOA();
  Settle();
  EXPECT_EQ(Lines("Failed to present the ad (reason: scripted presentation failure)"), 1);
  EXPECT_FALSE(manager().isShowingAd);
  EXPECT_EQ(appOpen->loads().size(), 2u);
  EXPECT_EQ(focus->focusChanges, 0);
}

TEST_F(AppOpenTest, TheFacadeAndTheLauncherEachStartTheSdkAndALoad) {
  StartService();
  MakeLauncher();
  engine.RunSeconds(0.5f);
  Settle();
  EXPECT_EQ(appOpen->initializations(), 1) << "the facade, 1 s after its first frame";
  EXPECT_EQ(appOpen->loads().size(), 2u) << "the first load, then the one after its dismissal";
  EXPECT_EQ(appOpen->shows(), 1);
  engine.RunSeconds(0.6f);
  Settle();
  EXPECT_EQ(appOpen->initializations(), 2) << "the launcher, 1 s after its own";
  EXPECT_EQ(appOpen->loads().size(), 3u);
  EXPECT_EQ(appOpen->shows(), 1) << "only the first load of the process is shown at once";
}

TEST_F(AppOpenTest, OneLoadChainAtATime) {
  manager().showFirstOpen = true;
  manager().LoadAOA();
  manager().LoadAOA();  // a second completion while the first chain is out
  Settle();
  EXPECT_EQ(appOpen->loads().size(), 1u);
  EXPECT_FALSE(manager().loading());
}

TEST_F(AppOpenTest, TheManagerIsCreatedOnceWhicheverThreadAsksFirst) {
  AppOpenAdManager::ResetForTests();
  std::vector<AppOpenAdManager*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([&seen, i] { seen[i] = &AppOpenAdManager::Instance(); });
  for (auto& t : threads) t.join();
  for (AppOpenAdManager* m : seen) EXPECT_EQ(m, seen[0]);
}

}  // namespace
