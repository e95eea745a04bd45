// A process-wide ad service over scripted SDKs, as "GameScene" holds it, for the services tests.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/dispatcher.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/prefs/prefs.h"
#include "sdk/analytics/analytics.h"
#include "sdk/attribution/attribution.h"
#include "sdk/fullscreen/full_screen.h"
#include "sdk/mediation/mediation.h"
#include "sdk/mobileads/mobile_ads.h"
#include "sdk/remoteconfig/remote_config.h"
#include "services/ads_controller.h"
#include "services/app_open_ad_manager.h"
#include "services/firebase_analytics_controller.h"
#include "services/game_port.h"
#include "services/ironsource_ads_controller.h"

namespace adtest {

// Builds the ad service over scripted SDKs and gathers what comes out of it for the tests to
// count. SetUp installs the scripts before it creates a component, so nothing reaches a real
// backend; a test then starts the service, makes requests and runs frames for the queued events to
// arrive. The SDK fronts, the preferences and the game port are process-wide, so they are put back
// to a known state around each test.
struct Level : GamePort {
  int value = 2;
  int level() const override { return value; }
  void ShowGdprPanel(bool on) override { gdprShown = on; }
  bool gdprShown = false;
};

// Stands in for the player character: every focus change puts the time scale back to 1.
struct FocusResets : engine::Behaviour {
  HS_COMPONENT(FocusResets, engine::Behaviour)
 public:
  // Counts losing and regaining focus alike, so one ad opened and closed makes 2.
  int focusChanges = 0;
  void OnApplicationFocus(bool) override {
    ++focusChanges;
    engine::Time::SetTimeScale(1.0f);
  }
};

// What the game's rewarded callers do: a mark per request, set by the earned action; the closed
// action pays when it is set and otherwise takes the no-reward path.
struct Request {
  // Each run of the closed action adds to either paid or noReward, so closed equals their sum.
  int earned = 0, closed = 0, paid = 0, noReward = 0;
};

struct AdsFixture : ::testing::Test {
  // Declared first, so it is destroyed after the other members.
  engine::Engine engine;
  Level level;
  std::shared_ptr<sdk::ScriptedMediation> net;
  std::shared_ptr<sdk::ScriptedAnalytics> analytics;
  std::shared_ptr<sdk::ScriptedAttribution> attribution;
  std::shared_ptr<sdk::ScriptedMobileAds> appOpen;
  AdsController* ads = nullptr;
  IronsourceAdsController* binding = nullptr;
  FocusResets* focus = nullptr;
  std::vector<nlohmann::json> adTrace;

  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    // Starts the stored counters from nothing, which the checks for an absent "WatchAds" rely on.
    engine::PlayerPrefs::DeleteAll();
    sdk::Mediation::Reset();
    sdk::FullScreen::Reset();
    net = sdk::Mediation::UseScripted();
    analytics = sdk::Analytics::UseScripted();
    attribution = sdk::Attribution::UseScripted();
    appOpen = sdk::MobileAds::UseScripted();
    appOpen->delivery = sdk::Delivery::Queued;
    AppOpenAdManager::ResetForTests();
    sdk::RemoteConfig::DefaultInstance().Reset();
    GamePort::Set(&level);
    AppOpenAdManager::ResumeFromAds = false;
    engine::Trace::SetListener(
        [](const nlohmann::json& l, void* u) {
          if (l.value("type", "") == "ad") static_cast<AdsFixture*>(u)->adTrace.push_back(l);
        },
        this);
    focus = engine::GameObject::Create("Player")->AddComponent<FocusResets>();
    engine::GameObject::Create("FirebaseAnalytics")->AddComponent<FirebaseAnalyticsController>();
  }

  void TearDown() override {
    // Workers are joined before the queue is drained, otherwise one could still post into it
    // afterwards. The listener goes next, since it holds a pointer to this fixture.
    net->JoinWorkers();
    appOpen->JoinWorkers();
    engine::MainThreadDispatcher::Drain();
    engine::Trace::SetListener(nullptr, nullptr);
    // The port points at a member of this fixture and must not outlive it.
    GamePort::Set(nullptr);
    sdk::Mediation::Reset();
    sdk::FullScreen::Reset();
    sdk::Analytics::Reset();
    sdk::Attribution::Reset();
    sdk::MobileAds::Reset();
    AppOpenAdManager::ResetForTests();
    sdk::RemoteConfig::DefaultInstance().Reset();
    engine::Debug::SetConsoleEnabled(true);
  }

  // The service's object as the scene builds it.
  engine::GameObject* MakeService() {
    engine::GameObject* go = engine::GameObject::Create("AdsController");
    auto* b = go->AddComponent<IronsourceAdsController>();
    auto* a = go->AddComponent<AdsController>();
    a->ironsourceAds = b;
    // Only the first service is remembered; a test that builds a second one still reaches the
    // original through `ads` and `binding`.
    if (!ads) {
      ads = a;
      binding = b;
    }
    return go;
  }
  // Builds the service and runs until the SDK has started and its first loads are answered.
  void StartService() {
    MakeService();
    engine.RunSeconds(0.6f);
  }

  std::shared_ptr<Request> Ask(const std::string& placement = "AdsX2Coin") {
    // Shared ownership, because the actions may run long after this call has returned.
    auto r = std::make_shared<Request>();
    // One mark per request: a reward for one cannot make another pay.
    auto mark = std::make_shared<bool>(false);
    ads->ShowVideoAds([r, mark] { ++r->earned; *mark = true; },
                      [r, mark] {
                        ++r->closed;
                        // Reward then close finds the mark set and pays; a reward arriving after
                        // the close comes too late to change this choice.
                        if (*mark) ++r->paid;
                        else ++r->noReward;
                      },
                      placement);
    return r;
  }

  int CountAd(const std::string& field, const std::string& value, const std::string& kind = "") const {
    int n = 0;
    // An empty `kind` matches every line, and a line lacking a field reads as "".
    for (const auto& l : adTrace)
      if (l.value(field, "") == value && (kind.empty() || l.value("kind", "") == kind)) ++n;
    return n;
  }
  int CountEvents(const std::string& name) const {
    int n = 0;
    for (const auto& e : analytics->events()) n += e.name == name;
    return n;
  }
};

}  // namespace adtest
