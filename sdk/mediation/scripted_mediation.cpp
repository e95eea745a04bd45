// The scripted mediation SDK: every full-screen ad plays out as the chosen outcome, delivered as the
// test asks (queued, inline, from a worker thread or frames later).
#include "engine/core/dispatcher.h"
#include "sdk/mediation/mediation.h"

namespace sdk {
namespace {
using Ev = MediationEvents;

// The event is raised even without data, and handlers must then cope with an empty optional.
// Revenue is traced when both the data and its revenue are present.
void RaiseImpression(const std::optional<ImpressionData>& data, const std::string& kind, int show = 0) {
  nlohmann::json extra = nlohmann::json::object();
  if (data && data->revenue) extra["revenue"] = *data->revenue;
  Mediation::Raise([data](Ev& e) { e.onImpressionSuccessEvent(data); }, "impression", kind, extra, show);
}
}  // namespace

const char* AdOutcomeName(AdOutcome outcome) {
  switch (outcome) {
    case AdOutcome::Reward: return "reward";
    case AdOutcome::Close: return "close";
    case AdOutcome::Unavailable: return "unavailable";
    case AdOutcome::Fail: return "fail";
    case AdOutcome::Late: return "late";
    case AdOutcome::Slow: return "slow";
  }
  // Reached for a value outside the enum, which then reads as "reward".
  return "reward";
}

// Matches the exact lower-case names from AdOutcomeName, so "Late" is not accepted. On false, out
// is left untouched. A new outcome must be added to this list as well as to the switch above.
bool ParseAdOutcome(const std::string& text, AdOutcome& out) {
  for (AdOutcome o : {AdOutcome::Reward, AdOutcome::Close, AdOutcome::Unavailable, AdOutcome::Fail, AdOutcome::Late,
                     AdOutcome::Slow})
    if (text == AdOutcomeName(o)) {
      out = o;
      return true;
    }
  return false;
}

// Destroying a std::thread that is still joinable ends the program, so the workers are joined
// first.
ScriptedMediation::~ScriptedMediation() { JoinWorkers(); }

void ScriptedMediation::JoinWorkers() {
  for (auto& t : workers_)
    if (t.joinable()) t.join();
  workers_.clear();
}

void ScriptedMediation::Send(std::function<void()> fn, int extraFrames) {
  switch (delivery) {
    case Delivery::Inline:
      // A delayed step cannot run inline, so it is posted with one frame less: a delay of 5 is
      // posted as 4, and 1 as 0.
      if (extraFrames > 0) PostAfterFrames(extraFrames - 1, std::move(fn));
      else fn();
      break;
    case Delivery::Queued:
      PostAfterFrames(extraFrames, std::move(fn));
      break;
    case Delivery::FramesLater:
      // The two delays add up: with the defaults, a Late reward is posted 3 + 5 = 8 frames ahead.
      PostAfterFrames(framesLater + extraFrames, std::move(fn));
      break;
    // The worker only posts fn and touches no member, so nothing here needs a lock. The thread is
    // kept in workers_ to be joined later.
    case Delivery::WorkerThread:
      // The real SDK calls back from its own thread; its layer queues the event for the main thread.
      workers_.emplace_back([fn = std::move(fn), extraFrames]() mutable { PostAfterFrames(extraFrames, std::move(fn)); });
      break;
  }
}

bool ScriptedMediation::IsRewardedVideoAvailable() {
  // A set override wins over the outcome in both directions.
  return rewardedAvailable.value_or(outcome != AdOutcome::Unavailable);
}

void ScriptedMediation::ShowRewardedVideo(const std::string& placement) {
  ++counts_.rewardedShows;
  placements_.push_back(placement);
  // The settings are copied at the time of the call, so a test may change them for the next show
  // while this one's events are still waiting. The lambdas do not capture this, so they may also
  // outlive the backend.
  const AdOutcome o = outcome;
  const int copies = duplicateEvents ? 2 : 1;
  const int show = Mediation::lastRewardedShow();
  std::optional<ImpressionData> imp = impression;
  // Duplicates carry the same show number, so a handler can recognise the second as belonging to a
  // show already rewarded.
  auto reward = [placement, copies, show] {
    for (int i = 0; i < copies; ++i)
      Mediation::Raise([placement](Ev& e) { e.onRewardedVideoAdRewardedEvent(placement); }, "reward", "rewarded",
                       {{"placement", placement}}, show);
  };
  // A failed show returns before the opening, so the full-screen state is never entered and there
  // is nothing to close.
  if (o == AdOutcome::Fail) {
    Send([show] {
      MediationError err{520, "scripted show failure"};
      Mediation::Raise([err](Ev& e) { e.onRewardedVideoAdShowFailedEvent(err); }, "fail", "rewarded",
                       {{"reason", err.Text()}}, show);
    });
    return;
  }
  const nlohmann::json none = nlohmann::json::object();
  auto open = [show, imp, none] {
    Mediation::Raise([](Ev& e) { e.onRewardedVideoAdOpenedEvent(); }, "open", "rewarded", none, show);
    FullScreen::Opened();
    Mediation::Raise([](Ev& e) { e.onRewardedVideoAdStartedEvent(); }, "started", "rewarded", none, show);
    RaiseImpression(imp, "rewarded", show);
  };
  // The full-screen state ends before the reward and close handlers run. Reward and Slow pay out
  // here ahead of the close; Close and Late raise the close alone.
  auto close = [o, copies, show, reward, none] {
    if (o == AdOutcome::Reward || o == AdOutcome::Slow)
      Mediation::Raise([](Ev& e) { e.onRewardedVideoAdEndedEvent(); }, "ended", "rewarded", none, show);
    FullScreen::Closed();
    if (o == AdOutcome::Reward || o == AdOutcome::Slow) reward();
    for (int i = 0; i < copies; ++i)
      Mediation::Raise([](Ev& e) { e.onRewardedVideoAdClosedEvent(); }, "close", "rewarded", none, show);
  };
  if (o == AdOutcome::Slow) {
    // The video plays for a while: the game's frames go on under it until the reward and the close.
    Send(open);
    // The delay counts from this call, not from the opening's delivery; both share the same
    // delivery mode, so with Queued the close is posted 30 frames ahead by default.
    Send(close, slowFrames);
  } else {
    // Sent as one step, so the opening and the close run back to back in a single delivery.
    Send([open, close] {
      open();
      close();
    });
  }
  // The reward keeps its own show number. If show 2 is asked for meanwhile, show 1's reward still
  // arrives with eventShow 1.
  if (o == AdOutcome::Late) Send(reward, lateFrames);
}

bool ScriptedMediation::IsInterstitialReady() {
  return interstitialReady.value_or(outcome != AdOutcome::Unavailable && interstitialLoaded_);
}

void ScriptedMediation::LoadInterstitial() {
  ++counts_.interstitialLoads;
  // Decided at the call, not at delivery. With interstitialLoadFailures at 2, the first two loads
  // fail and the third fills, even if all three are asked for before the first answer.
  bool fails = outcome == AdOutcome::Unavailable || interstitialLoadFailures > 0;
  if (interstitialLoadFailures > 0) --interstitialLoadFailures;
  // A weak pointer lets the backend be replaced while the load is pending: the answer then skips
  // the flag and does not keep the old object alive.
  std::weak_ptr<ScriptedMediation> self = weak_from_this();
  Send([self, fails] {
    if (fails) {
      MediationError err{509, "no fill"};
      Mediation::Raise([err](Ev& e) { e.onInterstitialAdLoadFailedEvent(err); }, "fail", "interstitial",
                       {{"reason", err.Text()}, {"what", "load"}});
      return;
    }
    if (auto s = self.lock()) s->interstitialLoaded_ = true;
    Mediation::Raise([](Ev& e) { e.onInterstitialAdReadyEvent(); }, "ready", "interstitial");
  });
}

void ScriptedMediation::ShowInterstitial(const std::string& placement) {
  ++counts_.interstitialShows;
  placements_.push_back(placement);
  // The loaded ad is used up even if the show then fails, so another load is needed first unless
  // interstitialReady overrides it.
  interstitialLoaded_ = false;
  const AdOutcome o = outcome;
  const int copies = duplicateEvents ? 2 : 1;
  std::optional<ImpressionData> imp = impression;
  // The default data names a rewarded video. Only the local copy is changed, so the test's own
  // setting stays as it was.
  if (imp) imp->adUnit = "interstitial";
  Send([o, copies, imp] {
    if (o == AdOutcome::Fail) {
      MediationError err{520, "scripted show failure"};
      Mediation::Raise([err](Ev& e) { e.onInterstitialAdShowFailedEvent(err); }, "fail", "interstitial",
                       {{"reason", err.Text()}});
      return;
    }
    Mediation::Raise([](Ev& e) { e.onInterstitialAdOpenedEvent(); }, "open", "interstitial");
    FullScreen::Opened();
    Mediation::Raise([](Ev& e) { e.onInterstitialAdShowSucceededEvent(); }, "shown", "interstitial");
    RaiseImpression(imp, "interstitial");
    FullScreen::Closed();
    for (int i = 0; i < copies; ++i)
      Mediation::Raise([](Ev& e) { e.onInterstitialAdClosedEvent(); }, "close", "interstitial");
  });
}

void ScriptedMediation::LoadBanner() {
  ++counts_.bannerLoads;
  // Both conditions are read now, so changing them later does not alter an answer already on its
  // way.
  bool loads = bannerLoads && outcome != AdOutcome::Unavailable;
  Send([loads] {
    if (loads) {
      Mediation::Raise([](Ev& e) { e.onBannerAdLoadedEvent(); }, "loaded", "banner");
    } else {
      MediationError err{606, "no banner fill"};
      Mediation::Raise([err](Ev& e) { e.onBannerAdLoadFailedEvent(err); }, "fail", "banner", {{"reason", err.Text()}});
    }
  });
}

}  // namespace sdk
