// AppOpenAdManager: app-open ads of the mobile-ads SDK through three ad units tried in tier order. A
// loaded ad is usable for less than 4 hours; the first ad loaded in the process is shown at once,
// later ones when the launcher asks on a return to the app. Created on first use, kept for the
// process. The SDK's callbacks may come from any thread: each is passed to the main thread before
// it touches the manager, so the manager's state is only ever used there.
// AppOpenAdLauncher: starts the mobile-ads SDK one second after its first frame and asks for a show
// whenever the application resumes, until the first rewarded video or interstitial of the process.
#pragma once
#include <memory>
#include <string>

#include "engine/core/datetime.h"
#include "engine/core/singleton.h"
#include "sdk/mobileads/mobile_ads.h"

class AppOpenAdManager {
 public:
  static inline bool ConfigOpenApp = true;
  static inline bool ConfigResumeApp = true;
  // Set by every rewarded-video and interstitial show; from then on no ad is shown on a return.
  static inline bool ResumeFromAds = false;

  // The ad unit of each tier (assets/config/ads.json).
  std::string ID_TIER_1, ID_TIER_2, ID_TIER_3;
  std::shared_ptr<sdk::AppOpenAd> ad;
  engine::DateTime loadTime;
  bool isShowingAd = false;
  bool showFirstOpen = false;
  int tierIndex = 1;

  // Created once, on first use, whichever thread asks first.
  static AppOpenAdManager& Instance();
  bool IsAdAvailable() const;
  void LoadAOA();
  void ShowAdIfAvailable();
  void LoadAd() { LoadAOA(); }
  // A load chain (tier 1, 2, 3 until one loads) is running; a second one is not started meanwhile.
  bool loading() const { return loading_; }

  // Initialises the mobile-ads SDK; its completion asks the manager for a load (on the main thread).
  static void InitializeMobileAds();
  // Forgets the ad and every state (tests).
  static void ResetForTests();

 private:
  AppOpenAdManager();
  void OnLoaded(std::shared_ptr<sdk::AppOpenAd> loaded, const std::optional<sdk::LoadAdError>& error);
  void RequestTier();
  bool loading_ = false;
};

class AppOpenAdLauncher : public engine::SingletonBehaviour<AppOpenAdLauncher> {
  HS_COMPONENT(AppOpenAdLauncher, engine::SingletonBehaviour<AppOpenAdLauncher>)

 public:
  float time = 0.0f;
  float timeDelay = 7.0f;

  AppOpenAdLauncher() { SetUpdateMask(engine::kWantsNone); }
  void Start() override;
  void LoadAppOpen();
  void OnApplicationPause(bool pause) override;
  engine::Routine IEWaitAOA();
};
