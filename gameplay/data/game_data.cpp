// Reading and checking the catalogue, the level table and the spin prizes.
#include "gameplay/data/game_data.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/text_asset.h"
#include "engine/core/log.h"

using nlohmann::json;

// Turns three JSON files into the item catalogue, the level table and the spin prizes, with an
// error line for each rule broken. A Load method parses its file, fills the fields through a
// Reader, which leaves the default in place when a member is absent or has the wrong type, and
// then tests ranges and counts. Load appends to the lists in out, so out has to start empty. The
// Get methods go through Shared, which loads once per process and falls back to a default object
// when Load fails.
std::string GameAssetPath(const std::string& relative) { return (engine::AssetsRoot::Get() / relative).string(); }

namespace {

// Field reading with errors that name the file and the field path; missing members keep defaults.
struct Reader {
  std::string file;
  // The caller's list, only ever appended to, which lets a Load method find out whether it added
  // errors by comparing sizes.
  std::vector<std::string>& errors;
  void Error(const std::string& path, const std::string& why) { errors.push_back(file + ": " + path + ": " + why); }

  // The branch is picked at compile time from the type of out. A bool also takes whole numbers,
  // with 0 as false; an integer refuses 2.0 because JSON stores it as a floating value; a float
  // takes 3 as well as 3.5.
  template <class T>
  void Num(const json& j, const char* key, T& out, const std::string& path) {
    // The const operator[] below must not be given an absent key, so this test comes first.
    // contains is also false when j is not an object.
    if (!j.contains(key)) return;
    const json& v = j[key];
    if constexpr (std::is_same_v<T, bool>) {
      if (v.is_boolean()) out = v.get<bool>();
      else if (v.is_number_integer()) out = v.get<int>() != 0;
      else Error(path + "." + key, "expected true or false");
    } else if constexpr (std::is_integral_v<T>) {
      if (v.is_number_integer()) out = v.get<T>();
      else Error(path + "." + key, "expected a whole number");
    } else {
      if (v.is_number()) out = v.get<T>();
      else Error(path + "." + key, "expected a number");
    }
  }
  void Str(const json& j, const char* key, std::string& out, const std::string& path) {
    if (!j.contains(key)) return;
    if (j[key].is_string()) out = j[key].get<std::string>();
    else Error(path + "." + key, "expected a string");
  }
  // Enums by member name or by number.
  template <class E>
  void Enum(const json& j, const char* key, E& out, const std::string& path, std::initializer_list<const char*> names) {
    // The position of a name in the list is its enum value, so names must stand in the enum's
    // numeric order. With Mom, Dad, Both, the text "Dad" and the number 1 both give value 1. A
    // number outside the list falls through to the error, and out keeps its default.
    if (!j.contains(key)) return;
    const json& v = j[key];
    int n = static_cast<int>(names.size());
    if (v.is_number_integer()) {
      int i = v.get<int>();
      if (i >= 0 && i < n) { out = static_cast<E>(i); return; }
    } else if (v.is_string()) {
      int i = 0;
      for (const char* name : names) {
        if (v.get<std::string>() == name) { out = static_cast<E>(i); return; }
        ++i;
      }
    }
    std::string list;
    for (const char* name : names) list += (list.empty() ? "" : ", ") + std::string(name);
    Error(path + "." + key, "expected one of " + list + ", got " + v.dump());
  }
  // Unlike the field readers, this treats an absent member as an error. The result points into j,
  // so the parsed document must stay alive while the list is read.
  const json* Array(const json& j, const char* key, const std::string& path) {
    if (!j.contains(key)) { Error(path + "." + key, "missing list"); return nullptr; }
    if (!j[key].is_array()) { Error(path + "." + key, "expected a list"); return nullptr; }
    return &j[key];
  }
};

bool ParseFile(const std::string& path, json& out, std::vector<std::string>& errors) {
  std::ifstream f(path);
  if (!f) {
    errors.push_back(path + ": cannot be read");
    return false;
  }
  // The last argument turns exceptions off, so malformed text comes back as a discarded value and
  // is tested below. Valid JSON whose root is a list or a number is refused too, since the loaders
  // read named members.
  out = json::parse(f, nullptr, false);
  if (out.is_discarded() || !out.is_object()) {
    errors.push_back(path + ": not a JSON object (malformed JSON)");
    return false;
  }
  return true;
}

// watchedAds, isOwend and isUsed are not read here, so they start at their defaults whatever the
// file holds.
void ReadItem(Reader& r, const json& j, Item& it, const std::string& p) {
  r.Str(j, "itemImage", it.itemImage, p);
  r.Num(j, "adsPay", it.adsPay, p);
  r.Num(j, "coinPay", it.coinPay, p);
  r.Num(j, "id", it.id, p);
  r.Num(j, "index", it.index, p);
  r.Str(j, "itemPerfab", it.itemPerfab.name, p);
  r.Num(j, "cost", it.cost, p);
  r.Num(j, "numberAds", it.numberAds, p);
  if (it.cost < 0) r.Error(p + ".cost", "must be >= 0");
  if (it.numberAds < 0) r.Error(p + ".numberAds", "must be >= 0");
  // Id 0, the first item of its part of the catalogue, is the one item allowed to have no way of
  // paying.
  if (!it.adsPay && !it.coinPay && it.id != 0) r.Error(p, "neither coinPay nor adsPay: the item cannot be obtained");
}

// Reads one part of the catalogue, weapons or skins, as a list of lists. Entry k has to hold kind
// k because the lists are indexed by kind elsewhere, as CheckSpin does with TypeWeapon.
template <class L, class E>
void ReadLists(Reader& r, const json& j, const char* key, std::vector<L>& out, std::initializer_list<const char*> names) {
  const json* arr = r.Array(j, key, "");
  if (!arr) return;
  // Not reset between lists: lists of 4 and 3 items must carry ids 0 to 3 and 4 to 6.
  int globalId = 0;
  for (size_t k = 0; k < arr->size(); ++k) {
    std::string p = std::string(key) + "[" + std::to_string(k) + "]";
    const json& lj = (*arr)[k];
    L list;
    r.template Enum<E>(lj, "type", list.type, p, names);
    if (static_cast<size_t>(list.type) != k) r.Error(p + ".type", "entry " + std::to_string(k) + " must hold kind " + std::to_string(k));
    if (const json* items = r.Array(lj, "items", p)) {
      for (size_t i = 0; i < items->size(); ++i) {
        Item it;
        std::string ip = p + ".items[" + std::to_string(i) + "]";
        ReadItem(r, (*items)[i], it, ip);
        if (it.id != globalId) r.Error(ip + ".id", "expected global id " + std::to_string(globalId) + ", got " + std::to_string(it.id));
        // Advances even after a wrong id, so one bad id gives one error and the items after it are
        // still compared with their true positions.
        ++globalId;
        list.items.push_back(std::move(it));
      }
    }
    // Added even when it had errors, so later lists keep the position they have in the file.
    out.push_back(std::move(list));
  }
}

// Each T has one static object, filled on the first call, so the file and loader of later calls
// for that T are ignored. The reference is not const: a change made by one caller is seen by the
// others.
template <class T>
T& Shared(const char* file, bool (*load)(const std::string&, T&, std::vector<std::string>&)) {
  static T data = [&] {
    T d;
    std::vector<std::string> errors;
    if (!load(GameAssetPath(file), d, errors)) {
      for (auto& e : errors) engine::Debug::LogError(e);
      // Drops whatever was read before the failure, so callers get either a table that passed its
      // checks or a default one, not a half-filled mix.
      d = T{};
    }
    return d;
  }();
  return data;
}

}  // namespace

bool ItemScriptable::Load(const std::string& path, ItemScriptable& out, std::vector<std::string>& errors) {
  json j;
  if (!ParseFile(path, j, errors)) return false;
  // errors may already hold lines from other files, as in CheckGameAssets, so success means that
  // this call added none.
  size_t before = errors.size();
  Reader r{path, errors};
  ReadLists<ListItem, TypeItem>(r, j, "listItems", out.listItems, {"hummer", "sword"});
  ReadLists<ListSkins, TypeSkin>(r, j, "listSkin", out.listSkin, {"Bim", "Mu"});
  if (out.listItems.size() != 2) r.Error("listItems", "expected one list per weapon kind (2)");
  if (out.listSkin.size() != 2) r.Error("listSkin", "expected one list per skin kind (2)");
  // Only weapons need a model here; skins use the player's own objects, which CheckCatalogue
  // compares.
  for (size_t k = 0; k < out.listItems.size(); ++k)
    for (size_t i = 0; i < out.listItems[k].items.size(); ++i)
      if (!out.listItems[k].items[i].itemPerfab)
        r.Error("listItems[" + std::to_string(k) + "].items[" + std::to_string(i) + "].itemPerfab", "a weapon needs a model");
  if (!out.listItems.empty() && out.listItems[0].items.empty()) r.Error("listItems[0].items", "weapon 0 must exist");
  if (!out.listSkin.empty() && out.listSkin[0].items.empty()) r.Error("listSkin[0].items", "skin 0 must exist");
  return errors.size() == before;
}

bool LevelDatas::Load(const std::string& path, LevelDatas& out, std::vector<std::string>& errors) {
  json j;
  if (!ParseFile(path, j, errors)) return false;
  size_t before = errors.size();
  Reader r{path, errors};
  r.Str(j, "Mom", out.Mom.name, "");
  r.Str(j, "Dad", out.Dad.name, "");
  r.Num(j, "loopFrom", out.loopFrom, "");
  if (const json* arr = r.Array(j, "levels", "")) {
    for (size_t i = 0; i < arr->size(); ++i) {
      std::string p = "levels[" + std::to_string(i) + "]";
      const json& lj = (*arr)[i];
      // Starts from defaults, so an entry without levelType counts as a normal level and then
      // needs a numberTarget of at least 1.
      LevelData d;
      r.Num(lj, "idLevel", d.idLevel, p);
      r.Enum(lj, "levelType", d.levelType, p, {"NormalLevel", "HardLevel", "BonusLevel", "BossLevel"});
      r.Num(lj, "isTutLevel", d.isTutLevel, p);
      r.Enum(lj, "parent", d.parent, p, {"Mom", "Dad", "Both"});
      r.Num(lj, "TimePlayHard", d.TimePlayHard, p);
      r.Num(lj, "TimePlayBonusLevel", d.TimePlayBonusLevel, p);
      r.Num(lj, "numberTarget", d.numberTarget, p);
      r.Num(lj, "reward", d.reward, p);
      if (d.levelType != LevelType::BonusLevel && d.numberTarget < 1) r.Error(p + ".numberTarget", "must be >= 1 on a level that is not a bonus level");
      if (d.levelType == LevelType::HardLevel && d.TimePlayHard <= 0) r.Error(p + ".TimePlayHard", "a hard level needs a time limit > 0");
      if (d.levelType == LevelType::BonusLevel && d.TimePlayBonusLevel <= 0) r.Error(p + ".TimePlayBonusLevel", "a bonus level needs a time limit > 0");
      if (d.reward < 0) r.Error(p + ".reward", "must be >= 0");
      // A level with errors is still added, which keeps positions in the table equal to those in
      // the file and in the messages.
      out.levels.push_back(d);
    }
  }
  if (out.levels.empty()) r.Error("levels", "the level table is empty");
  // The maximum with 1 lets loopFrom 0 pass on an empty table, which then gets only the error
  // above. With 10 levels the range is 0 to 9.
  if (out.loopFrom < 0 || out.loopFrom >= static_cast<int>(std::max<size_t>(out.levels.size(), 1)))
    r.Error("loopFrom", "must be an index into levels");
  if (!out.Mom) r.Error("Mom", "missing parent template");
  if (!out.Dad) r.Error("Dad", "missing parent template");
  return errors.size() == before;
}

LevelData& LevelDatas::At(int levelIndex) {
  static LevelData fallback;
  int n = static_cast<int>(levels.size());
  // Happens after a failed load, when Shared hands out an empty table. The fallback is one static
  // object, so changes to it last between calls.
  if (n == 0) return fallback;
  if (levelIndex < 0) levelIndex = 0;
  if (levelIndex < n) return levels[static_cast<size_t>(levelIndex)];
  // Keeps n - from at 1 or more, so the remainder below cannot divide by zero even if loopFrom was
  // changed in memory.
  int from = std::clamp(loopFrom, 0, n - 1);
  // With 10 levels and loopFrom 4, index 10 plays entry 4, index 15 plays entry 9 and index 16 is
  // back at entry 4.
  return levels[static_cast<size_t>(from + (levelIndex - n) % (n - from))];
}

bool SpinData::Load(const std::string& path, SpinData& out, std::vector<std::string>& errors) {
  json j;
  if (!ParseFile(path, j, errors)) return false;
  size_t before = errors.size();
  Reader r{path, errors};
  if (const json* arr = r.Array(j, "ItemList", "")) {
    for (size_t i = 0; i < arr->size(); ++i) {
      std::string p = "ItemList[" + std::to_string(i) + "]";
      const json& sj = (*arr)[i];
      SpinItem s;
      r.Enum(sj, "type", s.type, p, {"coin", "Weapon"});
      r.Num(sj, "Id", s.Id, p);
      r.Str(sj, "Name", s.Name, p);
      r.Num(sj, "Ratio", s.Ratio, p);
      r.Num(sj, "NumberReward", s.NumberReward, p);
      r.Enum(sj, "TypeWeapon", s.TypeWeapon, p, {"hummer", "sword"});
      r.Num(sj, "ItemIndex", s.ItemIndex, p);
      r.Num(sj, "numberRewardIfOwend", s.numberRewardIfOwend, p);
      // Whether Id and ItemIndex fit the catalogue is not tested here, as that needs a second
      // file; CheckSpin does it.
      out.ItemList.push_back(s);
    }
  }
  if (out.ItemList.size() != 7) r.Error("ItemList", "the wheel has 7 prizes, got " + std::to_string(out.ItemList.size()));
  return errors.size() == before;
}

// The path is worked out inside the first call, so the assets root must be set before then;
// changing it later does not reload the data.
ItemScriptable& ItemScriptable::Get() { return Shared<ItemScriptable>("data/items.json", &ItemScriptable::Load); }
LevelDatas& LevelDatas::Get() { return Shared<LevelDatas>("data/levels.json", &LevelDatas::Load); }
SpinData& SpinData::Get() { return Shared<SpinData>("data/spin.json", &SpinData::Load); }
