// Stand-in for the remote-configuration SDK: a dependency check, local defaults, a fetch with a
// cache age, activation of the fetched set, typed reads of the active values and the fetch info.
// The active set is kept in the data directory (remote_config_active.json) for the next run.
// Backends: `DesktopRemoteConfig` fetches a JSON object from a file after a short delay (by default
// remote_config.json in the data directory; the runner's --remote FILE), `ScriptedRemoteConfig`
// answers as a test tells it. Calls and results go to the trace as {"type":"remote"}.
// Thread-safe: the dependency continuation runs on a worker thread.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/datetime.h"
#include "engine/core/dispatcher.h"
#include "sdk/fullscreen/full_screen.h"

namespace sdk {

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailablePermission, UnavailableUpdaterequired, UnavailableUpdating, UnavailableOther };
const char* DependencyStatusName(DependencyStatus s);

// How an asynchronous call ended, as a task does.
enum class TaskStatus { RanToCompletion, Faulted, Canceled };
struct TaskResult {
  TaskStatus status = TaskStatus::RanToCompletion;
  bool IsCompleted() const { return true; }
  bool IsCanceled() const { return status == TaskStatus::Canceled; }
  bool IsFaulted() const { return status == TaskStatus::Faulted; }
};

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  engine::DateTime throttledEndTime;
  engine::DateTime fetchTime;
};

enum class ValueSource { StaticValue, DefaultValue, RemoteValue };

struct ConfigValue {
  std::string StringValue;
  ValueSource Source = ValueSource::StaticValue;
  // A whole number in the text (after optional spaces, an optional sign); none otherwise.
  std::optional<int64_t> LongValue() const;
};

// What a fetch brings back.
struct FetchOutcome {
  TaskStatus task = TaskStatus::RanToCompletion;
  LastFetchStatus status = LastFetchStatus::Success;
  FetchFailureReason reason = FetchFailureReason::Invalid;
  engine::DateTime throttledUntil;
  std::optional<engine::DateTime> fetchTime;  // when the values were fetched; unset: now
  nlohmann::json values = nlohmann::json::object();  // key -> text, number or bool
};

class RemoteConfigBackend {
 public:
  virtual ~RemoteConfigBackend() = default;
  // Completes `done` on any thread.
  virtual void CheckDependencies(std::function<void(DependencyStatus)> done) = 0;
  virtual void Fetch(std::function<void(FetchOutcome)> done) = 0;
};

class DesktopRemoteConfig : public RemoteConfigBackend {
 public:
  // Empty: remote_config.json in the data directory.
  explicit DesktopRemoteConfig(std::string file = {}) : file_(std::move(file)) {}
  ~DesktopRemoteConfig() override;
  void CheckDependencies(std::function<void(DependencyStatus)> done) override;
  void Fetch(std::function<void(FetchOutcome)> done) override;
  // Reads the file now: a missing file is an empty set; one that is malformed, not an object,
  // nested deeper or longer than any data file may be (engine/assets) fails the fetch, logged with
  // its path and with `consequence` (what the caller does without the file), and `why` says what
  // was wrong.
  static FetchOutcome ReadFile(const std::string& path, std::string* why = nullptr,
                               const char* consequence = "the fetch fails");
  float fetchSeconds = 0.3f;  // the simulated round trip

 private:
  std::string file_;
  std::mutex m_;
  std::vector<std::thread> workers_;
};

class ScriptedRemoteConfig : public RemoteConfigBackend {
 public:
  DependencyStatus dependency = DependencyStatus::Available;
  FetchOutcome outcome;
  Delivery delivery = Delivery::Queued;  // WorkerThread: completes on a worker, as the real SDK
  int fetches() const;
  ~ScriptedRemoteConfig() override;
  void JoinWorkers();
  void CheckDependencies(std::function<void(DependencyStatus)> done) override;
  void Fetch(std::function<void(FetchOutcome)> done) override;

 private:
  void Deliver(std::function<void()> fn);
  mutable std::mutex m_;
  int fetches_ = 0;
  std::vector<std::thread> workers_;
};

// The SDK's default instance.
class RemoteConfig {
 public:
  static RemoteConfig& DefaultInstance();

  engine::Task<DependencyStatus> CheckAndFixDependenciesAsync();
  engine::Task<TaskResult> SetDefaultsAsync(const std::map<std::string, nlohmann::json>& defaults);
  engine::Task<TaskResult> FetchAsync(engine::TimeSpan cacheExpiration);
  engine::Task<bool> ActivateAsync();
  ConfigValue GetValue(const std::string& key) const;
  ConfigInfo Info() const;

  // Loads the set kept by the last activation (remote_config_active.json in the data directory).
  void LoadKeptSet();
  std::map<std::string, std::string> activeValues() const;

  void SetBackend(std::shared_ptr<RemoteConfigBackend> backend);
  std::shared_ptr<ScriptedRemoteConfig> UseScripted();
  // No values, no info, desktop backend (tests).
  void Reset();

 private:
  static std::string Text(const nlohmann::json& v);
  void Save() const;
  mutable std::mutex m_;
  std::map<std::string, std::string> defaults_, fetched_, active_;
  bool hasFetched_ = false;
  ConfigInfo info_;
  // Last, so it goes first at exit: its worker threads are joined while the sets still exist.
  std::shared_ptr<RemoteConfigBackend> backend_;
};

}  // namespace sdk
