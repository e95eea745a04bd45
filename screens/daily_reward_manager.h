// DailyRewardManager: the free-spin timer, single instance DailyRewardManager::Instance. It keeps
// the instant of the next free spin under "DAILY_REWARD_TIME" in the 64-bit date form (a local
// value: the UTC ticks with bit 63 set) and says whether it has come. The first copy lives for the
// whole process; copies made by later scene loads destroy themselves.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/datetime.h"

class DailyRewardManager : public engine::Behaviour {
  HS_COMPONENT(DailyRewardManager, engine::Behaviour)

 public:
  static inline engine::Ref<DailyRewardManager> Instance;
  static inline const std::string NextRewardTimePPK = "DAILY_REWARD_TIME";

  // The interval between free spins. [Limit: >= 0 each]
  int rewardHours = 6;
  int rewardMinutes = 0;
  int rewardSeconds = 0;
  // Bounds of GetRandomReward. [Limit: minRewardValue <= maxRewardValue]
  int minRewardValue = 50;
  int maxRewardValue = 100;

  DailyRewardManager() { SetUpdateMask(engine::kWantsNone); }
  void Awake() override;

  // The stored instant in local time; now when nothing usable is stored.
  engine::DateTime NextRewardTime() const { return GetNextRewardTime(); }
  // NextRewardTime minus now, both local; negative once the instant has passed.
  engine::TimeSpan TimeUntilNextReward() const;
  bool CanRewardNow() const;
  // Now plus the interval becomes the next instant; the store is saved at once.
  void ResetNextRewardTime();
  void SaveNextRewardTime(engine::DateTime time);
  // A whole number in [minRewardValue, maxRewardValue], cut down to a multiple of 5.
  int GetRandomReward() const;
  engine::DateTime GetNextRewardTime() const;

 private:
  // The stored instant, or `now` when nothing usable is stored: one reading of the clock serves a
  // whole comparison, so "nothing stored" is exactly due however the clock ticks in between.
  engine::DateTime NextRewardTimeOr(engine::DateTime now) const;

 public:

  // The stored text for an instant (a negative decimal number for every date after year 1).
  static std::string Encode(engine::DateTime time);
  // Reads the stored text; false for a text that is not a whole 64-bit number or names no date.
  static bool Decode(const std::string& text, engine::DateTime& out);
};
