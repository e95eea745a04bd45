// Each asset file broken once (its first number, or else its first string, given the other type):
// whenever the game, starting "GameScene" and a level from the broken copy, logs more errors than it
// does from the shipped data, the asset checker must fail on that copy too. The game runs in a child
// process (this program again, with HS_MUTATION_CHILD set) since controllers and timelines are
// loaded once per process.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/prefs.h"
#include "gameplay/game_controller1.h"
#include "scenes/game_scene.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string RunCommand(const std::string& cmd, int* code) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// The first number leaf becomes a string; with no number, the first string becomes a number.
bool Mutate(json& j, bool numbers) {
  if (numbers && j.is_number()) {
    j = "mutated";
    return true;
  }
  if (!numbers && j.is_string()) {
    j = 12345;
    return true;
  }
  if (j.is_array() || j.is_object())
    for (auto& v : j) if (Mutate(v, numbers)) return true;
  return false;
}

// The errors the game logs from the assets under HS_ASSETS_DIR: a start of "GameScene" and of a
// level, as a child process reports them.
int GameErrors(const fs::path& assets, std::string* lines) {
  char self[4096] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return -1;
  int code = 0;
  std::string out = RunCommand("HS_MUTATION_CHILD=1 HS_ASSETS_DIR=" + assets.string() + " " + std::string(self, n) +
                            " --gtest_filter=AssetMutation.Child 2>&1",
                        &code);
  size_t at = out.find("GAME-ERRORS ");
  if (at == std::string::npos) {
    *lines = out.substr(0, 3000);
    return 1 << 20;  // a crash or an abort counts as reported
  }
  *lines = out.substr(0, 3000);
  return std::atoi(out.c_str() + at + 12);
}

}  // namespace

TEST(AssetMutation, Child) {
  if (!std::getenv("HS_MUTATION_CHILD")) GTEST_SKIP() << "run by TheCheckerFailsOnEveryMutationTheGameReports";
  using namespace engine;
  testing_support::TempDir data;
  PlayerPrefs::Open(data.path());
  Debug::SetConsoleEnabled(false);
  int errors = 0;
  int sink = Debug::AddSink([&](LogLevel level, const std::string& text) {
    if (level == LogLevel::Error) {
      ++errors;
      std::fprintf(stdout, "error: %s\n", text.c_str());
    }
  });
  {
    Engine engine;
    Random::InitState(7);
    RegisterGameScene();
    if (engine.LoadSceneNow("GameScene")) {
      engine.Run(10, 1 / 60.0f);
      if (GameController1::Ins) GameController1::Ins->DoneSelectRole();
      engine.RunSeconds(3.5f, 1 / 60.0f);
    } else {
      ++errors;
    }
  }
  Debug::RemoveSink(sink);
  PlayerPrefs::Close();
  std::fprintf(stdout, "GAME-ERRORS %d\n", errors);
}

TEST(AssetMutation, TheCheckerFailsOnEveryMutationTheGameReports) {
  if (std::getenv("HS_MUTATION_CHILD")) GTEST_SKIP();
  const fs::path shipped = fs::path(HS_SOURCE_DIR) / "assets";
  std::string lines;
  const int baseline = GameErrors(shipped, &lines);
  ASSERT_LT(baseline, 1 << 20) << lines;

  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(shipped))
    if (e.path().extension() == ".json") files.push_back(fs::relative(e.path(), shipped));
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 20u);
  int reported = 0;
  for (const fs::path& rel : files) {
    SCOPED_TRACE(rel.string());
    testing_support::TempDir dir;
    fs::copy(shipped, dir.path(), fs::copy_options::recursive);
    json j = json::parse(std::ifstream(dir.path() / rel));
    ASSERT_TRUE(Mutate(j, true) || Mutate(j, false));
    std::ofstream(dir.path() / rel) << j.dump(1);

    const int game = GameErrors(dir.path(), &lines);
    int code = 0;
    std::string checker = RunCommand(std::string(HS_BINARY_DIR) + "/hideseek-assets --check --assets " + dir.path().string() + " 2>&1", &code);
    if (game > baseline) {
      ++reported;
      EXPECT_EQ(code, 1) << "the game logs errors the checker misses:\n" << lines << "\nchecker:\n" << checker;
      EXPECT_NE(checker.find("assets/" + rel.generic_string()), std::string::npos) << checker;
    }
  }
  // Most single changes of type reach a field the game reads; the comparison is not vacuous.
  EXPECT_GE(reported, static_cast<int>(files.size()) / 2);
}
