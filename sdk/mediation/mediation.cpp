// The mediation SDK's front: its state, its trace lines and the hand-over to the backend.
#include "sdk/mediation/mediation.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "sdk/mediation/desktop_mediation.h"

namespace sdk {
namespace {
// The whole state of the SDK front, held in one instance that S() hands out. Reset puts the fields
// back one by one, so a new field needs a line there too.
struct State {
  std::shared_ptr<MediationBackend> backend = std::make_shared<DesktopMediation>();
  std::unique_ptr<MediationEvents> events = std::make_unique<MediationEvents>();
  bool initialized = false;
  // Empty until SetConsent is called before Init, which keeps "never asked" apart from a refusal.
  std::optional<bool> consent;
  std::vector<std::pair<std::string, std::string>> metaData;
  bool bannerLoaded = false;
  bool bannerShown = false;
  // Reset raises this and never sets it back, so a subscriber can compare its stored number with
  // the current one.
  int generation = 0;
  int lastRewardedShow = 0;
  // Set by Raise while handlers run; 0 outside events and for events that name no show.
  int eventShow = 0;
};
// The state is built on first use, so a call made during static initialisation still finds it
// ready.
State& S() {
  static State s;
  return s;
}

void TraceCall(nlohmann::json fields) { engine::Trace::Emit("ad", std::move(fields)); }
}  // namespace

std::string MediationError::Text() const { return "code " + std::to_string(code) + ": " + description; }

// An unset revenue is left out, while a revenue of zero is written. The desktop rewarded ad gives
// {"adNetwork":"desktop","adUnit":"rewarded_video","instanceName":"Placeholder","revenue":0.0}.
std::string ImpressionData::Text() const {
  nlohmann::json j = {{"adNetwork", adNetwork}, {"adUnit", adUnit}, {"instanceName", instanceName}};
  if (revenue) j["revenue"] = *revenue;
  return j.dump();
}

// A new event in MediationEvents must be added to this sum, or a handler left behind on it would
// go unnoticed.
size_t MediationEvents::HandlerCount() const {
  return onRewardedVideoAdRewardedEvent.size() + onRewardedVideoAdClosedEvent.size() +
         onRewardedVideoAdShowFailedEvent.size() + onRewardedVideoAdClickedEvent.size() +
         onRewardedVideoAvailabilityChangedEvent.size() + onRewardedVideoAdStartedEvent.size() +
         onRewardedVideoAdEndedEvent.size() + onRewardedVideoAdOpenedEvent.size() +
         onInterstitialAdClosedEvent.size() + onInterstitialAdLoadFailedEvent.size() +
         onInterstitialAdShowFailedEvent.size() + onInterstitialAdReadyEvent.size() +
         onInterstitialAdShowSucceededEvent.size() + onInterstitialAdClickedEvent.size() +
         onInterstitialAdOpenedEvent.size() + onBannerAdLoadedEvent.size() + onBannerAdLoadFailedEvent.size() +
         onBannerAdClickedEvent.size() + onBannerAdScreenPresentedEvent.size() +
         onBannerAdScreenDismissedEvent.size() + onBannerAdLeftApplicationEvent.size() +
         onImpressionSuccessEvent.size();
}

void Mediation::SetConsent(bool consent) {
  // Traced before the check below, so a change that comes too late to be kept still shows in the
  // trace.
  TraceCall({{"call", "consent"}, {"value", consent}});
  // The SDK takes the consent it has when it starts; a later change waits for the next start.
  if (!S().initialized) S().consent = consent;
}

void Mediation::SetMetaData(const std::string& key, const std::string& value) {
  TraceCall({{"call", "metadata"}, {"key", key}, {"value", value}});
  // A known key is overwritten in place, so each key appears once and the last value wins.
  for (auto& kv : S().metaData)
    if (kv.first == key) { kv.second = value; return; }
  S().metaData.emplace_back(key, value);
}

void Mediation::Init(const std::string& appKey) {
  if (S().initialized) {
    engine::Debug::LogWarning("Mediation: Init called again; the SDK is already started");
    return;
  }
  // Set before OnInit, so a backend that calls back into the front from there finds the SDK
  // started.
  S().initialized = true;
  nlohmann::json line = {{"call", "init"}, {"kind", "mediation"}, {"appKey", appKey}};
  // Consent that was never given is traced as null, not false. Both branches are wrapped in json
  // because the conditional needs one common type.
  line["consent"] = S().consent ? nlohmann::json(*S().consent) : nlohmann::json(nullptr);
  TraceCall(line);
  S().backend->OnInit();
}

bool Mediation::initialized() { return S().initialized; }
std::optional<bool> Mediation::consent() { return S().consent; }

// An unknown key gives an empty string, the same as a key stored with an empty value.
std::string Mediation::metaData(const std::string& key) {
  for (auto& kv : S().metaData)
    if (kv.first == key) return kv.second;
  return {};
}

void Mediation::LoadBanner(BannerSize, BannerPosition) {
  // Size and position are fixed text because each enum has a single value. The line is written
  // even when the load is then dropped for want of Init.
  TraceCall({{"call", "load"}, {"kind", "banner"}, {"size", "smart"}, {"position", "bottom"}});
  if (!S().initialized) return;
  S().backend->LoadBanner();
}

void Mediation::DisplayBanner() {
  TraceCall({{"call", "banner"}, {"shown", true}});
  // Records what was last asked for, whether or not a banner has loaded.
  S().bannerShown = true;
  S().backend->DisplayBanner(true);
}

void Mediation::HideBanner() {
  TraceCall({{"call", "banner"}, {"shown", false}});
  S().bannerShown = false;
  S().backend->DisplayBanner(false);
}

bool Mediation::bannerShown() { return S().bannerShown; }

// Before Init the answer is false without asking the backend.
bool Mediation::IsInterstitialReady() { return S().initialized && S().backend->IsInterstitialReady(); }

void Mediation::LoadInterstitial() {
  TraceCall({{"call", "load"}, {"kind", "interstitial"}});
  if (!S().initialized) return;
  S().backend->LoadInterstitial();
}

void Mediation::ShowInterstitial(const std::string& placement) {
  TraceCall({{"call", "show"}, {"kind", "interstitial"}, {"placement", placement}});
  // A refused show does not reach the backend. The failure is raised inside this call, so its
  // handlers run before ShowInterstitial returns.
  if (!S().initialized || !S().backend->IsInterstitialReady()) {
    MediationError e{509, "no interstitial to show"};
    Raise([e](MediationEvents& ev) { ev.onInterstitialAdShowFailedEvent(e); }, "fail", "interstitial",
          {{"reason", e.Text()}});
    return;
  }
  S().backend->ShowInterstitial(placement);
}

bool Mediation::IsRewardedVideoAvailable() { return S().initialized && S().backend->IsRewardedVideoAvailable(); }

void Mediation::ShowRewardedVideo(const std::string& placement) {
  // Counted before the availability check, so a refused show uses up a number too. The first show
  // gets 1, which leaves 0 free to mean no show. Backends read the number back through
  // lastRewardedShow, so it must be raised before they are called.
  const int show = ++S().lastRewardedShow;
  TraceCall({{"call", "show"}, {"kind", "rewarded"}, {"placement", placement}, {"show", show}});
  if (!S().initialized || !S().backend->IsRewardedVideoAvailable()) {
    MediationError e{509, "no rewarded video to show"};
    Raise([e](MediationEvents& ev) { ev.onRewardedVideoAdShowFailedEvent(e); }, "fail", "rewarded",
          {{"reason", e.Text()}}, show);
    return;
  }
  S().backend->ShowRewardedVideo(placement);
}

int Mediation::lastRewardedShow() { return S().lastRewardedShow; }
int Mediation::eventShow() { return S().eventShow; }

void Mediation::ValidateIntegration() {
  TraceCall({{"call", "validate"}});
  engine::Debug::Log("Mediation: integration checked (stand-in SDK, nothing to verify)");
}

void Mediation::OnApplicationPause(bool paused) { TraceCall({{"call", "pause"}, {"paused", paused}}); }

MediationEvents& Mediation::Events() { return *S().events; }
int Mediation::generation() { return S().generation; }

// The trace line is written before the handlers run, so the lines of events they raise in turn
// come after it. A key in extra that matches "event" or "kind" replaces that value.
void Mediation::Raise(const std::function<void(MediationEvents&)>& raise, const std::string& traceEvent,
                      const std::string& kind, const nlohmann::json& extra, int show) {
  nlohmann::json line = {{"event", traceEvent}, {"kind", kind}};
  for (auto it = extra.begin(); it != extra.end(); ++it) line[it.key()] = it.value();
  if (show != 0) line["show"] = show;
  TraceCall(line);
  // A handler may raise another event (a new request shown inline): each sees its own show.
  const int outer = S().eventShow;
  // Say a handler for show 1 asks for show 2 and that is refused inline: eventShow goes from 1 to
  // 2 for the inner event, then back to 1 for the handlers still to run.
  S().eventShow = show;
  raise(*S().events);
  S().eventShow = outer;
}

void Mediation::SetBackend(std::shared_ptr<MediationBackend> backend) {
  // Dropping the old backend may destroy it here, and a scripted one then joins its workers. The
  // new backend gets no OnInit call, and the started state, consent and counters stay as they
  // were.
  S().backend = backend ? std::move(backend) : std::make_shared<DesktopMediation>();
}

MediationBackend& Mediation::backend() { return *S().backend; }

std::shared_ptr<ScriptedMediation> Mediation::UseScripted() {
  auto s = std::make_shared<ScriptedMediation>();
  // The front and the caller share the same object, so settings changed through the returned
  // pointer affect the next calls.
  SetBackend(s);
  return s;
}

// References from Events() or backend() taken before this call must not be used after it, since
// both objects are replaced.
void Mediation::Reset() {
  State& s = S();
  s.backend = std::make_shared<DesktopMediation>();
  // Handler lists do not copy, so the old set of lists goes whole.
  s.events = std::make_unique<MediationEvents>();
  ++s.generation;
  s.initialized = false;
  s.consent.reset();
  s.metaData.clear();
  s.bannerLoaded = false;
  s.bannerShown = false;
  s.lastRewardedShow = 0;
  s.eventShow = 0;
}

}  // namespace sdk
