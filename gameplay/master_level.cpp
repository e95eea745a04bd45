// The level build and the target list. Draws over lists use [0, count - 1), which never picks the
// last entry of a list of two or more: the last authored spot hides a baby only when every spot
// is needed, and the last remaining template never hides one.
#include "gameplay/master_level.h"
#include "engine/core/app_log.h"

#include <algorithm>

#include "engine/camera/virtual_camera.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/offscreen_indicator.h"
#include "gameplay/cut_scenes.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/helper.h"
#include "gameplay/level_manager.h"
#include "gameplay/object_pooling.h"
#include "gameplay/parents/parent_controller.h"
#include "gameplay/ui_port.h"

using namespace engine;

namespace {
UIPort* Hud() { return UIPort::Ins.get(); }
}  // namespace

void MasterLevel::LoadLevel() {
  GameController1* gc = GameController1::Ins.get();
  if (levelPerfabs.empty() || !levelData || !gc) {
    engine::AppLog::LogError("MasterLevel.LoadLevel: no maps, no level table or no controller to build a level for");
    return;
  }
  if (currentLevelManager) TakeDownLevel();
  else allElements_ = elements;
  // 1. The map.
  int m = Random::Range(0, static_cast<int>(levelPerfabs.size()));
  GameObject* tpl = levelPerfabs[static_cast<size_t>(m)].get();
  GameObject* map = tpl ? Instantiate(tpl) : nullptr;
  currentLevelManager = map ? map->GetComponent<LevelManager>() : nullptr;
  if (!currentLevelManager) {
    engine::AppLog::Errorf("MasterLevel.LoadLevel: map template '{}' is missing or has no LevelManager", levelPerfabs[static_cast<size_t>(m)].name);
    return;
  }
  currentLevelManager->masterLevel = this;
  LevelManager* lm = currentLevelManager.get();

  // 2-3. The level table entry; past the end of the table the later levels repeat.
  currentLevelData = &levelData->At(Helper::Ins ? Helper::Ins->getLevel() : 0);
  gc->levelType = currentLevelData->levelType;

  // 4. Babies and parents.
  if (currentLevelData->levelType != LevelType::BonusLevel) {
    gc->ParentInitPos = lm->ParentPos;
    UIPort* hud = Hud();
    for (int idx = 0; idx < currentLevelData->numberTarget; ++idx) {
      int h = static_cast<int>(lm->hidePos.size());
      int e = static_cast<int>(elements.size());
      if (h == 0 || e == 0 || idx >= static_cast<int>(lm->CutScenePos.size())) {
        engine::AppLog::Errorf("MasterLevel.LoadLevel: baby {} of {} has no hiding spot, prop template or line-up spot left on '{}'",
                      idx + 1, currentLevelData->numberTarget, map->name);
        break;
      }
      int s = Random::Range(0, h - 1);
      int t = Random::Range(0, e - 1);
      hideIndex.push_back(s);
      engine::AppLog::Log(std::to_string(h));

      GameObject* spot = lm->hidePos[static_cast<size_t>(s)].get();
      Vector3 spotPos = spot->transform()->position();
      DestroyableObjectScript* prop = Instantiate(elements[static_cast<size_t>(t)].get(), spotPos, Quaternion::identity());
      if (!prop) {
        engine::AppLog::Errorf("MasterLevel.LoadLevel: prop template {} is gone", t);
        break;
      }
      prop->transform()->SetParent(lm->HideGroup->transform(), false);
      prop->targetClass = TargetClass::MainTarget;
      prop->HidePos = spotPos;
      targetList.push_back(prop);
      elements.erase(elements.begin() + t);
      lm->hidePos.erase(lm->hidePos.begin() + s);

      prop->id = idx;
      if (hud) hud->GenUI(prop);
      // The baby stands in line for the intro, which turns it into the prop at its spot.
      if (prop->part) prop->part->SetActive(false);
      prop->transform()->SetPosition(lm->CutScenePos[static_cast<size_t>(idx)]->position());
    }
    gc->ParentFilter(currentLevelData->parent, levelData->Mom.get(), levelData->Dad.get());
  }
  // 5-6.
  if (lm->HideGroup) lm->HideGroup->SetActive(false);
  lm->spawner();
}

// The map with its props, the parents and the HUD's icons go; the prop templates come back, and
// so do the pooled copies the props hold (the next level's props draw them again). Objects leave
// play at once (switched off) and are freed at the end of the frame.
void MasterLevel::TakeDownLevel() {
  GameController1* gc = GameController1::Ins.get();
  auto drop = [gc](GameObject* g) {
    if (!g) return;
    if (gc)
      for (ObjectPooling* pool : {gc->destroyTree.get(), gc->coinGroup.get(), gc->babyPool.get(),
                                  gc->VfxLightBolt.get(), gc->VfxSmoke.get()})
        if (pool) pool->TakeBackFrom(g->transform());
    g->SetActive(false);
    Object::Destroy(g);
  };
  if (gc) {
    for (auto& parent : gc->parentsController)
      if (parent) drop(parent->gameObject());
    gc->parentsController.clear();
    gc->ParentInitPos.clear();
  }
  drop(currentLevelManager->gameObject());
  currentLevelManager = nullptr;
  currentLevelData = nullptr;
  targetList.clear();
  hideIndex.clear();
  elements = allElements_;
  if (UIPort* ui = UIPort::Ins.get()) ui->RemoveTargetUI();
}

void MasterLevel::FixedUpdate() {
  GameController1* gc = GameController1::Ins.get();
  if (targetList.empty() && currentLevelData && currentLevelData->levelType != LevelType::BonusLevel && gc &&
      gc->GameStage == GameStage::InGame)
    gc->GameWin(false);
}

void MasterLevel::CompleteFoundTarget(DestroyableObjectScript* target, int id) {
  targetList.erase(std::remove(targetList.begin(), targetList.end(), Ref<DestroyableObjectScript>(target)), targetList.end());
  if (UIPort* hud = Hud()) hud->FoundATarget(id);
}

void MasterLevel::CheckLeftTarget() {
  GameController1* gc = GameController1::Ins.get();
  if (targetList.empty() && gc && gc->GameStage == GameStage::InGame) gc->GameWin(false);
}

void MasterLevel::ActiveArrow(bool _isActive) {
  for (auto& prop : targetList)
    if (prop && prop->arrow) prop->arrow->SetEnabled(_isActive);
}

// The light bolt strikes the last prop of the list that is not broken yet (see Booster3CutScene).
void MasterLevel::AutopCompleteOnceTarget() { Booster3CutScene::Begin(); }
