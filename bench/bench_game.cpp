// The game scene's costs: building one level attempt (a load of "GameScene" through its first
// frame, which fills the pools and builds the map, the babies, the parents and the side props), one
// frame of the lobby that follows, one frame of play (the player running, both parents chasing it,
// every prop on the map) split by area of the frame loop, one frame of the win screen while its
// coins burst and of the item shop while its cards pop in, how many simulated seconds of play a wall-clock second runs headless, the
// memory that thousands of level loads leave behind, and for the game executable the time from
// its start to the menu's first frame and the peak memory of a whole level played from a script;
// and the level sweep: how many levels our own player wins.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/net/http.h"
#include "engine/prefs/prefs.h"
#include "gameplay/character.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/level_manager.h"
#include "gameplay/master_level.h"
#include "scenes/game_scene.h"
#include "screens/game_play_ui.h"
#include "screens/game_win_panel.h"
#include "screens/main_menu_panel.h"
#include "screens/skin_panel.h"
#include "screens/ui_manager.h"
#include "tests/support/autoplay_levels.h"
#include "tests/support/headless_sdks.h"

using namespace engine;

namespace {
constexpr float kDt = 1.0f / 60.0f;

// The busiest levels: five babies and both parents (level index 30). The vendor SDKs as a
// headless run of the game has them: offline, no ad available, every callback in frame order, so
// that no placeholder ad or worker thread weighs on some runs and not on others.
void Prepare() {
  Debug::SetConsoleEnabled(false);  // the props report their pools at error level
  HttpClient::SetOffline(true);
  static testing_support::HeadlessSdks sdks;  // for the whole program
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

// One measured frame of play, out of line so that an instruction count of exactly these frames
// can be taken whatever the machine is doing:
//   valgrind --tool=callgrind --toggle-collect='PlayFrame*' build/release/bench_game --benchmark_filter='BM_PlayFrame$'
// then divide the collected count by the calls of PlayFrame (callgrind_annotate --inclusive=yes).
[[gnu::noinline]] void PlayFrame(Engine& e, int frame) {
  Steer(frame);
  e.Frame(kDt);
}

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

// Microseconds per frame of each area: us_behaviours, us_routines (with the delayed calls),
// us_physics, us_navigation, us_animation, us_tweens, us_ui and us_other (input, dispatcher,
// audio, cameras, destroys).
void AreaCounters(benchmark::State& state, const FrameProfile& profile) {
  for (int a = 0; a < FrameProfile::kAreas; ++a) {
    auto area = static_cast<FrameArea>(a);
    state.counters[std::string("us_") + FrameProfile::Name(area)] = profile.MicrosPerFrame(area);
  }
}

// The split is measured on its own run so that the clock reads of the profile do not weigh on
// us_per_play_frame.
static void BM_PlayFrame(benchmark::State& state) {
  Prepare();
  Engine e;
  RegisterGameScene();
  StartPlay(e);
  e.RunSeconds(2.0f, kDt);  // the parents released and on the chase
  int frame = 0;
  for (auto _ : state) PlayFrame(e, ++frame);
  state.counters["us_per_play_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond);

static void BM_PlayFrameByArea(benchmark::State& state) {
  Prepare();
  Engine e;
  RegisterGameScene();
  StartPlay(e);
  e.RunSeconds(2.0f, kDt);
  FrameProfile profile;
  e.SetProfile(&profile);
  int frame = 0;
  for (auto _ : state) {
    Steer(++frame);
    e.Frame(kDt);
  }
  e.SetProfile(nullptr);
  AreaCounters(state, profile);
}
BENCHMARK(BM_PlayFrameByArea)->Unit(benchmark::kMicrosecond);

// The win screen of the busiest level while its coins burst: every baby found, the panel up, the
// burst started again each time its coins have flown (1.4 s).
static void BM_WinFrame(benchmark::State& state) {
  Prepare();
  Engine e;
  RegisterGameScene();
  StartPlay(e);
  MasterLevel* master = MasterLevel::Ins.get();
  for (auto prop : std::vector<Ref<DestroyableObjectScript>>(master->targetList))
    master->CompleteFoundTarget(prop.get(), prop->id);
  GameWinPanel* win = UIManager::Ins->gameWinPanel.get();
  for (int i = 0; i < 600 && !win->gameObject()->activeInHierarchy(); ++i) e.Frame(kDt);
  if (!win->gameObject()->activeInHierarchy()) {
    state.SkipWithError("the win screen did not show");
    return;
  }
  const Vector3 from = win->CollectCoinBtn->transform()->position();
  FrameProfile profile;
  e.SetProfile(&profile);
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 90 == 0) win->SetUp(from, 0, nullptr);
    e.Frame(kDt);
  }
  e.SetProfile(nullptr);
  state.counters["us_per_menu_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  AreaCounters(state, profile);
}
BENCHMARK(BM_WinFrame)->Unit(benchmark::kMicrosecond);

// The item shop over the lobby, its cards popping in again every 1.5 s as a tab is chosen (the
// tabs in turn), with the preview model beside them.
static void BM_ShopFrame(benchmark::State& state) {
  Prepare();
  Engine e;
  RegisterGameScene();
  e.LoadSceneNow("GameScene");
  e.Run(30, kDt);
  UIManager::Ins->mainMenuPanel->skinButton->onClick.Invoke();
  e.RunSeconds(1.0f, kDt);
  SkinPanelManager* shop = UIManager::Ins->skinPanelManager.get();
  auto* tabs = shop ? shop->GetComponentInChildren<TabGroup>() : nullptr;
  if (!shop || !shop->gameObject()->activeInHierarchy() || !tabs || tabs->tabBtn.empty()) {
    state.SkipWithError("the shop did not open");
    return;
  }
  FrameProfile profile;
  e.SetProfile(&profile);
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 90 == 0) tabs->OnTabSelect(tabs->tabBtn[static_cast<size_t>(frame / 90) % tabs->tabBtn.size()].get());
    e.Frame(kDt);
  }
  e.SetProfile(nullptr);
  state.counters["us_per_menu_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  AreaCounters(state, profile);
}
BENCHMARK(BM_ShopFrame)->Unit(benchmark::kMicrosecond);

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

namespace {
// Bytes the allocator has handed out and not had back: what stays reachable, without the noise of
// pages the allocator keeps for reuse.
double LiveHeapKb() {
  struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / 1024.0;
}

double ResidentMb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One level attempt as the game has it: "GameScene" loaded again and played past its delayed
// start-up steps (the hub's 0.2 s, the mediation's 0.5 s and the ad facade's 1 s).
void Reload(Engine& e) {
  e.LoadSceneNow("GameScene");
  e.Run(75, kDt);
}
}  // namespace

// What each load of "GameScene" leaves behind: the live heap after 100 attempts and after 4,000
// (kb_per_reload between the two, growth_pct of the heap at the 100th), with the resident set
// beside. To see what stays: heaptrack two runs of different lengths (a smaller Arg) that stop
// right after the loop, then `heaptrack_print -f longer.zst -d shorter.zst`.
static void BM_ReloadMemory(benchmark::State& state) {
  Prepare();
  Engine e;
  RegisterGameScene();
  const int early = 100;
  const int late = static_cast<int>(state.range(0));
  double live100 = 0, live = 0, rss100 = 0, rss = 0;
  for (auto _ : state) {
    int n = 0;
    for (; n < early; ++n) Reload(e);
    live100 = LiveHeapKb();
    rss100 = ResidentMb();
    for (; n < late; ++n) Reload(e);
    live = LiveHeapKb();
    rss = ResidentMb();
  }
  state.counters["kb_per_reload"] = (live - live100) / static_cast<double>(late - early);
  state.counters["growth_pct"] = 100.0 * (live - live100) / live100;
  state.counters["live_mb_100"] = live100 / 1024.0;
  state.counters["live_mb_last"] = live / 1024.0;
  state.counters["rss_mb_100"] = rss100;
  state.counters["rss_mb_last"] = rss;
  state.counters["rss_growth_pct"] = 100.0 * (rss - rss100) / rss100;
}
BENCHMARK(BM_ReloadMemory)->Arg(4000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

namespace {
struct ChildRun {
  bool ok = false;
  double seconds = 0;  // wall time from the spawn to the exit
  double peakMb = 0;   // the child's peak resident set
};

// Runs the game executable beside this benchmark headless with `args`, in a fresh data directory.
ChildRun RunGame(std::vector<std::string> args) {
  ChildRun run;
  const auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  const auto data = std::filesystem::temp_directory_path() / ("bench_game_" + std::to_string(getpid()));
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  args.insert(args.begin(), {(dir / "hideseek").string(), "--headless", "--data-dir", data.string()});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) {
      run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
      run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  std::filesystem::remove_all(data);
  return run;
}
}  // namespace

// The game started headless on "GameScene" for one frame: process start, assets, the menu built
// and its first frame, then the exit (a few milliseconds of it).
static void BM_StartToMenuFrame(benchmark::State& state) {
  double seconds = 0;
  for (auto _ : state) {
    ChildRun run = RunGame({"--scene", "GameScene", "--frames", "1"});
    if (!run.ok) {
      state.SkipWithError("hideseek did not run");
      return;
    }
    seconds += run.seconds;
  }
  state.counters["s_to_menu_frame"] = seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartToMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The first level won from its script (the flows' replay): the process's peak resident memory.
static void BM_WholeLevelMemory(benchmark::State& state) {
  double peak = 0;
  for (auto _ : state) {
    ChildRun run = RunGame({"--seed", "7", "--frames", "1100", "--pref", "FirstTimePlay=float:1", "--pref",
                            "DateInitialized=string:01/01/2026 00:00:00", "--script",
                            HS_SOURCE_DIR "/tests/flows/scripts/win_first_level.json"});
    if (!run.ok) {
      state.SkipWithError("hideseek did not run");
      return;
    }
    peak = std::max(peak, run.peakMb);
  }
  state.counters["peak_mb_per_level"] = peak;
}
BENCHMARK(BM_WholeLevelMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The level sweep: every level index of the level table on every map, at the seeds of the level
// sweep test, played from a fresh start by our own player through the pointer
// (tests/support/autoplayer.h). Counts the runs it wins; the label names the ones it does not.
// Last of the program: its runs set the vendor SDKs up and take them down themselves.
static void BM_LevelSweep(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  const auto dir = std::filesystem::temp_directory_path() / ("bench_level_sweep_" + std::to_string(getpid()));
  const std::vector<testing_support::LevelCase> cases = testing_support::LevelCases();
  int won = 0, total = 0;
  std::string missed;
  for (auto _ : state) {
    won = total = 0;
    missed.clear();
    for (const testing_support::LevelCase& c : cases) {
      const int seed = testing_support::SeedForMap(c.level, c.map, dir);
      const autoplay::Outcome out = autoplay::PlayLevel(c.level, seed, dir / "play", autoplay::Strategy::Planner);
      ++total;
      if (out.won) ++won;
      else missed += " " + std::to_string(c.level) + "/" + c.map;
    }
  }
  std::filesystem::remove_all(dir);
  state.counters["levels_won"] = won;
  state.counters["levels_total"] = total;
  state.SetLabel(missed.empty() ? "every level won" : "not won:" + missed);
}
BENCHMARK(BM_LevelSweep)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
