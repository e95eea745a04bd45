// Routines: C++20 coroutines resumed by the frame loop, and the waits they can use.
//   Routine Blink() { co_await WaitForSeconds(0.5f); ... }   StartCoroutine(Blink());
#pragma once
#include <coroutine>
#include <functional>
#include <memory>

namespace engine {

// Defines the coroutine type, the handle to a started one and the awaitable waits. A Routine owns
// a suspended frame until Engine::StartRoutine takes it over and returns a RoutineHandle, which
// only observes. When a wait suspends, it calls one of the detail SetWait functions to record its
// condition in the RoutineState; control then goes back to the engine, which resumes the frame
// once that condition holds.
struct RoutineState;
class AsyncOperation;

class Routine {
 public:
  struct promise_type {
    // Not owned; StartRoutine sets it before the body first runs.
    RoutineState* state = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    // The body does not start on creation, which lets StartRoutine check the owner and set state
    // first.
    std::suspend_always initial_suspend() noexcept { return {}; }
    // Keeps the frame after the body ends, so Resume can still ask done() and StopRoutine can
    // destroy it.
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { if (h_) h_.destroy(); h_ = o.h_; o.h_ = {}; }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  // Frees a frame that was never started; after Release the handle is empty and nothing happens.
  ~Routine() { if (h_) h_.destroy(); }

  bool valid() const { return static_cast<bool>(h_); }
  Handle Release() { Handle h = h_; h_ = {}; return h; }

 private:
  Handle h_;
};

// A started routine; empty when the start failed. Reads as not running once it ended or was stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  // Weak, so holding a handle does not keep the state alive after the engine drops it.
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : s_(std::move(s)) {}
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }
  std::shared_ptr<RoutineState> state() const { return s_.lock(); }
  // Two handles whose states are gone compare equal, as both lock to null.
  bool operator==(const RoutineHandle& o) const { return s_.lock() == o.s_.lock(); }

 private:
  std::weak_ptr<RoutineState> s_;
};

// NextFrame, EndOfFrame and FixedStep also name the phases ResumeRoutines tests for; the timed,
// Predicate, Async and Child waits are checked in the NextFrame phase.
enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, FixedStep, Predicate, Async, Child };

namespace detail {
void SetWait(Routine::Handle h, WaitKind kind, double seconds);
void SetWaitPredicate(Routine::Handle h, std::function<bool()> pred);
void SetWaitAsync(Routine::Handle h, std::shared_ptr<AsyncOperation> op);
void SetWaitChild(Routine::Handle h, std::shared_ptr<RoutineState> child);

template <WaitKind K>
struct SimpleWait {
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { SetWait(h, K, seconds); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// `co_await NextFrame{}` is the original's "yield return null".
struct NextFrame : detail::SimpleWait<WaitKind::NextFrame> {};
struct WaitForEndOfFrame : detail::SimpleWait<WaitKind::EndOfFrame> {};
struct WaitForFixedUpdate : detail::SimpleWait<WaitKind::FixedStep> {};
// Game seconds (frozen at time scale 0); resumes at the first frame where the time has passed.
struct WaitForSeconds : detail::SimpleWait<WaitKind::GameSeconds> {
  explicit WaitForSeconds(float s) { seconds = s; }
};
struct WaitForSecondsRealtime : detail::SimpleWait<WaitKind::RealSeconds> {
  explicit WaitForSecondsRealtime(float s) { seconds = s; }
};
struct WaitUntil {
  std::function<bool()> pred;
  explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
  // Suspends even if the condition already holds; it is first tested in a later frame.
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { detail::SetWaitPredicate(h, std::move(pred)); }
  void await_resume() const noexcept {}
};
struct WaitWhile {
  std::function<bool()> pred;
  explicit WaitWhile(std::function<bool()> p) : pred(std::move(p)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    auto p = std::move(pred);
    // ResumeRoutines resumes on true, so the condition is stored negated, in a lambda that holds
    // its own copy.
    detail::SetWaitPredicate(h, [p] { return !p(); });
  }
  void await_resume() const noexcept {}
};

struct AsyncWait {
  std::shared_ptr<AsyncOperation> op;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { detail::SetWaitAsync(h, op); }
  void await_resume() const noexcept {}
};
inline AsyncWait operator co_await(std::shared_ptr<AsyncOperation> op) { return AsyncWait{std::move(op)}; }

struct ChildWait {
  std::shared_ptr<RoutineState> child;
  // A handle that is empty or whose state was already erased leaves nothing to wait for, so the
  // parent goes on without suspending.
  bool await_ready() const noexcept { return !child; }
  void await_suspend(Routine::Handle h) { detail::SetWaitChild(h, child); }
  void await_resume() const noexcept {}
};
inline ChildWait operator co_await(const RoutineHandle& r) { return ChildWait{r.state()}; }

}  // namespace engine
