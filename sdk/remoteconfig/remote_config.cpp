// The remote-configuration SDK's front: value sets, fetch info, the kept active set, trace lines.
#include "sdk/remoteconfig/remote_config.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <filesystem>

#include "engine/assets/json_text.h"
#include "engine/assets/text_file.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"

namespace sdk {
namespace {
// The trace is written on the main thread; a worker's line goes through the dispatcher.
void TraceRemote(nlohmann::json fields) {
  if (engine::MainThreadDispatcher::IsMainThread()) engine::Trace::Emit("remote", std::move(fields));
  else engine::MainThreadDispatcher::Post([f = std::move(fields)]() mutable { engine::Trace::Emit("remote", std::move(f)); });
}

std::filesystem::path DataFile(const char* name) {
  std::string dir = engine::Application::persistentDataPath();
  // No data directory gives an empty path, which Save and LoadKeptSet take as nothing to do; a
  // bare file name would land in the working directory.
  return dir.empty() ? std::filesystem::path() : std::filesystem::path(dir) / name;
}

const char* TaskStatusName(TaskStatus s) {
  switch (s) {
    case TaskStatus::RanToCompletion: return "completed";
    case TaskStatus::Faulted: return "faulted";
    case TaskStatus::Canceled: return "canceled";
  }
  return "completed";
}
}  // namespace

const char* DependencyStatusName(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

// Views the text without copying it, trims white space, then parses in base 10. " +42 " becomes
// 42; "4.2", blank text and 9223372036854775808, one past the largest int64_t, give no value.
std::optional<int64_t> ConfigValue::LongValue() const {
  std::string_view t = StringValue;
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  // from_chars takes a leading minus but no plus.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  int64_t v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // The end check rejects trailing text: for 12abc the parse itself succeeds with 12, but stops at
  // the a.
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

// ---------------------------------------------------------------- desktop

DesktopRemoteConfig::~DesktopRemoteConfig() {
  // Every thread started by this backend is kept and joined, since destroying a joinable
  // std::thread ends the program; a fetch still asleep is waited for.
  std::lock_guard<std::mutex> l(m_);
  for (auto& t : workers_)
    if (t.joinable()) t.join();
}

void DesktopRemoteConfig::CheckDependencies(std::function<void(DependencyStatus)> done) {
  std::lock_guard<std::mutex> l(m_);
  workers_.emplace_back([done = std::move(done)] { done(DependencyStatus::Available); });
}

FetchOutcome DesktopRemoteConfig::ReadFile(const std::string& path, std::string* why, const char* consequence) {
  FetchOutcome out;
  // The reader every data file goes through: bounded whatever the path is (a FIFO, /dev/zero), and
  // values nested too deep refused before anything recurses into them.
  engine::TextFile file = engine::ReadTextFile(path, engine::kMaxJsonBytes);
  if (file.missing) return out;  // nothing published: an empty set
  std::string problem;
  if (!file.text) {
    problem = file.Why();
  } else {
    engine::ValidationResult result;
    std::optional<nlohmann::json> j = engine::ParseJson(*file.text, path, result);
    // ParseJson must leave at least one error when it returns nothing, as front() needs one.
    if (!j) problem = result.errors().front().message;
    else if (!j->is_object()) problem = std::string("expected a JSON object, got ") + j->type_name();
    else out.values = std::move(*j);
  }
  if (problem.empty()) return out;
  engine::Debug::LogError("Remote config: " + path + ": " + problem + "; " + consequence);
  if (why) *why = problem;
  out.values = nlohmann::json::object();
  // Both fields are set because callers test different ones: LoadKeptSet looks at the task,
  // FetchAsync at the status.
  out.task = TaskStatus::Faulted;
  out.status = LastFetchStatus::Failure;
  out.reason = FetchFailureReason::Error;
  return out;
}

void DesktopRemoteConfig::Fetch(std::function<void(FetchOutcome)> done) {
  std::string path = file_.empty() ? DataFile("remote_config.json").string() : file_;
  // Path and delay are copied before the thread starts, so the worker reads no member, and later
  // changes to fetchSeconds affect later fetches only.
  float seconds = fetchSeconds;
  std::lock_guard<std::mutex> l(m_);
  workers_.emplace_back([path, seconds, done = std::move(done)] {
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
    done(ReadFile(path));
  });
}

// ---------------------------------------------------------------- scripted

ScriptedRemoteConfig::~ScriptedRemoteConfig() { JoinWorkers(); }

void ScriptedRemoteConfig::JoinWorkers() {
  std::vector<std::thread> w;
  {
    std::lock_guard<std::mutex> l(m_);
    // The threads are taken out here and joined after the lock is released: a callback may still
    // call Fetch or fetches, which need m_.
    w.swap(workers_);
  }
  for (auto& t : w)
    if (t.joinable()) t.join();
}

int ScriptedRemoteConfig::fetches() const {
  std::lock_guard<std::mutex> l(m_);
  return fetches_;
}

void ScriptedRemoteConfig::Deliver(std::function<void()> fn) {
  switch (delivery) {
    case Delivery::Inline: fn(); break;
    case Delivery::Queued: PostAfterFrames(0, std::move(fn)); break;
    case Delivery::FramesLater: PostAfterFrames(3, std::move(fn)); break;
    case Delivery::WorkerThread: {
      std::lock_guard<std::mutex> l(m_);
      workers_.emplace_back(std::move(fn));
      break;
    }
  }
}

void ScriptedRemoteConfig::CheckDependencies(std::function<void(DependencyStatus)> done) {
  DependencyStatus s = dependency;
  Deliver([s, done = std::move(done)] { done(s); });
}

void ScriptedRemoteConfig::Fetch(std::function<void(FetchOutcome)> done) {
  FetchOutcome o;
  {
    std::lock_guard<std::mutex> l(m_);
    ++fetches_;
    // The answer is copied at the call; changing outcome afterwards affects the next fetch, not
    // this one, even with a delayed delivery.
    o = outcome;
  }
  Deliver([o, done = std::move(done)] { done(o); });
}

// ---------------------------------------------------------------- front

RemoteConfig& RemoteConfig::DefaultInstance() {
  static RemoteConfig instance;
  return instance;
}

std::string RemoteConfig::Text(const nlohmann::json& v) {
  // Strings are taken bare, as dump would add quotes. Since all values become text, 5 and "5"
  // compare equal in ActivateAsync, and a saved set reads back unchanged.
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  return v.dump();
}

engine::Task<DependencyStatus> RemoteConfig::CheckAndFixDependenciesAsync() {
  engine::Task<DependencyStatus> task;
  std::shared_ptr<RemoteConfigBackend> b;
  {
    std::lock_guard<std::mutex> l(m_);
    // After Reset, or with no backend set, the first call here or in FetchAsync creates the
    // desktop one.
    if (!backend_) backend_ = std::make_shared<DesktopRemoteConfig>();
    b = backend_;
  }
  TraceRemote({{"call", "dependencies"}});
  b->CheckDependencies([task](DependencyStatus s) mutable { task.SetResult(s); });
  return task;
}

engine::Task<TaskResult> RemoteConfig::SetDefaultsAsync(const std::map<std::string, nlohmann::json>& defaults) {
  {
    std::lock_guard<std::mutex> l(m_);
    // Merges into earlier defaults: {a: 1, b: 2} followed by {b: 3} leaves a at 1 and b at 3.
    for (const auto& [k, v] : defaults) defaults_[k] = Text(v);
  }
  TraceRemote({{"call", "defaults"}, {"count", defaults.size()}});
  return engine::Task<TaskResult>::FromResult(TaskResult{});
}

engine::Task<TaskResult> RemoteConfig::FetchAsync(engine::TimeSpan cacheExpiration) {
  engine::Task<TaskResult> task;
  std::shared_ptr<RemoteConfigBackend> b;
  {
    std::lock_guard<std::mutex> l(m_);
    if (!backend_) backend_ = std::make_shared<DesktopRemoteConfig>();
    // The copy lets the backend be called without m_, which an inline answer locks in the callback
    // below, and keeps that backend alive through the call.
    b = backend_;
    info_.lastFetchStatus = LastFetchStatus::Pending;
  }
  TraceRemote({{"call", "fetch"}, {"cacheSeconds", cacheExpiration.TotalSeconds()}});
  b->Fetch([this, task](FetchOutcome o) mutable {
    {
      std::lock_guard<std::mutex> l(m_);
      info_.lastFetchStatus = o.status;
      info_.lastFetchFailureReason = o.reason;
      info_.throttledEndTime = o.throttledUntil;
      // Any other status leaves the last fetched set and its time alone, so values fetched earlier
      // but not yet activated can still be activated.
      if (o.status == LastFetchStatus::Success) {
        info_.fetchTime = o.fetchTime.value_or(engine::DateTime::UtcNow());
        fetched_.clear();
        for (auto it = o.values.begin(); it != o.values.end(); ++it) fetched_[it.key()] = Text(it.value());
        hasFetched_ = true;
      }
    }
    const char* status = o.status == LastFetchStatus::Success ? "success"
                         : o.status == LastFetchStatus::Pending ? "pending"
                                                                : "failure";
    TraceRemote({{"event", "fetched"}, {"task", TaskStatusName(o.task)}, {"status", status}});
    // Completed last and outside the lock, so a continuation that calls ActivateAsync or GetValue
    // finds the new state and doesn't block on m_. Task and fetch status are separate: a completed
    // task may carry a failed fetch.
    task.SetResult(TaskResult{o.task});
  });
  return task;
}

engine::Task<bool> RemoteConfig::ActivateAsync() {
  bool changed = false;
  size_t count = 0;
  {
    std::lock_guard<std::mutex> l(m_);
    // Each fetched set is activated once: a second call without a new successful fetch reports
    // changed false and zero keys, whatever is active.
    if (hasFetched_) {
      // Compared before the copy; afterwards the two would always be equal.
      changed = active_ != fetched_;
      active_ = fetched_;
      hasFetched_ = false;
      count = active_.size();
      Save();
    }
  }
  TraceRemote({{"call", "activate"}, {"changed", changed}, {"keys", count}});
  return engine::Task<bool>::FromResult(changed);
}

ConfigValue RemoteConfig::GetValue(const std::string& key) const {
  std::lock_guard<std::mutex> l(m_);
  // Active values win over defaults. Those read by LoadKeptSet count as RemoteValue too, even
  // before the first fetch of this run.
  if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::RemoteValue};
  if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, ValueSource::DefaultValue};
  return {"", ValueSource::StaticValue};
}

ConfigInfo RemoteConfig::Info() const {
  std::lock_guard<std::mutex> l(m_);
  return info_;
}

std::map<std::string, std::string> RemoteConfig::activeValues() const {
  std::lock_guard<std::mutex> l(m_);
  return active_;
}

// Call with m_ held, as ActivateAsync does: it reads active_ and takes no lock, because locking
// again would deadlock. A failed write is only logged; the values stay active in memory.
void RemoteConfig::Save() const {
  std::filesystem::path p = DataFile("remote_config_active.json");
  if (p.empty()) return;
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : active_) j[k] = v;
  // Replaced in one step: a crash while it is written leaves the set kept before, whole.
  std::string why;
  if (!engine::ReplaceFile(p, j.dump(1) + "\n", &why))
    engine::Debug::LogError("Remote config: the active set is not kept: " + why);
}

void RemoteConfig::LoadKeptSet() {
  std::filesystem::path p = DataFile("remote_config_active.json");
  if (p.empty()) return;
  FetchOutcome kept = DesktopRemoteConfig::ReadFile(
      p.string(), nullptr, "the values kept from the last fetch are dropped; the defaults serve until a fetch succeeds");
  // Logged with the file's name; the start goes on with no active set, as on a first run.
  if (kept.task != TaskStatus::RanToCompletion) return;
  // Locked only now, so readers don't wait for the disk. A missing file counts as success with no
  // values and so empties the active set.
  std::lock_guard<std::mutex> l(m_);
  active_.clear();
  for (auto it = kept.values.begin(); it != kept.values.end(); ++it) active_[it.key()] = Text(it.value());
}

void RemoteConfig::SetBackend(std::shared_ptr<RemoteConfigBackend> backend) {
  std::lock_guard<std::mutex> l(m_);
  backend_ = std::move(backend);
}

std::shared_ptr<ScriptedRemoteConfig> RemoteConfig::UseScripted() {
  auto s = std::make_shared<ScriptedRemoteConfig>();
  SetBackend(s);
  return s;
}

void RemoteConfig::Reset() {
  // Declared outside the locked scope so the old backend is released after m_. Its destructor
  // joins workers, and a fetch callback among them needs m_; destroying it under the lock could
  // wait forever.
  std::shared_ptr<RemoteConfigBackend> old;
  {
    std::lock_guard<std::mutex> l(m_);
    old.swap(backend_);
    defaults_.clear();
    fetched_.clear();
    // The kept file stays on disk, so LoadKeptSet can bring its values back.
    active_.clear();
    hasFetched_ = false;
    info_ = ConfigInfo{};
  }
}

}  // namespace sdk
