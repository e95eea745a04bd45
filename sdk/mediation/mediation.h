// Stand-in for the ad-mediation SDK: consent and metadata, start with an application key, rewarded
// videos, interstitials, a bottom banner and impression reports. The front (`Mediation`) keeps the
// SDK's state, writes every call and event to the trace ({"type":"ad"}) and hands the work to a
// backend: `DesktopMediation` (placeholder ads on screen) or `ScriptedMediation` (tests, --ads).
// Events are queued and delivered on the main thread at the start of a frame, as the real SDK's
// layer does; a scripted backend may also deliver them inline or frames later.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/events.h"
#include "sdk/fullscreen/full_screen.h"

namespace sdk {

struct MediationError {
  int code = 0;
  std::string description;
  std::string Text() const;  // "code 509: no ads to show"
};

struct ImpressionData {
  std::string adNetwork;
  std::string adUnit;
  std::string instanceName;
  std::optional<double> revenue;
  std::string Text() const;  // the SDK's text form of all its data
};

enum class BannerSize { Smart };
enum class BannerPosition { Bottom };

// The SDK's events. Handlers run on the main thread.
struct MediationEvents {
  engine::Event<std::string> onRewardedVideoAdRewardedEvent;  // placement
  engine::Event<> onRewardedVideoAdClosedEvent;
  engine::Event<MediationError> onRewardedVideoAdShowFailedEvent;
  engine::Event<std::string> onRewardedVideoAdClickedEvent;
  engine::Event<bool> onRewardedVideoAvailabilityChangedEvent;
  engine::Event<> onRewardedVideoAdStartedEvent;
  engine::Event<> onRewardedVideoAdEndedEvent;
  engine::Event<> onRewardedVideoAdOpenedEvent;

  engine::Event<> onInterstitialAdClosedEvent;
  engine::Event<MediationError> onInterstitialAdLoadFailedEvent;
  engine::Event<MediationError> onInterstitialAdShowFailedEvent;
  engine::Event<> onInterstitialAdReadyEvent;
  engine::Event<> onInterstitialAdShowSucceededEvent;
  engine::Event<> onInterstitialAdClickedEvent;
  engine::Event<> onInterstitialAdOpenedEvent;

  engine::Event<> onBannerAdLoadedEvent;
  engine::Event<MediationError> onBannerAdLoadFailedEvent;
  engine::Event<> onBannerAdClickedEvent;
  engine::Event<> onBannerAdScreenPresentedEvent;
  engine::Event<> onBannerAdScreenDismissedEvent;
  engine::Event<> onBannerAdLeftApplicationEvent;

  engine::Event<std::optional<ImpressionData>> onImpressionSuccessEvent;

  // Handlers subscribed in all (a destroyed subscriber must leave this at what it was before).
  size_t HandlerCount() const;
};

// What a backend does with the calls the front lets through (after Init, main thread).
class MediationBackend {
 public:
  virtual ~MediationBackend() = default;
  virtual void OnInit() {}
  virtual bool IsRewardedVideoAvailable() = 0;
  virtual void ShowRewardedVideo(const std::string& placement) = 0;
  virtual bool IsInterstitialReady() = 0;
  virtual void LoadInterstitial() = 0;
  virtual void ShowInterstitial(const std::string& placement) = 0;
  virtual void LoadBanner() = 0;
  virtual void DisplayBanner(bool shown) { (void)shown; }
};

// The SDK's entry points (main thread).
class Mediation {
 public:
  static void SetConsent(bool consent);
  static void SetMetaData(const std::string& key, const std::string& value);
  // Starts the SDK; a second call is logged and ignored.
  static void Init(const std::string& appKey);
  static bool initialized();
  static std::optional<bool> consent();  // what SetConsent gave before Init, as the SDK keeps it
  static std::string metaData(const std::string& key);

  static void LoadBanner(BannerSize size, BannerPosition position);
  static void DisplayBanner();
  static void HideBanner();
  static bool bannerShown();

  static bool IsInterstitialReady();
  static void LoadInterstitial();
  static void ShowInterstitial(const std::string& placement);
  static bool IsRewardedVideoAvailable();
  // Every rewarded show gets the next number, which its events carry (see eventShow).
  static void ShowRewardedVideo(const std::string& placement);
  // The number of the last rewarded show asked for; 0 before the first.
  static int lastRewardedShow();
  // While an event is raised: the number of the show it belongs to, 0 when the backend named none.
  // A reward that comes late may come after the next show was asked for; this tells them apart.
  static int eventShow();

  static void ValidateIntegration();
  static void OnApplicationPause(bool paused);

  static MediationEvents& Events();
  // Changes with every Reset: a subscriber made before it must not remove handlers after it.
  static int generation();

  // For backends, on the main thread: writes {"type":"ad","event":traceEvent,"kind":kind, ...extra}
  // and raises the event at once; `show` names the rewarded show it belongs to (traced as "show").
  static void Raise(const std::function<void(MediationEvents&)>& raise, const std::string& traceEvent,
                    const std::string& kind, const nlohmann::json& extra = nlohmann::json::object(), int show = 0);

  // Null puts the desktop backend back.
  static void SetBackend(std::shared_ptr<MediationBackend> backend);
  static MediationBackend& backend();
  static std::shared_ptr<class ScriptedMediation> UseScripted();
  // Not started, no consent, desktop backend, no handlers (tests).
  static void Reset();
};

// Outcome of every full-screen ad a scripted SDK shows.
enum class AdOutcome {
  Reward,       // watched to the end: reward, then close
  Close,        // closed early: close without a reward
  Unavailable,  // no rewarded video and no interstitial to show; loads fail
  Fail,         // offered as available, but the show fails
  Late,         // close, then the reward event frames later
  Slow,         // watched to the end, but the reward and the close come frames after the opening
};
const char* AdOutcomeName(AdOutcome outcome);
bool ParseAdOutcome(const std::string& text, AdOutcome& out);

// A scriptable SDK: tests set what it offers and how its events come back.
class ScriptedMediation : public MediationBackend, public std::enable_shared_from_this<ScriptedMediation> {
 public:
  AdOutcome outcome = AdOutcome::Reward;
  Delivery delivery = Delivery::Queued;
  int framesLater = 3;      // for Delivery::FramesLater
  int lateFrames = 5;       // how long after the close a Late reward comes
  int slowFrames = 30;      // how long a Slow video plays before its reward and close
  bool duplicateEvents = false;  // every reward and close event twice
  // Overrides of what the outcome implies.
  std::optional<bool> rewardedAvailable;
  std::optional<bool> interstitialReady;
  int interstitialLoadFailures = 0;  // the next n interstitial loads fail
  bool bannerLoads = true;
  std::optional<ImpressionData> impression = ImpressionData{"scripted", "rewarded_video", "Scripted", 0.012};

  struct Counts {
    int rewardedShows = 0, interstitialShows = 0, interstitialLoads = 0, bannerLoads = 0;
  };
  const Counts& counts() const { return counts_; }
  const std::vector<std::string>& placements() const { return placements_; }

  ~ScriptedMediation() override;
  // Joins the worker threads started so far (their posts are then in the queue).
  void JoinWorkers();

  bool IsRewardedVideoAvailable() override;
  void ShowRewardedVideo(const std::string& placement) override;
  bool IsInterstitialReady() override;
  void LoadInterstitial() override;
  void ShowInterstitial(const std::string& placement) override;
  void LoadBanner() override;

 private:
  void Send(std::function<void()> fn, int extraFrames = 0);
  Counts counts_;
  std::vector<std::string> placements_;
  bool interstitialLoaded_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace sdk
