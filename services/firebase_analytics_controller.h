// FirebaseAnalyticsController: the game's front to analytics; here the level-end events and the
// user properties the level attempt sends. Each goes to the trace as {"type":"analytics"}.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/singleton.h"

class FirebaseAnalyticsController : public engine::SingletonBehaviour<FirebaseAnalyticsController> {
  HS_COMPONENT(FirebaseAnalyticsController, engine::SingletonBehaviour<FirebaseAnalyticsController>)

 public:
  FirebaseAnalyticsController() { SetUpdateMask(engine::kWantsNone); }

  void LogEventLevelStart();
  // `timestart` is a game-clock value; the event carries the game clock minus it.
  void LogEventLevelWin(float timestart);
  void LogEventLevelLose(float timestart);
  void SetUserPropertyLevelReach();
  void SetUserPropertyTotalSpent();
  void SetUserPropertyTotalEarn();
  void SetUserProperty(const std::string& name, const std::string& property);
  void LogEvent(const std::string& name, const nlohmann::json& parameters);
};
