// Level events carry "level" = the 0-based level index + 1 and "time" computed in single precision.
#include "services/firebase_analytics_controller.h"
#include "engine/core/app_log.h"

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/culture.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "services/game_port.h"
#include "services/stored_start_date.h"

using engine::PlayerPrefs;
using sdk::Parameter;

namespace {
// Sends the game's events and user properties to the analytics SDK and keeps the date of the first
// start. Start settles that date first and sends the days played only if it is usable, since
// GetDaysPassed counts from the startDate that SetStartDate fills. The level, coin and ad methods
// only build parameters; LogEvent and SetUserProperty make the SDK calls.
int64_t ShownLevel() { return static_cast<int64_t>(GamePort::Level()) + 1; }

const char* SourceName(AdsSource s) {
  switch (s) {
    case AdsSource::Interstitial: return "Interstitial";
    case AdsSource::Rewarded: return "Rewarded";
    case AdsSource::Banner: return "Banner";
    case AdsSource::AppOpen: return "AppOpen";
  }
  // Reached only by a value that is none of the four enumerators, so the result is never null.
  return "Interstitial";
}
}  // namespace

void FirebaseAnalyticsController::Start() {
  if (isDuplicate()) return;
  if (!SetStartDate()) return;
  SetUserPropertyDaysPlaying();
}

bool FirebaseAnalyticsController::SetStartDate() {
  const engine::DateTime now = engine::Clocks::Get()->LocalNow();
  if (PlayerPrefs::HasKey("DateInitialized")) {
    const std::string text = PlayerPrefs::GetString("DateInitialized", "");
    // The current culture goes in because a date stored in the earlier form may depend on it; such
    // a text is rewritten below once it has been read.
    const auto read = stored_start_date::Read(text, engine::Culture::Current().name, now);
    if (!read) {
      // The date of the first start is not ours to replace: a later build may read it, and
      // starting the count again would tell analytics that a long-time player is new.
      engine::AppLog::LogError("DateInitialized \"" + text + "\" cannot be read as a date; days_playing is not sent");
      return false;
    }
    startDate = read->local;
    // Kept from now on in the form no change of culture can misread.
    if (read->earlierForm) PlayerPrefs::SetString("DateInitialized", stored_start_date::Write(startDate));
    return true;
  }
  // Without a stored key this counts as the first start: the current time becomes the start date
  // and is saved at once, so later runs count from it.
  startDate = now;
  PlayerPrefs::SetString("DateInitialized", stored_start_date::Write(startDate));
  return true;
}

std::string FirebaseAnalyticsController::GetDaysPassed() {
  today = engine::Clocks::Get()->LocalNow();
  // The difference is fractional and the format rounds it: 35 hours is about 1.46 days and gives
  // "1", 36 hours is 1.5 and gives "2". A device clock set back before the start date gives a
  // negative difference.
  double days = (today - startDate).TotalDays();
  return engine::Culture::Current().Format(days, "0");
}

void FirebaseAnalyticsController::SetUserPropertyDaysPlaying() { SetUserProperty("days_playing", GetDaysPassed()); }

void FirebaseAnalyticsController::LogEvent(const std::string& name, const Parameter& nameParameter) {
  sdk::Analytics::LogEvent(name, {nameParameter});
}

void FirebaseAnalyticsController::LogEvent(const std::string& name, const std::vector<Parameter>& nameParameter) {
  sdk::Analytics::LogEvent(name, nameParameter);
}

void FirebaseAnalyticsController::SetUserProperty(const std::string& name, const std::string& property) {
  sdk::Analytics::SetUserProperty(name, property);
}

void FirebaseAnalyticsController::LogEventLevelStart() { LogEvent("level_start", Parameter("level", ShownLevel())); }

void FirebaseAnalyticsController::LogEventLevelWin(float timestart) {
  // The subtraction is done in float and only the result is widened, so the event keeps
  // single-precision error: 0.1f is sent as about 0.10000000149.
  float time = engine::Time::time() - timestart;
  LogEvent("level_win", std::vector<Parameter>{Parameter("level", ShownLevel()), Parameter("time", static_cast<double>(time))});
}

void FirebaseAnalyticsController::LogEventLevelLose(float timestart) {
  float time = engine::Time::time() - timestart;
  LogEvent("level_lose", std::vector<Parameter>{Parameter("level", ShownLevel()), Parameter("time", static_cast<double>(time))});
}

void FirebaseAnalyticsController::SetUserPropertyLevelReach() {
  // This is the raw 0-based index, unlike the level events: at index 4 the property is "4" while
  // the events carry 5.
  SetUserProperty("level_reach", std::to_string(GamePort::Level()));
}

void FirebaseAnalyticsController::SetUserPropertyTotalSpent() {
  SetUserProperty("total_spent", std::to_string(PlayerPrefs::GetInt("total_spent", 0)));
}

void FirebaseAnalyticsController::SetUserPropertyTotalEarn() {
  // The stored key is "totalEarn" although the property is "total_earn"; a missing key is sent as
  // "0".
  SetUserProperty("total_earn", std::to_string(PlayerPrefs::GetInt("totalEarn", 0)));
}

void FirebaseAnalyticsController::AdsShow(AdsSource source) {
  std::string lower = SourceName(source);
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  // "AppOpen" becomes "appopen".
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  LogEvent("ads_show", Parameter("source", lower));
}

void FirebaseAnalyticsController::AdsViewed(AdsSource source, int level) {
  // Here the source is the event name itself, in its original case, and the level is text taken
  // from the caller without adding 1: Rewarded with 5 sends "Rewarded" with "lv5".
  LogEvent(SourceName(source), Parameter("level", "lv" + std::to_string(level)));
}

void FirebaseAnalyticsController::EarnCoin(int value, const std::string& pos) {
  // The amount is sent as text, not as a number; SpentCoin does the same.
  LogEvent("coin_earn", std::vector<Parameter>{Parameter("value", std::to_string(value)), Parameter("position", pos)});
}

void FirebaseAnalyticsController::SpentCoin(int value, const std::string& pos, const std::string& item) {
  LogEvent("coin_spent", std::vector<Parameter>{Parameter("value", std::to_string(value)), Parameter("position", pos),
                                                Parameter("item", item)});
}

void FirebaseAnalyticsController::LogEventRewardVideoShow(const std::string& place) {
  // AdsController logs an event of the same name without a placement, so using both for one show
  // would count it twice.
  LogEvent("rewarded_video_show", std::vector<Parameter>{Parameter("level", ShownLevel()), Parameter("placement", place)});
}

void FirebaseAnalyticsController::LogEventInterstitialShow(const std::string& place) {
  LogEvent("Interstitial_show", std::vector<Parameter>{Parameter("level", ShownLevel()), Parameter("placement", place)});
}
