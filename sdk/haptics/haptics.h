// Stand-in for the haptics library: light, medium and heavy impacts behind a backend, with a
// desktop backend (nothing to shake) and a scripted one that tests read.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace sdk {

enum class HapticKind { Light, Medium, Heavy };
// "light", "medium", "heavy": the names used in the log and the trace.
const char* HapticKindName(HapticKind kind);

class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual void Impact(HapticKind kind) = 0;
};

// A desktop has no motor: the call is only logged and traced by Haptics.
class DesktopHaptics : public HapticsBackend {
 public:
  void Impact(HapticKind) override {}
};

// Records every impact that reached the device, with the engine's frame and game time.
class ScriptedHaptics : public HapticsBackend {
 public:
  struct Call {
    HapticKind kind;
    int frame = 0;
    double time = 0;
  };
  void Impact(HapticKind kind) override;
  const std::vector<Call>& calls() const { return calls_; }
  std::vector<HapticKind> kinds() const;
  void Clear() { calls_.clear(); }

 private:
  std::vector<Call> calls_;
};

// The library's entry points (main thread). While disabled, impacts are dropped without a trace.
// Each impact that goes through is logged at info ("Haptics: light impact") and traced as
// {"type":"haptic","kind":"light"}.
class Haptics {
 public:
  static void LightImpact() { Impact(HapticKind::Light); }
  static void MediumImpact() { Impact(HapticKind::Medium); }
  static void HeavyImpact() { Impact(HapticKind::Heavy); }
  static void Impact(HapticKind kind);

  static bool enabled();
  static void SetEnabled(bool enabled);

  // Null puts the desktop backend back.
  static void SetBackend(std::shared_ptr<HapticsBackend> backend);
  static HapticsBackend& backend();
  // Installs a fresh scripted backend and returns it (tests).
  static std::shared_ptr<ScriptedHaptics> UseScripted();
  // Desktop backend, enabled.
  static void Reset();
};

}  // namespace sdk
