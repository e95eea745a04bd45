// Steps the enabled animators once a frame.
#include "engine/anim/animator_system.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"

namespace engine {

// Steps the registered animators from one frame hook, which raises beforeAnimators and then walks
// the list. A registered animator holds its own slot number, -1 otherwise, so Add can refuse a
// duplicate and Remove needs no search. Remove only empties the slot; UpdateAll closes the gaps
// after its walk.
AnimatorSystem::AnimatorSystem() {
  hook_ = Engine::Current().AddHook(
      Phase::AfterUpdate,
      [this] {
        Engine& e = Engine::Current();
        beforeAnimators.Invoke();
        UpdateAll(e.deltaTime, e.unscaledDeltaTime);
      },
      kHookOrder, FrameArea::Animation);
}

AnimatorSystem::~AnimatorSystem() {
  for (Animator* a : list_)
    if (a) a->systemIndex_ = -1;
  if (Engine::HasCurrent()) Engine::Current().RemoveHook(hook_);
}

void AnimatorSystem::Add(Animator* animator) {
  if (!animator || animator->systemIndex_ >= 0) return;
  animator->systemIndex_ = static_cast<int>(list_.size());
  list_.push_back(animator);
}

void AnimatorSystem::Remove(Animator* animator) {
  if (!animator || animator->systemIndex_ < 0) return;
  int i = animator->systemIndex_;
  if (i < static_cast<int>(list_.size()) && list_[i] == animator) list_[i] = nullptr;
  animator->systemIndex_ = -1;
  dirty_ = true;
}

void AnimatorSystem::UpdateAll(float deltaTime, float unscaledDeltaTime) {
  // The count is taken first and slots are read by index, because an Add during a step may
  // reallocate the list.
  size_t n = list_.size();
  for (size_t i = 0; i < n; ++i) {
    Animator* a = list_[i];
    if (!a || !a->isActiveAndEnabled()) continue;
    a->Step(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDeltaTime : deltaTime);
  }
  if (dirty_) {
    list_.erase(std::remove(list_.begin(), list_.end(), nullptr), list_.end());
    // After B leaves {A, B, C}, C moves from slot 2 to 1; with a stale index, Remove would not
    // find it.
    for (size_t i = 0; i < list_.size(); ++i) list_[i]->systemIndex_ = static_cast<int>(i);
    dirty_ = false;
  }
}

size_t AnimatorSystem::count() const {
  return static_cast<size_t>(std::count_if(list_.begin(), list_.end(), [](Animator* a) { return a != nullptr; }));
}

}  // namespace engine
