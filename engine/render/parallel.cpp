// Worker pool: threads sleep on a condition variable and pull chunks from an atomic cursor.
#include "engine/render/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Splits a counted loop between the caller and sleeping workers. Run hands a loop of more than one
// chunk to TryRun, which posts the job under mutex_, drains chunks alongside the workers and waits
// until they have all checked in. If the pool is taken or has no workers, Run walks the chunks
// itself. t_inRun marks a thread that is inside Drain, so a nested Run stays on its own thread.
thread_local bool t_inRun = false;

class Pool {
 public:
  Pool() {
    const unsigned hw = std::thread::hardware_concurrency();
    const int threads = std::clamp(static_cast<int>(hw == 0 ? 1 : hw), 1, 8);
    // Counts from 1 because the caller is the remaining thread: 8 threads mean 7 workers.
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { Work(); });
  }
  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
  }

  int threadCount() const { return static_cast<int>(workers_.size()) + 1; }

  // False when the pool is busy with another run (the caller then loops by itself).
  bool TryRun(uint64_t count, uint64_t chunk, const std::function<void(uint64_t, uint64_t)>& body) {
    std::unique_lock<std::mutex> runLock(runMutex_, std::try_to_lock);
    if (!runLock.owns_lock()) return false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      body_ = &body;
      count_ = count;
      chunk_ = chunk;
      next_.store(0, std::memory_order_relaxed);
      // Counts workers, not chunks: even one that finds no work left must check in, so the job
      // fields cannot change while a late worker still reads them.
      pending_ = static_cast<int>(workers_.size());
      ++generation_;
    }
    wake_.notify_all();
    Drain();
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
    body_ = nullptr;
    return true;
  }

 private:
  void Drain() {
    t_inRun = true;
    for (;;) {
      // With count 10 and chunk 4 the threads claim 0, 4 and 8, the last chunk being cut to [8,
      // 10); a claim of 12 ends the loop.
      const uint64_t begin = next_.fetch_add(chunk_, std::memory_order_relaxed);
      if (begin >= count_) break;
      (*body_)(begin, std::min(count_, begin + chunk_));
    }
    t_inRun = false;
  }

  void Work() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      // Comparing generations lets a worker that was not yet waiting at the notify still find the
      // job, and sends it back to sleep after a spurious wake.
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      lock.unlock();
      Drain();
      lock.lock();
      if (--pending_ == 0) done_.notify_one();
    }
  }

  std::vector<std::thread> workers_;
  std::mutex runMutex_;  // one run at a time
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void(uint64_t, uint64_t)>* body_ = nullptr;
  uint64_t count_ = 0;
  uint64_t chunk_ = 1;
  std::atomic<uint64_t> next_{0};
  uint64_t generation_ = 0;
  int pending_ = 0;
  bool stop_ = false;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

}  // namespace

int ParallelFor::ThreadCount() { return ThePool().threadCount(); }

void ParallelFor::Run(uint64_t count, uint64_t chunk, const std::function<void(uint64_t, uint64_t)>& body) {
  if (count == 0) return;
  chunk = std::max<uint64_t>(chunk, 1);
  // t_inRun is tested first because try_lock on a mutex the same thread already holds is
  // undefined. A loop that fits in one chunk never starts the pool.
  if (!t_inRun && count > chunk && ThePool().threadCount() > 1 && ThePool().TryRun(count, chunk, body)) return;
  for (uint64_t begin = 0; begin < count; begin += chunk) body(begin, std::min(count, begin + chunk));
}

}  // namespace engine
