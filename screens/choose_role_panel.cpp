// The role choice's way on into the level.
#include "screens/choose_role_panel.h"
#include "engine/core/app_log.h"

#include "engine/core/log.h"
#include "engine/timeline/playable_director.h"
#include "gameplay/audio/sfx_script.h"
#include "gameplay/game_controller1.h"
#include "screens/game_play_ui.h"
#include "screens/ui_manager.h"

using namespace engine;

void ChooseRolePanel::Awake() {
  if (!Nothank) return;
  Ref<ChooseRolePanel> self = this;
  Nothank->onClick.AddListener([self] {
    if (self) self->Next();
  });
}

void ChooseRolePanel::Next() {
  if (SfxScript::SFXins) SfxScript::SFXins->StartGameSFX();
  GameController1* gc = GameController1::Ins.get();
  if (gc) {
    GameObject* intro = gc->TimeLine.get();
    if (gc->levelType == LevelType::BonusLevel) {
      if (UIManager::Ins && UIManager::Ins->gameplayPanel) UIManager::Ins->gameplayPanel->gameObject()->SetActive(true);
      gc->DoneSelectRole();
    } else if (intro && intro->GetComponent<PlayableDirector>()) {
      intro->SetActive(true);
      engine::AppLog::LogWarning("Is time line active");
    } else {
      // No intro cut scene in this scene: play starts as on a bonus level, with the countdown.
      gc->DoneSelectRole();
    }
  }
  gameObject()->SetActive(false);
}

HS_METHODS(ChooseRolePanel) { engine::MethodRegistry::Add("Next", &ChooseRolePanel::Next); }
