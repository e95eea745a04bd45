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
#include "support/temp_dir.h"
#include "support/run_program.h"

using nlohmann::json;

namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines) s += l + "\n";
  return s;
}

// A copy of the shipped assets, edited and checked from there.
struct BrokenAssets : ::testing::Test {
  testing_support::TempDir dir;
  void SetUp() override {
    Fresh();
    engine::AssetsRoot::Set(dir.path());
    engine::Debug::SetConsoleEnabled(false);
  }
  void Fresh() {
    for (auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(e.path());
    std::filesystem::copy(std::string(HS_SOURCE_DIR) + "/assets", dir.path(), std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    engine::AssetsRoot::Set("");
    engine::Debug::SetConsoleEnabled(true);
  }
  void Edit(const std::string& file, const std::function<void(json&)>& change) {
    std::filesystem::path p = dir / file;
    json j = json::parse(std::ifstream(p));
    change(j);
    std::ofstream(p) << j.dump(1);
  }
};

int RunChecker(const std::string& args, std::string* err) {
  testing_support::ProgramRun run = testing_support::RunProgram("hideseek-assets", args, true);
  *err += run.out;
  return run.code;
}

}  // namespace

TEST(AssetCheck, ShippedAssetsHoldEveryRule) {
  std::vector<std::string> problems = CheckGameAssets();
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST_F(BrokenAssets, EachBrokenRuleNamesItsFileAndField) {
  struct Case {
    const char* name;
    const char* file;
    std::function<void(json&)> change;
    std::vector<std::string> expect;  // fragments of one reported line each
  };
  const std::vector<Case> cases = {
      {"too few hiding spots", "maps/Map_Garden.json",
       [](json& j) {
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
         for (auto& s : j["ItemList"])
           if (s["type"] == "Weapon" || s["type"] == 1) { s["Id"] = s["Id"].get<int>() + 1; break; }
       },
       {"spin.json: ItemList[", "].Id: the weapon at ItemIndex has id"}},
      {"parent template missing", "props/parents.json", [](json& j) { j["parents"].erase(1); },
       {"levels.json: Dad: no parent template \"Dad\""}},
      {"baby without hats", "props/effects.json",
       [](json& j) {
         for (auto& e : j["effects"])
           if (e["name"] == "Baby") e.erase("Hat");
       },
       {"assets/props/effects.json: Baby: the baby needs at least one Hat"}},
      {"weapon without its hand offset", "props/weapons.json", [](json& j) { j["weapons"][2].erase("weaponPositionLocation"); },
       {"assets/props/weapons.json: weapons[2].weaponPositionLocation: missing"}},
  };
  for (const Case& c : cases) {
    Fresh();
    Edit(c.file, c.change);
    std::string report = Joined(CheckGameAssets());
    for (const std::string& fragment : c.expect)
      EXPECT_NE(report.find(fragment), std::string::npos) << c.name << ": expected \"" << fragment << "\" in\n" << report;
  }
}

TEST_F(BrokenAssets, MalformedFileIsReportedWithItsName) {
  std::ofstream(dir / "props/props.json") << "{\"props\": [";
  std::string report = Joined(CheckGameAssets());
  EXPECT_NE(report.find("assets/props/props.json"), std::string::npos) << report;
}

TEST_F(BrokenAssets, CheckerProgramExitCodes) {
  std::string out;
  EXPECT_EQ(RunChecker("--check --assets " + std::string(HS_SOURCE_DIR) + "/assets", &out), 0) << out;
  EXPECT_NE(out.find("assets ok"), std::string::npos) << out;
  Edit("maps/Map_Attic.json", [](json& j) { j["ParentPos"].erase(0); });
  out.clear();
  EXPECT_EQ(RunChecker("--check --assets " + dir.path().string(), &out), 1);
  EXPECT_NE(out.find("assets/maps/Map_Attic.json: ParentPos:"), std::string::npos) << out;
  out.clear();
  EXPECT_EQ(RunChecker("--bogus", &out), 2);
}
