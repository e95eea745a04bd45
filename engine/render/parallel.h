// A small process-wide pool of worker threads for splitting loops (compute dispatches).
#pragma once
#include <cstdint>
#include <functional>

namespace engine {

class ParallelFor {
 public:
  // Threads that take part in a Run, the calling one included (1 to 8).
  static int ThreadCount();
  // Calls body(begin, end) over disjoint chunks covering [0, count) and returns when all ran.
  // The caller works too. A Run from inside a body, or while another thread runs one, goes
  // through the loop on the calling thread, so nesting cannot deadlock.
  static void Run(uint64_t count, uint64_t chunk, const std::function<void(uint64_t, uint64_t)>& body);
};

}  // namespace engine
