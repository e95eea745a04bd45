// The ad facade's gates, the rewarded-video contract and the show reports.
#include "services/ads_controller.h"

#include <memory>

#include "engine/core/app_log.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "sdk/attribution/attribution.h"
#include "services/app_open_ad_manager.h"
#include "services/firebase_analytics_controller.h"
#include "services/firebase_remote_config.h"
#include "services/game_port.h"
#include "services/ironsource_ads_controller.h"

using engine::Debug;
using engine::Time;

namespace {
// Gates ad requests, passes them to the mediation binding and reports each show to analytics and
// attribution. A rewarded video needs only an available ad, while an interstitial must also pass
// the cool-down and the level gate. Both stamp the same clock, so either one delays the next
// interstitial. The binding reports the end of a video back, which clears the showing flag and,
// after a failed show, undoes the pause.
int64_t ShownLevel() { return static_cast<int64_t>(GamePort::Level()) + 1; }

void LogShow(const char* name) {
  if (auto* analytics = FirebaseAnalyticsController::Instance())
    analytics->LogEvent(name, {{"level", ShownLevel()}});
}
}  // namespace

void AdsController::Awake() {
  if (instance && instance.get() != this) {
    // A later scene load made a copy: the process keeps the first service and its state.
    duplicate_ = true;
    engine::Object::Destroy(gameObject());
    return;
  }
  instance = this;
  // Kept from creation on, so that a reload in the first moments cannot lose the pacing state.
  engine::Object::DontDestroyOnLoad(gameObject());
}

void AdsController::Start() {
  // A copy marked in Awake stops here, so it starts no second ad coroutine.
  if (duplicate_) return;
  levelNumberShowInt = static_cast<float>(FireBaseRemoteConfig::GetLong("LevelNumberShowINT"));
  StartCoroutine(IEWaitAOA());
}

void AdsController::OnDestroy() {
  // A copy being destroyed must not clear the pointer to the first service.
  if (instance.get() == this) instance = nullptr;
}

engine::Routine AdsController::IEWaitAOA() {
  co_await engine::WaitForSeconds(1.0f);
  AppOpenAdManager::InitializeMobileAds();
}

void AdsController::loadAppOpen() { StartCoroutine(IEWaitAOA()); }

void AdsController::ShowVideoAds(std::function<void(bool)> onAdClosed, const std::string& type) {
  // The flag is shared by both lambdas because the binding may run them after this function has
  // returned, when a plain local would be gone.
  auto earned = std::make_shared<bool>(false);
  ShowVideoAds([earned] { *earned = true; },
               [earned, closed = std::move(onAdClosed)] {
                 if (closed) closed(*earned);
               },
               type);
}

void AdsController::ShowVideoAds(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed,
                                 const std::string& type) {
  IronsourceAdsController* binding = ironsourceAds.get();
  if (!binding) {
    engine::AppLog::LogError("AdsController: no mediation binding; no rewarded video");
    return;
  }
  engine::AppLog::LogError(binding->IsRewardedVideoAdReady() ? "True" : "False");
  if (!binding->IsRewardedVideoAdReady()) return;
  // The scale is saved before it is zeroed, and the flag is set before the binding is called: a
  // failure reported from inside that call must find both, or the game would stay paused.
  scaleBeforeVideo_ = Time::timeScale();
  videoShowing_ = true;
  Time::SetTimeScale(0.0f);
  engine::AppLog::LogError("Show ads");
  // Before the show: an SDK that answers at once must already find the resume ads switched off.
  AppOpenAdManager::ResumeFromAds = true;
  binding->OnShowRewardedVideoAd(std::move(onUserEarnedReward), std::move(onAdClosed), type);
  adsFullTimestamp = Time::time();
  LogShow("rewarded_video_show");
  sendEvenRewardVideoShow(std::to_string(ShownLevel()));
  engine::PlayerPrefs::SetInt("WatchAds", 1);
}

void AdsController::OnRewardedVideoShowFailed() {
  // A report with no video showing is ignored, so an old saved scale is never applied.
  if (!videoShowing_) return;
  videoShowing_ = false;
  // Only the pause this facade made is undone; a scale someone set since stays.
  if (Time::timeScale() == 0.0f) Time::SetTimeScale(scaleBeforeVideo_);
}

void AdsController::OnRewardedVideoClosed() { videoShowing_ = false; }

void AdsController::ShowInterstitial(const std::string& type) {
  IronsourceAdsController* binding = ironsourceAds.get();
  if (!binding || !binding->IsInterstialAdReady()) return;
  // The comparison is strict: with a cool-down of 30 and a last show at 100, a request at 130 is
  // dropped and one at 130.5 passes.
  if (!(Time::time() - adsFullTimestamp > adsCooldown)) return;
  // Both sides are 0-based: a gate of 2 first passes at index 2, which is reported as level 3.
  if (!(levelNumberShowInt <= static_cast<float>(GamePort::Level()))) return;
  AppOpenAdManager::ResumeFromAds = true;
  binding->OnShowInterstialAd([] {}, type);
  adsFullTimestamp = Time::time();
  // Read after the show, so a new cool-down first applies to the next interstitial; the first one
  // runs against the initial 0.
  adsCooldown = static_cast<float>(FireBaseRemoteConfig::GetLong("TimeCheck"));
  LogShow("Interstitial_show");
  sendEvenInterstitialShow(std::to_string(ShownLevel()));
  engine::PlayerPrefs::SetInt("WatchAds", 1);
}

void AdsController::ShowBanner() {
  if (auto* binding = ironsourceAds.get()) binding->ShowBanner();
}

void AdsController::HideBanner() {
  if (auto* binding = ironsourceAds.get()) binding->HideBanner();
}

void AdsController::sendEvenInterstitialShow(const std::string& level) {
  sdk::Attribution::SendEvent("Interstitial_show", {{"af_level", level}});
}

void AdsController::sendEvenRewardVideoShow(const std::string& level) {
  sdk::Attribution::SendEvent("rewarded_video_show", {{"af_level", level}});
}
