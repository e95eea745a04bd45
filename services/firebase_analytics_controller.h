// FirebaseAnalyticsController: the game's front to the analytics SDK: the level events, the ad-show
// events of the facade, the user properties, and the date of the first start on this device
// ("DateInitialized"), from which "days_playing" is counted on the first frame.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/datetime.h"
#include "engine/core/singleton.h"
#include "sdk/analytics/analytics.h"

enum class AdsSource { Interstitial, Rewarded, Banner, AppOpen };

class FirebaseAnalyticsController : public engine::SingletonBehaviour<FirebaseAnalyticsController> {
  HS_COMPONENT(FirebaseAnalyticsController, engine::SingletonBehaviour<FirebaseAnalyticsController>)

 public:
  static inline engine::DateTime startDate;
  static inline engine::DateTime today;
  static inline int64_t totalSpent = 0;
  static inline int64_t totalEarn = 0;

  FirebaseAnalyticsController() { SetUpdateMask(engine::kWantsNone); }
  void Start() override;

  void LogEventLevelStart();
  // `timestart` is a game-clock value; the event carries the game clock minus it.
  void LogEventLevelWin(float timestart);
  void LogEventLevelLose(float timestart);
  void SetUserPropertyLevelReach();
  void SetUserPropertyTotalSpent();
  void SetUserPropertyTotalEarn();
  void SetUserPropertyDaysPlaying();
  void SetUserProperty(const std::string& name, const std::string& property);
  void LogEvent(const std::string& name, const sdk::Parameter& nameParameter);
  void LogEvent(const std::string& name, const std::vector<sdk::Parameter>& nameParameter);
  void AdsShow(AdsSource source);
  void AdsViewed(AdsSource source, int level);
  void EarnCoin(int value, const std::string& pos);
  void SpentCoin(int value, const std::string& pos, const std::string& item);
  void LogEventRewardVideoShow(const std::string& place);
  void LogEventInterstitialShow(const std::string& place);

  // Whole days since `startDate`, halves away from zero ("0", "1", ...).
  static std::string GetDaysPassed();
  // False, with an error logged and the stored text left alone, when "DateInitialized" names no
  // date; the first frame then sends no "days_playing".
  static bool SetStartDate();
};
