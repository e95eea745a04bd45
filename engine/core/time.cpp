// Static time and application fronts over the current engine.
#include "engine/core/time.h"

#include <atomic>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace engine {

// The engine keeps its clocks as doubles and the cast narrows them. A float has 24 significant
// bits, so at 131072 seconds neighbouring values lie 1/64 s apart, about one frame at 60 fps;
// long-running clocks read timeAsDouble instead.
float Time::time() { return static_cast<float>(Engine::Current().time); }
double Time::timeAsDouble() { return Engine::Current().time; }
float Time::deltaTime() {
  Engine& e = Engine::Current();
  return e.inFixedStep ? e.fixedDeltaTime : e.deltaTime;
}
float Time::unscaledTime() { return static_cast<float>(Engine::Current().unscaledTime); }
double Time::unscaledTimeAsDouble() { return Engine::Current().unscaledTime; }
float Time::unscaledDeltaTime() { return Engine::Current().unscaledDeltaTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(Engine::Current().realtime); }
float Time::fixedDeltaTime() { return Engine::Current().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float dt) {
  // Written as a negated comparison so that NaN is refused too: every comparison with NaN is
  // false, and dt <= 0 would let it through. A refused value leaves the previous step in force.
  if (!(dt > 0.0f)) {
    Debug::Errorf("Time.fixedDeltaTime must be above 0 (got {})", dt);
    return;
  }
  Engine::Current().fixedDeltaTime = dt;
}
float Time::fixedTime() { return static_cast<float>(Engine::Current().fixedTime); }
float Time::timeScale() { return Engine::Current().timeScale; }
void Time::SetTimeScale(float scale) {
  // The negated first half also refuses NaN. Both ends are accepted: 0 and 100 pass, -0.5 and
  // 100.5 are logged and the old scale stays.
  if (!(scale >= 0.0f) || scale > 100.0f) {
    Debug::Errorf("Time.timeScale must be between 0 and 100 (got {})", scale);
    return;
  }
  Engine::Current().timeScale = scale;
}
int Time::frameCount() { return Engine::Current().frameCount; }
bool Time::inFixedTimeStep() { return Engine::Current().inFixedStep; }

namespace {
void (*g_openUrl)(const std::string&) = nullptr;
std::string g_dataPath;
// Atomic, so any thread may read the switch while another sets it. Relaxed order is enough for a
// lone flag, but it publishes no other data written beside it.
std::atomic<bool> g_developerMode{false};
}  // namespace

int Application::targetFrameRate() { return Engine::Current().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { Engine::Current().targetFrameRate = fps; }
void Application::OpenURL(const std::string& url) {
  Debug::Logf("Open URL: {}", url);
  Trace::Emit("url", {{"url", url}});
  // The log and trace lines come first and don't depend on a handler; with none installed they are
  // the whole effect.
  if (g_openUrl) g_openUrl(url);
}
void Application::SetOpenURLHandler(void (*handler)(const std::string&)) { g_openUrl = handler; }
// Only raises a flag and returns, so the caller's remaining code still runs.
void Application::Quit() { Engine::Current().quitRequested = true; }
bool Application::quitRequested() { return Engine::Current().quitRequested; }
std::string Application::persistentDataPath() { return g_dataPath; }
void Application::SetPersistentDataPath(const std::string& path) { g_dataPath = path; }
bool Application::developerMode() { return g_developerMode.load(std::memory_order_relaxed); }
void Application::SetDeveloperMode(bool on) { g_developerMode.store(on, std::memory_order_relaxed); }

}  // namespace engine
