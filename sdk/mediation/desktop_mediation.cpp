// Desktop placeholders for the mediation SDK's ads; their events go through the SDK's queue.
#include "sdk/mediation/desktop_mediation.h"

#include "sdk/fullscreen/placeholder_ad.h"

namespace sdk {
namespace {
using Ev = MediationEvents;

// With the default of 0 frames, fn still goes through PostAfterFrames and is not run inside the
// caller's own stack.
void Later(std::function<void()> fn, int frames = 0) { PostAfterFrames(frames, std::move(fn)); }
}  // namespace

void DesktopMediation::ShowRewardedVideo(const std::string& placement) {
  // The front has just raised this number for the current show. It is copied now because a later
  // show may raise it again before the callbacks below run.
  const int show = Mediation::lastRewardedShow();
  const nlohmann::json none = nlohmann::json::object();
  Mediation::Raise([](Ev& e) { e.onRewardedVideoAdOpenedEvent(); }, "open", "rewarded", none, show);
  FullScreen::Opened();
  Mediation::Raise([](Ev& e) { e.onRewardedVideoAdStartedEvent(); }, "started", "rewarded", none, show);
  PlaceholderSpec spec{"Rewarded video", placement, videoSeconds, true};
  // The callback holds copies and no pointer to this backend, so the card may close after the
  // backend was replaced.
  PlaceholderAd::Show(spec, [placement, show, none](bool watched) {
    FullScreen::Closed();
    // The order is impression, then ended and reward if watched, then close, so a close handler
    // already knows whether a reward came.
    Later([placement, watched, show, none] {
      std::optional<ImpressionData> imp = ImpressionData{"desktop", "rewarded_video", "Placeholder", 0.0};
      Mediation::Raise([imp](Ev& e) { e.onImpressionSuccessEvent(imp); }, "impression", "rewarded", none, show);
      if (watched) {
        Mediation::Raise([](Ev& e) { e.onRewardedVideoAdEndedEvent(); }, "ended", "rewarded", none, show);
        Mediation::Raise([placement](Ev& e) { e.onRewardedVideoAdRewardedEvent(placement); }, "reward", "rewarded",
                         {{"placement", placement}}, show);
      }
      Mediation::Raise([](Ev& e) { e.onRewardedVideoAdClosedEvent(); }, "close", "rewarded", none, show);
    });
  });
}

void DesktopMediation::LoadInterstitial() {
  // Filled about half a second later, as a network answers.
  Later(
      [] {
        // The backend is looked up again after the 30 frames instead of capturing this, which may
        // be gone by then. If another kind is installed, the cast gives null and no flag is set.
        if (auto* self = dynamic_cast<DesktopMediation*>(&Mediation::backend())) self->interstitialReady_ = true;
        Mediation::Raise([](Ev& e) { e.onInterstitialAdReadyEvent(); }, "ready", "interstitial");
      },
      30);
}

void DesktopMediation::ShowInterstitial(const std::string& placement) {
  // Each load pays for one show. Clearing the flag before the events means a handler asking for
  // readiness gets false.
  interstitialReady_ = false;
  Mediation::Raise([](Ev& e) { e.onInterstitialAdOpenedEvent(); }, "open", "interstitial");
  FullScreen::Opened();
  Mediation::Raise([](Ev& e) { e.onInterstitialAdShowSucceededEvent(); }, "shown", "interstitial");
  PlaceholderAd::Show(PlaceholderSpec{"Interstitial", placement, 0.0f, false}, [](bool) {
    // The full-screen state ends before the close event is queued, so close handlers run with the
    // ad already gone.
    FullScreen::Closed();
    Later([] { Mediation::Raise([](Ev& e) { e.onInterstitialAdClosedEvent(); }, "close", "interstitial"); });
  });
}

void DesktopMediation::LoadBanner() {
  Later([] { Mediation::Raise([](Ev& e) { e.onBannerAdLoadedEvent(); }, "loaded", "banner"); }, 10);
}

void DesktopMediation::DisplayBanner(bool shown) { PlaceholderBanner::SetShown(shown); }

}  // namespace sdk
