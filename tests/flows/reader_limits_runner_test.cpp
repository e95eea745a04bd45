// Files no reader of the game should swallow whole, given to the game executable: values nested
// thousands deep, files longer than any data file, endless sources (/dev/zero, a FIFO that is fed
// for ever) and remote values outside their ranges. Where a player meets them (files in the data
// directory) the run logs a clear error and plays on; given on the command line, the run stops at
// once with the reason. Never a crash, a hang or memory spent without end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// An object whose one member holds arrays `depth` deep.
std::string Nested(int depth) { return "{\"junk\": " + std::string(depth, '[') + std::string(depth, ']') + "}"; }

// A JSON object padded with spaces past the 16 MB every reader takes at most.
std::string Oversized() { return "{\"TimeCheck\": 12" + std::string((16u << 20) + 16, ' ') + "}"; }

// A FIFO with a writer that feeds it zeros until the reader goes away (or a minute passes).
fs::path EndlessFifo(const fs::path& dir) {
  const fs::path fifo = dir / "endless";
  EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string writer = "timeout 60 sh -c 'cat /dev/zero > " + fifo.string() + "' >/dev/null 2>&1 &";
  EXPECT_EQ(std::system(writer.c_str()), 0);
  return fifo;
}

// Taps play on the menu: the level has started once the stage is InGame.
const char* kPlay = R"({"events":[{"frame":100,"do":"click","target":"Canvas/mainMenuPanel/mainMenuPanel/taptoPlay"}]})";

struct Case {
  const char* name;
  // Prepares the case in `dir` (the data directory is dir/data) and gives the options to add.
  std::function<std::string(const fs::path& dir)> make;
  int code;
  std::vector<std::string> says;  // fragments of the output (trace, standard error)
  bool plays;                     // the level is played (the stage reaches InGame)
};

// Each run may not take more memory than a data file is worth: an allocation past 512 MB is an
// error under the sanitizers, so a reader that reads without end fails fast instead of swapping.
testing_support::ProgramRun RunIn(const fs::path& dir, const std::string& args) {
  return testing_support::RunProgramWith("ASAN_OPTIONS=\"$ASAN_OPTIONS:max_allocation_size_mb=512\"", "hideseek",
                                         "--headless --seed 7 --frames 600 --trace - --data-dir " + (dir / "data").string() +
                                             " " + args,
                                         true);
}

void Check(const Case& c, const testing_support::ProgramRun& run) {
  const std::string shown = run.out.size() > 3000 ? run.out.substr(0, 1500) + "\n...\n" + run.out.substr(run.out.size() - 1500) : run.out;
  EXPECT_EQ(run.code, c.code) << shown;
  for (const std::string& s : c.says) EXPECT_NE(run.out.find(s), std::string::npos) << s << " in\n" << shown;
  EXPECT_EQ(run.out.find("\"value\":\"InGame\"") != std::string::npos, c.plays) << shown;
  EXPECT_EQ(run.out.find("AddressSanitizer"), std::string::npos) << shown;
  EXPECT_EQ(run.out.find("runtime error"), std::string::npos) << shown;
}

}  // namespace

TEST(ReaderLimits, EachBadFileIsRefusedWithItsReasonAndThePlayerStillPlays) {
  const std::vector<Case> cases = {
      {"the fetched values nested 5,000 deep",
       [](const fs::path& d) {
         Write(d / "data/remote_config.json", Nested(5000));
         return std::string("--script ") + (d / "play.json").string();
       },
       0, {"remote_config.json: values nested deeper than 64 levels; the fetch fails", "Fetch encountered an error."}, true},
      {"the fetched values nested 100,000 deep",
       [](const fs::path& d) {
         Write(d / "data/remote_config.json", Nested(100000));
         return std::string("--script ") + (d / "play.json").string();
       },
       0, {"remote_config.json: values nested deeper than 64 levels; the fetch fails"}, true},
      {"the kept active set nested 5,000 deep",
       [](const fs::path& d) {
         Write(d / "data/remote_config_active.json", Nested(5000));
         return std::string("--script ") + (d / "play.json").string();
       },
       0, {"remote_config_active.json: values nested deeper than 64 levels; the values kept from the last fetch are dropped"}, true},
      {"the kept active set nested 100,000 deep",
       [](const fs::path& d) {
         Write(d / "data/remote_config_active.json", Nested(100000));
         return std::string("--script ") + (d / "play.json").string();
       },
       0, {"remote_config_active.json: values nested deeper than 64 levels; the values kept from the last fetch are dropped"}, true},
      {"the fetched values longer than a data file may be",
       [](const fs::path& d) {
         Write(d / "data/remote_config.json", Oversized());
         return std::string("--script ") + (d / "play.json").string();
       },
       0, {"remote_config.json: larger than 16777216 bytes; the fetch fails"}, true},
      {"the kept active set longer than a data file may be",
       [](const fs::path& d) {
         Write(d / "data/remote_config_active.json", Oversized());
         return std::string("--script ") + (d / "play.json").string();
       },
       0, {"remote_config_active.json: larger than 16777216 bytes; the values kept from the last fetch are dropped"}, true},
      {"--remote nested 5,000 deep",
       [](const fs::path& d) {
         Write(d / "remote.json", Nested(5000));
         return "--remote " + (d / "remote.json").string();
       },
       2, {"--remote", "values nested deeper than 64 levels"}, false},
      {"--remote nested 100,000 deep",
       [](const fs::path& d) {
         Write(d / "remote.json", Nested(100000));
         return "--remote " + (d / "remote.json").string();
       },
       2, {"--remote", "values nested deeper than 64 levels"}, false},
      {"--remote longer than a data file may be",
       [](const fs::path& d) {
         Write(d / "remote.json", Oversized());
         return "--remote " + (d / "remote.json").string();
       },
       2, {"--remote", "larger than 16777216 bytes"}, false},
      {"--remote /dev/zero", [](const fs::path&) { return std::string("--remote /dev/zero"); }, 2,
       {"--remote", "larger than 16777216 bytes"}, false},
      {"--remote an endless FIFO", [](const fs::path& d) { return "--remote " + EndlessFifo(d).string(); }, 2,
       {"--remote", "larger than 16777216 bytes"}, false},
      {"--script /dev/zero", [](const fs::path&) { return std::string("--script /dev/zero"); }, 2,
       {"--script", "/dev/zero", "larger than 16777216 bytes"}, false},
      {"--script an endless FIFO", [](const fs::path& d) { return "--script " + EndlessFifo(d).string(); }, 2,
       {"--script", "endless", "larger than 16777216 bytes"}, false},
      {"--script longer than a data file may be",
       [](const fs::path& d) {
         Write(d / "long.json", "{\"events\": []" + std::string((16u << 20) + 16, ' ') + "}");
         return "--script " + (d / "long.json").string();
       },
       2, {"--script", "long.json", "larger than 16777216 bytes"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    fs::create_directories(dir / "data");
    Write(dir / "play.json", kPlay);
    Check(c, RunIn(dir.path(), c.make(dir.path())));
  }
}

// The ad facade reads the level threshold from the set kept by the last run, at its start, and the
// cool-down after an interstitial from the set this run fetched and activated (the same values
// here): out-of-range values fall back to the local defaults (level index 2, 30 s) with an error
// line. The first level is played, lost and left through "No thanks" past the 30 s rule: an
// interstitial only where the value allows it. The route is tests/flows/scripts' (seed 7, a fresh store).
TEST(ReaderLimits, RemoteValuesOutsideTheirRangesFallBackToTheDefaults) {
  struct ValueCase {
    const char* kept;
    std::vector<std::string> says;
    bool interstitial;  // shown at level index 0
  };
  const std::vector<ValueCase> cases = {
      {R"({"LevelNumberShowINT": "-5", "TimeCheck": "-100"})",
       {R"(Remote value \"LevelNumberShowINT\" = \"-5\" is outside [0, 100000]; using 2)"}, false},
      {R"({"LevelNumberShowINT": "0", "TimeCheck": "-100"})",
       {R"(Remote value \"TimeCheck\" = \"-100\" is outside [0, 3600]; using 30)"}, true},
      {R"({"LevelNumberShowINT": "9223372036854775807", "TimeCheck": "9223372036854775807"})",
       {R"(Remote value \"LevelNumberShowINT\" = \"9223372036854775807\" is outside [0, 100000]; using 2)"}, false},
      {R"({"LevelNumberShowINT": "100001", "TimeCheck": "3601"})",
       {R"(Remote value \"LevelNumberShowINT\" = \"100001\" is outside [0, 100000]; using 2)"}, false},
      {R"({"LevelNumberShowINT": "0", "TimeCheck": "3601"})",
       {R"(Remote value \"TimeCheck\" = \"3601\" is outside [0, 3600]; using 30)"}, true},
      {R"({"LevelNumberShowINT": "0", "TimeCheck": "3600"})", {}, true},
  };
  std::ifstream script(std::string(HS_SOURCE_DIR) + "/tests/flows/scripts/lose_first_level.json");
  std::string lose((std::istreambuf_iterator<char>(script)), {});
  // Caught at about 12 s; the game-over screen's "No thanks" after the 30 s of its own rule.
  lose.replace(lose.rfind(']'), 1, R"(,{"frame":1950,"do":"click","target":"nothanksBtn"}])");
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.kept);
    testing_support::TempDir dir;
    fs::create_directories(dir / "data");
    Write(dir / "data/remote_config_active.json", c.kept);
    Write(dir / "data/remote_config.json", c.kept);
    Write(dir / "lose.json", lose);
    testing_support::ProgramRun run = testing_support::RunProgramWith(
        "", "hideseek",
        "--headless --seed 7 --frames 2100 --ads close --trace - --data-dir " + (dir / "data").string() +
            " --pref FirstTimePlay=float:1 --pref 'DateInitialized=string:01/01/2026 00:00:00' --script " +
            (dir / "lose.json").string(),
        true);
    EXPECT_EQ(run.code, 0) << run.out.substr(0, 2000);
    for (const std::string& s : c.says) EXPECT_NE(run.out.find(s), std::string::npos) << s;
    EXPECT_EQ(run.out.find("is outside [") == std::string::npos, c.says.empty());
    EXPECT_NE(run.out.find("\"value\":\"EndGame\""), std::string::npos) << "the level was played to its end";
    EXPECT_EQ(run.out.find(R"("call":"show","kind":"interstitial","placement":"No_thanks")") != std::string::npos,
              c.interstitial);
  }
}
