// Without a mediation binding no rewarded video and no interstitial is ever ready, which the
// contract answers by doing nothing.
#include "services/ads_controller.h"

#include "engine/core/log.h"

void AdsController::ShowVideoAds(std::function<void()>, std::function<void()>, const std::string& type) {
  engine::Debug::Logf("AdsController: no rewarded video available for \"{}\"", type);
}

void AdsController::ShowInterstitial(const std::string& type) {
  engine::Debug::Logf("AdsController: no interstitial ready for \"{}\"", type);
}
