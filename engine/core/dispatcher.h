// The main-thread dispatcher and small tasks: SDK callbacks from other threads post here.
#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace engine {

class MainThreadDispatcher {
 public:
  // Thread-safe; the action runs on the main thread at the start of the next frame.
  static void Post(std::function<void()> action);
  // Runs everything posted so far (the frame loop calls it).
  static void Drain();
  static size_t Pending();
  static bool IsMainThread();
  static void MarkMainThread();
};

// A value that some thread will produce, with continuations on that thread or on the main one.
template <class T>
class Task {
  struct State {
    std::mutex m;
    std::condition_variable cv;
    std::optional<T> value;
    std::vector<std::function<void(const T&)>> conts;
  };

 public:
  Task() : s_(std::make_shared<State>()) {}
  static Task FromResult(T v) { Task t; t.SetResult(std::move(v)); return t; }

  void SetResult(T v) {
    std::vector<std::function<void(const T&)>> run;
    {
      std::lock_guard<std::mutex> l(s_->m);
      if (s_->value) return;
      s_->value = std::move(v);
      run.swap(s_->conts);
    }
    s_->cv.notify_all();
    for (auto& c : run) c(*s_->value);
  }
  bool IsCompleted() const { std::lock_guard<std::mutex> l(s_->m); return s_->value.has_value(); }
  const T& Result() const {
    std::unique_lock<std::mutex> l(s_->m);
    s_->cv.wait(l, [&] { return s_->value.has_value(); });
    return *s_->value;
  }
  // Runs on the thread that completes the task (at once when already complete).
  void ContinueWith(std::function<void(const T&)> fn) const {
    {
      std::lock_guard<std::mutex> l(s_->m);
      if (!s_->value) { s_->conts.push_back(std::move(fn)); return; }
    }
    fn(*s_->value);
  }
  // Runs on the main thread, through the dispatcher.
  void ContinueWithOnMainThread(std::function<void(const T&)> fn) const {
    auto s = s_;
    ContinueWith([fn = std::move(fn)](const T& v) {
      T copy = v;
      MainThreadDispatcher::Post([fn, copy] { fn(copy); });
    });
  }

 private:
  std::shared_ptr<State> s_;
};

}  // namespace engine
