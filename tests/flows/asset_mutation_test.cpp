// Each asset file broken once (its first number, or else its first string, given the other type):
// whenever the game, starting "GameScene" and a level from the broken copy, logs an error that it
// does not log from the shipped data, the asset checker must fail on that copy too. The game runs in a child
// process (this program again, with HS_MUTATION_CHILD set) since controllers and timelines are
// loaded once per process. One case per file, so that ctest runs them side by side.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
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

// The error lines the game logs from the assets under HS_ASSETS_DIR: a start of "GameScene" and of
// a level, as a child process reports them; a crash or an abort is a line of its own.
std::set<std::string> GameErrors(const fs::path& assets, std::string* out) {
  char self[4096] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {"cannot find this program"};
  int code = 0;
  *out = RunCommand("HS_MUTATION_CHILD=1 HS_ASSETS_DIR=" + assets.string() + " " + std::string(self, n) +
                        " --gtest_filter=AssetMutationChild.Child 2>&1",
                    &code);
  std::set<std::string> errors;
  std::istringstream lines(*out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("error: ", 0) == 0) errors.insert(line);
  if (out->find("GAME-ERRORS ") == std::string::npos) errors.insert("the game did not finish its start");
  *out = out->substr(0, 3000);
  return errors;
}

}  // namespace

TEST(AssetMutationChild, Child) {
  if (!std::getenv("HS_MUTATION_CHILD")) GTEST_SKIP() << "run by the AssetMutation cases";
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

namespace {

// Every shipped asset file, as a path under assets/: one case each, so that they run in parallel.
std::vector<std::string> AssetFiles() {
  const fs::path shipped = fs::path(HS_SOURCE_DIR) / "assets";
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(shipped, ec))
    if (e.path().extension() == ".json") files.push_back(fs::relative(e.path(), shipped).generic_string());
  std::sort(files.begin(), files.end());
  return files;
}

// The files whose first value is one that a start of "GameScene" and a level does not read, so
// their mutation adds no error there (the checker still reads them). Every other file's mutation
// must reach the game: the comparison is not vacuous.
const std::set<std::string> kNotReadAtTheStart = {
    "anim/Boss.json",  // the boss comes only with the boss offer
};

class AssetMutation : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST(AssetMutationFiles, EveryAssetFileIsACase) { EXPECT_GE(AssetFiles().size(), 20u); }

TEST_P(AssetMutation, TheCheckerFailsWhereTheGameReports) {
  if (std::getenv("HS_MUTATION_CHILD")) GTEST_SKIP();
  const fs::path shipped = fs::path(HS_SOURCE_DIR) / "assets";
  const std::string rel = GetParam();
  std::string lines;
  const std::set<std::string> baseline = GameErrors(shipped, &lines);
  ASSERT_FALSE(baseline.count("the game did not finish its start")) << lines;

  testing_support::TempDir dir;
  fs::copy(shipped, dir.path(), fs::copy_options::recursive);
  json j = json::parse(std::ifstream(dir.path() / rel));
  ASSERT_TRUE(Mutate(j, true) || Mutate(j, false));
  std::ofstream(dir.path() / rel) << j.dump(1);

  std::set<std::string> fresh;
  for (const std::string& e : GameErrors(dir.path(), &lines))
    if (!baseline.count(e)) fresh.insert(e);
  int code = 0;
  std::string checker = RunCommand(std::string(HS_BINARY_DIR) + "/hideseek-assets --check --assets " + dir.path().string() + " 2>&1", &code);
  if (kNotReadAtTheStart.count(rel)) {
    EXPECT_TRUE(fresh.empty()) << "the game now reads this file's first value at the start: take it off the list\n"
                               << lines;
    return;
  }
  EXPECT_FALSE(fresh.empty()) << "the mutation no longer reaches the game: is the file still read?\n" << lines;
  EXPECT_EQ(code, 1) << "the game logs errors the checker misses:\n" << lines << "\nchecker:\n" << checker;
  EXPECT_NE(checker.find("assets/" + rel), std::string::npos) << checker;
}

INSTANTIATE_TEST_SUITE_P(EachFile, AssetMutation, ::testing::ValuesIn(AssetFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });
