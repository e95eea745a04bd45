// Tween update cost: 10,000 endless move tweens on their own transforms, one pass a frame.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"

using namespace engine;

// Builds the objects and tweens once, runs one pass untimed, then times whole passes of the
// manager. The counter divides by passes times tweens: 100 passes in 0.05 s are 1,000,000 tween
// updates, or 50 ns each.
static void BM_TweenUpdate(benchmark::State& state) {
  Engine e;
  const int count = 10000;
  for (int i = 0; i < count; ++i) {
    Transform* t = GameObject::Create("t")->transform();
    Tween::LocalMove(t, {1, 2, 3}, 1.0f + static_cast<float>(i % 7) * 0.1f).SetLoops(-1, LoopType::Yoyo);
  }
  TweenManager& m = TweenManager::Get();
  m.Update(1 / 60.0f, 1 / 60.0f);
  for (auto _ : state) m.Update(1 / 60.0f, 1 / 60.0f);
  state.counters["ns_per_tween"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * count * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenUpdate)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
