// The game executable with --script: a good script runs to the end, a bad click target fails it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
// Appends the game's stdout to `out` and returns its exit code, or -1 when the pipe can't be
// opened.
int RunGame(const std::string& args, std::string* out) {
  std::string cmd = std::string(HS_BINARY_DIR) + "/hideseek " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
  // Reading to end of file comes first, so the game can't block on a full pipe while `pclose`
  // waits for it.
  return WEXITSTATUS(pclose(p));
}

// The running test's name picks the directory, so tests don't share a script or data.
std::string Prepare(const std::string& script) {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::string dir = std::string(HS_BINARY_DIR) + "/script_runner/" + name;
  std::filesystem::create_directories(dir);
  // The temporary stream closes with this statement, so the script is written out before the game
  // starts.
  std::ofstream(dir + "/script.json") << script;
  return "--headless --scene Demo --trace - --data-dir " + dir + " --script " + dir + "/script.json";
}
}  // namespace

TEST(ScriptRunner, ValidScriptRunsToTheEnd) {
  std::string out;
  EXPECT_EQ(RunGame(Prepare(R"({"events":[{"frame":2,"do":"tap","x":540,"y":960},
                                          {"frame":3,"do":"key","key":"Escape"}]})") + " --frames 10", &out), 0);
  // The run lasts the 10 frames asked for, not just to the last event at frame 3.
  EXPECT_NE(out.find(R"("type":"exit","code":0,"frames":10)"), std::string::npos) << out;
}

TEST(ScriptRunner, UnknownClickTargetStopsTheRunWithAFailure) {
  std::string out;
  EXPECT_EQ(RunGame(Prepare(R"({"events":[{"frame":3,"do":"click","target":"Canvas/Missing"}]})") + " --frames 50",
                    &out), 1);
  EXPECT_NE(out.find(R"("type":"input","do":"click")"), std::string::npos) << out;
  // The failed click ends the run at its own frame, 3 of 50.
  EXPECT_NE(out.find(R"("type":"exit","code":1,"frames":3)"), std::string::npos) << out;
}

TEST(ScriptRunner, MalformedScriptIsAStartError) {
  std::string out;
  // An unknown action gives 2, distinct from the 1 of a click that fails during play.
  EXPECT_EQ(RunGame(Prepare(R"({"events":[{"frame":1,"do":"fly"}]})") + " --frames 5", &out), 2);
}
