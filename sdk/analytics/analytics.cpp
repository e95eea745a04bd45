// The analytics SDK's front (trace lines) and its desktop backend (a JSON-lines file).
#include "sdk/analytics/analytics.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/time.h"
#include "engine/core/trace.h"

namespace sdk {
namespace {
std::shared_ptr<AnalyticsBackend>& Backend() {
  static std::shared_ptr<AnalyticsBackend> b = std::make_shared<DesktopAnalytics>();
  return b;
}

nlohmann::json Params(const std::vector<Parameter>& parameters) {
  nlohmann::json out = nlohmann::json::array();
  for (const Parameter& p : parameters)
    std::visit([&](const auto& v) { out.push_back(nlohmann::json::array({p.name, v})); }, p.value);
  return out;
}

void Append(const nlohmann::json& line) {
  std::string dir = engine::Application::persistentDataPath();
  if (dir.empty()) return;
  std::ofstream f(std::filesystem::path(dir) / "analytics.jsonl", std::ios::app);
  if (f) f << line.dump() << '\n';
}
}  // namespace

void DesktopAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
  Append({{"event", name}, {"params", Params(parameters)}});
}

void DesktopAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
  Append({{"property", name}, {"value", value}});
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
  Backend() = backend ? std::move(backend) : std::make_shared<DesktopAnalytics>();
}

std::shared_ptr<ScriptedAnalytics> Analytics::UseScripted() {
  auto s = std::make_shared<ScriptedAnalytics>();
  SetBackend(s);
  return s;
}

void Analytics::Reset() { SetBackend(nullptr); }

}  // namespace sdk
