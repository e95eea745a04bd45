// The main-thread queue that other threads post callbacks to.
#include "engine/core/dispatcher.h"

#include <thread>

namespace engine {
namespace {
// Holds callbacks posted from any thread in a mutex-guarded queue until Drain runs them in posting
// order, and remembers which thread MarkMainThread last named as main.
std::mutex g_mutex;
std::vector<std::function<void()>> g_queue;
std::thread::id g_main;
}  // namespace

void MainThreadDispatcher::Post(std::function<void()> action) {
  std::lock_guard<std::mutex> l(g_mutex);
  g_queue.push_back(std::move(action));
}

void MainThreadDispatcher::Drain() {
  std::vector<std::function<void()>> run;
  {
    std::lock_guard<std::mutex> l(g_mutex);
    // Taking the whole queue lets callbacks run unlocked; one may call Post, and that action waits
    // for the next Drain.
    run.swap(g_queue);
  }
  for (auto& f : run) f();
}

size_t MainThreadDispatcher::Pending() {
  std::lock_guard<std::mutex> l(g_mutex);
  return g_queue.size();
}

bool MainThreadDispatcher::IsMainThread() { return std::this_thread::get_id() == g_main; }
void MainThreadDispatcher::MarkMainThread() { g_main = std::this_thread::get_id(); }

}  // namespace engine
