// Tween service: one pass a frame; tweens made during the pass wait for the next frame.
#include "engine/tween/tween_manager.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

TweenManager::TweenManager() {
  hook_ = Engine::Current().AddHook(Phase::Tweens, [this] {
    Engine& e = Engine::Current();
    Update(e.deltaTime, e.unscaledDeltaTime);
  }, 0, FrameArea::Tweens);
}

TweenManager::~TweenManager() {
  // The engine is going away with its scenes: tweens are dropped without callbacks.
  if (Engine::HasCurrent()) Engine::Current().RemoveHook(hook_);
}

TweenManager& TweenManager::Get() { return Engine::Current().Service<TweenManager>(); }

void TweenManager::Add(std::shared_ptr<detail::TweenCore> t) { tweens_.push_back(std::move(t)); }

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    // Callbacks may add tweens (the vector can move) but never remove any during the pass.
    detail::TweenCore* t = tweens_[i].get();
    if (!t->active || t->sequenced) { dirty_ = true; continue; }
    t->Advance(t->ignoreTimeScale ? unscaledDeltaTime : deltaTime);
    if (!t->active) dirty_ = true;
  }
  if (!dirty_) return;
  dirty_ = false;
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                               [](const std::shared_ptr<detail::TweenCore>& t) { return !t->active || t->sequenced; }),
                tweens_.end());
}

int TweenManager::ForEach(const std::function<bool(const detail::TweenCore&)>& match,
                          const std::function<void(const std::shared_ptr<detail::TweenCore>&)>& fn) {
  // A snapshot: callbacks run by `fn` may make or kill tweens.
  std::vector<std::shared_ptr<detail::TweenCore>> hit;
  for (auto& t : tweens_)
    if (t->active && !t->sequenced && match(*t)) hit.push_back(t);
  for (auto& t : hit) {
    fn(t);
    if (!t->active) dirty_ = true;
  }
  return static_cast<int>(hit.size());
}

int TweenManager::activeCount() const {
  int n = 0;
  for (auto& t : tweens_)
    if (t->active && !t->sequenced) ++n;
  return n;
}

}  // namespace engine
