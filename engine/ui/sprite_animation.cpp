// The frame animation graphic.
#include "engine/ui/sprite_animation.h"

#include <cmath>

#include "engine/core/time.h"

namespace engine {

// Advances a scaled clock each update and shows the frame it falls on, wrapping or holding the
// last one.
int SpriteAnimation::currentFrame() const {
  if (frames.empty() || frameRate <= 0) return 0;
  int n = static_cast<int>(frames.size());
  // The small offset keeps a time rounded just below a frame boundary from showing the previous
  // frame.
  int f = static_cast<int>(std::floor(time_ * frameRate + 1e-4f));
  if (f < 0) f = 0;
  return loop ? f % n : std::min(f, n - 1);
}

void SpriteAnimation::Apply() {
  if (!frames.empty()) sprite = frames[static_cast<size_t>(currentFrame())];
}

void SpriteAnimation::OnEnable() {
  Image::OnEnable();
  Apply();
}

void SpriteAnimation::Update() {
  float dt = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  time_ += dt * timeScale;
  // A negative timeScale rewinds to the first frame and stops there.
  if (time_ < 0) time_ = 0;
  // Keep the clock small in long loops without changing the frame shown.
  if (loop && frameRate > 0 && !frames.empty()) {
    float period = static_cast<float>(frames.size()) / frameRate;
    // 24 frames at 12 per second last 2 s, so the clock wraps at 2000 s.
    if (time_ >= period * 1000.0f) time_ = std::fmod(time_, period);
  }
  Apply();
}

}  // namespace engine
