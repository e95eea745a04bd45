// The analytics SDK's front (trace lines) and its desktop backend (a JSON-lines file).
#include "sdk/analytics/analytics.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"

namespace sdk {
namespace {
// Sends each event and user property first to the engine trace, then to one replaceable backend.
// The backend is created on first use as the desktop one, which turns each call into a JSON line
// and appends it to a rotating file. The accessor returns a reference to the shared pointer, so
// SetBackend swaps it for all later calls.
std::shared_ptr<AnalyticsBackend>& Backend() {
  static std::shared_ptr<AnalyticsBackend> b = std::make_shared<DesktopAnalytics>();
  return b;
}

// Builds a list of pairs rather than an object, so order and repeated names survive: level=3
// becomes ["level",3].
nlohmann::json Params(const std::vector<Parameter>& parameters) {
  nlohmann::json out = nlohmann::json::array();
  for (const Parameter& p : parameters)
    std::visit([&](const auto& v) { out.push_back(nlohmann::json::array({p.name, v})); }, p.value);
  return out;
}

// Text that is not UTF-8 (a name from a broken file) is replaced, not thrown at the caller.
std::string Line(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }
}  // namespace

void DesktopAnalytics::Append(const std::string& line) {
  const std::string dir = engine::Application::persistentDataPath();
  if (dir.empty()) return;
  const std::filesystem::path path = std::filesystem::path(dir) / "analytics.jsonl";
  std::string failure;
  {
    // The lock covers the file and lastReported_ together, so lines from different threads are
    // written one at a time.
    std::lock_guard<std::mutex> lock(m_);
    // A file removed under it (the data directory wiped) is started again rather than written unseen.
    std::error_code ec;
    if (file_ && (file_->path() != path || !std::filesystem::exists(path, ec))) file_.reset();
    if (!file_) file_ = std::make_unique<engine::RotatingFile>(path, limits_);
    file_->WriteLine(line);
    failure = file_->TakeError();
    // A failure equal to the last reported one is dropped: errors A, A, B log A once, then B. A
    // successful write does not clear the memory.
    if (failure == lastReported_) failure.clear();
    else if (!failure.empty()) lastReported_ = failure;
  }
  // Logged after the lock is released, because m_ is not recursive and a log handler that reached
  // Append would otherwise lock it twice.
  if (!failure.empty()) engine::Debug::Errorf("Analytics: {}", failure);
}

void DesktopAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
  Append(Line({{"event", name}, {"params", Params(parameters)}}));
}

void DesktopAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
  Append(Line({{"property", name}, {"value", value}}));
}

void Analytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
  engine::Trace::Emit("analytics", {{"event", name}, {"params", Params(parameters)}});
  Backend()->LogEvent(name, parameters);
}

void Analytics::SetUserProperty(const std::string& name, const std::string& value) {
  engine::Trace::Emit("property", {{"name", name}, {"value", value}});
  Backend()->SetUserProperty(name, value);
}

void Analytics::SetBackend(std::shared_ptr<AnalyticsBackend> backend) {
  // Null selects a fresh desktop backend, so Backend() never holds null and callers need no check.
  Backend() = backend ? std::move(backend) : std::make_shared<DesktopAnalytics>();
}

// The caller shares ownership, so the recorded events stay readable after another backend is set.
std::shared_ptr<ScriptedAnalytics> Analytics::UseScripted() {
  auto s = std::make_shared<ScriptedAnalytics>();
  SetBackend(s);
  return s;
}

void Analytics::Reset() { SetBackend(nullptr); }

}  // namespace sdk
