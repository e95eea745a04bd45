// MasterLevel: builds the level of an attempt from the level table and keeps the list of props
// that still hide a baby; its emptiness during play wins the level. Single instance MasterLevel::Ins.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/templates.h"
#include "gameplay/data/game_data.h"

class DestroyableObjectScript;
class LevelManager;

class MasterLevel : public engine::Behaviour {
  HS_COMPONENT(MasterLevel, engine::Behaviour)

 public:
  static inline engine::Ref<MasterLevel> Ins;

  LevelDatas* levelData = nullptr;             // the shared level table
  std::vector<engine::TemplateRef> levelPerfabs;  // map templates
  // Prop templates; the build takes out the ones the babies use, so the side props get the rest.
  std::vector<engine::Ref<DestroyableObjectScript>> elements;
  engine::Ref<LevelManager> currentLevelManager;
  LevelData* currentLevelData = nullptr;       // the entry of this attempt (in the shared table)
  std::vector<engine::Ref<DestroyableObjectScript>> targetList;  // hidden babies, creation order
  std::vector<int> hideIndex;                  // the spot index of each draw, in draw order

  MasterLevel() { SetUpdateMask(engine::kWantsFixedUpdate); }
  void Awake() override { Ins = this; }
  // The physics-step win test.
  void FixedUpdate() override;

  // Builds the level; a level already standing (a declined boss offer builds again) is taken
  // down first, so there is only ever one.
  void LoadLevel();
  void CompleteFoundTarget(DestroyableObjectScript* target, int id);
  void CheckLeftTarget();
  void ActiveArrow(bool _isActive);
  void AutopCompleteOnceTarget();

 private:
  void TakeDownLevel();
  std::vector<engine::Vector3> positions;  // kept by the original, read by nothing
  std::vector<engine::Ref<DestroyableObjectScript>> allElements_;  // the templates before any build took some
};
