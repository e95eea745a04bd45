// The ad facade over a scripted mediation SDK: the rewarded-video contract, the interstitial gates,
// the skin screen's counter and the one service a process keeps.
#include <cmath>

#include "services/ads_fixture.h"
#include "services/show_inter_after_3_time_in_out_skin.h"

using namespace adtest;
using engine::PlayerPrefs;
using engine::Time;
using sdk::AdOutcome;
using sdk::Delivery;

namespace {

// Drives the ad service through the fixture's scripted networks and checks what a caller can
// observe: how often its two actions ran, the time scale, the stored counter and the events sent.
// Three tables cover the rewarded outcomes, a late reward that meets a second request, and the
// interstitial gates; the remaining tests vary one condition at a time. The service has to exist
// before a request, since building it fills `ads` and `binding`. Queued events arrive when the
// test runs engine frames, inline ones before the request returns.
struct RewardCase {
  const char* name;
  AdOutcome outcome;
  Delivery delivery;
  bool duplicates;
  int earned, closed, paid, noReward;
};

class RewardedContract : public AdsFixture, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardedContract, ActionsRunOnceEachAndTheGameResumes) {
  const RewardCase& c = GetParam();
  StartService();
  net->outcome = c.outcome;
  net->delivery = c.delivery;
  net->duplicateEvents = c.duplicates;
  auto r = Ask("Revive");
  // From the call on the game stands still, unless the whole show already happened inside it.
  if (c.delivery != Delivery::Inline) {
    EXPECT_EQ(Time::timeScale(), 0.0f);
  }
  // Worker threads must have queued their events before the frames are counted, or the run below
  // could end too early.
  net->JoinWorkers();
  // Covers the longest wait a script can ask for, the delayed show plus the reward that trails its
  // close, with three frames to spare.
  engine.Run(net->framesLater + net->lateFrames + 3);
  EXPECT_EQ(r->earned, c.earned);
  EXPECT_EQ(r->closed, c.closed);
  EXPECT_EQ(r->paid, c.paid);
  EXPECT_EQ(r->noReward, c.noReward);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(focus->focusChanges, 2);  // lost when the ad opened, back when it closed
  // One show adds one, also in the rows where the network repeats its events.
  EXPECT_EQ(PlayerPrefs::GetInt("WatchAds", 0), 1);
  // The fixture starts this flag at false, so the true seen here was set by the show.
  EXPECT_TRUE(AppOpenAdManager::ResumeFromAds);
}

// The four numbers are earned, closed, paid and noReward. In the Late rows the close comes first
// and finds no mark, giving 0, 1, 0, 1; the reward that follows must not raise earned afterwards.
// Duplicated events must give the same numbers as single ones.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RewardedContract,
    ::testing::Values(RewardCase{"RewardThenClose", AdOutcome::Reward, Delivery::Queued, false, 1, 1, 1, 0},
                      RewardCase{"Inline", AdOutcome::Reward, Delivery::Inline, false, 1, 1, 1, 0},
                      RewardCase{"FromWorkerThread", AdOutcome::Reward, Delivery::WorkerThread, false, 1, 1, 1, 0},
                      RewardCase{"FramesLater", AdOutcome::Reward, Delivery::FramesLater, false, 1, 1, 1, 0},
                      RewardCase{"DuplicateEventsPayOnce", AdOutcome::Reward, Delivery::Queued, true, 1, 1, 1, 0},
                      RewardCase{"ClosedEarly", AdOutcome::Close, Delivery::Queued, false, 0, 1, 0, 1},
                      RewardCase{"RewardAfterCloseGrantsNothing", AdOutcome::Late, Delivery::Queued, false, 0, 1, 0, 1},
                      RewardCase{"LateAndDuplicated", AdOutcome::Late, Delivery::Queued, true, 0, 1, 0, 1}),
    [](const ::testing::TestParamInfo<RewardCase>& i) { return std::string(i.param.name); });

TEST_F(AdsFixture, NoVideoChangesNothingAndNeitherActionEverRuns) {
  // Scripted ahead of the start, so the SDK already comes up with no ad to offer.
  net->outcome = AdOutcome::Unavailable;
  StartService();
  // Taken before the request: a refused video must not restart the interstitial cool-down.
  float stamp = ads->adsFullTimestamp;
  auto r = Ask();
  engine.Run(10);
  EXPECT_EQ(r->earned + r->closed, 0);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(ads->adsFullTimestamp, stamp);
  EXPECT_EQ(net->counts().rewardedShows, 0);
  EXPECT_EQ(CountEvents("rewarded_video_show"), 0);
  EXPECT_TRUE(attribution->sent().empty());
  // Checks for the key itself, since writing a 0 would also be a change.
  EXPECT_FALSE(PlayerPrefs::HasKey("WatchAds"));
  EXPECT_FALSE(AppOpenAdManager::ResumeFromAds);
}

TEST_F(AdsFixture, BeforeTheSdkStartsThereIsNoVideo) {
  MakeService();
  // One frame is not enough for the SDK to start, while StartService runs 0.6 seconds for that
  // purpose.
  engine.Run(1);
  auto r = Ask();
  engine.Run(5);
  EXPECT_EQ(r->closed, 0);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(AdsFixture, AFailedShowRunsNeitherActionAndGivesTheGameBack) {
  StartService();
  net->outcome = AdOutcome::Fail;
  engine::LogCapture log;
  auto r = Ask();
  // The failure is still queued here, so the game is held; the frames below deliver it and release
  // the clock.
  EXPECT_EQ(Time::timeScale(), 0.0f);
  engine.Run(3);
  EXPECT_EQ(r->earned + r->closed, 0);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(log.Contains(" Reward video show fail : "));
}

TEST_F(AdsFixture, TheShowIsReportedWithTheLevelAndPlacement) {
  level.value = 4;
  StartService();
  Ask("Spin");
  // Checked with no frame run since the request, so the report has to be sent within the call and
  // not when the video opens.
  ASSERT_EQ(analytics->events().size(), 1u);
  EXPECT_EQ(analytics->events()[0].name, "rewarded_video_show");
  // The game's level 4 is reported as 5. Analytics gets it as an integer, attribution as the text
  // "5".
  EXPECT_EQ(analytics->events()[0].parameters, (std::vector<sdk::Parameter>{{"level", int64_t{5}}}));
  ASSERT_EQ(attribution->sent().size(), 1u);
  EXPECT_EQ(attribution->sent()[0].name, "rewarded_video_show");
  EXPECT_EQ(attribution->sent()[0].values, (sdk::AttributionValues{{"af_level", "5"}}));
  EXPECT_EQ(net->placements(), std::vector<std::string>{"Spin"});
  EXPECT_EQ(CountAd("call", "show", "rewarded"), 1);
}

TEST_F(AdsFixture, ASecondRequestReplacesTheFirstPair) {
  StartService();
  auto first = Ask();
  // No frame runs between the two requests, so the second pair is stored before any event arrives.
  // The first pair is dropped without running, and the reward pays the second once.
  auto second = Ask();
  engine.Run(3);
  EXPECT_EQ(first->earned + first->closed, 0);
  EXPECT_EQ(second->earned, 1);
  EXPECT_EQ(second->paid, 1);
}

// A's reward comes after A's close, once B has been asked for and before B's own events: it is A's
// and grants nothing; B ends by its own outcome. Every gap between the two requests, the one where
// A's reward comes just before B's video opens included.
struct LateCase {
  const char* name;
  // How the second video ends; the first one is Late in every row. The numbers after it are what
  // the second request must see.
  AdOutcome second;
  int earned, paid, noReward;
};

class ALateRewardOfTheFirstVideo : public AdsFixture, public ::testing::WithParamInterface<LateCase> {};

TEST_P(ALateRewardOfTheFirstVideo, NeverDecidesTheSecond) {
  const LateCase& c = GetParam();
  StartService();
  // The upper bound reaches one frame past the late reward's delay. With lateFrames at 2, for
  // example, the gaps tried would be 1, 2 and 3.
  for (int gap = 1; gap <= net->lateFrames + 1; ++gap) {
    SCOPED_TRACE("second request " + std::to_string(gap) + " frames after the first");
    net->outcome = AdOutcome::Late;
    auto first = Ask("Revive");
    engine.Run(gap);
    // Changed only after the first video has had its frames, so Late shapes the first and the
    // row's outcome the second.
    net->outcome = c.second;
    auto second = Ask("Revive");
    // Long enough for both videos to finish, leftovers included; the same service is used for the
    // next gap, which has to start with nothing pending.
    engine.Run(net->lateFrames + 3);
    EXPECT_EQ(first->earned + first->paid, 0);
    EXPECT_EQ(second->earned, c.earned);
    EXPECT_EQ(second->closed, 1);
    EXPECT_EQ(second->paid, c.paid);
    EXPECT_EQ(second->noReward, c.noReward);
  }
}

INSTANTIATE_TEST_SUITE_P(SecondOutcomes, ALateRewardOfTheFirstVideo,
                         ::testing::Values(LateCase{"Late", AdOutcome::Late, 0, 0, 1},
                                           LateCase{"Closed", AdOutcome::Close, 0, 0, 1},
                                           LateCase{"Rewarded", AdOutcome::Reward, 1, 1, 0}),
                         [](const ::testing::TestParamInfo<LateCase>& i) { return std::string(i.param.name); });

TEST_F(AdsFixture, ARewardWithNothingStoredIsLogged) {
  StartService();
  engine::LogCapture log;
  // Raised by hand with no request made, so the service has no stored action to run for the
  // reward.
  sdk::Mediation::Raise([](sdk::MediationEvents& e) { e.onRewardedVideoAdRewardedEvent("Spin"); }, "reward", "rewarded");
  sdk::Mediation::Raise([](sdk::MediationEvents& e) { e.onRewardedVideoAdClosedEvent(); }, "close", "rewarded");
  EXPECT_TRUE(log.Contains("no ads earned event fired", engine::LogLevel::Error));
}

// ---------------------------------------------------------------- interstitial gates

struct GateCase {
  const char* name;
  int level;
  float cooldown;
  float sinceLast;  // game seconds between the last show and the request
  bool shows;
};

class InterstitialGates : public AdsFixture, public ::testing::WithParamInterface<GateCase> {};

TEST_P(InterstitialGates, DecideWhetherTheRequestShows) {
  const GateCase& c = GetParam();
  StartService();
  level.value = c.level;
  ads->adsCooldown = c.cooldown;
  // Moving the stamp into the past stands for elapsed game time without running frames: 20 seconds
  // against a cool-down of 30 is refused, 30.5 is let through.
  ads->adsFullTimestamp = Time::time() - c.sinceLast;
  ads->ShowInterstitial("No_thanks");
  EXPECT_EQ(net->counts().interstitialShows, c.shows ? 1 : 0);
  EXPECT_EQ(CountEvents("Interstitial_show"), c.shows ? 1 : 0);
  EXPECT_EQ(Time::timeScale(), 1.0f);  // an interstitial does not pause the game by itself
}

// The level rows have no cool-down and 5 seconds behind them, so only the level can refuse them.
// The cool-down rows use level 5, so only the clock can.
INSTANTIATE_TEST_SUITE_P(Gates, InterstitialGates,
                         ::testing::Values(GateCase{"Level0Refused", 0, 0, 5, false},
                                           GateCase{"Level1Refused", 1, 0, 5, false},
                                           GateCase{"Level2Allowed", 2, 0, 5, true},
                                           GateCase{"WithinCooldown", 5, 30, 20, false},
                                           GateCase{"AfterCooldown", 5, 30, 30.5f, true}),
                         [](const ::testing::TestParamInfo<GateCase>& i) { return std::string(i.param.name); });

TEST_F(AdsFixture, TheCooldownBoundaryIsStrict) {
  StartService();
  ads->adsFullTimestamp = Time::time() - 30.0f;
  // Computed with the same subtraction and not written as 30, because rounding in Time::time() -
  // 30 could leave the two a hair apart and the test needs exact equality.
  ads->adsCooldown = Time::time() - ads->adsFullTimestamp;  // exactly the elapsed game time
  ads->ShowInterstitial("No_thanks");
  EXPECT_EQ(net->counts().interstitialShows, 0);
  // The next smaller float makes the elapsed time greater by the least possible step, which is
  // enough to show. It also proves that the refused request left the stamp alone.
  ads->adsCooldown = std::nextafter(ads->adsCooldown, 0.0f);
  ads->ShowInterstitial("No_thanks");
  EXPECT_EQ(net->counts().interstitialShows, 1);
}

TEST_F(AdsFixture, AfterAnInterstitialTheRemoteCooldownHolds) {
  StartService();
  // Equal to the fixture's level of 2, so the level gate admits the bound itself.
  EXPECT_EQ(ads->levelNumberShowInt, 2.0f);  // the local default of "LevelNumberShowINT"
  // The first of the process: no cool-down yet, any game time since the start will do.
  ads->ShowInterstitial("No_thanks");
  EXPECT_EQ(net->counts().interstitialShows, 1);
  EXPECT_EQ(ads->adsCooldown, 30.0f);  // "TimeCheck"
  EXPECT_EQ(PlayerPrefs::GetInt("WatchAds", 0), 1);
  EXPECT_EQ(attribution->sent().back().name, "Interstitial_show");
  // The new ad is ready by now, so the refusal that follows comes from the cool-down and not from
  // a missing ad.
  engine.RunSeconds(1.0f);  // closed, and a new one loaded
  ads->ShowInterstitial("No_thanks");
  EXPECT_EQ(net->counts().interstitialShows, 1);
  // With the second already run this makes 31 seconds since the first show, past the 30.
  engine.RunSeconds(30.0f);
  ads->ShowInterstitial("No_thanks");
  EXPECT_EQ(net->counts().interstitialShows, 2);
}

TEST_F(AdsFixture, GameTimeAtScaleZeroDoesNotCount) {
  StartService();
  ads->adsCooldown = 1.0f;
  ads->adsFullTimestamp = Time::time();
  Time::SetTimeScale(0.0f);
  // Three seconds of frames at scale 0 add no game time, so the elapsed time stays at 0 against a
  // cool-down of 1. Only the 1.1 seconds run after the scale is restored count.
  engine.RunSeconds(3.0f);
  ads->ShowInterstitial("No_thanks");
  EXPECT_EQ(net->counts().interstitialShows, 0);
  Time::SetTimeScale(1.0f);
  engine.RunSeconds(1.1f);
  ads->ShowInterstitial("No_thanks");
  EXPECT_EQ(net->counts().interstitialShows, 1);
}

TEST_F(AdsFixture, ARewardedVideoRestartsTheInterstitialClock) {
  StartService();
  ads->adsCooldown = 30.0f;
  // Already past the cool-down: without the video in between, the next interstitial would show.
  // Its refusal therefore comes from the stamp the video set.
  engine.RunSeconds(31.0f);
  Ask();
  engine.Run(3);
  ads->ShowInterstitial("No_thanks");
  EXPECT_EQ(net->counts().interstitialShows, 0);
  engine.RunSeconds(30.5f);
  ads->ShowInterstitial("No_thanks");
  EXPECT_EQ(net->counts().interstitialShows, 1);
}

TEST_F(AdsFixture, NoInterstitialReadyDropsTheRequest) {
  net->outcome = AdOutcome::Unavailable;
  StartService();
  ads->ShowInterstitial("No_thanks");
  EXPECT_EQ(net->counts().interstitialShows, 0);
  // A dropped request leaves no trace in the watched-ads counter either.
  EXPECT_FALSE(PlayerPrefs::HasKey("WatchAds"));
}

TEST_F(AdsFixture, TheSkinScreenAsksOnEveryThirdOpening) {
  StartService();
  engine::GameObject* screen = engine::GameObject::Create("SkinPanel");
  // Closed before the counter is added, so the loop's first activation is opening number one.
  screen->SetActive(false);
  auto* counter = screen->AddComponent<ShowInterAfter3TimeInOutSkin>();
  // Indexed by opening number, 1 to 6, hence seven slots.
  int asked[7] = {};
  for (int i = 1; i <= 6; ++i) {
    // Past any cool-down, so each request the counter makes shows.
    ads->adsFullTimestamp = -1000.0f;
    screen->SetActive(true);
    // Read before any frame runs, so the request must be made while the screen is being activated.
    asked[i] = net->counts().interstitialShows;
    screen->SetActive(false);
    engine.RunSeconds(0.5f);
  }
  EXPECT_EQ(asked[1], 0);
  EXPECT_EQ(asked[2], 0);
  EXPECT_EQ(asked[3], 1);
  // Six openings make two full rounds of three, which leaves the counter back at zero.
  EXPECT_EQ(counter->t, 0);
  EXPECT_EQ(asked[5], 1);
  EXPECT_EQ(asked[6], 2);
  EXPECT_EQ(net->placements().back(), "3_Times_Skin");
}

// ---------------------------------------------------------------- one service per process

TEST_F(AdsFixture, ALaterCopyDestroysItselfAndTheSdkStartsOnce) {
  StartService();
  // Taken once the first service has subscribed. If the copy added handlers of its own, each SDK
  // event would be handled twice.
  size_t handlers = sdk::Mediation::Events().HandlerCount();
  // A value set by hand to recognise the original: state replaced or reset by the copy would lose
  // the 12.
  ads->adsCooldown = 12.0f;
  engine::GameObject* copy = MakeService();
  // The reference turns false when the object is destroyed; the raw pointer could not be tested
  // after that.
  engine::Ref<engine::GameObject> copyRef = copy;
  engine.RunSeconds(1.0f);
  EXPECT_FALSE(copyRef);
  EXPECT_EQ(AdsController::Instance(), ads);
  EXPECT_EQ(IronsourceAdsController::Instance(), binding);
  EXPECT_EQ(ads->adsCooldown, 12.0f);
  EXPECT_EQ(CountAd("call", "init", "mediation"), 1);
  EXPECT_EQ(sdk::Mediation::Events().HandlerCount(), handlers);
  binding->Init();
  binding->Init();
  engine.RunSeconds(0.5f);
  EXPECT_EQ(CountAd("call", "init", "mediation"), 1);
  // An ordinary request at the end shows that the copy's removal did not take the original's
  // handlers along.
  auto r = Ask();
  engine.Run(3);
  EXPECT_EQ(r->earned, 1);
  EXPECT_EQ(r->paid, 1);
}

TEST_F(AdsFixture, TheServiceSurvivesSceneLoads) {
  // Each load builds a service, so the second load brings a rival that has to give way to the
  // survivor.
  engine.RegisterScene("Level", [this] { MakeService(); });
  engine.LoadSceneNow("Level");
  engine.RunSeconds(0.6f);
  AdsController* first = AdsController::Instance();
  ASSERT_NE(first, nullptr);
  // Marks the first service, so that the check after the second load covers its state as well as
  // its address.
  first->adsCooldown = 7.0f;
  engine.LoadSceneNow("Level");
  engine.RunSeconds(0.6f);
  EXPECT_EQ(AdsController::Instance(), first);
  EXPECT_EQ(AdsController::Instance()->adsCooldown, 7.0f);
  EXPECT_EQ(CountAd("call", "init", "mediation"), 1);
}

TEST_F(AdsFixture, DestroyingTheBindingUnsubscribesEveryHandler) {
  // Compared with the count before the start, so the test holds whatever else may be subscribed.
  size_t before = sdk::Mediation::Events().HandlerCount();
  StartService();
  EXPECT_GT(sdk::Mediation::Events().HandlerCount(), before);
  engine::Object::Destroy(ads->gameObject());
  // The frame lets the destruction run its course before the handlers are counted.
  engine.Run(1);
  EXPECT_EQ(sdk::Mediation::Events().HandlerCount(), before);
  EXPECT_EQ(AdsController::Instance(), nullptr);
}

TEST_F(AdsFixture, TheSdkStartsWithConsentAndPrivacyMetadata) {
  StartService();
  EXPECT_TRUE(sdk::Mediation::initialized());
  EXPECT_EQ(sdk::Mediation::metaData("is_child_directed"), "false");
  // Must stop the test when consent is missing, because the next line dereferences it.
  ASSERT_TRUE(sdk::Mediation::consent().has_value());
  // The flag is the inverse of consent: consent given sends "false", consent refused sends "true".
  EXPECT_EQ(sdk::Mediation::metaData("do_not_sell"), *sdk::Mediation::consent() ? "false" : "true");
  EXPECT_EQ(net->counts().bannerLoads, 1);
  EXPECT_TRUE(sdk::Mediation::bannerShown());
  EXPECT_EQ(net->counts().interstitialLoads, 1);
}

TEST_F(AdsFixture, InterstitialLoadFailuresAreRetriedWithABackOff) {
  // Three failures take four loads: the first fails and is repeated at once, the second and third
  // fail and are followed by waits, the fourth succeeds. So the count holds at 2 shortly after the
  // start and ends at 4, with the failure counter back at 0.
  net->interstitialLoadFailures = 3;
  StartService();
  int afterFirst = net->counts().interstitialLoads;
  EXPECT_GE(afterFirst, 2);  // the first failure asks again at once
  engine.RunSeconds(0.2f);
  EXPECT_EQ(net->counts().interstitialLoads, 2);  // the second waits
  engine.RunSeconds(10.0f);
  EXPECT_EQ(net->counts().interstitialLoads, 4);
  EXPECT_TRUE(sdk::Mediation::IsInterstitialReady());
  EXPECT_EQ(binding->interstitialLoadFailures(), 0);
}

TEST_F(AdsFixture, AnImpressionIsSentAsAdRevenue) {
  StartService();
  // The last field, the revenue, is absent on purpose; the event must still carry a "value", sent
  // as 0.0.
  net->impression = sdk::ImpressionData{"netA", "rewarded_video", "inst1", std::nullopt};
  Ask();
  engine.Run(3);
  const sdk::ScriptedAnalytics::Event* imp = nullptr;
  for (const auto& e : analytics->events())
    if (e.name == "ad_impression") imp = &e;
  ASSERT_NE(imp, nullptr);
  // Vector equality checks names, values and order together.
  EXPECT_EQ(imp->parameters, (std::vector<sdk::Parameter>{{"ad_platform", "ironSource"},
                                                          {"ad_source", "netA"},
                                                          {"ad_format", "rewarded_video"},
                                                          {"ad_unit_name", "inst1"},
                                                          {"currency", "USD"},
                                                          {"value", 0.0}}));
}

}  // namespace
