// Ticks the enabled directors once a frame, from the animator system's pre-step event.
#include "engine/timeline/timeline_system.h"

#include <algorithm>

#include "engine/anim/animator_system.h"
#include "engine/core/engine.h"
#include "engine/timeline/playable_director.h"

namespace engine {

// Riding on the animator system's hook keeps the order fixed and means no engine hook is added
// while the frame walks them (a director may first appear inside a clip event).
TimelineSystem::TimelineSystem() {
  handler_ = Engine::Current().Service<AnimatorSystem>().beforeAnimators.Add([this] {
    Engine& e = Engine::Current();
    UpdateAll(e.deltaTime, e.unscaledDeltaTime);
  });
}

TimelineSystem::~TimelineSystem() {
  for (PlayableDirector* d : list_)
    if (d) d->systemIndex_ = -1;
  if (Engine::HasCurrent())
    if (auto* anim = Engine::Current().FindService<AnimatorSystem>()) anim->beforeAnimators.Remove(handler_);
}

void TimelineSystem::Add(PlayableDirector* director) {
  if (!director || director->systemIndex_ >= 0) return;
  director->systemIndex_ = static_cast<int>(list_.size());
  list_.push_back(director);
}

void TimelineSystem::Remove(PlayableDirector* director) {
  if (!director || director->systemIndex_ < 0) return;
  int i = director->systemIndex_;
  if (i < static_cast<int>(list_.size()) && list_[i] == director) list_[i] = nullptr;
  director->systemIndex_ = -1;
  dirty_ = true;
}

void TimelineSystem::UpdateAll(float deltaTime, float unscaledDeltaTime) {
  size_t n = list_.size();
  for (size_t i = 0; i < n; ++i) {
    PlayableDirector* d = list_[i];
    if (!d || !d->isActiveAndEnabled() || d->timeUpdateMode == DirectorUpdateMode::Manual) continue;
    d->Tick(d->timeUpdateMode == DirectorUpdateMode::UnscaledGameTime ? unscaledDeltaTime : deltaTime);
  }
  if (dirty_) {
    list_.erase(std::remove(list_.begin(), list_.end(), nullptr), list_.end());
    for (size_t i = 0; i < list_.size(); ++i) list_[i]->systemIndex_ = static_cast<int>(i);
    dirty_ = false;
  }
}

size_t TimelineSystem::count() const {
  return static_cast<size_t>(std::count_if(list_.begin(), list_.end(), [](PlayableDirector* d) { return d != nullptr; }));
}

}  // namespace engine
