// The vendor SDKs as a headless run of the game has them, for tests and benchmarks: no ad
// available, no app-open ad loaded, every callback queued for the frame loop, remote values queued.
// Nothing then covers the screens at a moment the caller did not choose, and no worker thread
// weighs on some runs and not on others. The real backends come back when it goes.
#pragma once
#include <memory>

#include "sdk/mediation/mediation.h"
#include "sdk/mobileads/mobile_ads.h"
#include "sdk/remoteconfig/remote_config.h"

namespace testing_support {

class HeadlessSdks {
 public:
  HeadlessSdks() {
    ads = sdk::Mediation::UseScripted();
    ads->outcome = sdk::AdOutcome::Unavailable;
    appOpen = sdk::MobileAds::UseScripted();
    appOpen->delivery = sdk::Delivery::Queued;
    appOpen->loadsSucceed = false;
    remote = sdk::RemoteConfig::DefaultInstance().UseScripted();
    remote->delivery = sdk::Delivery::Queued;
  }
  ~HeadlessSdks() {
    sdk::Mediation::Reset();
    sdk::MobileAds::Reset();
    sdk::RemoteConfig::DefaultInstance().Reset();
  }
  HeadlessSdks(const HeadlessSdks&) = delete;
  HeadlessSdks& operator=(const HeadlessSdks&) = delete;

  // A fresh scripted ad network in place of the one there, nothing asked of it yet, its
  // full-screen ads ending as `outcome`: a test that starts the game again counts anew.
  sdk::ScriptedMediation* FreshAds(sdk::AdOutcome outcome) {
    ads = sdk::Mediation::UseScripted();
    ads->outcome = outcome;
    return ads.get();
  }

  std::shared_ptr<sdk::ScriptedMediation> ads;  // how its full-screen ads end: set `outcome`
  std::shared_ptr<sdk::ScriptedMobileAds> appOpen;
  std::shared_ptr<sdk::ScriptedRemoteConfig> remote;  // what a fetch gives: set `outcome`
};

}  // namespace testing_support
