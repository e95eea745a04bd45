// Reading the scene's editor data: per-file checks here (types, ranges, required members); the
// checks across files live in asset_check.cpp.
#include "gameplay/data/scene_data.h"

#include <cmath>

#include "engine/assets/text_asset.h"
#include "engine/core/log.h"

using engine::AssetReader;

namespace {

// Fills the structs of the game scene from JSON and collects errors by file and field. The
// ReadAsset overloads follow the nesting of the data, and the local helpers add the shared rules:
// names that are not empty, minimum list lengths, bounded places and sizes. SceneAssets::Load
// reads the scene configuration first, because its levelPerfabs list names the map files to open.
// The Find methods search the loaded lists by name, and Get runs Load once for the process.
void RequireName(AssetReader& r, std::string& name) {
  if (r.Require("name", name) && name.empty()) r.Error(r.Join("name"), "must not be empty");
}

template <class T>
void ReadList(AssetReader& r, const char* member, std::vector<T>& out, size_t minCount) {
  // A list that could not be read stops here, so it does not get a second error about its length.
  // A minCount of 0 sets no lower limit.
  if (!r.Require(member, out)) return;
  if (out.size() < minCount)
    r.Error(r.Join(member), "needs at least " + std::to_string(minCount) + " entries, got " + std::to_string(out.size()));
}

// Maps are rooms of a few tens of metres: a place or an extent beyond these is a typing slip, and a
// huge one would make the navigation bake ask for more memory than there is.
constexpr float kMaxPlace = 1000.0f;  // metres from the origin
constexpr float kMaxExtent = 500.0f;  // metres
// Ten full turns, so angles past 360 are accepted.
constexpr float kMaxAngle = 3600.0f;  // degrees

// Adds at most one error per vector. Without checkY, y may be zero or negative, yet the upper
// limit still covers it: {10, 0, 8} passes and {10, 600, 8} does not.
void CheckSizePositive(AssetReader& r, const char* member, engine::Vector3 v, bool checkY) {
  if (v.x <= 0 || v.z <= 0 || (checkY && v.y <= 0)) r.Error(r.Join(member), "every extent must be > 0");
  else if (v.x > kMaxExtent || v.y > kMaxExtent || v.z > kMaxExtent)
    r.Error(r.Join(member), "every extent must be at most " + std::to_string(static_cast<int>(kMaxExtent)) + " m");
}

// The limit itself is allowed. A NaN component fails, since every comparison with NaN is false.
bool Within(engine::Vector3 v, float limit) {
  return std::fabs(v.x) <= limit && std::fabs(v.y) <= limit && std::fabs(v.z) <= limit;
}

// A vector member whose every component lies in [-limit, limit].
bool ReadBounded(AssetReader& r, const char* member, engine::Vector3& v, float limit, bool required = false) {
  if (!(required ? r.Require(member, v) : r.Read(member, v))) return false;
  if (Within(v, limit)) return true;
  r.Error(r.Join(member), "every component must lie in [-" + std::to_string(static_cast<int>(limit)) + ", " +
                              std::to_string(static_cast<int>(limit)) + "]");
  // The value out of bounds stays in `v`; only the return value and the error tell the caller.
  return false;
}

// A list of places, each within the map's bounds.
void ReadPlaces(AssetReader& r, const char* member, std::vector<engine::Vector3>& out, size_t minCount) {
  // The places are checked even if the list is too short, so one run reports both the count and
  // each bad entry by its index.
  ReadList(r, member, out, minCount);
  for (size_t i = 0; i < out.size(); ++i)
    if (!Within(out[i], kMaxPlace))
      r.Error(r.Join(member) + "[" + std::to_string(i) + "]",
              "every component must lie in [-" + std::to_string(static_cast<int>(kMaxPlace)) + ", " +
                  std::to_string(static_cast<int>(kMaxPlace)) + "]");
}

template <class T>
void ReadFile(const std::string& name, T& out, engine::ValidationResult& result) {
  std::string why;
  auto text = engine::TextAsset::Load(name, &why);
  // Without text, `out` keeps what it held and the error goes to `result`. Nothing is returned, so
  // a caller that must know the outcome has to look at `result`.
  if (!text) {
    result.Add({"assets/" + name + ".json", "", why, true});
    return;
  }
  result.Merge(engine::ReadJson(text->text, text->label, out));
}

// A linear, case-sensitive search in which the first of several equal names wins. The pointer
// leads into the list itself and lasts only while that list is neither changed nor destroyed.
template <class T>
const T* FindByName(const std::vector<T>& list, const std::string& name) {
  for (const T& t : list)
    if (t.name == name) return &t;
  return nullptr;
}

}  // namespace

void ReadAsset(AssetReader& r, ShapeData& s) {
  r.Read("name", s.name);
  // The comparison is exact, so "Box" is refused.
  if (r.Read("shape", s.shape) && s.shape != "box" && s.shape != "sphere" && s.shape != "capsule" &&
      s.shape != "cylinder")
    r.Error(r.Join("shape"), "expected box, sphere, capsule or cylinder, got \"" + s.shape + "\"");
  ReadBounded(r, "position", s.position, kMaxPlace);
  ReadBounded(r, "rotation", s.rotation, kMaxAngle);
  // All three extents must be positive: even a flat floor needs a small thickness in y.
  if (r.Read("size", s.size)) CheckSizePositive(r, "size", s.size, true);
  r.Read("color", s.color);
  r.Read("tag", s.tag);
  r.Read("collider", s.collider);
}

void ReadAsset(AssetReader& r, LayoutData& l) {
  RequireName(r, l.name);
  r.Read("obstacles", l.obstacles);
}

void ReadAsset(AssetReader& r, MapData& m) {
  RequireName(r, m.name);
  r.Require("floor", m.floor);
  r.Read("walls", m.walls);
  r.Read("obstacles", m.obstacles);
  // Must be read before ParentPos, whose length is compared with it.
  ReadPlaces(r, "hidePos", m.hidePos, 8);
  ReadPlaces(r, "ParentPos", m.ParentPos, 0);
  // Posts and hiding spots are paired by index, so the counts must be equal: 8 spots with 7 posts
  // is an error. An absent ParentPos skips this comparison.
  if (r.Has("ParentPos") && m.ParentPos.size() != m.hidePos.size())
    r.Error(r.Join("ParentPos"), "needs one post per hiding spot (" + std::to_string(m.hidePos.size()) + "), got " +
                                     std::to_string(m.ParentPos.size()));
  ReadPlaces(r, "CutScenePos", m.CutScenePos, 1);
  ReadBounded(r, "centerAreaRandomSpawm", m.centerAreaRandomSpawm, kMaxPlace, true);
  // Only x and z must be positive here, as the area is a width and a depth.
  if (r.Require("size", m.size)) CheckSizePositive(r, "size", m.size, false);
  ReadList(r, "layoutList", m.layoutList, 2);
  r.Read("hideables", m.hideables);
  r.Read("decorations", m.decorations);
}

void ReadAsset(AssetReader& r, DecorationData& d) {
  // Uses the same reader, so the shape's fields and `type` sit side by side in one JSON object;
  // there is no nested "piece".
  ReadAsset(r, d.piece);
  r.Read("type", d.type, 0, 3);
}

void ReadAsset(AssetReader& r, PropData& p) {
  RequireName(r, p.name);
  r.Require("ElementIcon", p.ElementIcon);
  ReadList(r, "part", p.part, 1);
  r.Require("collider", p.collider);
}

void ReadAsset(AssetReader& r, PropsData& p) { r.Require("props", p.props); }

void ReadAsset(AssetReader& r, ParentData& p) {
  RequireName(r, p.name);
  r.ReadEnum("parentRole", p.parentRole, {{"Mom", ParentRole::Mom}, {"Dad", ParentRole::Dad}});
  ReadList(r, "body", p.body, 1);
}

void ReadAsset(AssetReader& r, ParentsData& p) { r.Require("parents", p.parents); }

void ReadAsset(AssetReader& r, WeaponData& w) {
  RequireName(r, w.name);
  r.Require("weaponPositionLocation", w.weaponPositionLocation);
  ReadList(r, "model", w.model, 1);
}

void ReadAsset(AssetReader& r, WeaponsData& w) { r.Require("weapons", w.weapons); }

void ReadAsset(AssetReader& r, EffectData& e) {
  RequireName(r, e.name);
  // The reader does not know which kind of template it has, so it accepts any mix of the fields
  // below; what a coin group or a baby needs is not decided here.
  r.Read("t", e.t, 0.0f, 60.0f);
  r.Read("model", e.model);
  r.Read("coins", e.coins, 0, 100);
  r.Read("Hat", e.Hat);
  r.Read("Diaper", e.Diaper);
}

void ReadAsset(AssetReader& r, EffectsData& e) { r.Require("effects", e.effects); }

void ReadAsset(AssetReader& r, PoolData& p) {
  r.Require("prefab", p.prefab);
  // One copy makes the rotation divide by zero, none makes every call fail.
  // A pool is made on its first frame: a huge one would hold the start for minutes or exhaust memory.
  if (r.Require("numberSpawn", p.numberSpawn) && p.numberSpawn < 2)
    r.Error(r.Join("numberSpawn"), "a pool needs at least 2 copies, got " + std::to_string(p.numberSpawn));
  else if (p.numberSpawn > kMaxPoolCopies)
    r.Error(r.Join("numberSpawn"), "a pool holds at most " + std::to_string(kMaxPoolCopies) + " copies, got " +
                                       std::to_string(p.numberSpawn));
}

void ReadAsset(AssetReader& r, PlayerModelData& p) {
  ReadBounded(r, "position", p.position, kMaxPlace);
  ReadList(r, "body", p.body, 1);
  // Read without a minimum count, unlike `body`, so no length is enforced here for diapers or
  // hats.
  r.Require("Diapers", p.Diapers);
  r.Require("Hats", p.Hats);
}

void ReadAsset(AssetReader& r, GameSceneData& g) {
  ReadList(r, "levelPerfabs", g.levelPerfabs, 1);
  // No minimum is set here: the number needed depends on numberTarget in the level table, which is
  // another file.
  r.Require("elements", g.elements);
  r.Require("destroyTree", g.destroyTree);
  r.Require("coinGroup", g.coinGroup);
  r.Require("babyPool", g.babyPool);
  r.Require("VfxLightBolt", g.VfxLightBolt);
  r.Require("VfxSmoke", g.VfxSmoke);
  r.Require("player", g.player);
}

void ReadAsset(AssetReader& r, ArenaData& a) {
  RequireName(r, a.name);
  ReadList(r, "pieces", a.pieces, 1);
}

void ReadAsset(AssetReader& r, BossData& b) {
  RequireName(r, b.name);
  r.Read("position", b.position);
  ReadList(r, "listLevelBoss", b.listLevelBoss, 1);
  r.Read("boss", b.boss);
  r.Read("color", b.color);
  // The boss loses entry i of its marks when its health falls to i, from 4 down to 0.
  ReadList(r, "fullBlood", b.fullBlood, 5);
  r.Read("Blood", b.Blood);
  // Leaving the member out keeps "Die"; only an empty string written in the file is refused.
  if (r.Read("DieAnimString", b.DieAnimString) && b.DieAnimString.empty())
    r.Error(r.Join("DieAnimString"), "must name the animator state of the dead boss");
  r.Read("scaleChange", b.scaleChange);
  r.Read("numberOfKill", b.numberOfKill);
  r.Require("attackNomal", b.attackNomal);
  r.Require("attackS", b.attackS);
  if (r.Read("zone", b.zone)) CheckSizePositive(r, "zone", b.zone, true);
}

// Null if no entry has the name. For maps that includes a name listed in levelPerfabs whose file
// failed to load.
const MapData* SceneAssets::FindMap(const std::string& name) const { return FindByName(maps, name); }
const PropData* SceneAssets::FindProp(const std::string& name) const { return FindByName(props.props, name); }
const ParentData* SceneAssets::FindParent(const std::string& name) const { return FindByName(parents.parents, name); }
const WeaponData* SceneAssets::FindWeapon(const std::string& name) const { return FindByName(weapons.weapons, name); }
const EffectData* SceneAssets::FindEffect(const std::string& name) const { return FindByName(effects.effects, name); }

SceneAssets SceneAssets::Load(engine::ValidationResult& result) {
  SceneAssets a;
  // Has to come before the map loop. If this file is missing, levelPerfabs stays empty and no map
  // is tried.
  ReadFile("config/game_scene", a.scene, result);
  ReadFile("props/props", a.props, result);
  ReadFile("props/parents", a.parents, result);
  ReadFile("props/weapons", a.weapons, result);
  ReadFile("props/effects", a.effects, result);
  ReadFile("props/boss", a.boss, result);
  for (const std::string& name : a.scene.levelPerfabs) {
    MapData m;
    // A fresh result for each map, so that errors from other files do not cause a good map to be
    // dropped.
    engine::ValidationResult mr;
    ReadFile("maps/" + name, m, mr);
    // Compared only for a map that read cleanly, which spares a broken one a second error about
    // its name.
    if (mr.ok() && m.name != name)
      mr.Add({"assets/maps/" + name + ".json", "name", "must be the file's name \"" + name + "\", got \"" + m.name + "\""});
    result.Merge(mr);
    // Positions can shift: if the second of three maps fails, the third lands at index 1. Look
    // maps up by name, not by their place in levelPerfabs.
    if (mr.ok()) a.maps.push_back(std::move(m));
  }
  return a;
}

const SceneAssets& SceneAssets::Get() {
  // The initialiser runs once, on the first call, even with several threads. Errors are logged and
  // not handed back, so callers get whatever could be loaded; use Load to examine the problems.
  static const SceneAssets assets = [] {
    engine::ValidationResult result;
    SceneAssets a = Load(result);
    result.LogErrors();
    return a;
  }();
  return assets;
}
