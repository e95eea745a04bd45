// Runs the game's executables (hideseek, hideseek-assets) as a player's machine or CI starts them:
// from the build folder, with a shell argument list, standard output captured.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramRun {
  int code = -1;    // the exit status; -1 when it could not be started or did not exit
  std::string out;  // what it wrote to standard output (and standard error, when asked)

  // The output as JSON lines (a trace written to "-"); a line that is not JSON reads as discarded.
  std::vector<nlohmann::json> Lines() const {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines.push_back(nlohmann::json::parse(line, nullptr, false));
    return lines;
  }
};

// A shell command line run to its end, its standard output captured.
inline ProgramRun RunCommandLine(const std::string& cmd) {
  ProgramRun run;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return run;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
  const int status = pclose(p);
  run.code = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// `program` is the executable's name in the build folder; `args` is a shell argument list.
// Standard error is dropped unless `withStderr`, which merges it into `out`.
inline ProgramRun RunProgram(const std::string& program, const std::string& args, bool withStderr = false) {
  return RunCommandLine(std::string(HS_BINARY_DIR) + "/" + program + " " + args + (withStderr ? " 2>&1" : " 2>/dev/null"));
}

// The same with shell assignments in front of the program ("HS_ASSETS_DIR=/tmp/a") and a time
// limit: a run still going after `seconds` is stopped, and its code reads 124.
inline ProgramRun RunProgramWith(const std::string& env, const std::string& program, const std::string& args,
                                 bool withStderr = false, int seconds = 120) {
  return RunCommandLine(env + " timeout " + std::to_string(seconds) + " " + std::string(HS_BINARY_DIR) + "/" + program +
                        " " + args + (withStderr ? " 2>&1" : " 2>/dev/null"));
}

inline ProgramRun RunGame(const std::string& args) { return RunProgram("hideseek", args); }

// The game run to its end with its trace on standard output (`--trace -` among `args`): the trace's
// lines, the exit status in `*code`; `env` as for RunProgramWith.
inline std::vector<nlohmann::json> RunGameLines(const std::string& args, int* code, const std::string& env = "") {
  ProgramRun run = RunProgramWith(env, "hideseek", args);
  *code = run.code;
  return run.Lines();
}

// A committed input script of tests/flows/scripts/ ("win_first_level.json": the first level won at
// frame 930 with seed 7; "lose_first_level.json": lost to a catch), to add events to; discarded
// when it cannot be read.
inline nlohmann::json CommittedScript(const std::string& name) {
  std::ifstream in(std::string(HS_SOURCE_DIR) + "/tests/flows/scripts/" + name);
  return nlohmann::json::parse(in, nullptr, false);
}

// The first level's road to its win screen for a run with --dev, as script events: the tap to play
// at frame 100 (play starts at 459, after the intro and the 3-2-1), the Home key at 470; the win
// screen shows 2 s later and takes clicks from kWinScreenFrame on.
inline constexpr int kWinScreenFrame = 620;
inline nlohmann::json WinScreenRoad() {
  return nlohmann::json::array(
      {{{"frame", 100}, {"do", "click"}, {"target", "Canvas/mainMenuPanel/mainMenuPanel/taptoPlay"}},
       {{"frame", 470}, {"do", "key"}, {"key", "Home"}}});
}
// The same road, then a click on the win screen's `target` ("Canvas/gameWinUI/X2Btn") as soon as
// it takes clicks.
inline nlohmann::json WinScreenRoad(const std::string& target) {
  nlohmann::json events = WinScreenRoad();
  events.push_back({{"frame", kWinScreenFrame}, {"do", "click"}, {"target", target}});
  return events;
}

// An empty data directory for the running test: <build>/<group>/<test name> (ctest runs the tests
// of a program in parallel, each needs its own).
inline std::string FreshDataDir(const std::string& group) {
  const std::string dir = std::string(HS_BINARY_DIR) + "/" + group + "/" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace testing_support
