// The mediation binding: SDK start-up, the stored actions and the SDK's event handlers.
#include "services/ironsource_ads_controller.h"
#include "engine/core/app_log.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "sdk/analytics/analytics.h"
#include "services/ads_config.h"
#include "services/ads_controller.h"
#include "services/gdpr_popup.h"

using engine::Debug;
using engine::Ref;

namespace {
// Subscribes `fn` (called with the live binding) and records how to take it off again.
template <class... A, class F>
void Subscribe(std::vector<std::function<void()>>& out, engine::Event<A...> sdk::MediationEvents::*event,
               Ref<IronsourceAdsController> self, F fn) {
  // The Ref is tested at each event rather than once at subscription, so a handler still on the
  // SDK's list does nothing when its binding is gone.
  int id = (sdk::Mediation::Events().*event).Add([self, fn](A... a) {
    if (self) fn(*self, a...);
  });
  // The id is used only while the generation still equals the one read here; after a change the
  // stored removal does nothing.
  int generation = sdk::Mediation::generation();
  // Events with different argument lists fit into one vector because the event's member pointer
  // and the id are captured in a callable that takes no arguments.
  out.push_back([event, id, generation] {
    if (sdk::Mediation::generation() == generation) (sdk::Mediation::Events().*event).Remove(id);
  });
}
}  // namespace

IronsourceAdsController::IronsourceAdsController() { SetUpdateMask(engine::kWantsNone); }

// A copy starts with no subscriptions and no request of its own.
IronsourceAdsController::IronsourceAdsController(const IronsourceAdsController& o)
    : engine::Behaviour(o), timeStamp(o.timeStamp), appKey(o.appKey) {}

void IronsourceAdsController::Start() { StartCoroutine(FirstFrame()); }

engine::Routine IronsourceAdsController::FirstFrame() {
  // The identity test lets the object that already holds the slot pass; only a second object takes
  // this branch, and co_return keeps it from the start-up below.
  if (instance && instance.get() != this) {
    // Never starts the SDK and never subscribes: the process keeps its first binding.
    duplicate_ = true;
    engine::Object::Destroy(gameObject());
    co_return;
  }
  // Claimed before the wait, so a second binding whose first frame falls within these 0.5 s
  // already finds the slot taken.
  instance = this;
  co_await engine::WaitForSeconds(0.5f);
  // Tested after the wait because Init may have started the SDK meanwhile. An Init called 0.2 s
  // into this wait resumes at 0.3 s and starts it; this coroutine then finds the flag set at 0.5 s
  // and skips the start.
  if (!hasInitIronsource) SetAdsTrackingAndInitIronsource();
  // Reached whichever of the two coroutines started the SDK, so the object is kept across scene
  // loads in both cases.
  engine::Object::DontDestroyOnLoad(gameObject());
}

void IronsourceAdsController::Init() { StartCoroutine(IEInitIronSource()); }

engine::Routine IronsourceAdsController::IEInitIronSource() {
  co_await engine::WaitForSeconds(0.1f);
  // The mirror of the test in FirstFrame: an answer given after the SDK was started changes the
  // stored value but does not start it again.
  if (!hasInitIronsource) SetAdsTrackingAndInitIronsource();
}

// The order matters: the flag closes the way for the other delayed start, consent and metadata are
// handed over before Init so that the SDK starts with them, and the event groups follow. Both
// callers test hasInitIronsource first; this method does not test it itself, and a second call
// would subscribe every handler twice.
void IronsourceAdsController::SetAdsTrackingAndInitIronsource() {
  engine::AppLog::Log("SetAdsTrackingAndInitIronsource");
  hasInitIronsource = true;
  if (appKey.empty()) appKey = AdsConfig::Get().appKey;
  bool consent = GDPRPopup::IsUserAllowAdsConsent();
  engine::AppLog::Log(consent ? "True" : "False");
  sdk::Mediation::SetConsent(consent);
  // A player who refused consent has not agreed to the sale of their data either.
  sdk::Mediation::SetMetaData("do_not_sell", consent ? "false" : "true");
  sdk::Mediation::SetMetaData("is_child_directed", "false");
  sdk::Mediation::Init(appKey);
  sdk::Mediation::LoadBanner(sdk::BannerSize::Smart, sdk::BannerPosition::Bottom);
  Subscribe(unsubscribe_, &sdk::MediationEvents::onImpressionSuccessEvent, this,
            [](IronsourceAdsController& b, std::optional<sdk::ImpressionData> d) { b.ImpressionSuccessEvent(d); });
  InitializeAndLoadRewardAds();
  RequestAndLoadInterstialAds();
  InitializeAndLoadBanner();
  sdk::Mediation::ValidateIntegration();
}


// Subscribes only. Unlike the interstitial group, it requests no load. All groups append to the
// same unsubscribe_ list, which is what lets Unsubscribe take them off together.
void IronsourceAdsController::InitializeAndLoadRewardAds() {
  using Ev = sdk::MediationEvents;
  Ref<IronsourceAdsController> self = this;
  Subscribe(unsubscribe_, &Ev::onRewardedVideoAdRewardedEvent, self,
            [](IronsourceAdsController& b, std::string p) { b.RewardedVideoAdRewardedEvent(p); });
  Subscribe(unsubscribe_, &Ev::onRewardedVideoAdClosedEvent, self,
            [](IronsourceAdsController& b) { b.RewardedVideoAdClosedEvent(); });
  Subscribe(unsubscribe_, &Ev::onRewardedVideoAdShowFailedEvent, self,
            [](IronsourceAdsController& b, sdk::MediationError e) { b.RewardedVideoAdShowFailedEvent(e); });
  Subscribe(unsubscribe_, &Ev::onRewardedVideoAdClickedEvent, self,
            [](IronsourceAdsController& b, std::string p) { b.RewardedVideoAdClickedEvent(p); });
  Subscribe(unsubscribe_, &Ev::onRewardedVideoAvailabilityChangedEvent, self,
            [](IronsourceAdsController& b, bool a) { b.RewardedVideoAvailabilityChangedEvent(a); });
  Subscribe(unsubscribe_, &Ev::onRewardedVideoAdStartedEvent, self,
            [](IronsourceAdsController& b) { b.RewardedVideoAdStartedEvent(); });
  Subscribe(unsubscribe_, &Ev::onRewardedVideoAdEndedEvent, self,
            [](IronsourceAdsController& b) { b.RewardedVideoAdEndedEvent(); });
}

void IronsourceAdsController::RequestAndLoadInterstialAds() {
  using Ev = sdk::MediationEvents;
  Ref<IronsourceAdsController> self = this;
  Subscribe(unsubscribe_, &Ev::onInterstitialAdReadyEvent, self,
            [](IronsourceAdsController& b) { b.InterstitialAdReadyEvent(); });
  Subscribe(unsubscribe_, &Ev::onInterstitialAdLoadFailedEvent, self,
            [](IronsourceAdsController& b, sdk::MediationError e) { b.InterstitialAdLoadFailedEvent(e); });
  Subscribe(unsubscribe_, &Ev::onInterstitialAdShowSucceededEvent, self,
            [](IronsourceAdsController& b) { b.InterstitialAdShowSucceededEvent(); });
  Subscribe(unsubscribe_, &Ev::onInterstitialAdShowFailedEvent, self,
            [](IronsourceAdsController& b, sdk::MediationError e) { b.InterstitialAdShowFailedEvent(e); });
  Subscribe(unsubscribe_, &Ev::onInterstitialAdClickedEvent, self,
            [](IronsourceAdsController& b) { b.InterstitialAdClickedEvent(); });
  Subscribe(unsubscribe_, &Ev::onInterstitialAdOpenedEvent, self,
            [](IronsourceAdsController& b) { b.InterstitialAdOpenedEvent(); });
  Subscribe(unsubscribe_, &Ev::onInterstitialAdClosedEvent, self,
            [](IronsourceAdsController& b) { b.InterstitialAdClosedEvent(); });
  // Requested after the handlers are in place, so the ready or failed event of this first load
  // reaches them and the failure count starts with it.
  sdk::Mediation::LoadInterstitial();
}

void IronsourceAdsController::InitializeAndLoadBanner() {
  using Ev = sdk::MediationEvents;
  Ref<IronsourceAdsController> self = this;
  Subscribe(unsubscribe_, &Ev::onBannerAdLoadedEvent, self, [](IronsourceAdsController& b) { b.BannerAdLoadedEvent(); });
  Subscribe(unsubscribe_, &Ev::onBannerAdLoadFailedEvent, self,
            [](IronsourceAdsController& b, sdk::MediationError e) { b.BannerAdLoadFailedEvent(e); });
  // The four member pointers have one type, as the braced list requires, so one loop can give them
  // all a handler that does nothing.
  for (auto e : {&Ev::onBannerAdClickedEvent, &Ev::onBannerAdScreenPresentedEvent, &Ev::onBannerAdScreenDismissedEvent,
                 &Ev::onBannerAdLeftApplicationEvent})
    Subscribe(unsubscribe_, e, self, [](IronsourceAdsController&) {});
}

void IronsourceAdsController::Unsubscribe() {
  for (auto& off : unsubscribe_) off();
  // With the list emptied, a second call removes nothing.
  unsubscribe_.clear();
}

void IronsourceAdsController::OnDestroy() {
  // Every handler goes, the impression one too: nothing may call into a destroyed binding.
  Unsubscribe();
  // A duplicate is destroyed while the first binding holds the slot; without this test its
  // destruction would clear the reference to the binding in use.
  if (instance.get() == this) instance = nullptr;
}

void IronsourceAdsController::OnApplicationPause(bool pause) {
  // A duplicate can still receive callbacks until its destruction takes effect; without this
  // return the SDK could be told of one pause twice.
  if (duplicate_) return;
  sdk::Mediation::OnApplicationPause(pause);
}

bool IronsourceAdsController::IsRewardedVideoAdReady() { return sdk::Mediation::IsRewardedVideoAvailable(); }

void IronsourceAdsController::OnShowRewardedVideoAd(std::function<void()> earned, std::function<void()> closed,
                                                    const std::string& type) {
  // Actions and flags are replaced before the show call, so events of the new video find the new
  // request. The actions of the previous request are dropped here, whether they ran or not.
  onUserEarnedReward = std::move(earned);
  onAdClosed = std::move(closed);
  earnedRan_ = false;
  closedRan_ = false;
  sdk::Mediation::ShowRewardedVideo(type);
}

bool IronsourceAdsController::IsInterstialAdReady() { return sdk::Mediation::IsInterstitialReady(); }

void IronsourceAdsController::OnShowInterstialAd(std::function<void()> closed, const std::string& type) {
  // Stored before the show call, so the close event finds the action of this request.
  onIntersAdsClose = std::move(closed);
  sdk::Mediation::ShowInterstitial(type);
}

void IronsourceAdsController::ShowBanner() { sdk::Mediation::DisplayBanner(); }
void IronsourceAdsController::HideBanner() { sdk::Mediation::HideBanner(); }

bool IronsourceAdsController::OfAnEarlierShow(const char* what) {
  const int show = sdk::Mediation::eventShow();
  // With 5 as the last rewarded show, an event of show 4 is dropped, while one of show 5 passes.
  // An event that carries no show number (0) cannot be told apart and passes too.
  if (show == 0 || show == sdk::Mediation::lastRewardedShow()) return false;
  // The stored actions are those of a later request, which this event must not decide.
  engine::AppLog::LogWarning(std::string("Rewarded video ") + what + " of an earlier video (show " +
                             std::to_string(show) + "): dropped");
  return true;
}

// The tests run from the request to its state: an action must be stored, the event must not belong
// to an earlier show, the request must not be closed, and the reward must not have run. Reward,
// reward, close runs the action once; close, reward does not run it at all.
void IronsourceAdsController::RewardedVideoAdRewardedEvent(const std::string&) {
  if (!onUserEarnedReward) {
    engine::AppLog::LogError("no ads earned event fired");
    return;
  }
  if (OfAnEarlierShow("reward")) return;
  if (closedRan_) {
    // The request ended with its close; a reward now would change a screen that already moved on.
    engine::AppLog::LogWarning("Reward event after the video was closed: dropped");
    return;
  }
  if (earnedRan_) return;
  // Set before the action runs, for the reason that applies to closedRan_ in the close handler.
  earnedRan_ = true;
  auto action = onUserEarnedReward;  // the action may make a new request
  action();
}

void IronsourceAdsController::RewardedVideoAdClosedEvent() {
  if (OfAnEarlierShow("close")) return;
  // The facade hears of the close even when no action is stored or the action has already run; the
  // flag below guards only the action. It is told first, because the action may already request
  // the next video.
  if (auto* facade = AdsController::Instance()) facade->OnRewardedVideoClosed();
  if (!onAdClosed || closedRan_) return;
  // Set before the action: an action that requests the next video resets both flags, and setting
  // this one afterwards would mark that new request as closed.
  closedRan_ = true;
  // A copy, since a new request made inside the action assigns to onAdClosed and would otherwise
  // destroy the callable while it runs.
  auto action = onAdClosed;
  action();
}

// A failed show runs neither stored action; only the facade is told. The error text is logged
// before the test for an earlier show, so it appears for dropped events as well.
void IronsourceAdsController::RewardedVideoAdShowFailedEvent(const sdk::MediationError& error) {
  engine::AppLog::Log(" Reward video show fail : " + error.Text());
  if (OfAnEarlierShow("show failure")) return;  // the pause is the later video's
  if (auto* facade = AdsController::Instance()) facade->OnRewardedVideoShowFailed();
}

void IronsourceAdsController::InterstitialAdClosedEvent() {
  Ref<IronsourceAdsController> self = this;
  engine::Tween::DelayedCall(
      0.1f,
      [self] {
        // The binding may be destroyed during the 0.1 s between the close event and this call.
        if (!self) return;
        if (self->onIntersAdsClose) {
          // Copied because the action may ask for another interstitial, which replaces the member.
          auto action = self->onIntersAdsClose;
          action();
        }
        // Comes after the action and also runs when none is stored, so a close leads to a new load
        // whenever no ad is ready.
        self->ReloadInterstitialIfNone();
      },
      true, this);
}

// Shared by the close, the failed show and the back-off timer. The readiness test keeps each of
// them from requesting a load while an ad is waiting.
void IronsourceAdsController::ReloadInterstitialIfNone() {
  if (!sdk::Mediation::IsInterstitialReady()) sdk::Mediation::LoadInterstitial();
}

// After a ready ad the next failure counts as the first again and is retried at once.
void IronsourceAdsController::InterstitialAdReadyEvent() { loadFailures_ = 0; }

// The first failure in a row is retried immediately, later ones after 2^(n-1) seconds: the sixth
// waits 32 s, the seventh would wait 64 s and is held at 60. A failure that arrives while an ad is
// ready is counted but requests nothing.
void IronsourceAdsController::InterstitialAdLoadFailedEvent(const sdk::MediationError&) {
  ++loadFailures_;
  if (sdk::Mediation::IsInterstitialReady()) return;
  if (loadFailures_ <= 1) {
    sdk::Mediation::LoadInterstitial();
    return;
  }
  // A network without fill answers at once; asking again at frame rate would only spin. 2 s, 4 s, ...
  // up to a minute of real time between attempts.
  float delay = static_cast<float>(std::min(60.0, std::pow(2.0, loadFailures_ - 1)));
  Ref<IronsourceAdsController> self = this;
  // An ad may have become ready during the delay, so the timer goes through the readiness test
  // instead of loading directly.
  engine::Tween::DelayedCall(delay, [self] { if (self) self->ReloadInterstitialIfNone(); }, true, this);
}

// The stored onIntersAdsClose is not run here; only the close event runs it.
void IronsourceAdsController::InterstitialAdShowFailedEvent(const sdk::MediationError&) { ReloadInterstitialIfNone(); }

void IronsourceAdsController::BannerAdLoadedEvent() {
  // A loaded banner is shown through the facade, not by this binding's own ShowBanner; without a
  // facade nothing is shown from here.
  if (auto* facade = AdsController::Instance()) facade->ShowBanner();
}

void IronsourceAdsController::ImpressionSuccessEvent(const std::optional<sdk::ImpressionData>& data) {
  engine::AppLog::Log("ImpressionSuccessEvent impressionData = " + (data ? data->Text() : std::string()));
  // An impression without data leaves a log line with empty text and sends no analytics event.
  if (!data) return;
  // An impression without a revenue figure is still reported, with the value 0.
  double value = data->revenue.value_or(0.0);
  sdk::Analytics::LogEvent("ad_impression", {sdk::Parameter("ad_platform", "ironSource"),
                                             sdk::Parameter("ad_source", data->adNetwork),
                                             sdk::Parameter("ad_format", data->adUnit),
                                             sdk::Parameter("ad_unit_name", data->instanceName),
                                             sdk::Parameter("currency", "USD"), sdk::Parameter("value", value)});
}
