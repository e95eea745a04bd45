// The win screen's reward bar: each normal or hard win moves it 50 % towards the first weapon not
// owned; a full bar opens the claim panel (the first claim ever is free, later ones cost a video).
#include <algorithm>
#include "engine/core/app_log.h"
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/saturating.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "gameplay/data/game_data.h"
#include "gameplay/game_controller1.h"
#include "gameplay/helper.h"
#include "screens/game_win_panel.h"
#include "screens/ui_manager.h"
#include "sdk/haptics/haptics.h"
#include "services/ads_controller.h"

using namespace engine;

namespace {

std::string ItemOwnedKey(int id) { return Helper::ItemKey(TypeBtnName(TypeBtn::item), id); }

void ShowPercent(const Ref<Text>& text, const Ref<Image>& bar, int percent) {
  if (text) text->text = std::to_string(percent) + "%";
  if (bar) bar->fillAmount = static_cast<float>(percent) / 100.0f;
}

}  // namespace

void GameWinPanel::BuildRewardBar() {
  GameController1* gc = GameController1::Ins.get();
  ItemScriptable* data = gc ? gc->itemsData : nullptr;
  if (!data) return;
  int list = -1, position = -1;
  for (size_t l = 0; l < data->listItems.size() && !item; ++l)
    for (size_t p = 0; p < data->listItems[l].items.size(); ++p) {
      Item& candidate = data->listItems[l].items[p];
      if (PlayerPrefs::GetInt(ItemOwnedKey(candidate.id), 0) != 1) {
        item = &candidate;
        list = static_cast<int>(l);
        position = static_cast<int>(p);
        break;
      }
    }
  if (!item) return;  // every weapon is owned
  rewardList_ = list;
  // The target, its progress and this win's step of it are stored together (FillReward stores the
  // step before its first wait).
  PlayerPrefs::Transaction progress("reward progress");
  if (list != PlayerPrefs::GetInt(Helper::RewardType, 0) || position != PlayerPrefs::GetInt(Helper::Rewardindex, 1))
    PlayerPrefs::SetInt(Helper::RewardProg, 0);  // another target: the bar starts again
  PlayerPrefs::SetInt(Helper::RewardType, list);
  PlayerPrefs::SetInt(Helper::Rewardindex, position);

  if (rewardFillImage) rewardFillImage->SetActive(true);
  // Progress is a percentage: a stored value out of 0..100 (a broken store) counts as its nearest end.
  currentPercentOfReward = std::clamp(PlayerPrefs::GetInt(Helper::RewardProg, 0), 0, 100);
  ShowPercent(fillText, fillBar, currentPercentOfReward);
  if (rewardSkinImageInWinPanel) rewardSkinImageInWinPanel->sprite = item->itemImage;
  if (rewardSkinImageInRewardPanel) rewardSkinImageInRewardPanel->sprite = item->itemImage;
  if (X3Btn) X3Btn->SetEnabled(true);
  if (CollectCoinBtn) CollectCoinBtn->SetEnabled(true);
  StartCoroutine(FillReward());
}

Routine GameWinPanel::FillReward() {
  Ref<GameWinPanel> self = this;
  int shown = currentPercentOfReward;
  currentPercentOfReward = std::min(100, currentPercentOfReward + 50);
  PlayerPrefs::SetInt(Helper::RewardProg, currentPercentOfReward);
  while (shown < self->currentPercentOfReward) {
    ++shown;
    ShowPercent(self->fillText, self->fillBar, shown);
    co_await WaitForSeconds(0.001f);
    if (!self) co_return;
  }
  if (shown == 100) {
    if (self->rewardPanel) self->rewardPanel->SetActive(true);
    self->ReloadReward();
  }
}

void GameWinPanel::ReloadReward() {
  currentPercentOfReward = 0;
  ShowPercent(fillText, fillBar, 0);
  PlayerPrefs::Transaction progress("reward progress");
  if (PlayerPrefs::GetInt(Helper::Rewardindex, 1) == 16) PlayerPrefs::SetInt(Helper::Rewardindex, 1);
  PlayerPrefs::SetInt(Helper::Rewardindex, SaturatedSum(PlayerPrefs::GetInt(Helper::Rewardindex, 1), 1));
}

void GameWinPanel::OnClickClaimReward() {
  if (!item || claimed_) return;
  const int vibra = gameController ? gameController->vibra : 0;
  Ref<GameWinPanel> self = this;
  // Stores the target as owned and equipped and puts it in the hand.
  auto equip = [self] {
    Item* target = self->item;
    PlayerPrefs::SetInt(ItemOwnedKey(target->id), 1);
    PlayerPrefs::SetInt(Helper::WeaponType, self->rewardList_);
    PlayerPrefs::SetInt(Helper::WeaponIndex, target->id);
  };
  auto finish = [self] {
    self->claimed_ = true;
    if (self->claimBtn) self->claimBtn->interactable = false;
    if (GameController1* gc = GameController1::Ins.get()) gc->ChangeWeapon(-1, -1, false);
    self->ReloadReward();
    if (self->rewardFillImage) self->rewardFillImage->SetActive(false);
  };
  // A given claim closes its panel; one the store refused gave nothing, and the panel offers it
  // again.
  auto settle = [self](bool stored, bool owned, bool used) {
    if (stored) {
      if (self->rewardPanel) self->rewardPanel->SetActive(false);
      return;
    }
    self->claimed_ = false;
    if (self->claimBtn) self->claimBtn->interactable = true;
    if (self->rewardFillImage) self->rewardFillImage->SetActive(true);
    self->item->isOwend = owned;
    self->item->isUsed = used;
    if (UIManager::Ins) UIManager::Ins->ShowStored();
  };
  if (PlayerPrefs::GetInt("GetSkinFirstTime", 0) == 0) {
    const bool owned = item->isOwend, used = item->isUsed;
    PlayerPrefs::Transaction claim("item claim");
    PlayerPrefs::SetInt("GetSkinFirstTime", 1);
    if (vibra == 1) sdk::Haptics::MediumImpact();
    item->isOwend = true;
    item->isUsed = true;
    equip();
    finish();
    settle(claim.Commit(), owned, used);
    return;
  }
  if (vibra == 1) sdk::Haptics::MediumImpact();
  if (!AdsController::instance) return;
  AdsController::instance->ShowVideoAds(
      [self, equip, finish, settle](bool earned) {
        if (!earned || !self || !self->item || self->claimed_) return;
        const bool owned = self->item->isOwend, used = self->item->isUsed;
        PlayerPrefs::Transaction claim("item claim");
        equip();
        self->StoreRewardSkinMark();
        finish();
        settle(claim.Commit(), owned, used);
      },
      "Skin_After_100_Percent");
}

void GameWinPanel::StoreRewardSkinMark() {
  const int at = PlayerPrefs::GetInt(Helper::Rewardindex, 0);
  if (at < 0 || at >= static_cast<int>(indexOfRewards.size())) {
    engine::AppLog::Errorf("GameWinPanel: no entry {} in indexOfRewards (it has {}); \"weaponIndex\" is left as it is", at,
                     indexOfRewards.size());
    return;
  }
  const int value = indexOfRewards[static_cast<size_t>(at)];
  // "Skin0" and "Skin1" are the equipped diaper and hat: a claim must not change them.
  if (value == 0 || value == 1) {
    engine::AppLog::Errorf("GameWinPanel: indexOfRewards[{}] is {}, which names an equipped skin slot; not stored", at, value);
    return;
  }
  PlayerPrefs::SetInt("weaponIndex", value);
  PlayerPrefs::SetInt(Helper::SkinIndex + std::to_string(PlayerPrefs::GetInt("weaponIndex", 0)), 1);
}
