// The game scene's costs: building one level attempt (a load of "GameScene" through its first
// frame, which fills the pools and builds the map, the babies, the parents and the side props), and
// one frame of the lobby that follows.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/prefs.h"
#include "gameplay/game_scene.h"

using namespace engine;

namespace {
constexpr float kDt = 1.0f / 60.0f;

// The busiest levels: five babies and both parents (level index 30).
void Prepare() {
  Debug::SetConsoleEnabled(false);  // the props report their pools at error level
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("Level", 30);
  Random::InitState(1);
}
}  // namespace

static void BM_BuildLevel(benchmark::State& state) {
  Prepare();
  Engine e;
  RegisterGameScene();
  e.LoadSceneNow("GameScene");  // the templates are built once per engine, as in the game
  e.Frame(kDt);
  for (auto _ : state) {
    e.LoadSceneNow("GameScene");
    e.Frame(kDt);
  }
  state.counters["ms_per_build"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildLevel)->Unit(benchmark::kMillisecond);

static void BM_LobbyFrame(benchmark::State& state) {
  Prepare();
  Engine e;
  RegisterGameScene();
  e.LoadSceneNow("GameScene");
  e.Run(30, kDt);  // past the first frames of the props and the map
  for (auto _ : state) e.Frame(kDt);
  state.counters["us_per_lobby_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LobbyFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
