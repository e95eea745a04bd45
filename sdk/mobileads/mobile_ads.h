// Stand-in for the mobile-ads SDK that serves app-open ads: initialisation with a completion, ad
// requests, app-open ad loads by ad unit id and the full-screen events of a shown ad. As on a phone,
// its callbacks may come from a thread other than the main one (the desktop and, by default, the
// scripted backend use worker threads). Calls and callbacks go to the trace as {"type":"ad"}.
#pragma once
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sdk/fullscreen/full_screen.h"
#include "sdk/mediation/mediation.h"

namespace sdk {

struct InitializationStatus {
  bool ready = true;
};
// What an ad request tells the ad network besides the ad unit: extras as key and value. The
// extra "npa" = "1" asks for non-personalised ads (no consent to personalise).
struct AdRequest {
  class Builder;
  std::vector<std::pair<std::string, std::string>> extras;
  std::string Extra(const std::string& key) const;
  bool nonPersonalized() const { return Extra("npa") == "1"; }
};
class AdRequest::Builder {
 public:
  Builder& AddExtra(const std::string& key, const std::string& value);
  AdRequest Build() const { return request_; }

 private:
  AdRequest request_;
};
struct AdError {
  int code = 0;
  std::string message;
  std::string GetMessage() const { return message; }
};
using LoadAdError = AdError;
struct AdValue {
  std::string CurrencyCode = "USD";
  int64_t Value = 0;  // micros
};
enum class ScreenOrientation { Portrait, Landscape };

// A loaded app-open ad. Its handlers are called on the SDK's thread.
class AppOpenAd : public std::enable_shared_from_this<AppOpenAd> {
 public:
  std::function<void()> OnAdFullScreenContentClosed;
  std::function<void(const AdError&)> OnAdFullScreenContentFailed;
  std::function<void()> OnAdFullScreenContentOpened;
  std::function<void()> OnAdImpressionRecorded;
  std::function<void(const AdValue&)> OnAdPaid;

  explicit AppOpenAd(std::string unit) : unit_(std::move(unit)) {}
  const std::string& adUnitId() const { return unit_; }
  void Show();
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<LoadAdError>)>;
  static void Load(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                   LoadCallback callback);

 private:
  std::string unit_;
};

class MobileAdsBackend {
 public:
  virtual ~MobileAdsBackend() = default;
  virtual void Initialize(std::function<void(InitializationStatus)> done) = 0;
  virtual void Load(const std::string& unit, const AdRequest& request, AppOpenAd::LoadCallback callback) = 0;
  virtual void Show(std::shared_ptr<AppOpenAd> ad) = 0;
};

// How scripted and desktop backends deliver: on the SDK's own worker thread, in the order of the
// calls (JoinWorkers waits until it is idle), inline or through the main-thread queue.
class ThreadedBackend : public MobileAdsBackend, public std::enable_shared_from_this<ThreadedBackend> {
 public:
  Delivery delivery = Delivery::WorkerThread;
  ~ThreadedBackend() override;
  void JoinWorkers();

 protected:
  void Deliver(std::function<void()> fn);
  // Presented, impression, paid, dismissed; or a failure to present.
  void PlayShown(std::shared_ptr<AppOpenAd> ad, bool fails, AdValue paid);
  mutable std::mutex m_;

 private:
  void Loop();
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> queue_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread worker_;
};

// Desktop: every load succeeds after a short while; a shown ad is a placeholder drawn over the game
// (with a close button) by the same overlay as the mediation placeholders.
class DesktopMobileAds : public ThreadedBackend {
 public:
  void Initialize(std::function<void(InitializationStatus)> done) override;
  void Load(const std::string& unit, const AdRequest& request, AppOpenAd::LoadCallback callback) override;
  void Show(std::shared_ptr<AppOpenAd> ad) override;
};

class ScriptedMobileAds : public ThreadedBackend {
 public:
  // Each load takes the next answer (true: loaded); when none is left, `loadsSucceed`.
  std::deque<bool> loadResults;
  bool loadsSucceed = true;
  // How a shown ad ends: Fail = failed to present; anything else is presented and dismissed.
  AdOutcome showOutcome = AdOutcome::Close;
  AdValue paid{"USD", 1200};

  std::vector<std::string> loads() const;
  // The request of every load, in the order of the loads.
  std::vector<AdRequest> requests() const;
  int shows() const;
  int initializations() const;

  void Initialize(std::function<void(InitializationStatus)> done) override;
  void Load(const std::string& unit, const AdRequest& request, AppOpenAd::LoadCallback callback) override;
  void Show(std::shared_ptr<AppOpenAd> ad) override;

 private:
  std::vector<std::string> loads_;
  std::vector<AdRequest> requests_;
  int shows_ = 0;
  int inits_ = 0;
};

class MobileAds {
 public:
  // Any thread may receive `done`.
  static void Initialize(std::function<void(InitializationStatus)> done);
  static void SetBackend(std::shared_ptr<MobileAdsBackend> backend);
  static MobileAdsBackend& backend();
  static std::shared_ptr<ScriptedMobileAds> UseScripted();
  static void Reset();
  // A trace line from any thread (posted to the main thread when needed).
  static void TraceLine(nlohmann::json fields);
};

}  // namespace sdk
