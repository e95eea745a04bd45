// Every asset of the game read afresh, then the rules that hold between files: what the level
// build, the equipment and the pools rely on without checking at run time.
#include "gameplay/data/asset_check.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/anim/controller.h"
#include "engine/assets/text_asset.h"
#include "engine/timeline/timeline_asset.h"
#include "gameplay/data/game_data.h"
#include "gameplay/data/scene_data.h"
#include "services/ads_config.h"

namespace {

// These paths serve only as labels in the report. The loads in CheckGameAssets and CheckFolder
// name their files themselves, so a moved file has to be changed in both places.
const char* kItems = "assets/data/items.json";
const char* kLevels = "assets/data/levels.json";
const char* kSpin = "assets/data/spin.json";
const char* kScene = "assets/config/game_scene.json";
const char* kParents = "assets/props/parents.json";
const char* kWeapons = "assets/props/weapons.json";
const char* kEffects = "assets/props/effects.json";

// Holds a reference to the caller's list, so it must not outlive it. Each finding becomes one line
// of the form "file: field: why".
struct Report {
  std::vector<std::string>& out;
  void Add(const std::string& file, const std::string& field, const std::string& why) {
    out.push_back(file + ": " + field + ": " + why);
  }
};

// Builds the field path of a finding: At("listItems", 1) + At(".items", 0) gives
// "listItems[1].items[0]". The leading dot belongs to the nested name.
std::string At(const char* list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

void CheckCatalogue(Report& r, const ItemScriptable& items, const SceneAssets& a) {
  for (size_t k = 0; k < items.listItems.size(); ++k)
    for (size_t i = 0; i < items.listItems[k].items.size(); ++i) {
      const std::string& name = items.listItems[k].items[i].itemPerfab.name;
      // An empty template name is allowed and passes; a name that is given must match a weapon
      // template.
      if (!name.empty() && !a.FindWeapon(name))
        r.Add(kItems, At("listItems", k) + At(".items", i) + ".itemPerfab",
              "no weapon template \"" + name + "\" in " + kWeapons);
    }
  // A skin id picks the player's object at the same position: diapers are kind 0, hats kind 1.
  struct Kind { size_t k; const std::vector<ShapeData>* models; const char* field; };
  for (Kind kind : {Kind{0, &a.scene.player.Diapers, "player.Diapers"}, Kind{1, &a.scene.player.Hats, "player.Hats"}}) {
    // A catalogue without this kind of skin has nothing to compare, so the player's models are
    // left unchecked.
    if (kind.k >= items.listSkin.size()) continue;
    const auto& skins = items.listSkin[kind.k].items;
    // The counts are compared first because the loop below indexes both lists with the same i.
    // With 5 skins and 4 models the mismatch is reported once and the names are not compared.
    if (skins.size() != kind.models->size()) {
      r.Add(kScene, kind.field, "needs one model per skin of kind " + std::to_string(kind.k) + " in " + kItems + " (" +
                                    std::to_string(skins.size()) + "), got " + std::to_string(kind.models->size()));
      continue;
    }
    for (size_t i = 0; i < skins.size(); ++i)
      if ((*kind.models)[i].name != skins[i].itemImage)
        r.Add(kScene, std::string(kind.field) + "[" + std::to_string(i) + "].name",
              "expected \"" + skins[i].itemImage + "\" (the catalogue's order), got \"" + (*kind.models)[i].name + "\"");
  }
}

void CheckSpin(Report& r, const SpinData& spin, const ItemScriptable& items) {
  for (size_t i = 0; i < spin.ItemList.size(); ++i) {
    const SpinItem& s = spin.ItemList[i];
    // Other reward types do not point into the weapon catalogue, so their index and id are not
    // looked at.
    if (s.type != TypeReward::Weapon) continue;
    std::string p = At("ItemList", i);
    size_t kind = static_cast<size_t>(s.TypeWeapon);
    // ItemIndex is tested for a negative value before the cast, and the kind before the list it
    // selects. The lookup below relies on both having passed.
    if (kind >= items.listItems.size() || s.ItemIndex < 0 ||
        static_cast<size_t>(s.ItemIndex) >= items.listItems[kind].items.size()) {
      r.Add(kSpin, p + ".ItemIndex", "no weapon " + std::to_string(s.ItemIndex) + " of that kind in " + kItems);
      continue;
    }
    int id = items.listItems[kind].items[static_cast<size_t>(s.ItemIndex)].id;
    // The spin entry names its weapon twice, by position and by id. Reordering the catalogue
    // changes what the position means, and this comparison is what brings that to light.
    if (s.Id != id) r.Add(kSpin, p + ".Id", "the weapon at ItemIndex has id " + std::to_string(id) + ", got " + std::to_string(s.Id));
  }
}

void CheckLevels(Report& r, const LevelDatas& levels, const SceneAssets& a) {
  for (const char* who : {"Mom", "Dad"}) {
    const std::string& name = std::string(who) == "Mom" ? levels.Mom.name : levels.Dad.name;
    // An empty parent name passes, as with the weapons; only a name without a template is
    // reported.
    if (!name.empty() && !a.FindParent(name)) r.Add(kLevels, who, "no parent template \"" + name + "\" in " + kParents);
  }
  const int elements = static_cast<int>(a.scene.elements.size());
  for (size_t i = 0; i < levels.levels.size(); ++i) {
    const LevelData& d = levels.levels[i];
    std::string p = At("levels", i) + ".numberTarget";
    if (d.levelType == LevelType::BonusLevel) {
      // The shortage is filed under the scene file, since the level itself has no number to
      // correct. It is repeated for each bonus level, and the baby counts below are skipped for
      // these levels.
      if (elements < 20)
        r.Add(kScene, "elements", "a bonus level needs 20 prop templates, got " + std::to_string(elements));
      continue;
    }
    // Every baby takes its own template and the side props take the next 20.
    if (d.numberTarget + 20 > elements)
      r.Add(kLevels, p, std::to_string(d.numberTarget) + " babies + 20 side props need as many prop templates; " + kScene +
                            " elements has " + std::to_string(elements));
    // The map is drawn at random, so every map must hold every level.
    for (const MapData& m : a.maps) {
      // Only maps that loaded are in this list; CheckScene reports those that did not. For
      // example, a level with 6 babies gets one finding for each map that has 5 hiding spots, and
      // a separate one if the line-up is short too.
      std::string file = "assets/maps/" + m.name + ".json";
      if (static_cast<size_t>(d.numberTarget) > m.hidePos.size())
        r.Add(kLevels, p, std::to_string(d.numberTarget) + " babies need as many hiding spots; " + file + " hidePos has " +
                              std::to_string(m.hidePos.size()));
      if (static_cast<size_t>(d.numberTarget) > m.CutScenePos.size())
        r.Add(kLevels, p, std::to_string(d.numberTarget) + " babies need as many line-up spots; " + file +
                              " CutScenePos has " + std::to_string(m.CutScenePos.size()));
    }
  }
}

void CheckScene(Report& r, const SceneAssets& a) {
  const GameSceneData& s = a.scene;
  for (size_t i = 0; i < s.levelPerfabs.size(); ++i)
    if (!a.FindMap(s.levelPerfabs[i]))
      r.Add(kScene, At("levelPerfabs", i), "the map \"" + s.levelPerfabs[i] + "\" did not load (see its file's errors)");
  for (size_t i = 0; i < s.elements.size(); ++i)
    if (!a.FindProp(s.elements[i]))
      r.Add(kScene, At("elements", i), "no prop template \"" + s.elements[i] + "\" in assets/props/props.json");
  // The needs text selects an extra rule on the template's content; an empty one means that the
  // template only has to exist.
  struct Pool { const char* field; const PoolData* pool; const char* needs; };
  for (Pool p : {Pool{"destroyTree", &s.destroyTree, ""}, Pool{"coinGroup", &s.coinGroup, "coins"},
                 Pool{"babyPool", &s.babyPool, "skins"}, Pool{"VfxLightBolt", &s.VfxLightBolt, ""},
                 Pool{"VfxSmoke", &s.VfxSmoke, ""}}) {
    const EffectData* e = a.FindEffect(p.pool->prefab);
    // The rules below read the template through e, so a pool without one is reported and left
    // here.
    if (!e) {
      r.Add(kScene, std::string(p.field) + ".prefab", "no template \"" + p.pool->prefab + "\" in " + kEffects);
      continue;
    }
    // A side prop shows the first coin of its group; a baby shows one hat and one diaper.
    if (std::string(p.needs) == "coins" && e->coins < 1)
      r.Add(kEffects, e->name + ".coins", "the coin group needs at least one coin");
    if (std::string(p.needs) == "skins" && (e->Hat.empty() || e->Diaper.empty()))
      r.Add(kEffects, e->name, "the baby needs at least one Hat and one Diaper");
  }
}

// The controllers and timelines the game loads by name, then any other file of their folders.
template <size_t N, class Read>
void CheckFolder(const char* folder, const std::array<const char*, N>& loaded, engine::ValidationResult& result,
                 Read read) {
  namespace fs = std::filesystem;
  const fs::path dir = engine::AssetsRoot::Get() / folder;
  // The set merges a name that is both in the list and in the folder, so no file is read twice. It
  // also sorts the names, which keeps the report's order independent of the order the folder is
  // listed in.
  std::set<std::string> names(std::begin(loaded), std::end(loaded));
  std::error_code ec;
  // If the folder is missing, the names the game loads are still tried below, and each gets its
  // own finding instead of one for the folder.
  if (fs::is_directory(dir, ec))
    for (const auto& e : fs::directory_iterator(dir, ec))
      if (e.path().extension() == ".json") names.insert(e.path().stem().string());
  for (const std::string& name : names) {
    const fs::path path = engine::ResolveNamedAsset(folder, name);
    std::string why;
    std::optional<engine::TextAsset> text = engine::TextAsset::LoadFile(path, &why);
    if (!text) {
      // The field is left empty because the fault concerns the file as a whole; the remaining
      // names are still checked.
      result.Add({engine::TextAsset::Label(path), "", UnreadableAsset(why)});
      continue;
    }
    read(*text, result);
  }
}

}  // namespace

std::string UnreadableAsset(const std::string& why) {
  // Compares with the exact wording that TextAsset::LoadFile gives for a file it cannot open. If
  // that wording changes, such a file would be described as refused instead.
  return why == "missing or unreadable" ? why + " (the game loads it)" : why + " (the game refuses it)";
}

// The parsed controllers and timelines are thrown away; what counts is the errors that Read adds
// to the result.
void CheckAnimationAssets(engine::ValidationResult& result) {
  CheckFolder("anim", kGameAnimators, result, [](const engine::TextAsset& t, engine::ValidationResult& r) {
    engine::AnimatorController::Read(t.text, t.label, r);
  });
  CheckFolder("timelines", kGameTimelines, result, [](const engine::TextAsset& t, engine::ValidationResult& r) {
    engine::TimelineAsset::Read(t.text, t.label, r);
  });
}

std::vector<std::string> CheckGameAssets() {
  std::vector<std::string> out;
  ItemScriptable items;
  LevelDatas levels;
  SpinData spin;
  // One result gathers the errors of all the loads below, so a broken file does not keep the
  // others from being read.
  engine::ValidationResult result;
  ItemScriptable::Load(GameAssetPath("data/items.json"), items, result);
  LevelDatas::Load(GameAssetPath("data/levels.json"), levels, result);
  SpinData::Load(GameAssetPath("data/spin.json"), spin, result);
  SceneAssets assets = SceneAssets::Load(result);
  CheckAnimationAssets(result);
  CheckConfigFile<AdsConfig>("config/ads", result);
  CheckConfigFile<RemoteDefaults>("config/remote_defaults", result);
  // File errors go first, ahead of the rules between files. The rules run even after a failed
  // load, on whatever it left in the structures, so one broken file can bring further findings
  // below it; start reading from the top.
  for (const auto& e : result.errors()) out.push_back(e.Text());
  // Writes into the same list, so the findings of the rules follow the file errors. An empty list
  // means that no check found anything.
  Report r{out};
  CheckCatalogue(r, items, assets);
  CheckSpin(r, spin, items);
  CheckLevels(r, levels, assets);
  CheckScene(r, assets);
  return out;
}
