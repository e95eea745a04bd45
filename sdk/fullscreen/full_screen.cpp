// Focus changes around full-screen ads and the frame-delayed posts of the stand-ins.
#include "sdk/fullscreen/full_screen.h"

#include "engine/core/dispatcher.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace sdk {
namespace {
// Counts open full-screen ads and pauses the game while the count is above zero, and also passes
// callbacks through the main-thread queue. Only the first open and the last close touch focus and
// time scale.
int g_open = 0;
float g_heldScale = 1.0f;

void SendFocus(bool focused) {
  if (engine::Engine::HasCurrent()) engine::Engine::Current().SendApplicationFocus(focused);
}
}  // namespace

const char* DeliveryName(Delivery d) {
  switch (d) {
    case Delivery::Queued: return "queued";
    case Delivery::Inline: return "inline";
    case Delivery::WorkerThread: return "worker";
    case Delivery::FramesLater: return "frames";
  }
  return "queued";
}

bool ParseDelivery(const std::string& text, Delivery& out) {
  for (Delivery d : {Delivery::Queued, Delivery::Inline, Delivery::WorkerThread, Delivery::FramesLater})
    if (text == DeliveryName(d)) { out = d; return true; }
  return false;
}

void FullScreen::Opened() {
  // A nested open only counts; saving the scale again would store the 0 set by the first.
  if (g_open++ > 0 || !engine::Engine::HasCurrent()) return;
  SendFocus(false);
  g_heldScale = engine::Time::timeScale();
  engine::Time::SetTimeScale(0.0f);
}

void FullScreen::Closed() {
  // An unmatched close is ignored, so the count never goes negative.
  if (g_open == 0) return;
  if (--g_open > 0 || !engine::Engine::HasCurrent()) return;
  // The clock is restored first, so focus handlers see the game's own scale.
  engine::Time::SetTimeScale(g_heldScale);
  SendFocus(true);
}

bool FullScreen::showing() { return g_open > 0; }

void FullScreen::Reset() { g_open = 0; }

void PostAfterFrames(int frames, std::function<void()> fn) {
  if (frames <= 0) {
    engine::MainThreadDispatcher::Post(std::move(fn));
    return;
  }
  // Each pass posts the rest again: 2 goes through the queue as 2, 1, 0, and fn is posted on the
  // last.
  engine::MainThreadDispatcher::Post([frames, fn = std::move(fn)]() mutable { PostAfterFrames(frames - 1, std::move(fn)); });
}

}  // namespace sdk
