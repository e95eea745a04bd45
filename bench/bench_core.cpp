// Frame-loop overhead: per behaviour per frame, per routine resume, per delayed call.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

using namespace engine;

namespace {
// Measures what the engine spends on one unit of scripting work by running 10,000 nearly empty
// ones. Ticker is the shared load: its Update is the per-frame callback, its Noop the delayed
// call, and it also hosts the Loop routines. Each benchmark makes its own Engine and runs one
// frame before timing, which keeps first-frame work out.
class Ticker : public Behaviour {
  HS_COMPONENT(Ticker, Behaviour)
 public:
  int n = 0;
  void Update() override { ++n; }
  void Noop() { ++n; }
};
// Invoke names its method by text, so BM_DelayedCall depends on this entry.
HS_METHODS(Ticker) { MethodRegistry::Add("Noop", &Ticker::Noop); }

Routine Loop() {
  for (;;) co_await NextFrame{};
}
}  // namespace

static void BM_FramePerBehaviour(benchmark::State& state) {
  Engine e;
  const int count = 10000;
  for (int i = 0; i < count; ++i) GameObject::Create("t")->AddComponent<Ticker>();
  e.Frame(1 / 60.0f);
  for (auto _ : state) e.Frame(1 / 60.0f);
  // Multiplying by count turns frames into updates: 100 frames in 0.05 s are a million updates, or
  // 50 ns each.
  state.counters["ns_per_behaviour"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * count * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramePerBehaviour)->Unit(benchmark::kMicrosecond);

static void BM_RoutineResume(benchmark::State& state) {
  Engine e;
  const int count = 10000;
  auto* host = GameObject::Create("host")->AddComponent<Ticker>();
  for (int i = 0; i < count; ++i) host->StartCoroutine(Loop());
  e.Frame(1 / 60.0f);
  for (auto _ : state) e.Frame(1 / 60.0f);
  state.counters["ns_per_resume"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * count * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume)->Unit(benchmark::kMicrosecond);

static void BM_DelayedCall(benchmark::State& state) {
  Engine e;
  const int count = 10000;
  auto* host = GameObject::Create("host")->AddComponent<Ticker>();
  e.Frame(1 / 60.0f);
  for (auto _ : state) {
    // Scheduling is timed together with the call, so the result covers both.
    for (int i = 0; i < count; ++i) host->Invoke("Noop", 0.0f);
    e.Frame(1 / 60.0f);
  }
  state.counters["ns_per_invoke"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * count * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DelayedCall)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
