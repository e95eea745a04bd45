// The mediation SDK on a desktop: placeholder ads drawn over the game. A rewarded video is always
// available once the SDK has started: a card with a 5 s countdown whose close button works when it
// ends (skipping earlier earns nothing); an interstitial is ready a moment after each load and can
// be closed at once; the banner is a strip at the bottom of the screen.
#pragma once
#include "sdk/mediation/mediation.h"

namespace sdk {

class DesktopMediation : public MediationBackend {
 public:
  float videoSeconds = 5.0f;

  bool IsRewardedVideoAvailable() override { return true; }
  void ShowRewardedVideo(const std::string& placement) override;
  bool IsInterstitialReady() override { return interstitialReady_; }
  void LoadInterstitial() override;
  void ShowInterstitial(const std::string& placement) override;
  void LoadBanner() override;
  void DisplayBanner(bool shown) override;

 private:
  bool interstitialReady_ = false;
};

}  // namespace sdk
