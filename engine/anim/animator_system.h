// The per-engine service that steps every enabled Animator once a frame, after Update, routines
// and delayed calls (Phase::AfterUpdate), after the timelines so their poses go through IK.
#pragma once
#include <cstddef>
#include <vector>

namespace engine {

class Animator;

class AnimatorSystem {
 public:
  static constexpr int kHookOrder = 100;  ///< timelines run at TimelineSystem::kHookOrder, before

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

 private:
  std::vector<Animator*> list_;
  bool dirty_ = false;
  int hook_ = 0;
};

}  // namespace engine
