// The role choice's offers, their rewarded path and the way on into the level.
#include "screens/choose_role_panel.h"

#include "engine/core/app_log.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/timeline/playable_director.h"
#include "engine/ui/graphic.h"
#include "gameplay/audio/sfx_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/helper.h"
#include "screens/game_play_ui.h"
#include "screens/main_menu_panel.h"
#include "screens/ui_manager.h"
#include "services/ads_controller.h"

using namespace engine;

namespace {
int Owned(int id) {
  const std::string kind = TypeBtnName(TypeBtn::item);
  return Helper::Ins ? Helper::Ins->GetItemsOwend(kind, id) : PlayerPrefs::GetInt(Helper::ItemKey(kind, id), 0);
}
}  // namespace

void ChooseRolePanel::Awake() {
  if (Nothank) {
    Ref<ChooseRolePanel> self = this;
    Nothank->onClick.AddListener([self] {
      if (self) self->Next();
    });
  }
  ItemScriptable* items = GameController1::Ins ? GameController1::Ins->itemsData : nullptr;
  if (items) {
    for (size_t l = 0; l < items->listItems.size(); ++l) {
      for (Item& weapon : items->listItems[l].items) {
        if (ItemUnOwend.size() == RoleButton.size()) continue;
        // Any stored value but 0 counts as owned: a weapon with one video watched is never offered.
        if (Owned(weapon.id) != 0) continue;
        ItemUnOwend.push_back(&weapon);
        type.push_back(static_cast<int>(l));
      }
    }
  }
  if (ItemUnOwend.empty()) {
    if (UIManager::Ins && UIManager::Ins->ChoseRolePanel2) UIManager::Ins->ChoseRolePanel2->SetActive(true);
    gameObject()->SetActive(false);
  }
  for (size_t i = 0; i < RoleButton.size(); ++i) {
    ChooseRoleButton* button = RoleButton[i].get();
    if (!button) continue;
    if (i < ItemUnOwend.size()) button->SetRole(ItemUnOwend[i], type[i]);
    else button->gameObject()->SetActive(false);
  }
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

void ChooseRoleButton::Awake() {
  if (!SelectRoleBtn) return;
  Ref<ChooseRoleButton> self = this;
  SelectRoleBtn->onClick.AddListener([self] {
    if (self) self->OnClickSelectRole();
  });
}

void ChooseRoleButton::SetRole(Item* item, int listPosition) {
  thisItemData = item;
  typeWeapon = listPosition;
  if (IconImage && item) IconImage->sprite = item->itemImage;
}

void ChooseRoleButton::OnClickSelectRole() {
  Item* item = thisItemData;
  const int kind = typeWeapon;
  if (AdsController::instance && item) {
    AdsController::instance->ShowVideoAds(
        [item, kind](bool earned) {
          // The close comes during the intro, which runs on game time while the player, whose
          // focus hook would give the time back, is hidden: the close gives it back.
          Time::SetTimeScale(1.0f);
          if (!earned) return;
          // Lent for this attempt: nothing is stored.
          if (GameController1::Ins) GameController1::Ins->ChangeWeapon(kind, item->id, true);
          UIManager* hub = UIManager::Ins.get();
          if (hub && hub->mainMenuPanel && hub->mainMenuPanel->chooseRole)
            hub->mainMenuPanel->chooseRole->SetActive(false);
        },
        "Choose_Role");
  } else if (!AdsController::instance) {
    engine::AppLog::LogError("ChooseRoleButton: there is no ad service in the scene");
  }
  if (SelectRoleBtn) SelectRoleBtn->interactable = false;
  UIManager* hub = UIManager::Ins.get();
  GameObject* panel = hub && hub->mainMenuPanel ? hub->mainMenuPanel->chooseRole.get() : nullptr;
  if (ChooseRolePanel* role = panel ? panel->GetComponent<ChooseRolePanel>() : nullptr) role->Next();
}

void ChoseRole2::OnEnable() {
  GameController1* gc = GameController1::Ins.get();
  if (imageWeapon && gc && gc->currentWeapon) imageWeapon->sprite = gc->currentWeapon->itemImage;
}

HS_METHODS(ChooseRolePanel) { engine::MethodRegistry::Add("Next", &ChooseRolePanel::Next); }
HS_METHODS(ChooseRoleButton) {
  engine::MethodRegistry::Add("OnClickSelectRole", &ChooseRoleButton::OnClickSelectRole);
}
