// Routine scheduling: start synchronously to the first wait, resume frame by frame per wait kind.
#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

// Waits are given in float seconds; this slack keeps a 0.3 s wait at 0.1 s frames to three frames.
constexpr double kWaitSlack = 1e-5;

// Swallowing the exception here keeps it out of the frame loop: the coroutine goes on to its final
// suspend, so Resume sees done() and cleans up as after a normal end.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Debug::Errorf("A routine threw and was ended: {}", e.what());
  } catch (...) {
    Debug::LogError("A routine threw and was ended");
  }
}

bool RoutineHandle::IsRunning() const {
  auto s = s_.lock();
  return s && !s->done && !s->stopped;
}

namespace detail {
static RoutineState* StateOf(Routine::Handle h) { return h.promise().state; }

// Called from await_suspend while Resume is still on the stack. It stamps the current frame and
// step so that ResumeRoutines can tell a later one; for timed waits it also stores a deadline, so
// 0.5 s begun at time 2.0 gives until = 2.5.
void SetWait(Routine::Handle h, WaitKind kind, double seconds) {
  RoutineState* s = StateOf(h);
  Engine& e = Engine::Current();
  s->kind = kind;
  s->frame = e.frameCount;
  s->fixedStep = e.fixedStepCount;
  if (kind == WaitKind::GameSeconds) s->until = e.time + seconds;
  else if (kind == WaitKind::RealSeconds) s->until = e.unscaledTime + seconds;
}

void SetWaitPredicate(Routine::Handle h, std::function<bool()> pred) {
  SetWait(h, WaitKind::Predicate, 0);
  StateOf(h)->pred = std::move(pred);
}

void SetWaitAsync(Routine::Handle h, std::shared_ptr<AsyncOperation> op) {
  SetWait(h, WaitKind::Async, 0);
  StateOf(h)->op = std::move(op);
}

void SetWaitChild(Routine::Handle h, std::shared_ptr<RoutineState> child) {
  SetWait(h, WaitKind::Child, 0);
  StateOf(h)->child = std::move(child);
}
}  // namespace detail

RoutineHandle Engine::StartRoutine(Behaviour* owner, Routine routine) {
  if (!routine.valid()) return {};
  GameObject* go = owner ? owner->gameObject() : nullptr;
  if (!owner || !go || !go->activeInHierarchy() || owner->IsDestroyed()) {
    Debug::Errorf("Coroutine couldn't be started because the game object '{}' is inactive!",
                  go ? go->name : std::string("(none)"));
    return {};
  }
  auto s = std::make_shared<RoutineState>();
  // The frame now belongs to the state and StopRoutine frees it; a routine rejected above is freed
  // by its own destructor.
  s->handle = routine.Release();
  // The waits find their state through the promise, so this must be set before the first Resume.
  s->handle.promise().state = s.get();
  s->owner = owner;
  s->ownerObject = go;
  ++go->routineCount_;
  // Listed before it first runs, so that a StopRoutinesOf call made from its body finds it.
  routines_.push_back(s);
  Resume(s);
  return RoutineHandle(s);
}

void Engine::Resume(const std::shared_ptr<RoutineState>& s) {
  if (s->done || s->stopped || !s->handle) return;
  RoutineState* prev = runningRoutine_;
  runningRoutine_ = s.get();
  s->running = true;
  // The old wait is cleared before resuming, since the body's next co_await writes the new one
  // during resume().
  s->kind = WaitKind::None;
  s->pred = nullptr;
  s->op = nullptr;
  s->child = nullptr;
  s->handle.resume();
  s->running = false;
  runningRoutine_ = prev;
  if (s->handle.done() || s->stopped) {
    // done must be read before StopRoutine destroys the frame and empties the handle.
    s->done = s->handle.done() || s->done;
    StopRoutine(s);
  }
}

// The stopped flag makes the count drop at most once per routine, even when this is called again.
// The entry stays in routines_ until ResumeRoutines erases it, so loops that stop routines keep
// their indexes.
void Engine::StopRoutine(const std::shared_ptr<RoutineState>& s) {
  if (!s->stopped) {
    s->stopped = true;
    if (s->ownerObject && s->ownerObject->routineCount_ > 0 && !s->ownerObject->IsDestroyed()) --s->ownerObject->routineCount_;
  }
  // A routine that stops itself (deactivating its own object) is freed once it has suspended.
  if (s->running) return;
  if (s->handle) {
    auto h = s->handle;
    // Emptied before destroy(), so that a destructor in the frame that leads back here cannot free
    // it twice.
    s->handle = {};
    h.destroy();
  }
}

void Engine::StopRoutinesOf(Behaviour* owner) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    auto s = routines_[i];
    if (!s->stopped && s->owner.get() == owner) StopRoutine(s);
  }
}

void Engine::StopRoutinesOf(GameObject* ownerObject) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    auto s = routines_[i];
    if (!s->stopped && s->ownerObject == ownerObject) StopRoutine(s);
  }
}

void Engine::ResumeRoutines(WaitKind phaseKind) {
  if (routines_.empty()) return;
  // Routines started during this pass lie past n and wait for a later one.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    // A copy, because Resume may grow routines_ and move its elements.
    std::shared_ptr<RoutineState> s = routines_[i];
    if (s->stopped || s->done || s->running) continue;
    bool ready = false;
    switch (s->kind) {
      case WaitKind::NextFrame:
        ready = phaseKind == WaitKind::NextFrame && frameCount > s->frame;
        break;
      case WaitKind::GameSeconds:
        // The frame test makes even a zero-second wait last until a later frame.
        ready = phaseKind == WaitKind::NextFrame && frameCount > s->frame && time >= s->until - kWaitSlack;
        break;
      case WaitKind::RealSeconds:
        ready = phaseKind == WaitKind::NextFrame && frameCount > s->frame && unscaledTime >= s->until - kWaitSlack;
        break;
      case WaitKind::Predicate:
        ready = phaseKind == WaitKind::NextFrame && frameCount > s->frame && (!s->pred || s->pred());
        break;
      case WaitKind::Async:
        ready = phaseKind == WaitKind::NextFrame && frameCount > s->frame && (!s->op || s->op->isDone);
        break;
      case WaitKind::Child:
        // There is no frame test: a parent listed after its child resumes in the pass where the
        // child ends, one listed before it in the next such pass.
        ready = phaseKind == WaitKind::NextFrame && (!s->child || s->child->done || s->child->stopped);
        break;
      case WaitKind::EndOfFrame:
        ready = phaseKind == WaitKind::EndOfFrame;
        break;
      case WaitKind::FixedStep:
        ready = phaseKind == WaitKind::FixedStep && fixedStepCount > s->fixedStep;
        break;
      case WaitKind::None:
        break;
    }
    if (ready) Resume(s);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const std::shared_ptr<RoutineState>& s) { return s->stopped && !s->running; }),
                  routines_.end());
}

}  // namespace engine
