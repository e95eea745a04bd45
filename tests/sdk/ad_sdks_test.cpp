// The ad SDK stand-ins on their own: the mediation front's state and trace, the scripted outcomes
// delivered from worker threads, remote values (typed reads, the set kept for the next run) and the
// analytics trace with its parameters in order. The test command also runs these under
// ThreadSanitizer.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "engine/core/dispatcher.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "sdk/analytics/analytics.h"
#include "sdk/mediation/mediation.h"
#include "sdk/remoteconfig/remote_config.h"
#include "support/temp_dir.h"

using namespace sdk;

namespace {

// Runs the scripted and desktop SDK backends through their process-wide fronts, with no game
// service in between. A test installs a backend, sets its outcome and delivery, drives the front,
// then reads counters, trace lines or stored values. SetUp points the trace listener at the
// fixture itself, so TearDown drains the queued callbacks while that listener is still valid and
// detaches it before the fixture goes. The SDK state outlives each test, which is why the resets
// follow.
struct SdkTest : ::testing::Test {
  engine::Engine engine;
  std::vector<nlohmann::json> trace;
  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    Mediation::Reset();
    engine::Trace::SetListener([](const nlohmann::json& l, void* u) { static_cast<SdkTest*>(u)->trace.push_back(l); },
                               this);
  }
  void TearDown() override {
    engine::MainThreadDispatcher::Drain();
    engine::Trace::SetListener(nullptr, nullptr);
    Mediation::Reset();
    Analytics::Reset();
    RemoteConfig::DefaultInstance().Reset();
    engine::Debug::SetConsoleEnabled(true);
  }
};

TEST_F(SdkTest, MediationOffersNothingBeforeItStartsAndKeepsTheConsentItStartedWith) {
  auto net = Mediation::UseScripted();
  int failed = 0;
  Mediation::Events().onRewardedVideoAdShowFailedEvent.Add([&](MediationError) { ++failed; });
  EXPECT_FALSE(Mediation::IsRewardedVideoAvailable());
  // Before Init a show fails inside the call: the handler has counted it by the next line, and the
  // network never sees a show.
  Mediation::ShowRewardedVideo("Spin");
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(net->counts().rewardedShows, 0);
  Mediation::SetConsent(false);
  Mediation::Init("1c0f2a9be");
  Mediation::SetConsent(true);  // too late for this run
  engine::LogCapture log;
  // The repeated Init only logs a warning. Consent stays at the false given before the first Init,
  // and the trace holds a single init line.
  Mediation::Init("1c0f2a9be");
  EXPECT_TRUE(log.Contains("already started", engine::LogLevel::Warning));
  EXPECT_EQ(Mediation::consent(), std::optional<bool>(false));
  EXPECT_TRUE(Mediation::IsRewardedVideoAvailable());
  int inits = 0;
  // The default "" lets lines without a "call" field pass as no match; each comparison adds 0 or
  // 1.
  for (auto& l : trace) inits += l.value("call", "") == "init";
  EXPECT_EQ(inits, 1);
}

TEST_F(SdkTest, ScriptedEventsFromWorkerThreadsArriveOnTheMainThreadInOrder) {
  auto net = Mediation::UseScripted();
  net->delivery = Delivery::WorkerThread;
  Mediation::Init("1c0f2a9be");
  std::vector<std::string> seen;
  bool offMain = false;
  auto note = [&](const char* what) {
    // Sticky: a single callback off the main thread leaves it true, whatever the later ones do.
    offMain = offMain || !engine::MainThreadDispatcher::IsMainThread();
    seen.push_back(what);
  };
  Mediation::Events().onRewardedVideoAdOpenedEvent.Add([&] { note("open"); });
  Mediation::Events().onRewardedVideoAdRewardedEvent.Add([&](std::string) { note("reward"); });
  Mediation::Events().onRewardedVideoAdClosedEvent.Add([&] { note("close"); });
  for (int i = 0; i < 3; ++i) Mediation::ShowRewardedVideo("Revive");
  // Joining first means all the events are queued before the frame runs. Without it the count of
  // nine would depend on thread timing, and reading `seen` could race.
  net->JoinWorkers();
  EXPECT_TRUE(seen.empty()) << "nothing before the frame's queue runs";
  engine.Frame(1.0f / 60);
  EXPECT_FALSE(offMain);
  ASSERT_EQ(seen.size(), 9u);
  // Three shows of three events each fill indices 0-2, 3-5 and 6-8, so events of different shows
  // may not interleave.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(seen[i * 3 + 0], "open");
    EXPECT_EQ(seen[i * 3 + 1], "reward");
    EXPECT_EQ(seen[i * 3 + 2], "close");
  }
  EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the clock held during each ad is given back";
}

TEST_F(SdkTest, RemoteValuesReadAsWholeNumbersOnlyWhenTheyAreOne) {
  // Surrounding spaces and a leading plus are accepted. A fraction, empty text or letters give no
  // value, and a number past the int64 range gives none either instead of being clamped; INT64_MAX
  // is the largest that still reads.
  const std::pair<const char*, std::optional<int64_t>> cases[] = {
      {"12", 12}, {" -3 ", -3}, {"+7", 7}, {"1.5", std::nullopt}, {"", std::nullopt},
      {"abc", std::nullopt}, {"99999999999999999999", std::nullopt}, {"9223372036854775807", INT64_MAX}};
  for (auto [text, expected] : cases) EXPECT_EQ(ConfigValue{text}.LongValue(), expected) << "\"" << text << "\"";
}

TEST_F(SdkTest, TheActivatedSetIsKeptForTheNextRun) {
  testing_support::TempDir dir;
  std::string previous = engine::Application::persistentDataPath();
  engine::Application::SetPersistentDataPath(dir.path().string());
  RemoteConfig& rc = RemoteConfig::DefaultInstance();
  auto remote = rc.UseScripted();
  // Inline delivery finishes the fetch inside FetchAsync, so the checks below need no frame.
  remote->delivery = Delivery::Inline;
  remote->outcome.values = {{"TimeCheck", 45}, {"flag", true}};
  rc.FetchAsync(engine::TimeSpan::Zero());
  EXPECT_EQ(rc.GetValue("TimeCheck").Source, ValueSource::StaticValue) << "fetched, not yet active";
  rc.ActivateAsync();
  EXPECT_EQ(rc.GetValue("TimeCheck").StringValue, "45");
  // Reset drops the values in memory but leaves the file in the data directory, from which
  // LoadKeptSet then brings back 45.
  rc.Reset();  // the next run
  EXPECT_EQ(rc.GetValue("TimeCheck").Source, ValueSource::StaticValue);
  rc.LoadKeptSet();
  EXPECT_EQ(rc.GetValue("TimeCheck").LongValue(), std::optional<int64_t>(45));
  EXPECT_EQ(rc.GetValue("flag").StringValue, "true");
  // A failed fetch activates nothing and keeps the set.
  remote = rc.UseScripted();
  remote->delivery = Delivery::Inline;
  remote->outcome.status = LastFetchStatus::Failure;
  // The 1 is there to be noticed: if a failed fetch reached the active set, the read below would
  // give "1" and not "45".
  remote->outcome.values = {{"TimeCheck", 1}};
  rc.FetchAsync(engine::TimeSpan::Zero());
  rc.ActivateAsync();
  EXPECT_EQ(rc.GetValue("TimeCheck").StringValue, "45");
  // The path is process-wide; left alone, later tests would go on using this test's directory.
  engine::Application::SetPersistentDataPath(previous);
}

// The file-size limit's signal stops the process in the middle of writing the new set, as a kill or
// a power cut would: the set kept before is still there, whole.
TEST_F(SdkTest, AKillWhileTheActiveSetIsWrittenLeavesTheKeptSetWhole) {
  testing_support::TempDir dir;
  std::string previous = engine::Application::persistentDataPath();
  engine::Application::SetPersistentDataPath(dir.path().string());
  const std::string kept = "{\n \"TimeCheck\": \"45\"\n}\n";
  std::ofstream(dir / "remote_config_active.json") << kept;
  // The signal ends the process that gets it, so the write happens in a child and the test runner
  // lives on to inspect the file.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Not a byte of a file past 100: the new set is ten times that.
    rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    RemoteConfig& rc = RemoteConfig::DefaultInstance();
    auto remote = rc.UseScripted();
    remote->delivery = Delivery::Inline;
    // Forty values of 22 characters make 880 bytes before keys and punctuation, so the write is
    // sure to cross the 100-byte limit.
    for (int i = 0; i < 40; ++i) remote->outcome.values["key" + std::to_string(i)] = "a value of the new set";
    rc.FetchAsync(engine::TimeSpan::Zero());
    rc.ActivateAsync();
    // Reached only if the limit did not stop the write; the parent then sees a normal exit and its
    // signal check fails. _exit also skips the exit handlers and stream flushing inherited from
    // the test runner.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "stopped in the middle of the write";
  std::ifstream in(dir / "remote_config_active.json");
  std::string after((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(after, kept);
  RemoteConfig& rc = RemoteConfig::DefaultInstance();
  // The child's activation never touched this process's memory, so the 45 must come from the file.
  rc.LoadKeptSet();
  EXPECT_EQ(rc.GetValue("TimeCheck").StringValue, "45");
  engine::Application::SetPersistentDataPath(previous);
}

TEST_F(SdkTest, DesktopRemoteReadsItsFileAndFailsOnAMalformedOne) {
  testing_support::TempDir dir;
  std::ofstream(dir / "good.json") << R"({"TimeCheck": 20})";
  std::ofstream(dir / "bad.json") << R"({"TimeCheck": )";
  EXPECT_EQ(DesktopRemoteConfig::ReadFile((dir / "good.json").string()).values["TimeCheck"], 20);
  engine::LogCapture log;
  FetchOutcome bad = DesktopRemoteConfig::ReadFile((dir / "bad.json").string());
  EXPECT_EQ(bad.task, TaskStatus::Faulted);
  EXPECT_TRUE(log.Contains("bad.json: malformed JSON"));
  std::ofstream(dir / "list.json") << R"([1, 2])";
  EXPECT_EQ(DesktopRemoteConfig::ReadFile((dir / "list.json").string()).task, TaskStatus::Faulted);
  EXPECT_TRUE(log.Contains("list.json: expected a JSON object, got array"));
  FetchOutcome none = DesktopRemoteConfig::ReadFile((dir / "none.json").string());
  // A missing file counts as a successful fetch with no values, unlike a malformed or non-object
  // one, which faults.
  EXPECT_EQ(none.status, LastFetchStatus::Success);
  EXPECT_TRUE(none.values.empty());
}

TEST_F(SdkTest, AnalyticsTracesParametersInTheirOrder) {
  auto rec = Analytics::UseScripted();
  Analytics::LogEvent("level_win", {Parameter("level", int64_t{3}), Parameter("time", 4.5), Parameter("a", "b")});
  Analytics::SetUserProperty("level_reach", "2");
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_EQ(trace[0]["type"], "analytics");
  // The parameters are an array of pairs because a JSON object would sort its keys and put "a"
  // first.
  EXPECT_EQ(trace[0]["params"], nlohmann::json::parse(R"([["level",3],["time",4.5],["a","b"]])"));
  EXPECT_EQ(trace[1]["type"], "property");
  EXPECT_EQ(trace[1]["value"], "2");
  // The user property is traced but is not an event: two trace lines, one recorded event.
  EXPECT_EQ(rec->events().size(), 1u);
}

}  // namespace
