// Level events carry "level" = the 0-based level index + 1 and "time" computed in single precision.
#include "services/firebase_analytics_controller.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/prefs/prefs.h"
#include "services/game_port.h"

using engine::PlayerPrefs;

namespace {
int Level() { return GamePort::Get() ? GamePort::Get()->level() : 0; }
}  // namespace

void FirebaseAnalyticsController::LogEvent(const std::string& name, const nlohmann::json& parameters) {
  engine::Trace::Emit("analytics", {{"event", name}, {"params", parameters}});
}

void FirebaseAnalyticsController::SetUserProperty(const std::string& name, const std::string& property) {
  engine::Trace::Emit("analytics", {{"property", name}, {"value", property}});
}

void FirebaseAnalyticsController::LogEventLevelStart() {
  LogEvent("level_start", {{"level", static_cast<int64_t>(Level()) + 1}});
}

void FirebaseAnalyticsController::LogEventLevelWin(float timestart) {
  float time = engine::Time::time() - timestart;
  LogEvent("level_win", {{"level", static_cast<int64_t>(Level()) + 1}, {"time", static_cast<double>(time)}});
}

void FirebaseAnalyticsController::LogEventLevelLose(float timestart) {
  float time = engine::Time::time() - timestart;
  LogEvent("level_lose", {{"level", static_cast<int64_t>(Level()) + 1}, {"time", static_cast<double>(time)}});
}

void FirebaseAnalyticsController::SetUserPropertyLevelReach() { SetUserProperty("level_reach", std::to_string(Level())); }

void FirebaseAnalyticsController::SetUserPropertyTotalSpent() {
  SetUserProperty("total_spent", std::to_string(PlayerPrefs::GetInt("total_spent", 0)));
}

void FirebaseAnalyticsController::SetUserPropertyTotalEarn() {
  SetUserProperty("total_earn", std::to_string(PlayerPrefs::GetInt("totalEarn", 0)));
}
