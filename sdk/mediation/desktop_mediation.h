// The mediation SDK on a desktop: placeholder ads drawn over the game.
#pragma once
#include "sdk/mediation/mediation.h"

namespace sdk {

class DesktopMediation : public MediationBackend {
 public:
  bool IsRewardedVideoAvailable() override { return false; }
  void ShowRewardedVideo(const std::string&) override {}
  bool IsInterstitialReady() override { return false; }
  void LoadInterstitial() override {}
  void ShowInterstitial(const std::string&) override {}
  void LoadBanner() override {}
};

}  // namespace sdk
