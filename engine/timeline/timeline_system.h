// The per-engine service that ticks every enabled PlayableDirector once a frame, in
// Phase::AfterUpdate just before the animators step, so animation tracks go through their IK pass.
#pragma once
#include <cstddef>
#include <vector>

namespace engine {

class PlayableDirector;

class TimelineSystem {
 public:
  TimelineSystem();
  ~TimelineSystem();
  TimelineSystem(const TimelineSystem&) = delete;
  TimelineSystem& operator=(const TimelineSystem&) = delete;

  void Add(PlayableDirector* director);
  void Remove(PlayableDirector* director);
  // Ticks every registered director with the clock of its update mode (Manual ones are left
  // alone). Directors enabled during the walk start next frame.
  void UpdateAll(float deltaTime, float unscaledDeltaTime);
  size_t count() const;

 private:
  std::vector<PlayableDirector*> list_;
  bool dirty_ = false;
  int handler_ = 0;
};

}  // namespace engine
