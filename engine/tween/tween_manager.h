// The per-engine tween service: owns the free-standing tweens and advances them in Phase::Tweens,
// game-time ones by the scaled frame time, real-time ones by the unscaled one.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/tween_core.h"

namespace engine {

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  static TweenManager& Get();

  void Add(std::shared_ptr<detail::TweenCore> t);
  void Update(float deltaTime, float unscaledDeltaTime);
  // Runs `fn` on every live free-standing tween that matches; returns how many matched.
  int ForEach(const std::function<bool(const detail::TweenCore&)>& match,
              const std::function<void(const std::shared_ptr<detail::TweenCore>&)>& fn);
  int activeCount() const;

 private:
  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
  int hook_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
