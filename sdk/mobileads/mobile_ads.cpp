// The mobile-ads SDK's front, its trace lines and the two backends.
#include "sdk/mobileads/mobile_ads.h"

#include <chrono>

#include "engine/core/dispatcher.h"
#include "engine/core/trace.h"
#include "sdk/fullscreen/placeholder_ad.h"

namespace sdk {
namespace {
// Passes app-open ad calls from a static front to one replaceable backend and brings the results
// back as callbacks. A call is traced first, then handed to the current backend, which is a
// desktop one until another is set. The threaded backends run their callbacks on a single worker,
// inline or through the main-thread queue, while changes of the full-screen state and trace output
// stay on the main thread. The backend pointer is shared state behind this mutex; each threaded
// backend has a further mutex for its queue and, in the scripted one, its records.
std::mutex g_backendMutex;
std::shared_ptr<MobileAdsBackend>& Backend() {
  static std::shared_ptr<MobileAdsBackend> b = std::make_shared<DesktopMobileAds>();
  return b;
}
// Hands out a copy of the pointer, so a backend replaced by SetBackend in the middle of a call
// lives until that call returns. The lock is released by then, so an inline callback may start
// another load.
std::shared_ptr<MobileAdsBackend> CurrentBackend() {
  std::lock_guard<std::mutex> l(g_backendMutex);
  return Backend();
}

// The full-screen presentation runs on the main thread, where the engine is.
void OnMain(std::function<void()> fn) {
  if (engine::MainThreadDispatcher::IsMainThread()) fn();
  else engine::MainThreadDispatcher::Post(std::move(fn));
}
}  // namespace

void MobileAds::TraceLine(nlohmann::json fields) {
  if (engine::MainThreadDispatcher::IsMainThread()) engine::Trace::Emit("ad", std::move(fields));
  else engine::MainThreadDispatcher::Post([f = std::move(fields)]() mutable { engine::Trace::Emit("ad", std::move(f)); });
}

void MobileAds::Initialize(std::function<void(InitializationStatus)> done) {
  TraceLine({{"call", "init"}, {"kind", "mobile_ads"}});
  CurrentBackend()->Initialize(std::move(done));
}

void MobileAds::SetBackend(std::shared_ptr<MobileAdsBackend> backend) {
  std::lock_guard<std::mutex> l(g_backendMutex);
  Backend() = backend ? std::move(backend) : std::make_shared<DesktopMobileAds>();
}

MobileAdsBackend& MobileAds::backend() { return *CurrentBackend(); }

std::shared_ptr<ScriptedMobileAds> MobileAds::UseScripted() {
  auto s = std::make_shared<ScriptedMobileAds>();
  SetBackend(s);
  return s;
}

void MobileAds::Reset() { SetBackend(nullptr); }

std::string AdRequest::Extra(const std::string& key) const {
  for (const auto& kv : extras)
    if (kv.first == key) return kv.second;
  return {};
}

AdRequest::Builder& AdRequest::Builder::AddExtra(const std::string& key, const std::string& value) {
  // Keys stay unique because Extra returns the first match: npa set to 0 and then to 1 leaves one
  // pair with 1, where a second pair would go unread.
  for (auto& kv : request_.extras)
    if (kv.first == key) {
      kv.second = value;
      return *this;
    }
  request_.extras.emplace_back(key, value);
  return *this;
}

void AppOpenAd::Load(const std::string& adUnitId, ScreenOrientation, const AdRequest& request, LoadCallback callback) {
  // "consent" as on the mediation start line: whether the network may personalise this ad.
  MobileAds::TraceLine(
      {{"call", "load"}, {"kind", "app_open"}, {"unit", adUnitId}, {"consent", !request.nonPersonalized()}});
  CurrentBackend()->Load(adUnitId, request, std::move(callback));
}

void AppOpenAd::Show() {
  MobileAds::TraceLine({{"call", "show"}, {"kind", "app_open"}, {"unit", unit_}});
  // The backend keeps the ad alive while it is on screen; the handlers live on the ad.
  CurrentBackend()->Show(shared_from_this());
}

// ---------------------------------------------------------------- delivery

ThreadedBackend::~ThreadedBackend() {
  {
    // Set under the lock so the worker can't test the flag, miss the change and then sleep through
    // the notification. Deliveries already queued still run before the join returns.
    std::lock_guard<std::mutex> l(m_);
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void ThreadedBackend::JoinWorkers() {
  std::unique_lock<std::mutex> l(m_);
  // An empty queue isn't enough: the last delivery leaves the queue before it runs, and busy_
  // stays true until it returns. Work it queues on the worker itself is waited for as well.
  idle_.wait(l, [this] { return queue_.empty() && !busy_; });
}

void ThreadedBackend::Loop() {
  std::unique_lock<std::mutex> l(m_);
  for (;;) {
    wake_.wait(l, [this] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, nothing left
    std::function<void()> fn = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    // Callbacks run unlocked because they may load, show or read the scripted counts, which take
    // m_ again.
    l.unlock();
    fn();
    l.lock();
    busy_ = false;
    idle_.notify_all();
  }
}

void ThreadedBackend::Deliver(std::function<void()> fn) {
  switch (delivery) {
    case Delivery::Inline: fn(); break;
    case Delivery::Queued: PostAfterFrames(0, std::move(fn)); break;
    case Delivery::FramesLater: PostAfterFrames(3, std::move(fn)); break;
    case Delivery::WorkerThread: {
      {
        std::lock_guard<std::mutex> l(m_);
        queue_.push_back(std::move(fn));
        // Started on first use and under the lock, so two callers can't both create a worker. A
        // single worker is what keeps callbacks in call order.
        if (!worker_.joinable()) worker_ = std::thread([this] { Loop(); });
      }
      wake_.notify_one();
      break;
    }
  }
}

// A shown ad: presented, impression, paid, then dismissed, or a failure to present. The focus
// changes and the ad's time on screen belong to the main thread; the ad's handlers are called from
// the backend's delivery (a worker thread by default).
void ThreadedBackend::PlayShown(std::shared_ptr<AppOpenAd> ad, bool fails, AdValue paid) {
  // The main-thread step holds no strong reference to the backend; a callback due after the
  // backend is gone is dropped.
  std::weak_ptr<ThreadedBackend> weak = weak_from_this();
  auto deliver = [weak](std::function<void()> fn) {
    if (auto self = weak.lock()) self->Deliver(std::move(fn));
  };
  if (fails) {
    deliver([ad] {
      MobileAds::TraceLine({{"event", "fail"}, {"kind", "app_open"}, {"reason", "scripted presentation failure"}});
      if (ad->OnAdFullScreenContentFailed) ad->OnAdFullScreenContentFailed(AdError{3, "scripted presentation failure"});
    });
    return;
  }
  OnMain([deliver, ad, paid] {
    FullScreen::Opened();
    deliver([ad, paid] {
      MobileAds::TraceLine({{"event", "open"}, {"kind", "app_open"}});
      if (ad->OnAdFullScreenContentOpened) ad->OnAdFullScreenContentOpened();
      if (ad->OnAdImpressionRecorded) ad->OnAdImpressionRecorded();
      if (ad->OnAdPaid) ad->OnAdPaid(paid);
    });
    // With a worker, this may run before the open handlers do; the handlers themselves still come
    // in order, since both deliveries go through one queue.
    FullScreen::Closed();
    deliver([ad] {
      MobileAds::TraceLine({{"event", "close"}, {"kind", "app_open"}});
      if (ad->OnAdFullScreenContentClosed) ad->OnAdFullScreenContentClosed();
    });
  });
}

// ---------------------------------------------------------------- desktop

void DesktopMobileAds::Initialize(std::function<void(InitializationStatus)> done) {
  Deliver([done = std::move(done)] { done(InitializationStatus{}); });
}

void DesktopMobileAds::Load(const std::string& unit, const AdRequest&, AppOpenAd::LoadCallback callback) {
  Deliver([unit, callback = std::move(callback)] {
    // Sleeping inside the delivery holds up whatever is queued behind it: three loads made
    // together finish after about 200, 400 and 600 ms on the worker.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    MobileAds::TraceLine({{"event", "loaded"}, {"kind", "app_open"}, {"unit", unit}});
    callback(std::make_shared<AppOpenAd>(unit), std::nullopt);
  });
}

// A placeholder card the player closes; the ad's handlers come from the SDK's thread.
void DesktopMobileAds::Show(std::shared_ptr<AppOpenAd> ad) {
  std::weak_ptr<ThreadedBackend> weak = weak_from_this();
  OnMain([weak, ad] {
    FullScreen::Opened();
    if (auto self = weak.lock())
      std::static_pointer_cast<DesktopMobileAds>(self)->Deliver([ad] {
        MobileAds::TraceLine({{"event", "open"}, {"kind", "app_open"}});
        if (ad->OnAdFullScreenContentOpened) ad->OnAdFullScreenContentOpened();
        if (ad->OnAdImpressionRecorded) ad->OnAdImpressionRecorded();
      });
    PlaceholderAd::Show(PlaceholderSpec{"App open", ad->adUnitId(), 0.0f, false}, [weak, ad](bool) {
      // Closed runs even when the backend is gone, so it still matches the Opened above.
      FullScreen::Closed();
      if (auto self = weak.lock())
        std::static_pointer_cast<DesktopMobileAds>(self)->Deliver([ad] {
          MobileAds::TraceLine({{"event", "close"}, {"kind", "app_open"}});
          if (ad->OnAdFullScreenContentClosed) ad->OnAdFullScreenContentClosed();
        });
    });
  });
}

// ---------------------------------------------------------------- scripted

std::vector<std::string> ScriptedMobileAds::loads() const {
  std::lock_guard<std::mutex> l(m_);
  return loads_;
}
std::vector<AdRequest> ScriptedMobileAds::requests() const {
  std::lock_guard<std::mutex> l(m_);
  return requests_;
}
int ScriptedMobileAds::shows() const {
  std::lock_guard<std::mutex> l(m_);
  return shows_;
}
int ScriptedMobileAds::initializations() const {
  std::lock_guard<std::mutex> l(m_);
  return inits_;
}

void ScriptedMobileAds::Initialize(std::function<void(InitializationStatus)> done) {
  {
    // The scope ends before Deliver, which locks m_ itself for a worker delivery; m_ isn't
    // recursive.
    std::lock_guard<std::mutex> l(m_);
    ++inits_;
  }
  Deliver([done = std::move(done)] { done(InitializationStatus{}); });
}

void ScriptedMobileAds::Load(const std::string& unit, const AdRequest& request, AppOpenAd::LoadCallback callback) {
  bool ok;
  {
    // Unit and request are recorded under one lock, so both lists share an index. The answer is
    // fixed now, not at delivery: with loadResults {false, true} and loadsSucceed true, the first
    // load fails and later ones succeed.
    std::lock_guard<std::mutex> l(m_);
    loads_.push_back(unit);
    requests_.push_back(request);
    ok = loadsSucceed;
    if (!loadResults.empty()) {
      ok = loadResults.front();
      loadResults.pop_front();
    }
  }
  Deliver([unit, ok, callback = std::move(callback)] {
    if (ok) {
      MobileAds::TraceLine({{"event", "loaded"}, {"kind", "app_open"}, {"unit", unit}});
      callback(std::make_shared<AppOpenAd>(unit), std::nullopt);
    } else {
      MobileAds::TraceLine({{"event", "fail"}, {"kind", "app_open"}, {"unit", unit}, {"reason", "No fill."}});
      callback(nullptr, LoadAdError{3, "No fill."});
    }
  });
}

void ScriptedMobileAds::Show(std::shared_ptr<AppOpenAd> ad) {
  {
    std::lock_guard<std::mutex> l(m_);
    ++shows_;
  }
  // Fail and Unavailable both take the failure path, without touching the full-screen state; other
  // outcomes open and close.
  PlayShown(std::move(ad), showOutcome == AdOutcome::Fail || showOutcome == AdOutcome::Unavailable, paid);
}

}  // namespace sdk
