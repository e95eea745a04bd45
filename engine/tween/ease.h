// Easing curves of the tween library: Penner's equations over a normalised time in [0, 1].
#pragma once
#include <string>

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  InElastic, OutElastic, InOutElastic,
};

// Eased progress for t in [0, 1]: 0 at 0 and 1 at 1; back and elastic curves overshoot between.
// Back uses the overshoot 1.70158 (x 1.525 in-out); elastic a period of 0.3 (0.45 in-out).
float EvaluateEase(Ease ease, float t);

// Names as written in data ("OutBack"); false for an unknown name, `out` left untouched.
bool ParseEase(const std::string& name, Ease& out);
const char* EaseName(Ease ease);

}  // namespace engine
