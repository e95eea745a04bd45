// The components of a map template: LevelManager (spots, posts, line-up, side-prop area, layouts),
// LevelInfo (per-level enemies) and RandomSkinForHideBB (a baby's random hat and diaper).
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"

class MasterLevel;
class Character;

class LevelManager : public engine::Behaviour {
  HS_COMPONENT(LevelManager, engine::Behaviour)

 public:
  engine::Ref<MasterLevel> masterLevel;                 // set by the level build
  engine::Vector3 size;                                 // side-prop area: x width, z depth
  engine::Ref<engine::Transform> centerAreaRandomSpawm; // its centre, parent of the side props
  engine::Ref<engine::GameObject> HideGroup;            // parent of the babies' hiding props
  std::vector<engine::Ref<engine::GameObject>> hidePos; // spots; the build removes those it uses
  std::vector<engine::Ref<engine::Transform>> ParentPos;   // posts, index-paired with the spots
  std::vector<engine::Ref<engine::Transform>> CutScenePos; // intro line-up, one per baby index
  std::vector<engine::Ref<engine::GameObject>> layoutList; // alternative decorations
  engine::Ref<engine::Transform> MomPosTut, DadPosTut, CutSceneCenter;
  int Level = 0;

  LevelManager() { SetUpdateMask(engine::kWantsNone); }
  void Start() override;
  // The 20 side props of the level.
  void spawner();
  void DrawTogge() { Draw = !Draw; }

 private:
  bool Draw = false;
};

class LevelInfo : public engine::Behaviour {
  HS_COMPONENT(LevelInfo, engine::Behaviour)

 public:
  bool isBoss = false;
  std::vector<engine::Ref<Character>> enemies;
  int Level = 0;
  bool isBonus = false;

  LevelInfo() { SetUpdateMask(engine::kWantsNone); }
  void Start() override;

 private:
  int count = 20;
};

class RandomSkinForHideBB : public engine::Behaviour {
  HS_COMPONENT(RandomSkinForHideBB, engine::Behaviour)

 public:
  std::vector<engine::Ref<engine::GameObject>> Hat;
  std::vector<engine::Ref<engine::GameObject>> Diaper;

  RandomSkinForHideBB() { SetUpdateMask(engine::kWantsNone); }
  void Awake() override;
};
