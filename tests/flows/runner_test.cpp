// The runner as a player's machine runs it: a scripted scene, a trace, clear failures; and the
// window front end's trace beside the headless one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

// Starts the built game as a separate process for each check and judges it from outside, by its
// exit code, its console text and the JSON lines of its trace. RunGame passes the arguments on and
// hands back the output when asked, Dir supplies the data directory, and Slurp reads back a trace
// that went to a file instead of standard output. Since game state lives on disk, two runs given
// the same directory share it, which several tests rely on or clear first.
int RunGame(const std::string& args, std::string* out = nullptr) {
  testing_support::ProgramRun run = testing_support::RunGame(args);
  if (out) *out = run.out;
  return run.code;
}

// Each test its own data directory: ctest runs them in parallel.
std::string Dir() {
  // GoogleTest knows the current test only while one is running, so Dir must be called from inside
  // a test body. An existing directory is reused as it is, with whatever an earlier run left in
  // it.
  std::string d = std::string(HS_BINARY_DIR) + "/runner_data/" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::create_directories(d);
  return d;
}

// A file that cannot be opened gives an empty string, so a missing trace shows up as a failed
// search in the caller.
std::string Slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}
}  // namespace

TEST(Runner, DemoSceneTraceIsTheSameEveryRun) {
  std::string a, b;
  // 130 frames are a little over two seconds at sixty a second, long enough for the demo's tick 2
  // to reach the trace.
  ASSERT_EQ(RunGame("--headless --scene Demo --frames 130 --trace - --data-dir " + Dir(), &a), 0);
  ASSERT_EQ(RunGame("--headless --scene Demo --frames 130 --trace - --data-dir " + Dir(), &b), 0);
  EXPECT_EQ(a, b);
  EXPECT_NE(a.find(R"({"frame":0,"time":0.0,"type":"scene","name":"Demo"})"), std::string::npos) << a;
  EXPECT_NE(a.find(R"("type":"demo","tick":2)"), std::string::npos);
  EXPECT_NE(a.find(R"("type":"exit")"), std::string::npos);
}

TEST(Runner, TraceToFileAndSecondsLimit) {
  std::string path = std::string(HS_BINARY_DIR) + "/runner_trace.jsonl";
  ASSERT_EQ(RunGame("--headless --scene Demo --seconds 1.5 --trace " + path + " --data-dir " + Dir()), 0);
  std::string t = Slurp(path);
  // The limit in seconds is turned into frames at the fixed step: 1.5 x 60 = 90.
  EXPECT_NE(t.find(R"("type":"exit","code":0,"frames":90)"), std::string::npos) << t;
}

TEST(Runner, PrefsAreWrittenBeforeStartAndTraced) {
  std::string out;
  ASSERT_EQ(RunGame("--headless --scene Demo --frames 1 --trace - --data-dir " + Dir() +
                    " --pref Coin=int:250 --pref PlayerNickName=string:Ana --pref FirstTimePlay=float:1.5", &out), 0);
  EXPECT_NE(out.find(R"("type":"pref","key":"Coin","value":250)"), std::string::npos) << out;
  EXPECT_NE(out.find(R"("key":"PlayerNickName","value":"Ana")"), std::string::npos);
}

TEST(Runner, UnwritableDataDirIsAClearError) {
  // Directories cannot be created under /proc, whatever rights the user has, so this path fails on
  // any Linux machine.
  EXPECT_EQ(RunGame("--headless --scene Demo --frames 1 --data-dir /proc/hideseek-no"), 2);
}

TEST(Runner, ScriptedInputReachesTheSceneAndReplaysIdentically) {
  std::string script = std::string(HS_BINARY_DIR) + "/demo_script.json";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the game is started to read it.
  std::ofstream(script) << R"({"events":[{"frame":10,"do":"key","key":"Space"},
                                        {"frame":20,"do":"tap","x":540,"y":960},
                                        {"frame":30,"do":"hold","x":100,"y":200,"frames":5}]})";
  std::string a, b;
  std::string args = "--headless --scene Demo --frames 60 --seed 7 --trace - --script " + script + " --data-dir " + Dir();
  ASSERT_EQ(RunGame(args, &a), 0);
  ASSERT_EQ(RunGame(args, &b), 0);
  EXPECT_EQ(a, b);
  // Times follow from the frame number: 10 / 60 = 0.1667. The hold below starts at frame 30 and
  // lasts 5, so its release comes at frame 35, and 35 / 60 = 0.5833.
  EXPECT_NE(a.find(R"("frame":10,"time":0.1667,"type":"demo","reverse":-90.0)"), std::string::npos) << a;
  EXPECT_NE(a.find(R"("type":"demo","released":[540,960])"), std::string::npos) << a;
  EXPECT_NE(a.find(R"("frame":35,"time":0.5833,"type":"demo","released":[100,200])"), std::string::npos) << a;
}

TEST(Runner, UnknownClickTargetFailsTheRun) {
  std::string script = std::string(HS_BINARY_DIR) + "/demo_click.json";
  std::ofstream(script) << R"({"events":[{"frame":3,"do":"click","target":"Canvas/Nope"}]})";
  std::string out;
  EXPECT_NE(RunGame("--headless --scene Demo --frames 10 --trace - --script " + script + " --data-dir " + Dir(), &out), 0);
  // The input event is still traced although the run fails, so the trace shows where the script
  // stopped matching the scene.
  EXPECT_NE(out.find(R"("type":"input")"), std::string::npos) << out;
}

TEST(Runner, BadInvocationsFailClearly) {
  struct Case { const char* args; };
  // The cases cover an unknown flag, a value that is no number, a missing value, an unknown scene,
  // an integer beyond 32 bits, a preference without a value and a script that does not exist. All
  // must give code 2, not just any failure.
  for (Case c : {Case{"--bogus"}, Case{"--frames abc"}, Case{"--frames"}, Case{"--headless --scene NoSuchScene"},
                 Case{"--pref Coin=int:x"}, Case{"--pref Coin=int:99999999999"}, Case{"--pref nokey"}, Case{"--screenshot a.png"},
                 Case{"--headless --script /nonexistent/script.json"}}) {
    EXPECT_EQ(RunGame(c.args), 2) << c.args;
  }
}

TEST(Runner, SampleScenesStartByNameHeadless) {
  for (const char* scene : {"Main", "Distraction", "Crowd", "Baker"}) {
    std::string out;
    ASSERT_EQ(RunGame(std::string("--headless --scene ") + scene + " --frames 200 --trace - --data-dir " + Dir(), &out), 0)
        << scene;
    // The closing quote is part of the search, so a scene whose name merely begins with this one
    // does not match.
    EXPECT_NE(out.find(std::string(R"("type":"scene","name":")") + scene + "\""), std::string::npos) << scene;
    EXPECT_NE(out.find(R"("type":"exit","code":0)"), std::string::npos) << scene;
  }
}

// A player's console shows the engine's warnings and errors only: the game's own error lines of a
// level start (several a run) reach the trace, and the console only with --verbose.
TEST(Runner, TheGamesOwnLogStaysOffAQuietConsole) {
  auto count = [](const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  const std::string trace = Dir() + "/trace.jsonl";
  const std::string args = "--headless --frames 30 --seed 1 --trace " + trace + " --data-dir " + Dir();
  testing_support::ProgramRun quiet = testing_support::RunProgram("hideseek", args, true);
  ASSERT_EQ(quiet.code, 0) << quiet.out;
  // Counted before the verbose run, which is given the same trace path. The last check compares
  // that run's console with this count, which works because both runs use the same seed and
  // arguments.
  const int traced = count(Slurp(trace), "\"level\":\"error\"");
  const int quietShown = count(quiet.out, "[error]");
  // The margin asks for at least six more error lines in the trace than on the console: with none
  // shown, a trace holding five would still fail.
  EXPECT_LT(quietShown + 5, traced) << "the game's own error lines stay off a quiet console:\n" << quiet.out;

  testing_support::ProgramRun verbose = testing_support::RunProgram("hideseek", args + " --verbose", true);
  ASSERT_EQ(verbose.code, 0);
  EXPECT_EQ(count(verbose.out, "[error]"), traced) << "--verbose shows every error line the trace has";
}

// The same script played in the window front end (SDL's offscreen driver, at most 60 frames a
// second) and headless: both traces list the same sounds, in the same order. The window's frames
// take real time, so only what was played is compared, not when.
TEST(Runner, AWindowRunTracesTheSameSoundsAsAHeadlessRun) {
  const std::string dir = Dir();
  std::ofstream(dir + "/script.json")
      << nlohmann::json{{"events", testing_support::WinScreenRoad("Canvas/gameWinUI/CollectCoinBtn")}}.dump();
  const std::string common = "--dev --ads close --seed 7 --frames 660 --script " + dir + "/script.json";
  auto sounds = [](const std::string& out) {
    std::vector<nlohmann::json> list;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      // With exceptions turned off, a line that is not JSON parses to a discarded value, which is
      // no object and is skipped. Frame and time are dropped from the rest so that only what was
      // played is compared.
      nlohmann::json l = nlohmann::json::parse(line, nullptr, false);
      if (l.is_object() && l.value("type", "") == "audio") {
        l.erase("frame");
        l.erase("time");
        list.push_back(l);
      }
    }
    return list;
  };
  // Each run gets its own emptied directory, so both begin from a fresh profile; the script lies
  // one level up and survives the removal.
  std::filesystem::remove_all(dir + "/headless");
  testing_support::ProgramRun headless =
      testing_support::RunGame("--headless " + common + " --trace - --data-dir " + dir + "/headless");
  ASSERT_EQ(headless.code, 0);
  // The window run: offscreen, and the GL driver's own allocations left at exit are not the game's,
  // so this one run checks no leaks.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const char* asan = std::getenv("ASAN_OPTIONS");
  setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
  std::filesystem::remove_all(dir + "/window");
  const std::string trace = dir + "/window.jsonl";
  testing_support::ProgramRun window = testing_support::RunProgram(
      "hideseek", "--offscreen --size 270x480 --fps 60 " + common + " --trace " + trace + " --data-dir " + dir + "/window",
      true);
  if (asan) setenv("ASAN_OPTIONS", asan, 1);
  else unsetenv("ASAN_OPTIONS");
  // Only this code together with this message counts as a machine without an offscreen window.
  // Another failure goes on to the assertion and fails the test.
  if (window.code == 2 && window.out.find("cannot open a window") != std::string::npos)
    GTEST_SKIP() << "no offscreen window here: " << window.out.substr(0, 300);
  ASSERT_EQ(window.code, 0) << window.out.substr(0, 2000);
  const auto expected = sounds(headless.out);
  // Two empty lists would be equal, so the headless run must first prove that it played something.
  ASSERT_GE(expected.size(), 4u) << "music, the start, the 3-2-1, the win";
  EXPECT_EQ(sounds(Slurp(trace)), expected);
}
