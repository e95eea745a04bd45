// The game executable with --script: a good script runs to the end, a bad click target fails it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_program.h"

namespace {
// Appends the run's output to *out, so out must not be null, and returns the exit code.
int RunGame(const std::string& args, std::string* out) {
  testing_support::ProgramRun run = testing_support::RunGame(args);
  *out += run.out;
  return run.code;
}

// Writes the script into a directory named after the running test, so cases run side by side do
// not overwrite each other's script.json. The temporary stream closes at the end of its statement,
// so the file is complete before the game starts. The caller adds --frames.
std::string Prepare(const std::string& script) {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::string dir = std::string(HS_BINARY_DIR) + "/script_runner/" + name;
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/script.json") << script;
  return "--headless --scene Demo --trace - --data-dir " + dir + " --script " + dir + "/script.json";
}
}  // namespace

TEST(ScriptRunner, ValidScriptRunsToTheEnd) {
  std::string out;
  EXPECT_EQ(RunGame(Prepare(R"({"events":[{"frame":2,"do":"tap","x":540,"y":960},
                                          {"frame":3,"do":"key","key":"Escape"}]})") + " --frames 10", &out), 0);
  // The last event is at frame 3, yet all 10 frames are played: running out of events does not end
  // the run.
  EXPECT_NE(out.find(R"("type":"exit","code":0,"frames":10)"), std::string::npos) << out;
}

TEST(ScriptRunner, UnknownClickTargetStopsTheRunWithAFailure) {
  std::string out;
  EXPECT_EQ(RunGame(Prepare(R"({"events":[{"frame":3,"do":"click","target":"Canvas/Missing"}]})") + " --frames 50",
                    &out), 1);
  EXPECT_NE(out.find(R"("type":"input","do":"click")"), std::string::npos) << out;
  // Frame 3 of the 50 allowed: the run ends at the failed click, not at the frame limit.
  EXPECT_NE(out.find(R"("type":"exit","code":1,"frames":3)"), std::string::npos) << out;
}

TEST(ScriptRunner, MalformedScriptIsAStartError) {
  std::string out;
  // Code 2 tells a rejected script from code 1, a script that failed while playing.
  EXPECT_EQ(RunGame(Prepare(R"({"events":[{"frame":1,"do":"fly"}]})") + " --frames 5", &out), 2);
}
