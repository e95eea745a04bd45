// The haptics facade, its log and trace lines, and the scripted backend's record.
#include "sdk/haptics/haptics.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace sdk {

namespace {
// The backend pointer is never null: it starts as the desktop backend, SetBackend swaps a null for
// a new one and Reset makes another. Impact and backend() rely on this and dereference it without
// a check.
struct State {
  std::shared_ptr<HapticsBackend> backend = std::make_shared<DesktopHaptics>();
  bool enabled = true;
};
State& S() {
  // Built on first use, so a call made during another file's static initialisation still finds a
  // complete state.
  static State s;
  return s;
}
}  // namespace

const char* HapticKindName(HapticKind kind) {
  switch (kind) {
    case HapticKind::Light:
      return "light";
    case HapticKind::Medium:
      return "medium";
    case HapticKind::Heavy:
      return "heavy";
  }
  return "light";
}

void ScriptedHaptics::Impact(HapticKind kind) {
  Call c{kind, 0, 0.0};
  // Without a running engine the call is still recorded, with frame 0 and time 0.
  if (engine::Engine::HasCurrent()) {
    c.frame = engine::Engine::Current().frameCount;
    c.time = engine::Engine::Current().time;
  }
  calls_.push_back(c);
}

std::vector<HapticKind> ScriptedHaptics::kinds() const {
  std::vector<HapticKind> out;
  for (const Call& c : calls_) out.push_back(c.kind);
  return out;
}

void Haptics::Impact(HapticKind kind) {
  // Tested ahead of the log and the trace, so a dropped impact leaves no line in either.
  if (!S().enabled) return;
  engine::Debug::Logf("Haptics: {} impact", HapticKindName(kind));
  engine::Trace::Emit("haptic", {{"kind", HapticKindName(kind)}});
  S().backend->Impact(kind);
}

bool Haptics::enabled() { return S().enabled; }
void Haptics::SetEnabled(bool enabled) { S().enabled = enabled; }

void Haptics::SetBackend(std::shared_ptr<HapticsBackend> backend) {
  S().backend = backend ? std::move(backend) : std::make_shared<DesktopHaptics>();
}

HapticsBackend& Haptics::backend() { return *S().backend; }

std::shared_ptr<ScriptedHaptics> Haptics::UseScripted() {
  auto s = std::make_shared<ScriptedHaptics>();
  // The enabled flag is left as it was: with haptics disabled, the new backend records nothing.
  S().backend = s;
  return s;
}

void Haptics::Reset() {
  S().backend = std::make_shared<DesktopHaptics>();
  S().enabled = true;
}

}  // namespace sdk
