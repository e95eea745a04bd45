// The editor data assets of the game: item catalogue, level table and spin prizes, read once per
// process from assets/data/*.json and shared (changes in memory last until the process ends).
#pragma once
#include <string>
#include <vector>

#include "engine/assets/asset_reader.h"
#include "engine/core/templates.h"
#include "gameplay/game_types.h"

struct Item {
  std::string itemImage;          // sprite name of the card, prize and role-choice picture
  bool adsPay = false;            // unlocked by watching videos
  bool coinPay = false;           // bought with coins
  int id = 0;                     // global id over the concatenated lists of one part of the catalogue
  int index = 0;
  engine::TemplateRef itemPerfab; // weapon model in the hand; skins use the player's own objects
  int cost = 0;                   // coins [Limit: 0 .. 1e9]
  int numberAds = 0;              // videos needed [Limit: 0 .. 1000]
  int watchedAds = 0;
  bool isOwend = false;
  bool isUsed = false;
};

struct ListItem {
  TypeItem type = TypeItem::hummer;
  std::vector<Item> items;
};

struct ListSkins {
  TypeSkin type = TypeSkin::Bim;
  std::vector<Item> items;
};

class ItemScriptable {
 public:
  std::vector<ListItem> listItems;  // entry k holds weapon kind k
  std::vector<ListSkins> listSkin;  // entry k holds skin kind k (0 diapers, 1 hats)

  static inline const char* const kAsset = "data/items";
  // The shared catalogue (assets/data/items.json), read once; its errors are logged and kept in
  // Errors(). The game checks them before it starts, so what a broken file left is never played.
  static ItemScriptable& Get();
  static const engine::ValidationResult& Errors();
  // Reads and checks a catalogue file afresh; false with one error per problem (file, entry, field).
  static bool Load(const std::string& path, ItemScriptable& out, engine::ValidationResult& result);
};

struct LevelData {
  int idLevel = 0;
  LevelType levelType = LevelType::NormalLevel;
  bool isTutLevel = false;
  Parent parent = Parent::Mom;
  int TimePlayHard = 0;        // seconds [Limit: 0 .. 3600; > 0 on hard levels]
  int TimePlayBonusLevel = 0;  // seconds [Limit: 0 .. 3600; > 0 on bonus levels]
  int numberTarget = 0;        // babies [Limit: 0 .. 100; >= 1 unless bonus]
  int reward = 0;              // coins [Limit: 0 .. 1e9]
};

class LevelDatas {
 public:
  engine::TemplateRef Mom, Dad;
  std::vector<LevelData> levels;
  // Where play continues once the stored level index passes the end of the table: index i >= count
  // plays entry loopFrom + (i - count) % (count - loopFrom). [0 <= loopFrom < count]
  int loopFrom = 0;

  static inline const char* const kAsset = "data/levels";
  static LevelDatas& Get();
  static const engine::ValidationResult& Errors();
  static bool Load(const std::string& path, LevelDatas& out, engine::ValidationResult& result);
  // The entry for a stored level index, with the loop past the end (never out of range).
  LevelData& At(int levelIndex);
};

struct SpinItem {
  TypeReward type = TypeReward::coin;
  int Id = 0;
  std::string Name;
  float Ratio = 0;            // share of the wheel [Limit: 0 .. 1]
  int NumberReward = 0;       // coins [Limit: 0 .. 1e9]
  TypeItem TypeWeapon = TypeItem::hummer;
  int ItemIndex = 0;          // [Limit: 0 .. 10000]
  int numberRewardIfOwend = 0;  // coins [Limit: 0 .. 1e9]
};

class SpinData {
 public:
  std::vector<SpinItem> ItemList;
  static inline const char* const kAsset = "data/spin";
  static SpinData& Get();
  static const engine::ValidationResult& Errors();
  static bool Load(const std::string& path, SpinData& out, engine::ValidationResult& result);
};

// Declared by the game, used by nothing.
struct Skin {
  std::string Icon;
  int Id = 0;
  std::string Name;
  engine::TemplateRef perfab;
  TypePay typePay = TypePay::coin;
  int CoinCost = 0, NumberAds = 0, adsWatched = 0;
  bool isOwend = false;
};
struct Skins {
  SkinType skinType = SkinType::Bim;
  std::vector<Skin> skins;
};
struct SkinData {
  std::vector<Skins> skinDatas;
};
struct TargetObject {
  std::string spriteTargetObject;
  engine::TemplateRef targetObjectPerfab;
};
struct CharacterInGame {
  std::string name;
  engine::TemplateRef characterObject;
  std::string characterSprite;
};
struct CharacterInGame1 {
  engine::TemplateRef characterObject;
  std::string characterSprite;
};

void ReadAsset(engine::AssetReader& r, Item& it);
void ReadAsset(engine::AssetReader& r, ItemScriptable& s);
void ReadAsset(engine::AssetReader& r, LevelData& d);
void ReadAsset(engine::AssetReader& r, LevelDatas& d);
void ReadAsset(engine::AssetReader& r, SpinItem& s);
void ReadAsset(engine::AssetReader& r, SpinData& d);

// A path under the assets folder (engine::AssetsRoot: its setter, the HS_ASSETS_DIR variable, the build's folder).
std::string GameAssetPath(const std::string& relative);
