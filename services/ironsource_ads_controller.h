// IronsourceAdsController: the binding to the ad-mediation SDK. It starts the SDK once per process
// with the consent decision, subscribes to the SDK's events, keeps the actions the facade hands
// over and runs them on the reward and the close. One binding lives for the whole process (the one
// in `instance`); a copy from a later scene load destroys its object on its first frame.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "sdk/mediation/mediation.h"

class IronsourceAdsController : public engine::Behaviour {
  HS_COMPONENT(IronsourceAdsController, engine::Behaviour)

 public:
  static inline engine::Ref<IronsourceAdsController> instance;
  std::function<void()> onUserEarnedReward;
  std::function<void()> onAdClosed;
  std::function<void()> onIntersAdsClose;
  float timeStamp = 0.0f;
  bool hasInitIronsource = false;
  bool isReadyAdsFull = false;
  std::string appKey;  // from assets/config/ads.json unless set before the first frame
  bool canGetReward = false;

  IronsourceAdsController();
  IronsourceAdsController(const IronsourceAdsController& o);
  static IronsourceAdsController* Instance() { return instance.get(); }

  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool pause) override;

  bool IsRewardedVideoAdReady();
  void OnShowRewardedVideoAd(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed,
                             const std::string& type);
  bool IsInterstialAdReady();
  void OnShowInterstialAd(std::function<void()> onIntersAdsClosed, const std::string& type);
  void ShowBanner();
  void HideBanner();

  // Starts the SDK 0.1 s of game time later unless it has been started.
  void Init();
  engine::Routine IEInitIronSource();
  void SetAdsTrackingAndInitIronsource();

  // Event handlers.
  void RewardedVideoAdRewardedEvent(const std::string& placement);
  void RewardedVideoAdClosedEvent();
  void RewardedVideoAdShowFailedEvent(const sdk::MediationError& error);
  void RewardedVideoAdClickedEvent(const std::string&) {}
  void RewardedVideoAvailabilityChangedEvent(bool) {}
  void RewardedVideoAdStartedEvent() {}
  void RewardedVideoAdEndedEvent() {}
  void RewardedVideoAdOpenedEvent() {}
  void InterstitialAdClosedEvent();
  void InterstitialAdLoadFailedEvent(const sdk::MediationError& error);
  void InterstitialAdShowFailedEvent(const sdk::MediationError& error);
  void InterstitialAdReadyEvent();
  void InterstitialAdShowSucceededEvent() {}
  void InterstitialAdClickedEvent() {}
  void InterstitialAdOpenedEvent() {}
  void BannerAdLoadedEvent();
  void BannerAdLoadFailedEvent(const sdk::MediationError&) {}
  void ImpressionSuccessEvent(const std::optional<sdk::ImpressionData>& impressionData);

  // Consecutive interstitial load failures since the last ready ad (the reload back-off).
  int interstitialLoadFailures() const { return loadFailures_; }

 private:
  engine::Routine FirstFrame();
  void InitializeAndLoadRewardAds();
  void RequestAndLoadInterstialAds();
  void InitializeAndLoadBanner();
  void ReloadInterstitialIfNone();
  void Unsubscribe();

  // Subscriptions by event; removed on destruction.
  std::vector<std::function<void()>> unsubscribe_;
  // An event of a rewarded show before the last one asked for (a reward that came after its own
  // close, once the next video was asked for): it belongs to a request that has ended.
  static bool OfAnEarlierShow(const char* what);
  // The rewarded request in progress: each of its actions runs at most once, and nothing of it
  // runs after its close.
  bool earnedRan_ = false;
  bool closedRan_ = false;
  int loadFailures_ = 0;
  bool duplicate_ = false;
};
