// Hand-made bad input given to the game executable: each case ends with a clear message and the exit
// code a caller can act on, never a crash, a hang or a run that pretends to have worked.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs the built game as a child process on one broken input per case and compares its exit code
// and output with what the case expects. A case spoils its own temporary copy of the assets, or
// writes a script or folder beside it, and returns the options; the loop then adds the assets and
// data directories, so cases share no files. The expected codes are 2 for bad options, scripts or
// store, 3 for bad assets and 4 for a trace that fails while being written.
struct Outcome {
  int code = -1;
  std::string output;  // standard output and error together
};

// The command passes through a shell, so env and args must already be in shell form. The code
// stays -1 if the shell cannot be started or ends by a signal, which no case expects.
Outcome RunGame(const std::string& env, const std::string& args) {
  Outcome o;
  // A hang is cut off after 120 seconds, and timeout then exits with 124, so it shows up as a
  // wrong code.
  std::string cmd = env + " timeout 120 " + std::string(HS_BINARY_DIR) + "/hideseek " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return o;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) o.output.append(buf, n);
  // The output is read to its end first, since pclose waits for a child that could be blocked on a
  // full pipe.
  int status = pclose(p);
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

// The temporary stream closes at the end of the statement, so the text is on file before the game
// starts. The parent folder must exist.
void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Replaces the first occurrence of `from` in a copied asset file.
void Patch(const fs::path& file, const std::string& from, const std::string& to) {
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  size_t at = text.find(from);
  // This leaves only Patch, not the test: the failure is recorded and the case still runs, with
  // the file unchanged.
  ASSERT_NE(at, std::string::npos) << from << " in " << file;
  text.replace(at, from.size(), to);
  Write(file, text);
}

// Nested(2) gives [[]], which is well-formed at any depth, so depth is the only thing wrong with
// it.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

struct Case {
  const char* name;
  // Prepares the case in `dir` (its assets copy is dir/assets) and gives the options to run with.
  std::function<std::string(const fs::path& dir)> make;
  int code;
  std::vector<std::string> says;  // fragments of the output
};

}  // namespace

TEST(BadInput, EachCaseFailsClearlyWithItsExitCode) {
  const std::string run = "--headless --frames 5 ";
  const std::vector<Case> cases = {
      {"a script number out of range",
       [&](const fs::path& d) {
         // 1e400 is beyond the largest double, about 1.8e308, so the number fails while the JSON
         // is being parsed.
         Write(d / "s.json", R"({"events":[{"frame":1,"do":"tap","x":1e400,"y":1}]})");
         return run + "--script " + (d / "s.json").string();
       },
       2, {"--script", "s.json", "number overflow"}},
      {"a script nested 80000 deep",
       [&](const fs::path& d) {
         Write(d / "s.json", R"({"events":[{"frame":1,"do":"text","value":)" + Nested(80000) + "}]}");
         return run + "--script " + (d / "s.json").string();
       },
       2, {"--script", "nested deeper than 64"}},
      {"a script that is a directory", [&](const fs::path& d) { return run + "--script " + d.string(); }, 2,
       {"--script", "is a directory"}},
      {"seconds that never end", [&](const fs::path&) { return "--headless --seconds 1e15"; }, 2, {"--seconds needs"}},
      {"seconds past the frame count", [&](const fs::path&) { return "--headless --seconds 1e19"; }, 2,
       {"--seconds needs"}},
      {"a float a float cannot hold", [&](const fs::path&) { return run + "--pref Speed=float:1e39"; }, 2,
       {"--pref Speed"}},
      {"a trace that cannot be written",
       [&](const fs::path&) { return fs::exists("/dev/full") ? run + "--trace /dev/full" : std::string("--unknown"); },
       fs::exists("/dev/full") ? 4 : 2, {fs::exists("/dev/full") ? "could not be written" : "unknown option"}},
      {"a pool of a billion copies",
       [&](const fs::path& d) {
         // A billion still fits a 32-bit int, so the value parses and it is the pool's own limit
         // that must refuse it.
         Patch(d / "assets/config/game_scene.json", "\"numberSpawn\": 30", "\"numberSpawn\": 1000000000");
         return run;
       },
       3, {"assets/config/game_scene.json: coinGroup.numberSpawn: a pool holds at most 1000 copies", "does not start"}},
      {"a number out of range in a table",
       [&](const fs::path& d) {
         Patch(d / "assets/data/levels.json", "\"reward\": 100", "\"reward\": 1e400");
         return run;
       },
       3, {"assets/data/levels.json", "number overflow"}},
      {"a huge wall",
       [&](const fs::path& d) {
         // The new wall goes in front of the existing ones, hence index 0 in the expected message.
         Patch(d / "assets/maps/Map_Attic.json", "\"walls\": [", "\"walls\": [{\"size\": [1e30, 3, 1]}, ");
         return run;
       },
       3, {"assets/maps/Map_Attic.json: walls[0].size: every extent must be at most 500 m"}},
      {"a deeply nested map",
       [&](const fs::path& d) {
         Patch(d / "assets/maps/Map_Garden.json", "\"walls\": [", "\"junk\": " + Nested(80000) + ", \"walls\": [");
         return run;
       },
       3, {"assets/maps/Map_Garden.json: values nested deeper than 64 levels"}},
      {"a store that is a folder",
       [&](const fs::path& d) {
         // A directory takes the name of the store's file; the path must match the data directory
         // the loop passes.
         fs::create_directories(d / "data/prefs.db");
         return run;
       },
       2, {"prefs.db: unable to open", "the store in", "cannot be opened for writing", "does not start"}},
      {"an animator without layers",
       [&](const fs::path& d) {
         Write(d / "assets/anim/Cloud.json", "{}");
         return run;
       },
       3, {"assets/anim/Cloud.json: layers: missing"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    fs::copy(std::string(HS_SOURCE_DIR) + "/assets", dir / "assets", fs::copy_options::recursive);
    // The copy has to be there first, because make may patch files in it.
    std::string args = c.make(dir.path());
    Outcome o = RunGame("HS_ASSETS_DIR=" + (dir / "assets").string(), args + " --data-dir " + (dir / "data").string());
    EXPECT_EQ(o.code, c.code) << o.output.substr(0, 2000);
    for (const std::string& s : c.says) EXPECT_NE(o.output.find(s), std::string::npos) << s << " in\n" << o.output.substr(0, 2000);
    // A sanitizer can print a report and still leave the expected exit code, so the output is
    // searched as well.
    EXPECT_EQ(o.output.find("AddressSanitizer"), std::string::npos) << o.output.substr(0, 2000);
    EXPECT_EQ(o.output.find("runtime error"), std::string::npos) << o.output.substr(0, 2000);
  }
}
