// AdsController: the one entry point for advertising, single instance AdsController::instance.
// Requests go to the mediation binding that receives the ad network's events; a scene without
// one has no video to show.
#pragma once
#include <functional>
#include <string>

#include "engine/core/component.h"

class AdsController : public engine::Behaviour {
  HS_COMPONENT(AdsController, engine::Behaviour)

 public:
  static inline engine::Ref<AdsController> instance;
  float adsFullTimestamp = 0.0f;
  float adsCooldown = 0.0f;
  float levelNumberShowInt = 2.0f;

  AdsController() { SetUpdateMask(engine::kWantsNone); }
  void Awake() override { instance = this; }

  // A rewarded video: when none is available nothing happens and neither action ever runs.
  void ShowVideoAds(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed,
                    const std::string& type);
  // A paced interstitial; a request that fails a gate is dropped.
  void ShowInterstitial(const std::string& type);
};
