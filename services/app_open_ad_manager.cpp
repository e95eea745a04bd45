// App-open ads: the tier chain, the 4-hour freshness, the first-load show and the resume show.
#include "services/app_open_ad_manager.h"
#include "engine/core/app_log.h"

#include <fmt/format.h>

#include "engine/core/clock.h"
#include "engine/core/dispatcher.h"
#include "engine/core/log.h"
#include "services/ads_config.h"
#include "services/gdpr_popup.h"

using engine::Debug;

namespace {
// SDK callbacks come from the SDK's threads; the manager acts on the main thread only.
void ToMain(std::function<void()> fn) {
  // On the main thread the function runs before ToMain returns, so a callback fired from inside an
  // SDK call is handled nested in that call. From any other thread it is queued.
  if (engine::MainThreadDispatcher::IsMainThread()) fn();
  else engine::MainThreadDispatcher::Post(std::move(fn));
}

std::unique_ptr<AppOpenAdManager>& Slot() {
  static std::unique_ptr<AppOpenAdManager> slot;
  return slot;
}
// Guards only the creation and reset of the slot. The manager's own state has no lock and relies
// on ToMain.
std::mutex g_create;
}  // namespace

AppOpenAdManager::AppOpenAdManager() {
  const AdsConfig& c = AdsConfig::Get();
  // The list is empty by default when the asset gives no valid one, so the size is checked before
  // indexing.
  if (c.appOpenAdUnits.size() == 3) {
    ID_TIER_1 = c.appOpenAdUnits[0];
    ID_TIER_2 = c.appOpenAdUnits[1];
    ID_TIER_3 = c.appOpenAdUnits[2];
  }
}

AppOpenAdManager& AppOpenAdManager::Instance() {
  std::lock_guard<std::mutex> l(g_create);
  if (!Slot()) Slot().reset(new AppOpenAdManager());
  return *Slot();
}

void AppOpenAdManager::ResetForTests() {
  std::lock_guard<std::mutex> l(g_create);
  // Destroys the manager, so a reference taken from Instance earlier must not be used afterwards.
  Slot().reset();
  ConfigOpenApp = true;
  ConfigResumeApp = true;
  ResumeFromAds = false;
}

void AppOpenAdManager::InitializeMobileAds() {
  sdk::MobileAds::Initialize([](sdk::InitializationStatus) { ToMain([] { AppOpenAdManager::Instance().LoadAOA(); }); });
}

bool AppOpenAdManager::IsAdAvailable() const {
  // A missing ad gives false before the time is looked at. An ad loaded 3 h 59 min ago still
  // counts; at exactly 4 hours it no longer does.
  return ad && (engine::Clocks::Get()->UtcNow() - loadTime).TotalHours() < 4.0;
}

void AppOpenAdManager::LoadAOA() {
  // The facade and the launcher both start the SDK; their two completions make one chain.
  if (loading_) return;
  // Set before the request, because OnLoaded may run inside it and clear the flag. It stays set
  // through all tiers of the chain.
  loading_ = true;
  RequestTier();
}

void AppOpenAdManager::RequestTier() {
  engine::AppLog::Log("Start request Open App Ads Tier " + std::to_string(tierIndex));
  // The consent the rule gives now, as the mediation start asks it: the popup may still be
  // unanswered (it does not hold the start back), and then the ad is not personalised.
  sdk::AdRequest::Builder builder;
  if (!GDPRPopup::IsUserAllowAdsConsent()) builder.AddExtra("npa", "1");
  sdk::AdRequest request = builder.Build();
  // Any index other than 2 or 3 selects tier 1.
  const std::string& unit = tierIndex == 2 ? ID_TIER_2 : tierIndex == 3 ? ID_TIER_3 : ID_TIER_1;
  sdk::AppOpenAd::Load(unit, sdk::ScreenOrientation::Portrait, request,
                       [](std::shared_ptr<sdk::AppOpenAd> loaded, std::optional<sdk::LoadAdError> error) {
                         ToMain([loaded, error] { AppOpenAdManager::Instance().OnLoaded(loaded, error); });
                       });
}

void AppOpenAdManager::OnLoaded(std::shared_ptr<sdk::AppOpenAd> loaded, const std::optional<sdk::LoadAdError>& error) {
  if (error || !loaded) {
    engine::AppLog::Log(fmt::format("Failed to load the ad. (reason: {0}), tier {1}", error ? error->GetMessage() : "no ad",
                           tierIndex));
    // Failures walk the index 1, 2, 3; the third makes it 4, which resets it to 1 and ends the
    // chain. Nothing is retried until LoadAOA is called again.
    tierIndex++;
    if (tierIndex > 3) {
      tierIndex = 1;
      loading_ = false;
      return;
    }
    RequestTier();
    return;
  }
  loading_ = false;
  tierIndex = 1;
  ad = loaded;
  loadTime = engine::Clocks::Get()->UtcNow();
  // The first-open show is used up only when ConfigOpenApp is on; while it is off, a later load
  // can still take it.
  if (!showFirstOpen && ConfigOpenApp) {
    ShowAdIfAvailable();
    showFirstOpen = true;
  }
}

void AppOpenAdManager::ShowAdIfAvailable() {
  if (!IsAdAvailable() || isShowingAd) return;
  // This local reference keeps the ad alive through Show, even if a callback run inside it clears
  // the member.
  std::shared_ptr<sdk::AppOpenAd> shown = ad;
  shown->OnAdFullScreenContentClosed = [] {
    ToMain([] {
      engine::AppLog::Log("Closed app open ad");
      AppOpenAdManager& m = AppOpenAdManager::Instance();
      m.isShowingAd = false;
      // A shown ad is dropped before the next load, so a resume in between finds none available
      // instead of showing it twice.
      m.ad = nullptr;
      m.LoadAOA();
    });
  };
  shown->OnAdFullScreenContentFailed = [](const sdk::AdError& e) {
    // The text is copied out here because the error is only a reference and the posted function
    // may run after this callback has ended.
    std::string reason = e.GetMessage();
    ToMain([reason] {
      engine::AppLog::Log(fmt::format("Failed to present the ad (reason: {0})", reason));
      AppOpenAdManager& m = AppOpenAdManager::Instance();
      m.isShowingAd = false;
      m.ad = nullptr;
      m.LoadAOA();
    });
  };
  shown->OnAdFullScreenContentOpened = [] {
    ToMain([] {
      engine::AppLog::Log("Displayed app open ad");
      AppOpenAdManager::Instance().isShowingAd = true;
    });
  };
  shown->OnAdImpressionRecorded = [] { ToMain([] { engine::AppLog::Log("Recorded ad impression"); }); };
  shown->OnAdPaid = [](const sdk::AdValue& v) {
    sdk::AdValue value = v;
    ToMain([value] {
      engine::AppLog::Log(fmt::format("Received paid event. (currency: {0}, value: {1}", value.CurrencyCode, value.Value));
    });
  };
  // Between the show and the presented callback another request must not show it again.
  isShowingAd = true;
  shown->Show();
}

// ---------------------------------------------------------------- launcher

void AppOpenAdLauncher::Start() {
  if (isDuplicate()) return;
  StartCoroutine(IEWaitAOA());
}

void AppOpenAdLauncher::LoadAppOpen() { StartCoroutine(IEWaitAOA()); }

engine::Routine AppOpenAdLauncher::IEWaitAOA() {
  co_await engine::WaitForSeconds(1.0f);
  AppOpenAdManager::InitializeMobileAds();
}

void AppOpenAdLauncher::OnApplicationPause(bool pause) {
  // A pause value of true means the app is leaving; only the return goes on to a show.
  if (isDuplicate() || pause) return;
  // ResumeFromAds blocks only this resume show; the first-open show in OnLoaded does not look at
  // it.
  if (AppOpenAdManager::ConfigResumeApp && !AppOpenAdManager::ResumeFromAds) AppOpenAdManager::Instance().ShowAdIfAvailable();
}
