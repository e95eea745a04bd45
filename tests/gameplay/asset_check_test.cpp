// The shipped data passes every rule; a copy of it broken one rule at a time fails with the file
// and the field named; the checker program reports the same way through its exit code.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/assets/text_asset.h"
#include "engine/core/log.h"
#include "gameplay/data/asset_check.h"
#include "gameplay/data/game_data.h"
#include "screens/screen_assets_check.h"
#include "support/temp_dir.h"
#include "support/run_program.h"

using nlohmann::json;

namespace {

// Ends each problem with a newline, so one search covers the whole report and a failure prints it
// readably. No problems give an empty string.
std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines) s += l + "\n";
  return s;
}

// A copy of the shipped assets, edited and checked from there.
struct BrokenAssets : ::testing::Test {
  testing_support::TempDir dir;
  // The copy is made before the root points at it. The console goes quiet because these tests
  // provoke errors on purpose.
  void SetUp() override {
    Fresh();
    engine::AssetsRoot::Set(dir.path());
    engine::Debug::SetConsoleEnabled(false);
  }
  // Empties the directory but keeps the directory itself, since the assets root holds its path. A
  // test can call this again to undo its edits and break something else.
  void Fresh() {
    for (auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(e.path());
    // Copying onto a directory that exists copies the contents, so a map ends up at
    // maps/Map_Attic.json under dir, with no assets folder between.
    std::filesystem::copy(std::string(HS_SOURCE_DIR) + "/assets", dir.path(), std::filesystem::copy_options::recursive);
  }
  // Both settings belong to the process and would otherwise carry over into the tests that run
  // after this fixture.
  void TearDown() override {
    engine::AssetsRoot::Set("");
    engine::Debug::SetConsoleEnabled(true);
  }
  // Rewrites one file through a parsed copy. The file must hold valid JSON beforehand, or parse
  // throws. Indexing with a key that is absent adds it, so a misspelled name in a change breaks
  // nothing and the case then fails for want of its message.
  void Edit(const std::string& file, const std::function<void(json&)>& change) {
    std::filesystem::path p = dir / file;
    json j = json::parse(std::ifstream(p));
    change(j);
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // checker or the game opens the file.
    std::ofstream(p) << j.dump(1);
  }
};

// A shell command with its environment set in front (the runner of tests/support takes none).
int RunCommand(const std::string& cmd, std::string* err) {
  // popen hands over standard output only, so callers end their command with 2>&1 to get the error
  // lines as well.
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) err->append(buf, n);
  // pclose waits for the command and returns a wait status, not the exit code itself: an exit with
  // 3 arrives as 768 on Linux, and the macro takes the 3 out.
  return WEXITSTATUS(pclose(p));
}

// Adds to the caller's string instead of replacing it, so a test that runs the checker twice
// clears the string in between.
int RunChecker(const std::string& args, std::string* err) {
  testing_support::ProgramRun run = testing_support::RunProgram("hideseek-assets", args, true);
  *err += run.out;
  return run.code;
}

}  // namespace

// A plain test without the fixture: no copy is made and the root is not redirected.
TEST(AssetCheck, ShippedAssetsHoldEveryRule) {
  std::vector<std::string> problems = CheckGameAssets();
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// Runs the check inside this process, on the copy the fixture's root points at. Each case breaks
// one thing and looks for its message among all those reported.
TEST_F(BrokenAssets, EachBrokenRuleNamesItsFileAndField) {
  struct Case {
    const char* name;
    const char* file;
    std::function<void(json&)> change;
    // A message is split where its middle depends on the data, such as the index in "tracks[" and
    // "].signals[0].method: missing". Every fragment must be found.
    std::vector<std::string> expect;  // fragments of one reported line each
  };
  // The numbers sit just past a limit or far beyond it. Six babies exceed the 5 line-up spots and
  // eleven the 10 hiding spots; cutting the templates to 24 leaves one too few for 5 babies and 20
  // side props; a billion copies is far over the cap of 1000.
  const std::vector<Case> cases = {
      {"too few hiding spots", "maps/Map_Garden.json",
       [](json& j) {
         // Both lists lose the same three entries, so posts and spots still pair up and only the
         // minimum count is broken.
         for (int i = 0; i < 3; ++i) {
           j["hidePos"].erase(0);
           j["ParentPos"].erase(0);
         }
       },
       {"assets/maps/Map_Garden.json: hidePos: needs at least 8"}},
      {"posts not paired with spots", "maps/Map_Attic.json", [](json& j) { j["ParentPos"].erase(0); },
       {"assets/maps/Map_Attic.json: ParentPos: needs one post per hiding spot (10), got 9"}},
      {"one layout", "maps/Map_Nursery.json", [](json& j) { j["layoutList"].erase(1); },
       {"assets/maps/Map_Nursery.json: layoutList: needs at least 2"}},
      {"no side-prop area", "maps/Map_Nursery.json", [](json& j) { j["size"] = {0, 0, 10}; },
       {"assets/maps/Map_Nursery.json: size: every extent must be > 0"}},
      {"more babies than line-up spots", "data/levels.json", [](json& j) { j["levels"][2]["numberTarget"] = 6; },
       {"levels.json: levels[2].numberTarget", "CutScenePos has 5"}},
      {"more babies than hiding spots", "data/levels.json", [](json& j) { j["levels"][3]["numberTarget"] = 11; },
       {"levels.json: levels[3].numberTarget", "hidePos has 10"}},
      {"too few prop templates", "config/game_scene.json",
       [](json& j) { while (j["elements"].size() > 24) j["elements"].erase(j["elements"].size() - 1); },
       {"levels.json: levels[18].numberTarget: 5 babies + 20 side props need as many prop templates"}},
      {"unknown prop template", "config/game_scene.json", [](json& j) { j["elements"][4] = "Prop_Nothing"; },
       {"assets/config/game_scene.json: elements[4]: no prop template \"Prop_Nothing\""}},
      {"unknown map", "config/game_scene.json", [](json& j) { j["levelPerfabs"].push_back("Map_Moon"); },
       {"maps/Map_Moon", "assets/config/game_scene.json: levelPerfabs[3]"}},
      {"pool of one", "config/game_scene.json", [](json& j) { j["coinGroup"]["numberSpawn"] = 1; },
       {"assets/config/game_scene.json: coinGroup.numberSpawn: a pool needs at least 2 copies"}},
      {"unknown pool template", "config/game_scene.json", [](json& j) { j["VfxSmoke"]["prefab"] = "Fx_Fog"; },
       {"assets/config/game_scene.json: VfxSmoke.prefab: no template \"Fx_Fog\""}},
      {"hats out of catalogue order", "config/game_scene.json",
       [](json& j) { std::swap(j["player"]["Hats"][0], j["player"]["Hats"][1]); },
       {"assets/config/game_scene.json: player.Hats[0].name: expected \"hat_cap\""}},
      {"a diaper model missing", "config/game_scene.json", [](json& j) { j["player"]["Diapers"].erase(3); },
       {"assets/config/game_scene.json: player.Diapers: needs one model per skin of kind 0"}},
      {"weapon without a template", "data/items.json",
       [](json& j) { j["listItems"][0]["items"][1]["itemPerfab"] = "Weapon_Spoon"; },
       {"listItems[0].items[1].itemPerfab: no weapon template \"Weapon_Spoon\""}},
      {"spin prize pointing at another weapon", "data/spin.json",
       [](json& j) {
         // The type may be written as a name or as the number 1, and both are accepted here.
         // Raising the Id by one makes it differ from the weapon that ItemIndex points at; one
         // such prize is enough, hence the break.
         for (auto& s : j["ItemList"])
           if (s["type"] == "Weapon" || s["type"] == 1) { s["Id"] = s["Id"].get<int>() + 1; break; }
       },
       {"spin.json: ItemList[", "].Id: the weapon at ItemIndex has id"}},
      {"parent template missing", "props/parents.json", [](json& j) { j["parents"].erase(1); },
       {"levels.json: Dad: no parent template \"Dad\""}},
      {"baby without hats", "props/effects.json",
       [](json& j) {
         // Erasing by key does nothing when the key is absent, so an entry without hats is
         // harmless here.
         for (auto& e : j["effects"])
           if (e["name"] == "Baby") e.erase("Hat");
       },
       {"assets/props/effects.json: Baby: the baby needs at least one Hat"}},
      {"huge wall", "maps/Map_Attic.json", [](json& j) { j["walls"][0]["size"] = {1e30, 3, 1}; },
       {"assets/maps/Map_Attic.json: walls[0].size: every extent must be at most 500 m"}},
      {"hiding spot far away", "maps/Map_Garden.json", [](json& j) { j["hidePos"][2] = {1e7, 0, 0}; },
       {"assets/maps/Map_Garden.json: hidePos[2]: every component must lie in"}},
      {"pool of a billion", "config/game_scene.json", [](json& j) { j["babyPool"]["numberSpawn"] = 1000000000; },
       {"assets/config/game_scene.json: babyPool.numberSpawn: a pool holds at most 1000 copies"}},
      {"animator state of an unknown clip", "anim/Player.json",
       [](json& j) { j["layers"][0]["states"][0]["clip"] = "Nope"; },
       {"assets/anim/Player.json: layers[0].states[0].clip: no clip 'Nope'"}},
      {"timeline signal without a method", "timelines/Intro.json",
       [](json& j) {
         // The position of the signal track is not assumed: every track of that type loses the
         // method of its first signal.
         for (auto& t : j["tracks"])
           if (t["type"] == "signal") t["signals"][0].erase("method");
       },
       {"assets/timelines/Intro.json: tracks[", "].signals[0].method: missing"}},
      {"weapon without its hand offset", "props/weapons.json", [](json& j) { j["weapons"][2].erase("weaponPositionLocation"); },
       {"assets/props/weapons.json: weapons[2].weaponPositionLocation: missing"}},
  };
  // The checks inside are EXPECTs, so one failing case does not hide the results of those after
  // it.
  for (const Case& c : cases) {
    // Without a new copy the breaks would pile up, and a message could come from an earlier case.
    Fresh();
    Edit(c.file, c.change);
    std::string report = Joined(CheckGameAssets());
    for (const std::string& fragment : c.expect)
      EXPECT_NE(report.find(fragment), std::string::npos) << c.name << ": expected \"" << fragment << "\" in\n" << report;
  }
}

TEST_F(BrokenAssets, MalformedFileIsReportedWithItsName) {
  // Opening the stream empties the file first, so this cut-off text is all that is left of it.
  std::ofstream(dir / "props/props.json") << "{\"props\": [";
  std::string report = Joined(CheckGameAssets());
  EXPECT_NE(report.find("assets/props/props.json"), std::string::npos) << report;
}

// The exit codes tell the outcomes apart: 0 for assets that pass, 1 for problems found, 2 for an
// argument the program does not know.
TEST_F(BrokenAssets, CheckerProgramExitCodes) {
  std::string out;
  // The checker is a separate process that does not see the root set by the fixture, so the folder
  // is passed to it explicitly.
  EXPECT_EQ(RunChecker("--check --assets " + std::string(HS_SOURCE_DIR) + "/assets", &out), 0) << out;
  EXPECT_NE(out.find("assets ok"), std::string::npos) << out;
  Edit("maps/Map_Attic.json", [](json& j) { j["ParentPos"].erase(0); });
  // The earlier output is dropped, so the next search can only match the second run.
  out.clear();
  EXPECT_EQ(RunChecker("--check --assets " + dir.path().string(), &out), 1);
  EXPECT_NE(out.find("assets/maps/Map_Attic.json: ParentPos:"), std::string::npos) << out;
  out.clear();
  EXPECT_EQ(RunChecker("--bogus", &out), 2);
}

// One bad field: the rest of the file still reads, the game refuses to start naming file, entry and
// field (never playing what was left), and the checker reports the same line.
TEST_F(BrokenAssets, OneBadFieldStopsTheGameAndTheCheckerAlike) {
  Edit("data/levels.json", [](json& j) { j["levels"][4]["reward"] = "lots"; });
  // One string is compared with the loader's error, the game's output and the checker's output,
  // which ties all three to the same wording.
  const std::string line = "assets/data/levels.json: levels[4].reward: expected integer, got string";

  engine::ValidationResult result;
  LevelDatas levels;
  // Load returns false and still fills levels, so a caller must look at the result before using
  // the data.
  EXPECT_FALSE(LevelDatas::Load(GameAssetPath("data/levels.json"), levels, result));
  EXPECT_TRUE(result.Mentions(line)) << result.errors().front().Text();
  // Exactly one error: the bad reward does not set off further messages about its entry or the
  // list.
  EXPECT_EQ(result.errors().size(), 1u);
  // An ASSERT, because the lines below index entry 5 and must not run on a shorter list.
  ASSERT_GE(levels.levels.size(), 40u);  // the other entries are kept, not emptied
  // Entry 5 follows the bad entry 4, so its values show that reading went on past the error.
  EXPECT_EQ(levels.levels[5].idLevel, 5);
  EXPECT_GE(levels.levels[5].numberTarget, 1);

  // Stored values and the trace go to a directory of their own, so the run leaves no files in the
  // assets copy.
  testing_support::TempDir data;
  std::string game;
  // The shell applies the leading assignment to this one command only, so the variable does not
  // stay set in the test process.
  int code = RunCommand("HS_ASSETS_DIR=" + dir.path().string() + " " + HS_BINARY_DIR + "/hideseek --headless --frames 30 --data-dir " +
                     data.path().string() + " --trace " + (data / "trace.jsonl").string() + " 2>&1",
                 &game);
  // The game's code for refusing to start is 3, which the checker's 1 and 2 cannot be confused
  // with.
  EXPECT_EQ(code, 3) << game;
  EXPECT_NE(game.find(line), std::string::npos) << game;
  EXPECT_NE(game.find("does not start"), std::string::npos) << game;
  // Nothing was played: no scene load, no stored win.
  std::ifstream trace(data / "trace.jsonl");
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration. A trace file that was never created reads as an empty string, which also counts
  // as nothing played.
  std::string traced((std::istreambuf_iterator<char>(trace)), std::istreambuf_iterator<char>());
  // The quotes are part of the search, so only the whole word as a JSON string matches, not a
  // longer name containing it.
  EXPECT_EQ(traced.find("\"scene\""), std::string::npos) << traced;

  std::string checker;
  EXPECT_EQ(RunChecker("--check --assets " + dir.path().string(), &checker), 1);
  EXPECT_NE(checker.find(line), std::string::npos) << checker;
}

// The checker reads the folders the game reads: a tree without anim/ or timelines/ fails, naming
// each file the game would load, and so does the environment's assets folder.
TEST_F(BrokenAssets, MissingAnimationFoldersFailAndTheEnvironmentsFolderIsRead) {
  // Whole folders go, so the check has to know the six file names below without finding them by
  // listing a directory.
  std::filesystem::remove_all(dir / "anim");
  std::filesystem::remove_all(dir / "timelines");
  std::string report = Joined(CheckGameAssets());
  for (const char* f : {"assets/anim/Player.json", "assets/anim/Parent.json", "assets/anim/Cloud.json",
                        "assets/timelines/Intro.json", "assets/timelines/Catch.json", "assets/timelines/BoosterCutScene.json"})
    EXPECT_NE(report.find(std::string(f) + ": missing"), std::string::npos) << f << " in\n" << report;

  // Brings both folders back, leaving the bad timeout as the only change for the second half.
  Fresh();
  // Replaces the whole config file with a single field; 0 lies just under the lower bound of 1.
  std::ofstream(dir / "config/game.json") << R"({"probeTimeout": 0})";
  std::string out;
  // No --assets argument is given, so the variable is the only thing that leads the checker to
  // this copy.
  EXPECT_EQ(RunCommand("HS_ASSETS_DIR=" + dir.path().string() + " " + HS_BINARY_DIR + "/hideseek-assets --check 2>&1", &out), 1);
  EXPECT_NE(out.find("assets/config/game.json: probeTimeout: value 0 is outside [1, 300]"), std::string::npos) << out;
}

// The files the game loads by name are the files the checker reads: a tree without one of them, one
// longer than any reader takes, or a probe address the menu cannot send, fails the checker program
// with the file and the reason, and the game's own check refuses to start on the same line (before,
// the game ran on with an empty animator and a "cannot open the file" line).
TEST_F(BrokenAssets, WhatTheGameLoadsIsCheckedAndEachProblemIsNamedAsItIs) {
  // The change gets the root folder and not parsed JSON as in Edit, because these cases delete,
  // overwrite or lengthen files.
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& root)> change;
    std::string line;  // the reported line, or its start
  };
  // The returned closure keeps only the pointer, which is fine for string literals, as they last
  // as long as the program. The same goes for the two helpers below.
  auto remove = [](const char* file) {
    return [file](const std::filesystem::path& root) { std::filesystem::remove(root / file); };
  };
  // Writes a config holding just these two fields. The timeout of 10 is within [1, 300], so only
  // the address can be at fault. The url goes in unescaped and must hold no quotes or backslashes.
  auto probe = [](const char* url) {
    return [url](const std::filesystem::path& root) {
      std::ofstream(root / "config/game.json") << R"({"probeUrl": ")" << url << R"(", "probeTimeout": 10})";
    };
  };
  // Appends 16777217 spaces, one more than the limit of 16777216 bytes, so the file is too long
  // whatever its length was. JSON allows spaces after the value, so the content stays valid and
  // size is the only problem.
  auto pad = [](const char* file) {
    return [file](const std::filesystem::path& root) {
      std::ofstream(root / file, std::ios::app) << std::string((16u << 20) + 1, ' ');
    };
  };
  // The addresses fail in different ways: a wrong scheme, no scheme, and a scheme with nothing
  // after it.
  const std::vector<Case> cases = {
      {"no Watch animator", remove("anim/Watch.json"), "assets/anim/Watch.json: missing or unreadable (the game loads it)"},
      {"no Boss animator", remove("anim/Boss.json"), "assets/anim/Boss.json: missing or unreadable (the game loads it)"},
      {"an animator past the size limit", pad("anim/Watch.json"),
       "assets/anim/Watch.json: larger than 16777216 bytes (the game refuses it)"},
      {"a timeline past the size limit", pad("timelines/Catch.json"),
       "assets/timelines/Catch.json: larger than 16777216 bytes (the game refuses it)"},
      {"a table past the size limit", pad("data/levels.json"), "assets/data/levels.json: larger than 16777216 bytes"},
      {"a map past the size limit", pad("maps/Map_Attic.json"), "assets/maps/Map_Attic.json: larger than 16777216 bytes"},
      {"a config file past the size limit", pad("config/game.json"),
       "assets/config/game.json: larger than 16777216 bytes (the game refuses it)"},
      {"a probe of a local file", probe("file:///etc/hostname"),
       "assets/config/game.json: probeUrl: expected an http(s) address, got \"file:///etc/hostname\""},
      {"a probe by ftp", probe("ftp://example.com/"),
       "assets/config/game.json: probeUrl: expected an http(s) address, got \"ftp://example.com/\""},
      {"a probe without a scheme", probe("www.example.com"),
       "assets/config/game.json: probeUrl: expected an http(s) address, got \"www.example.com\""},
      {"a probe without a host", probe("https://"),
       "assets/config/game.json: probeUrl: expected an http(s) address, got \"https://\""},
  };
  // Each case runs two programs on the same broken copy, the checker and then the game, and both
  // must print the same line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    c.change(dir.path());
    std::string checker;
    EXPECT_EQ(RunChecker("--check --assets " + dir.path().string(), &checker), 1) << checker;
    EXPECT_NE(checker.find(c.line), std::string::npos) << c.line << " in\n" << checker;
    // Only for cases that do not expect a missing file: one that is too long must be reported for
    // its length and not also as absent.
    if (c.line.find(": missing") == std::string::npos) {
      EXPECT_EQ(checker.find(": missing"), std::string::npos) << "a file that is there is not missing:\n" << checker;
    }
    // A new data directory for each case, so nothing stored by one run of the game reaches the
    // next.
    testing_support::TempDir data;
    testing_support::ProgramRun game = testing_support::RunProgramWith(
        "HS_ASSETS_DIR=" + dir.path().string(), "hideseek", "--headless --frames 30 --data-dir " + data.path().string(), true);
    EXPECT_EQ(game.code, 3) << game.out;
    EXPECT_NE(game.out.find(c.line), std::string::npos) << c.line << " in\n" << game.out;
  }
  // An http address of any case is one the menu can probe.
  Fresh();
  // The helper returns a function, called here at once on the copy. The scheme is in capitals to
  // show that its case does not matter.
  probe("HTTP://127.0.0.1:9/")(dir.path());
  engine::ValidationResult screens;
  // Called directly and not through the checker program, so the errors can be looked at as
  // objects.
  CheckScreenAssets(screens);
  EXPECT_TRUE(screens.ok()) << (screens.ok() ? "" : screens.errors().front().Text());
}
