// Remote configuration's start-up over a scripted SDK (every fetch outcome, the typed reads with
// their local defaults) and the analytics facade's events and user properties.
#include "engine/core/clock.h"
#include "engine/core/culture.h"
#include "services/ads_fixture.h"
#include "services/analytics_fixture.h"
#include "services/firebase_remote_config.h"

using engine::DateTime;
using engine::DateTimeKind;
using engine::PlayerPrefs;
using engine::TimeSpan;
using namespace adtest;

namespace {

// The remote tests script the shared RemoteConfig instance, fetch and activate, then read through
// GetLong or let the ad facade act on the values. A fetched value counts only once it is
// activated; until then, or when it is unusable, the local default is read. The analytics tests
// call the facade and compare what the scripted SDK recorded, with engine time or the fake clock
// set by hand. Stored keys and the RemoteConfig instance are shared, so the script has to be set
// before the component or service that uses it starts.
struct FetchCase {
  const char* name;
  sdk::DependencyStatus dependency;
  sdk::TaskStatus task;
  sdk::LastFetchStatus status;
  sdk::FetchFailureReason reason;
  const char* line;  // the outcome's own log line
  bool completed;    // the task completed: logged as such and "Data_Ready" = 1, whatever the status
  bool success;      // the fetch's status is a success: the values are activated
};

class FetchOutcomes : public AdsFixture, public ::testing::WithParamInterface<FetchCase> {};

// Separates two results that are easy to confuse: a completed task sets "Data_Ready" to 1 even if
// the fetch failed, but only a successful fetch changes what GetLong returns.
TEST_P(FetchOutcomes, AreLoggedAnyCompletedTaskIsReadyAndOnlyASuccessIsActivated) {
  const FetchCase& c = GetParam();
  auto remote = sdk::RemoteConfig::DefaultInstance().UseScripted();
  remote->delivery = sdk::Delivery::WorkerThread;
  remote->dependency = c.dependency;
  remote->outcome.task = c.task;
  remote->outcome.status = c.status;
  remote->outcome.reason = c.reason;
  // 12 differs from the local default of 30, so the value read later shows whether activation took
  // place.
  remote->outcome.values = {{"TimeCheck", 12}};
  // Opened before the component is created, so that lines logged during its start are caught too.
  engine::LogCapture log;
  engine::GameObject::Create("FireBaseRemoteConfig")->AddComponent<FireBaseRemoteConfig>();
  // One round is not enough: a worker's result is handled on a frame, and that may start the next
  // worker. Each round waits for the workers and then runs a frame to take in what they posted.
  for (int i = 0; i < 6; ++i) {
    remote->JoinWorkers();
    engine.Frame(1.0f / 60);
  }
  EXPECT_TRUE(log.Contains(c.line)) << c.line;
  EXPECT_EQ(log.Contains("Fetch completed successfully!"), c.completed);
  // The -1 tells a stored 0 from a missing key, so the outcomes without a completed task must have
  // written 0.
  EXPECT_EQ(PlayerPrefs::GetInt("Data_Ready", -1), c.completed ? 1 : 0);
  EXPECT_EQ(FireBaseRemoteConfig::GetLong("TimeCheck"), c.success ? 12 : 30);
  bool available = c.dependency == sdk::DependencyStatus::Available;
  // Without the dependencies no fetch is even started, so the task and status in that row play no
  // part.
  EXPECT_EQ(remote->fetches(), available ? 1 : 0);
}

using DS = sdk::DependencyStatus;
using TS = sdk::TaskStatus;
using FS = sdk::LastFetchStatus;
using FR = sdk::FetchFailureReason;
// The "FailedForAnotherReason" row looks for the general completion line, as that outcome is given
// no line of its own here. The throttled, failed and pending rows are completed without success:
// ready is 1 while "TimeCheck" still reads 30.
INSTANTIATE_TEST_SUITE_P(
    Table, FetchOutcomes,
    ::testing::Values(
        FetchCase{"Success", DS::Available, TS::RanToCompletion, FS::Success, FR::Invalid,
                  "Remote data loaded and ready (last fetch time ", true, true},
        FetchCase{"Throttled", DS::Available, TS::RanToCompletion, FS::Failure, FR::Throttled, "Fetch throttled until ",
                  true, false},
        FetchCase{"FailedForAnError", DS::Available, TS::RanToCompletion, FS::Failure, FR::Error,
                  "Fetch failed for unknown reason", true, false},
        FetchCase{"FailedForAnotherReason", DS::Available, TS::RanToCompletion, FS::Failure, FR::Invalid,
                  "Fetch completed successfully!", true, false},
        FetchCase{"Pending", DS::Available, TS::RanToCompletion, FS::Pending, FR::Invalid, "Latest Fetch call still pending.",
                  true, false},
        FetchCase{"Faulted", DS::Available, TS::Faulted, FS::Failure, FR::Error, "Fetch encountered an error.", false, false},
        FetchCase{"Canceled", DS::Available, TS::Canceled, FS::Failure, FR::Invalid, "Fetch canceled.", false, false},
        FetchCase{"NoDependencies", DS::UnavailableMissing, TS::RanToCompletion, FS::Pending, FR::Invalid,
                  "Could not resolve all Firebase dependencies: UnavailableMissing", false, false}),
    [](const ::testing::TestParamInfo<FetchCase>& i) { return std::string(i.param.name); });

TEST_F(AdsFixture, RemoteReadsFallBackToTheLocalDefaults) {
  auto remote = sdk::RemoteConfig::DefaultInstance().UseScripted();
  // Inline delivery finishes the fetch and the activation within the calls, so the values can be
  // read on the next line without running frames.
  remote->delivery = sdk::Delivery::Inline;
  // One text that is no number and one number with blanks around it: the first falls back to 30
  // with an error line, the second is read as 5.
  remote->outcome.values = {{"TimeCheck", "not a number"}, {"LevelNumberShowINT", " 5 "}};
  sdk::RemoteConfig::DefaultInstance().FetchAsync(TimeSpan::Zero());
  sdk::RemoteConfig::DefaultInstance().ActivateAsync();
  engine::LogCapture log;
  EXPECT_EQ(FireBaseRemoteConfig::GetLong("LevelNumberShowINT"), 5);
  EXPECT_EQ(FireBaseRemoteConfig::GetLong("TimeCheck"), 30);
  EXPECT_TRUE(log.Contains("\"TimeCheck\" = \"not a number\" is not a whole number", engine::LogLevel::Error));
  // The facade's start reads the threshold; the mobile-ads start goes on regardless.
  StartService();
  EXPECT_EQ(ads->levelNumberShowInt, 5.0f);
  // Level index 5 is exactly the threshold, which is enough for an interstitial. The cool-down
  // that follows is the default 30, because the remote "TimeCheck" was unreadable.
  level.value = 5;
  ads->ShowInterstitial("No_thanks");
  EXPECT_EQ(ads->adsCooldown, 30.0f);
  EXPECT_EQ(CountEvents("Interstitial_show"), 1) << "the show is still reported";
  EXPECT_EQ(PlayerPrefs::GetInt("WatchAds", 0), 1);
}

// Each remote value the facade reads has a range (a level index, seconds of a cool-down): at its
// ends it is taken, one past them falls back to the local default with an error line.
TEST_F(AdsFixture, RemoteValuesOutsideTheirRangesFallBackToTheLocalDefaults) {
  // One remote text with the number GetLong must return for it and whether an error line is due.
  struct Value {
    const char* key;
    const char* text;
    int64_t read;      // what GetLong gives
    bool logged;       // an error line names the key and the value
  };
  // The rows sit on both sides of each limit: 0 to 100000 for the level, with a default of 2, and
  // 0 to 3600 for the cool-down, with a default of 30. So 3600 is taken as it is, while 3601 gives
  // 30. The 64-bit extremes are whole numbers that can be parsed, so they too must be stopped by
  // the range.
  const std::vector<Value> cases = {
      {"LevelNumberShowINT", "-5", 2, true},
      {"LevelNumberShowINT", "-1", 2, true},
      {"LevelNumberShowINT", "0", 0, false},
      {"LevelNumberShowINT", "100000", 100000, false},
      {"LevelNumberShowINT", "100001", 2, true},
      {"LevelNumberShowINT", "9223372036854775807", 2, true},
      {"LevelNumberShowINT", "-9223372036854775808", 2, true},
      {"TimeCheck", "-100", 30, true},
      {"TimeCheck", "-1", 30, true},
      {"TimeCheck", "0", 0, false},
      {"TimeCheck", "3600", 3600, false},
      {"TimeCheck", "3601", 30, true},
      {"TimeCheck", "9223372036854775807", 30, true},
  };
  auto remote = sdk::RemoteConfig::DefaultInstance().UseScripted();
  remote->delivery = sdk::Delivery::Inline;
  for (const Value& v : cases) {
    SCOPED_TRACE(std::string(v.key) + " = " + v.text);
    // Replaces the whole set with a single key; the fetch and activation below must be repeated
    // for the new text to be seen.
    remote->outcome.values = {{v.key, v.text}};
    sdk::RemoteConfig::DefaultInstance().FetchAsync(TimeSpan::Zero());
    sdk::RemoteConfig::DefaultInstance().ActivateAsync();
    // A new capture for each case, so an error line from the row before cannot satisfy this one.
    engine::LogCapture log;
    EXPECT_EQ(FireBaseRemoteConfig::GetLong(v.key), v.read);
    // Matches the line only up to the opening bracket, so the printed limits are not checked here.
    EXPECT_EQ(log.Contains("Remote value \"" + std::string(v.key) + "\" = \"" + v.text + "\" is outside [",
                           engine::LogLevel::Error),
              v.logged);
  }
}

// What the out-of-range values did to the facade: interstitials from level index 0 with no
// cool-down (-5 and -100), or none at all (the largest 64-bit value); the defaults hold instead.
TEST_F(AdsFixture, OutOfRangePacingValuesKeepTheDefaultPacing) {
  auto remote = sdk::RemoteConfig::DefaultInstance().UseScripted();
  remote->delivery = sdk::Delivery::Inline;
  remote->outcome.values = {{"LevelNumberShowINT", -5}, {"TimeCheck", -100}};
  sdk::RemoteConfig::DefaultInstance().FetchAsync(TimeSpan::Zero());
  sdk::RemoteConfig::DefaultInstance().ActivateAsync();
  // Comes after activation because the facade reads the level threshold as it starts.
  StartService();
  EXPECT_EQ(ads->levelNumberShowInt, 2.0f);
  // Index 0 is below the default threshold of 2, so nothing is shown. Had -5 been taken as the
  // threshold, this call would show an ad.
  level.value = 0;
  ads->ShowInterstitial("No_thanks");
  EXPECT_EQ(net->counts().interstitialShows, 0) << "no interstitial at level index 0";
  level.value = 2;
  ads->ShowInterstitial("No_thanks");
  EXPECT_EQ(net->counts().interstitialShows, 1);
  EXPECT_EQ(ads->adsCooldown, 30.0f);
  // One second into a 30-second cool-down, so the third request is refused and the count stays at
  // 1. A cool-down of -100 would have let it through.
  engine.RunSeconds(1.0f);
  ads->ShowInterstitial("No_thanks");
  EXPECT_EQ(net->counts().interstitialShows, 1) << "the cool-down holds";

  remote->outcome.values = {{"LevelNumberShowINT", "9223372036854775807"}};
  sdk::RemoteConfig::DefaultInstance().FetchAsync(TimeSpan::Zero());
  sdk::RemoteConfig::DefaultInstance().ActivateAsync();
  // Asks GetLong directly, as the facade already took its threshold at the start above.
  EXPECT_EQ(FireBaseRemoteConfig::GetLong("LevelNumberShowINT"), 2) << "interstitials are not switched off";
}

// ---------------------------------------------------------------- analytics

TEST_F(AnalyticsTest, LevelEventsCarryTheLevelAndThePlayedTime) {
  // The level value is an index from 0, while the events carry the level counted from 1; index 0
  // is therefore sent as 1.
  level.value = 0;
  facade()->LogEventLevelStart();
  // The win and lose calls are given the time the level began, and the played time is the engine's
  // time less that: 142.5 - 100 = 42.5 and 142.5 - 140 = 2.5. These values are exact in binary, so
  // comparing them for equality holds.
  engine.time = 142.5;
  facade()->LogEventLevelWin(100.0f);
  facade()->LogEventLevelLose(140.0f);
  ASSERT_EQ(analytics->events().size(), 3u);
  EXPECT_EQ(analytics->events()[0].name, "level_start");
  EXPECT_EQ(analytics->events()[0].parameters, (std::vector<sdk::Parameter>{{"level", int64_t{1}}}));
  EXPECT_EQ(analytics->events()[1].name, "level_win");
  EXPECT_EQ(analytics->events()[1].parameters, (std::vector<sdk::Parameter>{{"level", int64_t{1}}, {"time", 42.5}}));
  EXPECT_EQ(analytics->events()[2].parameters, (std::vector<sdk::Parameter>{{"level", int64_t{1}}, {"time", 2.5}}));
}

TEST_F(AnalyticsTest, UserPropertiesAndTheUncalledEvents) {
  level.value = 0;
  facade()->SetUserPropertyLevelReach();
  facade()->SetUserPropertyTotalSpent();
  facade()->SetUserPropertyTotalEarn();
  facade()->EarnCoin(25, "win");
  facade()->SpentCoin(300, "shop", "item5");
  facade()->AdsShow(AdsSource::Rewarded);
  facade()->AdsViewed(AdsSource::Interstitial, 7);
  facade()->LogEventRewardVideoShow("Spin");
  std::vector<std::pair<std::string, std::string>> props;
  for (const auto& p : analytics->properties()) props.emplace_back(p.name, p.value);
  // "level_reach" carries the bare index "0", unlike the events, which add one. User properties
  // are sent as text.
  EXPECT_EQ(props, (std::vector<std::pair<std::string, std::string>>{
                       {"level_reach", "0"}, {"total_spent", "0"}, {"total_earn", "0"}}));
  const auto& e = analytics->events();
  ASSERT_EQ(e.size(), 5u);
  // Coin amounts go out as text, "25" and not the number 25, so a change of parameter type would
  // fail here.
  EXPECT_EQ(e[0].parameters, (std::vector<sdk::Parameter>{{"value", "25"}, {"position", "win"}}));
  EXPECT_EQ(e[1].parameters, (std::vector<sdk::Parameter>{{"value", "300"}, {"position", "shop"}, {"item", "item5"}}));
  EXPECT_EQ(e[2].name, "ads_show");
  EXPECT_EQ(e[2].parameters, (std::vector<sdk::Parameter>{{"source", "rewarded"}}));
  // A viewed ad uses its source as the event's name and writes the level as "lv7", whereas a shown
  // ad has a fixed name and carries the source in lower case as a parameter.
  EXPECT_EQ(e[3].name, "Interstitial");
  EXPECT_EQ(e[3].parameters, (std::vector<sdk::Parameter>{{"level", "lv7"}}));
  EXPECT_EQ(e[4].parameters, (std::vector<sdk::Parameter>{{"level", int64_t{1}}, {"placement", "Spin"}}));
}

struct DaysCase {
  double days;
  const char* shown;
};

class DaysPlaying : public AnalyticsTest, public ::testing::WithParamInterface<DaysCase> {};

// The second SetStartDate stands for a later launch: it must count from the stored date and not
// replace it, or every case would give "0".
TEST_P(DaysPlaying, CountsWholeDaysSinceTheFirstStart) {
  // The first start is stored on the facade's first frame; a later start counts from it.
  engine.Run(1);
  ASSERT_TRUE(PlayerPrefs::HasKey("DateInitialized"));
  clock->Advance(TimeSpan::FromDays(GetParam().days));
  FirebaseAnalyticsController::SetStartDate();
  EXPECT_EQ(FirebaseAnalyticsController::GetDaysPassed(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Days, DaysPlaying,
                         ::testing::Values(DaysCase{0.0, "0"}, DaysCase{0.4, "0"}, DaysCase{0.6, "1"},
                                           DaysCase{1.5, "2"}, DaysCase{30.2, "30"}));

}  // namespace
