// AdsController: the one entry point for advertising, single instance AdsController::instance. It
// checks availability and pacing, pauses the game for a rewarded video and hands each request to its
// mediation binding (`ironsourceAds`), which talks to the SDK and runs the actions on its events.
// The object that holds both lives for the whole process; a copy made by a later scene load
// destroys itself, so the pacing state and the stored actions are never taken over.
#pragma once
#include <functional>
#include <string>

#include "engine/core/component.h"

class IronsourceAdsController;
class AppOpenAdManager;

class AdsController : public engine::Behaviour {
  HS_COMPONENT(AdsController, engine::Behaviour)

 public:
  static inline engine::Ref<AdsController> instance;
  engine::Ref<IronsourceAdsController> ironsourceAds;  // required
  bool adFull = false;
  float adsFullTimestamp = 0.0f;  // game clock of the last interstitial or rewarded video
  float adsCooldown = 0.0f;       // seconds of game time; "TimeCheck" after each interstitial
  float levelNumberShowInt = 2.0f;  // lowest 0-based level index for interstitials
  AppOpenAdManager* appOpenAdsManager = nullptr;

  AdsController() { SetUpdateMask(engine::kWantsNone); }
  static AdsController* Instance() { return instance.get(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // A rewarded video: when none is available nothing happens and neither action ever runs.
  // Otherwise the time scale is 0 from the call on and the binding runs the earned action on the
  // reward and the closed action on the close, each at most once.
  void ShowVideoAds(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed,
                    const std::string& type);
  // The same video for a caller that acts only at the close: `onAdClosed` is told whether the
  // reward came before it.
  void ShowVideoAds(std::function<void(bool earned)> onAdClosed, const std::string& type);
  // A paced interstitial; a request that fails a gate is dropped.
  void ShowInterstitial(const std::string& type);
  void ShowBanner();
  void HideBanner();
  void sendEvenInterstitialShow(const std::string& level);
  void sendEvenRewardVideoShow(const std::string& level);
  void loadAppOpen();
  void LoadInterstitial() {}
  void ShowInterstitialLevel(const std::string&) {}

  // The binding reports a rewarded video that failed to show: the game must not stay paused.
  void OnRewardedVideoShowFailed();
  // The binding reports the close of the rewarded video last asked for.
  void OnRewardedVideoClosed();
  // A rewarded video has been handed to the SDK and has neither closed nor failed to show: what it
  // pays is still to be decided by its end.
  bool rewardedVideoShowing() const { return videoShowing_; }

  engine::Routine IEWaitAOA();

 private:
  bool duplicate_ = false;
  float scaleBeforeVideo_ = 1.0f;
  bool videoShowing_ = false;
};
