// Editor data of the game scene and its templates, read from assets/ with file and field errors:
// maps (assets/maps/<name>.json), props, parents, weapons and pooled effects (assets/props/), and
// the scene's own lists, pool sizes and player models (assets/config/game_scene.json).
#pragma once
#include <string>
#include <vector>

#include "engine/assets/asset_reader.h"
#include "engine/core/math.h"
#include "gameplay/game_types.h"

// One solid piece of a model or a map: a primitive mesh, and a static collider where `collider`.
struct ShapeData {
  std::string name;
  std::string shape = "box";  // box, sphere, capsule, cylinder
  engine::Vector3 position;   // local, metres
  engine::Vector3 rotation;   // local Euler angles, degrees
  engine::Vector3 size = engine::Vector3::one();  // local scale of the unit primitive [Limit: > 0, <= 500 each]
  engine::Color color = engine::Color::white();
  std::string tag = "Untagged";
  bool collider = true;
};

struct LayoutData {
  std::string name;
  std::vector<ShapeData> obstacles;
};

// A decoration that moves for ever (TweenUpandown): 1 bobs, 2 slides sideways, 3 spins.
struct DecorationData {
  ShapeData piece;  // drawn only, never solid
  int type = 0;
};

struct MapData {
  std::string name;  // the template name, equal to the file name
  ShapeData floor;
  std::vector<ShapeData> walls;      // tagged "Wall"
  std::vector<ShapeData> obstacles;  // furniture, static
  std::vector<engine::Vector3> hidePos;      // hiding spots on the floor [>= 8]
  std::vector<engine::Vector3> ParentPos;    // one post per spot, same order [count = hidePos]
  std::vector<engine::Vector3> CutScenePos;  // intro line-up, one per baby index [>= numberTarget]
  engine::Vector3 centerAreaRandomSpawm;     // centre of the side-prop area
  engine::Vector3 size;                      // side-prop area: x width, z depth [> 0]
  std::vector<LayoutData> layoutList;        // alternative decorations [>= 2]
  std::vector<ShapeData> hideables;          // solid pieces tagged "HideAble" the player can hide by
  std::vector<DecorationData> decorations;   // moving decorations
};

struct PropData {
  std::string name;
  std::string ElementIcon;      // sprite of the HUD icon
  std::vector<ShapeData> part;  // the visible model, hidden when broken
  ShapeData collider;           // the prop's box collider (centre and size)
};

struct PropsData {
  std::vector<PropData> props;
};

struct ParentData {
  std::string name;
  ParentRole parentRole = ParentRole::Mom;
  std::vector<ShapeData> body;
};

struct ParentsData {
  std::vector<ParentData> parents;
};

struct WeaponData {
  std::string name;
  engine::Vector3 weaponPositionLocation;  // the model's local position in the hand
  std::vector<ShapeData> model;
};

struct WeaponsData {
  std::vector<WeaponData> weapons;
};

// A pooled template: an effect (`t` > 0 switches it off after t game seconds), the coin group
// (`coins` coins, off until a broken prop shows them) or the baby (one hat and one diaper shown).
struct EffectData {
  std::string name;
  float t = 0.0f;  // seconds [>= 0; 0: stays on]
  std::vector<ShapeData> model;
  int coins = 0;                  // coin group only [>= 1 there]
  std::vector<ShapeData> Hat;     // baby only [>= 1 there]
  std::vector<ShapeData> Diaper;  // baby only [>= 1 there]
};

struct EffectsData {
  std::vector<EffectData> effects;
};

inline constexpr int kMaxPoolCopies = 1000;

struct PoolData {
  std::string prefab;
  int numberSpawn = 0;  // copies made on the pool's first frame [Limit: 2 .. kMaxPoolCopies]
};

struct PlayerModelData {
  engine::Vector3 position;
  std::vector<ShapeData> body;
  std::vector<ShapeData> Diapers;  // in catalogue order: skin kind 0, named as the items' itemImage
  std::vector<ShapeData> Hats;     // in catalogue order: skin kind 1
};

// The boss level's template: arenas to choose from, the boss with its health marks and death
// effect, its tuning and attack sounds, and its trigger zone. Positions are local to the boss
// level, which stands at `position` in the game scene.
struct ArenaData {
  std::string name;
  std::vector<ShapeData> pieces;  // drawn only, never solid
};

struct BossData {
  std::string name;                      // the template name
  engine::Vector3 position;              // where the boss level stands in the game scene
  std::vector<ArenaData> listLevelBoss;  // [>= 1]
  engine::Vector3 boss;                  // the boss's place on the arena
  engine::Color color = engine::Color::white();  // the monster's skin
  std::vector<ShapeData> fullBlood;      // the health marks over the boss, first lost last [>= 5]
  std::vector<ShapeData> Blood;          // the death effect
  std::string DieAnimString = "Die";
  engine::Vector3 scaleChange{1.5f, 1.5f, 1.5f};
  int numberOfKill = 1;
  std::string attackNomal, attackS;      // sound clips
  engine::Vector3 zone{5, 2, 5};         // the trigger zone around the boss [> 0]
};

struct GameSceneData {
  std::vector<std::string> levelPerfabs;  // map templates [>= 1]
  std::vector<std::string> elements;      // prop templates [>= max numberTarget + 20]
  PoolData destroyTree, coinGroup, babyPool, VfxLightBolt, VfxSmoke;
  PlayerModelData player;
};

void ReadAsset(engine::AssetReader& r, ShapeData& s);
void ReadAsset(engine::AssetReader& r, LayoutData& l);
void ReadAsset(engine::AssetReader& r, DecorationData& d);
void ReadAsset(engine::AssetReader& r, MapData& m);
void ReadAsset(engine::AssetReader& r, PropData& p);
void ReadAsset(engine::AssetReader& r, PropsData& p);
void ReadAsset(engine::AssetReader& r, ParentData& p);
void ReadAsset(engine::AssetReader& r, ParentsData& p);
void ReadAsset(engine::AssetReader& r, WeaponData& w);
void ReadAsset(engine::AssetReader& r, WeaponsData& w);
void ReadAsset(engine::AssetReader& r, EffectData& e);
void ReadAsset(engine::AssetReader& r, EffectsData& e);
void ReadAsset(engine::AssetReader& r, PoolData& p);
void ReadAsset(engine::AssetReader& r, PlayerModelData& p);
void ReadAsset(engine::AssetReader& r, GameSceneData& g);
void ReadAsset(engine::AssetReader& r, ArenaData& a);
void ReadAsset(engine::AssetReader& r, BossData& b);

// Everything above, read together from the assets root.
struct SceneAssets {
  GameSceneData scene;
  std::vector<MapData> maps;  // in levelPerfabs order; a map that fails to load is left out
  PropsData props;
  ParentsData parents;
  WeaponsData weapons;
  EffectsData effects;
  BossData boss;

  const MapData* FindMap(const std::string& name) const;
  const PropData* FindProp(const std::string& name) const;
  const ParentData* FindParent(const std::string& name) const;
  const WeaponData* FindWeapon(const std::string& name) const;
  const EffectData* FindEffect(const std::string& name) const;

  // Reads every file; the problems of each go to `result` (nothing is logged).
  static SceneAssets Load(engine::ValidationResult& result);
  // The process's copy, read on first use with its errors logged.
  static const SceneAssets& Get();
};
