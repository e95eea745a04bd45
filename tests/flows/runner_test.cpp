// The headless runner as a player's machine runs it: a scripted scene, a trace, clear failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {
std::string Bin() { return std::string(HS_BINARY_DIR) + "/hideseek"; }

int RunGame(const std::string& args, std::string* out = nullptr) {
  std::string cmd = Bin() + " " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  std::string s;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) s.append(buf, n);
  int rc = pclose(p);
  if (out) *out = s;
  return WEXITSTATUS(rc);
}

// Each test its own data directory: ctest runs them in parallel.
std::string Dir() {
  std::string d = std::string(HS_BINARY_DIR) + "/runner_data/" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::create_directories(d);
  return d;
}

std::string Slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}
}  // namespace

TEST(Runner, DemoSceneTraceIsTheSameEveryRun) {
  std::string a, b;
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
  EXPECT_EQ(RunGame("--headless --scene Demo --frames 1 --data-dir /proc/hideseek-no"), 2);
}

TEST(Runner, BadInvocationsFailClearly) {
  struct Case { const char* args; };
  for (Case c : {Case{"--bogus"}, Case{"--frames abc"}, Case{"--frames"}, Case{"--headless --scene NoSuchScene"},
                 Case{"--pref Coin=int:x"}, Case{"--pref Coin=int:99999999999"}, Case{"--pref nokey"}, Case{"--screenshot a.png"},
                 Case{"--headless --script /nonexistent/script.json"}}) {
    EXPECT_EQ(RunGame(c.args), 2) << c.args;
  }
}
