// The game scene's costs: building one level attempt (a load of "GameScene" through its first
// frame, which fills the pools and builds the map, the babies, the parents and the side props), one
// frame of the lobby that follows, one frame of play (the player running, both parents chasing it,
// every prop on the map) and how many simulated seconds of play a wall-clock second runs headless.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "gameplay/character.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/level_manager.h"
#include "gameplay/master_level.h"
#include "scenes/game_scene.h"
#include "screens/game_play_ui.h"
#include "screens/ui_manager.h"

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

// Play on the busiest level: the babies' props at their spots (as the intro leaves them), the
// countdown over, a finger on the stick. The player hides in the carton box, so the parents chase
// it without ever ending the attempt.
void StartPlay(Engine& e) {
  e.LoadSceneNow("GameScene");
  e.Run(3, kDt);
  MasterLevel::Ins->currentLevelManager->HideGroup->SetActive(true);
  e.Frame(kDt);
  for (auto& prop : MasterLevel::Ins->targetList) {
    prop->BabyHide->SetActive(false);
    prop->part->SetActive(true);
    prop->transform()->SetPosition(prop->HidePos);
  }
  UIManager::Ins->gameplayPanel->_SetActive(true);
  GameController1::Ins->DoneSelectRole();
  e.RunSeconds(3.1f, kDt);
  GameController1::Ins->charactor->_isBox = true;
  InputFeed::PointerDown(0, {540, 600});
  e.Frame(kDt);
}

// The finger circles the stick's centre: the player runs round in a circle.
void Steer(int frame) {
  float a = static_cast<float>(frame) * 0.02f;
  InputFeed::PointerMove(0, {540 + 120 * std::cos(a), 600 + 120 * std::sin(a)});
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

static void BM_PlayFrame(benchmark::State& state) {
  Prepare();
  Engine e;
  RegisterGameScene();
  StartPlay(e);
  e.RunSeconds(2.0f, kDt);  // the parents released and on the chase
  int frame = 0;
  for (auto _ : state) {
    Steer(++frame);
    e.Frame(kDt);
  }
  state.counters["us_per_play_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond);

// Ten simulated seconds of play per iteration, as fast as the machine goes.
static void BM_SimSpeed(benchmark::State& state) {
  Prepare();
  Engine e;
  RegisterGameScene();
  StartPlay(e);
  constexpr int kFrames = 600;
  int frame = 0;
  for (auto _ : state)
    for (int i = 0; i < kFrames; ++i) {
      Steer(++frame);
      e.Frame(kDt);
    }
  state.counters["sim_speed"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrames * kDt,
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimSpeed)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
