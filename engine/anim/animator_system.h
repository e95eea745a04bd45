// The per-engine service that steps every enabled Animator once a frame, after Update, routines
// and delayed calls (Phase::AfterUpdate). Systems that drive animators (timelines) run just before.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/events.h"

namespace engine {

class Animator;

class AnimatorSystem {
 public:
  static constexpr int kHookOrder = 100;

  AnimatorSystem();
  ~AnimatorSystem();
  AnimatorSystem(const AnimatorSystem&) = delete;
  AnimatorSystem& operator=(const AnimatorSystem&) = delete;

  void Add(Animator* animator);
  void Remove(Animator* animator);
  // Steps every registered animator with the clock of its update mode. Animators enabled during
  // the walk start next frame.
  void UpdateAll(float deltaTime, float unscaledDeltaTime);
  size_t count() const;

  // Raised in the frame hook before the animators step: timelines set their poses here, so those
  // go through each animator's IK pass. Handlers added during a frame run from the next one.
  Event<> beforeAnimators;

 private:
  std::vector<Animator*> list_;
  bool dirty_ = false;
  int hook_ = 0;
};

}  // namespace engine
