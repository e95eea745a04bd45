// The remote-configuration start-up and the typed reads the ad facade makes.
#include "services/firebase_remote_config.h"
#include "engine/core/app_log.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "services/ads_config.h"

using engine::Debug;

// Fetches the remote configuration and turns its values into range-checked whole numbers for the
// ad code. Start checks the SDK's dependencies, sets defaults and fetches; InitializeFirebase sets
// the same defaults and fetches through FetchDataAsync. Both ways end in FetchComplete on the main
// thread, which marks Data_Ready and activates a successful fetch. GetLong does not wait for any
// of this and uses the local default when no usable value is there.
void FireBaseRemoteConfig::Start() {
  // The preference outlives the process, so the mark of an earlier run is cleared before this
  // run's fetch.
  engine::PlayerPrefs::SetInt("Data_Ready", 0);
  engine::Ref<FireBaseRemoteConfig> self = this;
  // The continuation runs on the SDK's worker thread: it only logs, sets the defaults and starts the
  // fetch, whose own continuation comes back to the main thread (and to a live component only).
  sdk::RemoteConfig::DefaultInstance().CheckAndFixDependenciesAsync().ContinueWith([self](const sdk::DependencyStatus& s) {
    if (s == sdk::DependencyStatus::Available) {
      // The keys GetLong is asked for by the ad code are not among these defaults, so until a
      // fetched set supplies them they read as static values and the local defaults apply.
      sdk::RemoteConfig::DefaultInstance().SetDefaultsAsync({{"config_test_string", "default local string"},
                                                             {"config_test_int", 1},
                                                             {"config_test_float", 1.0},
                                                             {"config_test_bool", false}});
      engine::AppLog::Log("Remote config ready!");
      engine::AppLog::Log("Fetching data...");
      // A zero cache age asks for a fresh fetch instead of accepting values fetched earlier.
      sdk::RemoteConfig::DefaultInstance().FetchAsync(engine::TimeSpan::Zero()).ContinueWithOnMainThread(
          [self, s](const sdk::TaskResult& r) {
            if (!self) return;
            self->dependencyStatus = s;
            self->FetchComplete(r);
          });
    } else {
      engine::AppLog::LogError(std::string("Could not resolve all Firebase dependencies: ") + sdk::DependencyStatusName(s));
      // The field is written on the main thread, and self is tested there because the component
      // may be destroyed before the posted function runs.
      engine::MainThreadDispatcher::Post([self, s] {
        if (self) self->dependencyStatus = s;
      });
    }
  });
}

// On the main thread (the component's own calls; the start-up goes the same way from its worker).
void FireBaseRemoteConfig::InitializeFirebase() {
  // The same four defaults as in Start; change both places together.
  sdk::RemoteConfig::DefaultInstance().SetDefaultsAsync({{"config_test_string", "default local string"},
                                                         {"config_test_int", 1},
                                                         {"config_test_float", 1.0},
                                                         {"config_test_bool", false}});
  engine::AppLog::Log("Remote config ready!");
  FetchDataAsync();
}

engine::Task<sdk::TaskResult> FireBaseRemoteConfig::FetchDataAsync() {
  engine::AppLog::Log("Fetching data...");
  engine::Task<sdk::TaskResult> done;
  engine::Ref<FireBaseRemoteConfig> self = this;
  sdk::RemoteConfig::DefaultInstance().FetchAsync(engine::TimeSpan::Zero()).ContinueWithOnMainThread(
      [self, done](const sdk::TaskResult& r) mutable {
        if (self) self->FetchComplete(r);
        // Set after FetchComplete, so a waiter finds Data_Ready already updated, and set even when
        // the component is gone, so the waiter is not left hanging.
        done.SetResult(r);
      });
  return done;
}

void FireBaseRemoteConfig::FetchComplete(const sdk::TaskResult& fetchTask) {
  sdk::RemoteConfig& config = sdk::RemoteConfig::DefaultInstance();
  sdk::ConfigInfo info = config.Info();
  // Cancellation and fault are tested before completion, so neither can set Data_Ready even if
  // such a task also counts as completed.
  if (fetchTask.IsCanceled()) {
    engine::AppLog::Log("Fetch canceled.");
  } else if (fetchTask.IsFaulted()) {
    engine::AppLog::Log("Fetch encountered an error.");
  } else if (fetchTask.IsCompleted()) {
    // The task's end, not the fetch's status: a throttled or failed fetch whose task completed is
    // still marked; only a success is activated below.
    engine::AppLog::Log("Fetch completed successfully!");
    engine::PlayerPrefs::SetInt("Data_Ready", 1);
  }
  switch (info.lastFetchStatus) {
    case sdk::LastFetchStatus::Success:
      // Fetched values reach GetValue only after activation, which runs asynchronously and is not
      // awaited here.
      config.ActivateAsync();
      engine::AppLog::Log("Remote data loaded and ready (last fetch time " + info.fetchTime.ToString() + ").");
      break;
    case sdk::LastFetchStatus::Failure:
      if (info.lastFetchFailureReason == sdk::FetchFailureReason::Throttled)
        engine::AppLog::Log("Fetch throttled until " + info.throttledEndTime.ToString());
      else if (info.lastFetchFailureReason == sdk::FetchFailureReason::Error)
        engine::AppLog::Log("Fetch failed for unknown reason");
      break;
    case sdk::LastFetchStatus::Pending:
      engine::AppLog::Log("Latest Fetch call still pending.");
      break;
  }
}

int64_t FireBaseRemoteConfig::GetLong(const std::string& key) {
  sdk::ConfigValue v = sdk::RemoteConfig::DefaultInstance().GetValue(key);
  // An unknown key falls back to 0.
  int64_t fallback = RemoteDefaults::Long(key, 0);
  // A static value means that neither a fetched set nor the SDK defaults hold the key, which is
  // normal before the first fetch, so nothing is logged.
  if (v.Source == sdk::ValueSource::StaticValue) return fallback;
  std::optional<int64_t> n = v.LongValue();
  if (!n) {
    engine::AppLog::LogError("Remote value \"" + key + "\" = \"" + v.StringValue + "\" is not a whole number; using " +
                             std::to_string(fallback));
    return fallback;
  }
  // The limits are inclusive and a value outside them is replaced, not clamped: for TimeCheck 3600
  // is kept, while 3601 is logged and gives the local default. A key without a range skips this
  // test.
  if (std::optional<RemoteDefaults::Range> range = RemoteDefaults::RangeOf(key);
      range && (*n < range->min || *n > range->max)) {
    engine::AppLog::LogError("Remote value \"" + key + "\" = \"" + v.StringValue + "\" is outside [" +
                             std::to_string(range->min) + ", " + std::to_string(range->max) + "]; using " +
                             std::to_string(fallback));
    return fallback;
  }
  return *n;
}
