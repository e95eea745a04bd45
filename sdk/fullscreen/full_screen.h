// What a phone does around a full-screen ad, shared by the ad stand-ins: the app loses focus when the
// ad opens and gets it back when it closes, and the game's frames stop meanwhile (the ad draws over
// them). Also the small delivery helpers the stand-ins use to hand callbacks to the main thread.
#pragma once
#include <functional>
#include <string>

namespace sdk {

// How a scripted stand-in hands a callback over.
enum class Delivery {
  Queued,        // through the SDK's queue, at the start of the next frame (what the real SDKs do)
  Inline,        // inside the call that caused it
  WorkerThread,  // from a worker thread; mobile-ads callbacks then run there, mediation events are queued
  FramesLater,   // through the queue, a few frames later
};
const char* DeliveryName(Delivery d);
bool ParseDelivery(const std::string& text, Delivery& out);

class FullScreen {
 public:
  // Focus lost; the game's clock stands still until Closed (the engine's frames go on drawing the
  // ad). Nested opens count.
  static void Opened();
  // Time scale back to what it was after the focus loss, then focus gained.
  static void Closed();
  static bool showing();
  // Forgets an open ad (tests that end with one on screen).
  static void Reset();
};

// Runs `fn` on the main thread after `frames` frame starts (0: the next one).
void PostAfterFrames(int frames, std::function<void()> fn);

}  // namespace sdk
