// Reading and checking the catalogue, the level table and the spin prizes.
#include "gameplay/data/game_data.h"

#include <algorithm>

#include "engine/assets/data_assets.h"
#include "engine/assets/text_asset.h"

// Turns the item catalogue, the level table and the prize wheel from JSON text into structs,
// gathering problems as errors instead of stopping at the first. A Load call goes through the
// LoadFile template, which passes the text to engine::ReadJson; the ReadAsset overloads fill the
// structs, the outer ones calling the inner ones for each entry. Ranges are given with the field
// reads, while rules between fields or entries run after the values they compare are in. Load
// fills an object of the caller's, whereas Get and Errors go to the copy that engine::DataAssets
// keeps under kAsset.
std::string GameAssetPath(const std::string& relative) { return (engine::AssetsRoot::Get() / relative).string(); }

namespace {

// Fits a 32-bit int with room for one addition: two such amounts make 2000000000, below the limit
// of 2147483647, but three do not.
constexpr int kMaxCoins = 1000000000;

// Used for the catalogue's lists and for the wheel's TypeWeapon, so both files accept the same
// spellings.
const engine::EnumNames<TypeItem> kWeaponKinds = {{"hummer", TypeItem::hummer}, {"sword", TypeItem::sword}};
const engine::EnumNames<TypeSkin> kSkinKinds = {{"Bim", TypeSkin::Bim}, {"Mu", TypeSkin::Mu}};

std::string At(std::string_view list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

// One list of the catalogue per kind, in kind order; ids run on over the lists of one part.
template <class L, class E>
void ReadLists(engine::AssetReader& r, const char* key, std::vector<L>& out, engine::EnumNames<E> kinds) {
  // The id the next list must start at. With 3 items in list 0, their ids are 0, 1 and 2, and list
  // 1 starts at 3.
  int globalId = 0;
  out.clear();
  r.ReadEach(
      key,
      [&](engine::AssetReader& lr, size_t k) {
        L list;
        // The kind doubles as the list's position, so it is compared with k, but only if it was
        // read: an unknown kind name does not also raise a position error.
        if (lr.ReadEnum("type", list.type, kinds) && static_cast<size_t>(list.type) != k)
          lr.Error(lr.Join("type"), "entry " + std::to_string(k) + " must hold kind " + std::to_string(k));
        // Fixed before the items are read, since the inner lambda derives each id from it: with
        // base 3, the item at i = 1 must have id 4.
        const int base = globalId;
        std::optional<size_t> n = lr.ReadEach(
            "items",
            [&](engine::AssetReader& ir, size_t i) {
              Item it;
              ReadAsset(ir, it);
              const int expected = base + static_cast<int>(i);
              if (it.id != expected)
                ir.Error(ir.Join("id"), "expected global id " + std::to_string(expected) + ", got " + std::to_string(it.id));
              list.items.push_back(std::move(it));
            },
            true);
        // Advances by the number of entries, not by the ids found in them, so one wrong id does
        // not shift what later items are held to. Without a count the next list starts from the
        // same base.
        if (n) globalId = base + static_cast<int>(*n);
        // Kept even if its kind or an item was wrong, so that positions in `out` still match the
        // entry numbers used in later messages.
        out.push_back(std::move(list));
      },
      true);
}

template <class T>
bool LoadFile(const std::string& path, T& out, engine::ValidationResult& result) {
  // A file without text gives one error with an empty field name and leaves `out` untouched. Once
  // there is text, `out` is filled directly, so after a false return it may hold part of the data.
  std::string why;
  std::optional<engine::TextAsset> text = engine::TextAsset::LoadFile(path, &why);
  if (!text) {
    result.Add({engine::TextAsset::Label(path), "", why});
    return false;
  }
  // A result of its own, because the caller's may already carry errors from other files; the
  // return value speaks for this file alone.
  engine::ValidationResult r = engine::ReadJson(text->text, text->label, out);
  result.Merge(r);
  return r.ok();
}

}  // namespace

void ReadAsset(engine::AssetReader& r, Item& it) {
  r.Read("itemImage", it.itemImage);
  r.Read("adsPay", it.adsPay);
  r.Read("coinPay", it.coinPay);
  r.Read("id", it.id, 0, 100000);
  r.Read("index", it.index, 0, 100000);
  r.Read("itemPerfab", it.itemPerfab.name);
  r.Read("cost", it.cost, 0, kMaxCoins);
  r.Read("numberAds", it.numberAds, 0, 1000);
  // Id 0 is exempt, and as ids restart for each part, that covers both the first weapon and the
  // first skin.
  if (!it.adsPay && !it.coinPay && it.id != 0)
    r.Error(r.path(), "neither coinPay nor adsPay: the item cannot be obtained");
}

void ReadAsset(engine::AssetReader& r, ItemScriptable& s) {
  // Ids count over the lists of one part: weapons 0.., skins 0.. again.
  ReadLists<ListItem, TypeItem>(r, "listItems", s.listItems, kWeaponKinds);
  ReadLists<ListSkins, TypeSkin>(r, "listSkin", s.listSkin, kSkinKinds);
  // Has keeps an absent list from also being reported for its length.
  if (r.Has("listItems") && s.listItems.size() != 2) r.Error("listItems", "expected one list per weapon kind (2)");
  if (r.Has("listSkin") && s.listSkin.size() != 2) r.Error("listSkin", "expected one list per skin kind (2)");
  // Only weapons are walked; a skin with no itemPerfab passes.
  for (size_t k = 0; k < s.listItems.size(); ++k)
    for (size_t i = 0; i < s.listItems[k].items.size(); ++i)
      if (!s.listItems[k].items[i].itemPerfab)
        r.Error(At("listItems", k) + At(".items", i) + ".itemPerfab", "a weapon needs a model");
  if (!s.listItems.empty() && s.listItems[0].items.empty()) r.Error("listItems[0].items", "weapon 0 must exist");
  if (!s.listSkin.empty() && s.listSkin[0].items.empty()) r.Error("listSkin[0].items", "skin 0 must exist");
}

void ReadAsset(engine::AssetReader& r, LevelData& d) {
  r.Read("idLevel", d.idLevel, 0, 100000);
  r.ReadEnum("levelType", d.levelType,
             {{"NormalLevel", LevelType::NormalLevel}, {"HardLevel", LevelType::HardLevel},
              {"BonusLevel", LevelType::BonusLevel}, {"BossLevel", LevelType::BossLevel}});
  r.Read("isTutLevel", d.isTutLevel);
  r.ReadEnum("parent", d.parent, {{"Mom", Parent::Mom}, {"Dad", Parent::Dad}, {"Both", Parent::Both}});
  // These flags, together with Has, tell an absent field from one that was present but refused. An
  // absent numberTarget stays 0 and breaks the rule below; a refused one already has its own
  // error.
  bool timeHard = r.Read("TimePlayHard", d.TimePlayHard, 0, 3600);
  bool timeBonus = r.Read("TimePlayBonusLevel", d.TimePlayBonusLevel, 0, 3600);
  bool targets = r.Read("numberTarget", d.numberTarget, 0, 100);
  r.Read("reward", d.reward, 0, kMaxCoins);
  // The rules between fields only where the fields themselves read (one error per fault).
  if (d.levelType != LevelType::BonusLevel && d.numberTarget < 1 && (targets || !r.Has("numberTarget")))
    r.Error(r.Join("numberTarget"), "must be >= 1 on a level that is not a bonus level");
  if (d.levelType == LevelType::HardLevel && d.TimePlayHard <= 0 && (timeHard || !r.Has("TimePlayHard")))
    r.Error(r.Join("TimePlayHard"), "a hard level needs a time limit > 0");
  if (d.levelType == LevelType::BonusLevel && d.TimePlayBonusLevel <= 0 && (timeBonus || !r.Has("TimePlayBonusLevel")))
    r.Error(r.Join("TimePlayBonusLevel"), "a bonus level needs a time limit > 0");
}

void ReadAsset(engine::AssetReader& r, LevelDatas& d) {
  r.Read("Mom", d.Mom.name);
  r.Read("Dad", d.Dad.name);
  r.Read("loopFrom", d.loopFrom, 0, 100000);
  d.levels.clear();
  r.ReadEach(
      "levels",
      [&](engine::AssetReader& lr, size_t) {
        LevelData level;
        ReadAsset(lr, level);
        d.levels.push_back(level);
      },
      true);
  if (r.Has("levels") && d.levels.empty()) r.Error("levels", "the level table is empty");
  // With 10 levels, loopFrom may be 9 but not 10: At divides by the count minus loopFrom.
  if (!d.levels.empty() && d.loopFrom >= static_cast<int>(d.levels.size()))
    r.Error("loopFrom", "must be an index into levels");
  if (!d.Mom) r.Error("Mom", "missing parent template");
  if (!d.Dad) r.Error("Dad", "missing parent template");
}

void ReadAsset(engine::AssetReader& r, SpinItem& s) {
  r.ReadEnum("type", s.type, {{"coin", TypeReward::coin}, {"Weapon", TypeReward::Weapon}});
  r.Read("Id", s.Id, 0, 100000);
  r.Read("Name", s.Name);
  r.Read("Ratio", s.Ratio, 0.0f, 1.0f);
  r.Read("NumberReward", s.NumberReward, 0, kMaxCoins);
  r.ReadEnum("TypeWeapon", s.TypeWeapon, kWeaponKinds);
  // Only a coarse bound; whether that weapon exists depends on the catalogue, which this reader
  // does not have.
  r.Read("ItemIndex", s.ItemIndex, 0, 10000);
  r.Read("numberRewardIfOwend", s.numberRewardIfOwend, 0, kMaxCoins);
}

void ReadAsset(engine::AssetReader& r, SpinData& d) {
  d.ItemList.clear();
  std::optional<size_t> n = r.ReadEach(
      "ItemList",
      [&](engine::AssetReader& sr, size_t) {
        SpinItem s;
        ReadAsset(sr, s);
        d.ItemList.push_back(s);
      },
      true);
  // The count is judged only if the list could be read.
  if (n && *n != 7) r.Error("ItemList", "the wheel has 7 prizes, got " + std::to_string(*n));
}

// With 10 levels and loopFrom 4, index 10 gives 4 + 0 % 6 = 4, index 15 gives entry 9, and index
// 16 is back at 4. An empty table yields one static entry shared by all such calls, so a change
// made through the reference stays visible to later ones.
LevelData& LevelDatas::At(int levelIndex) {
  static LevelData fallback;
  int n = static_cast<int>(levels.size());
  if (n == 0) return fallback;
  if (levelIndex < 0) levelIndex = 0;
  if (levelIndex < n) return levels[static_cast<size_t>(levelIndex)];
  // A table that failed its checks can still get here; the clamp keeps n - from at 1 or more, so
  // the remainder never divides by zero.
  int from = std::clamp(loopFrom, 0, n - 1);
  return levels[static_cast<size_t>(from + (levelIndex - n) % (n - from))];
}

bool ItemScriptable::Load(const std::string& path, ItemScriptable& out, engine::ValidationResult& result) {
  return LoadFile(path, out, result);
}
bool LevelDatas::Load(const std::string& path, LevelDatas& out, engine::ValidationResult& result) {
  return LoadFile(path, out, result);
}
bool SpinData::Load(const std::string& path, SpinData& out, engine::ValidationResult& result) {
  return LoadFile(path, out, result);
}

ItemScriptable& ItemScriptable::Get() { return engine::DataAssets::Get<ItemScriptable>(kAsset); }
LevelDatas& LevelDatas::Get() { return engine::DataAssets::Get<LevelDatas>(kAsset); }
SpinData& SpinData::Get() { return engine::DataAssets::Get<SpinData>(kAsset); }
// Type and key must match those in Get, so that the errors belong to the object Get hands out.
const engine::ValidationResult& ItemScriptable::Errors() { return engine::DataAssets::Result<ItemScriptable>(kAsset); }
const engine::ValidationResult& LevelDatas::Errors() { return engine::DataAssets::Result<LevelDatas>(kAsset); }
const engine::ValidationResult& SpinData::Errors() { return engine::DataAssets::Result<SpinData>(kAsset); }
