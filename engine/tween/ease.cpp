// Easing equations; the bounce and elastic forms are the usual piecewise ones.
#include "engine/tween/ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// Sets how far the Back eases overshoot: InBack dips to about -0.1 near t = 0.42 before it rises.
constexpr float kBack = 1.70158f;
// The larger value offsets the halving in InOutBack, which therefore also dips to about -0.1.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of equal curvature, each shifted to its own low point. They meet at 1 because n
// equals d squared: at t = 1/d the first gives 1, and the second starts at 0.25 + 0.75 = 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
  if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// A sine whose amplitude doubles with every 0.1 of t. The quarter-period shift puts its peak of 1
// at t = 1. The early returns keep the ends exact; with period 0.3 the formula would give about
// -0.0005 at t = 0.
float InElastic(float t, float period) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  float s = period / 4.0f;
  float u = t - 1.0f;
  return -std::pow(2.0f, 10.0f * u) * std::sin((u - s) * (2.0f * kPi) / period);
}

struct Entry { Ease ease; const char* name; };
// Serves both name lookups, so a new Ease needs a row here as well as a case in EvaluateEase.
constexpr Entry kNames[] = {
    {Ease::Linear, "Linear"},       {Ease::InSine, "InSine"},         {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"}, {Ease::InQuad, "InQuad"},         {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"}, {Ease::InCubic, "InCubic"},       {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"}, {Ease::InBack, "InBack"},       {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"}, {Ease::InBounce, "InBounce"},     {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"}, {Ease::InElastic, "InElastic"}, {Ease::OutElastic, "OutElastic"},
    {Ease::InOutElastic, "InOutElastic"},
};
}  // namespace

// t is meant to run from 0 to 1 and is not clamped here. Back and elastic results can leave that
// range, so callers must cope with values below 0 or above 1.
float EvaluateEase(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine: return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return -t * (t - 2.0f);
    case Ease::InOutQuad:
      if (t < 0.5f) return 2.0f * t * t;
      return 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = t - 1.0f; return u * u * u + 1.0f; }
    case Ease::InOutCubic:
      if (t < 0.5f) return 4.0f * t * t * t;
      { float u = 2.0f * t - 2.0f; return 0.5f * u * u * u + 1.0f; }
    case Ease::InBack: return t * t * ((kBack + 1.0f) * t - kBack);
    case Ease::OutBack: { float u = t - 1.0f; return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f; }
    case Ease::InOutBack: {
      // u runs from 0 to 2, one unit per half; both formulas give 0.5 at the joint.
      float u = t * 2.0f;
      if (u < 1.0f) return 0.5f * (u * u * ((kBackInOut + 1.0f) * u - kBackInOut));
      u -= 2.0f;
      return 0.5f * (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f);
    }
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    // The first half is a mirrored bounce at double speed: t = 0.25 gives 0.5 * (1 - 0.765625),
    // about 0.117.
    case Ease::InOutBounce:
      if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
      return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    case Ease::InElastic: return InElastic(t, 0.3f);
    case Ease::OutElastic: return 1.0f - InElastic(1.0f - t, 0.3f);
    case Ease::InOutElastic:
      if (t < 0.5f) return 0.5f * InElastic(2.0f * t, 0.45f);
      return 1.0f - 0.5f * InElastic(2.0f - 2.0f * t, 0.45f);
  }
  // Reached only by a value outside the listed eases, which then acts as linear.
  return t;
}

// The match is exact and case-sensitive; out is untouched on failure.
bool ParseEase(const std::string& name, Ease& out) {
  for (const Entry& e : kNames)
    if (name == e.name) { out = e.ease; return true; }
  return false;
}

const char* EaseName(Ease ease) {
  for (const Entry& e : kNames)
    if (e.ease == ease) return e.name;
  return "Linear";
}

}  // namespace engine
