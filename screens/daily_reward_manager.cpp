// The free-spin timer's store form and its checks.
#include "screens/daily_reward_manager.h"

#include <charconv>
#include <cstdint>

#include "engine/core/app_log.h"
#include "engine/core/clock.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/prefs.h"

using namespace engine;

void DailyRewardManager::Awake() {
  if (Instance && Instance.get() != this) {
    Object::Destroy(gameObject());
    return;
  }
  Instance = this;
  Object::DontDestroyOnLoad(gameObject());
}

std::string DailyRewardManager::Encode(DateTime time) {
  // Every value written is a local one, whatever kind the caller passed.
  DateTime local = time.Kind() == DateTimeKind::Utc ? time.ToLocalTime() : DateTime::SpecifyKind(time, DateTimeKind::Local);
  return std::to_string(local.ToBinary());
}

bool DailyRewardManager::Decode(const std::string& text, DateTime& out) {
  int64_t data = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), data);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  if (!DateTime::TryFromBinary(data, *Clocks::Get(), out)) return false;
  // A UTC or unspecified value keeps its ticks as they stand; only its clock reading is compared.
  return true;
}

DateTime DailyRewardManager::GetNextRewardTime() const { return NextRewardTimeOr(DateTime::Now()); }

DateTime DailyRewardManager::NextRewardTimeOr(DateTime now) const {
  const std::string text = PlayerPrefs::GetString(NextRewardTimePPK, "");
  if (text.empty()) return now;
  DateTime next;
  if (!Decode(text, next)) {
    // Only this timer writes the key; a text it cannot read counts as no time stored.
    engine::AppLog::Errorf("DailyRewardManager: \"{}\" holds \"{}\", which is no date; a free spin is due", NextRewardTimePPK,
                  text);
    return now;
  }
  return next;
}

TimeSpan DailyRewardManager::TimeUntilNextReward() const {
  const DateTime now = DateTime::Now();
  return NextRewardTimeOr(now) - now;
}

bool DailyRewardManager::CanRewardNow() const { return TimeUntilNextReward() <= TimeSpan::Zero(); }

void DailyRewardManager::ResetNextRewardTime() {
  SaveNextRewardTime(DateTime::Now() + TimeSpan(rewardHours, rewardMinutes, rewardSeconds));
}

void DailyRewardManager::SaveNextRewardTime(DateTime time) {
  PlayerPrefs::SetString(NextRewardTimePPK, Encode(time));
  PlayerPrefs::Save();
}

int DailyRewardManager::GetRandomReward() const {
  const int drawn = Random::Range(minRewardValue, maxRewardValue + 1);
  return drawn / 5 * 5;
}
