// The countdown labels of time-limited offers: each shows, every frame, what is left of an offer
// that runs for `packLifeTime` seconds from the first start of the game ("FirstTimePlay").
// CoundTimeDownRank shows days, hours, minutes and seconds; HeroPack hours (not wrapped at a day),
// minutes and seconds, or only minutes and seconds under an hour, and hides itself once its pack
// is marked bought; HeroPackDailyRewardManager is HeroPack without the hide test.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/datetime.h"

namespace engine {
class Text;
}  // namespace engine

namespace offer_countdown {
// Seconds left: (first start + life time) in single precision, minus now since 2000-01-01.
float Remaining(float packTimeStamp, float packLifeTime);
// " dd:hh:mm:ss" for a positive time left.
std::string RankLabel(float t);
// " mm:ss" under an hour, else " h:mm:ss" with every hour counted.
std::string PackLabel(float t);
}  // namespace offer_countdown

class CoundTimeDownRank : public engine::Behaviour {
  HS_COMPONENT(CoundTimeDownRank, engine::Behaviour)

 public:
  engine::Ref<engine::Text> countDownText;
  float packLifeTime = 0.0f;   // seconds from the first start [Limit: >= 0]
  float packTimeStamp = 0.0f;  // the first start, read on the first frame
  float timeStamp = 0.0f;      // not used
  int typePack = 0;            // not used by this label

  CoundTimeDownRank() { SetUpdateMask(engine::kWantsUpdate); }
  void Start() override;
  void Update() override;
  static double ConvertToUnixTime(engine::DateTime time);
  static int GetHours(float totalSeconds);
};

class HeroPack : public engine::Behaviour {
  HS_COMPONENT(HeroPack, engine::Behaviour)

 public:
  engine::Ref<engine::Text> countDownText;
  float packLifeTime = 0.0f;
  float packTimeStamp = 0.0f;
  float timeStamp = 0.0f;
  int typePack = 0;  // "packVideosAdsBuyed" + typePack at 1 hides the label

  HeroPack() { SetUpdateMask(engine::kWantsUpdate); }
  void Start() override;
  void Update() override;
  static double ConvertToUnixTime(engine::DateTime time);
  static int GetHours(float totalSeconds);
};

class HeroPackDailyRewardManager : public engine::Behaviour {
  HS_COMPONENT(HeroPackDailyRewardManager, engine::Behaviour)

 public:
  engine::Ref<engine::Text> countDownText;
  float packLifeTime = 0.0f;
  float packTimeStamp = 0.0f;
  float timeStamp = 0.0f;

  HeroPackDailyRewardManager() { SetUpdateMask(engine::kWantsUpdate); }
  void Start() override;
  void Update() override;
  static double ConvertToUnixTime(engine::DateTime time);
  static int GetHours(float totalSeconds);
};
