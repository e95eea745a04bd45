// The hub's services to the economy screens: the spin prize payment and the big-reward panel, the
// upgrade buttons' refresh, and the shop cards' pop-in.
#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/app_log.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "gameplay/game_controller1.h"
#include "gameplay/helper.h"
#include "screens/skin_panel.h"
#include "screens/spin.h"
#include "screens/ui_manager.h"
#include "screens/upgarde_status_of_player.h"

using namespace engine;

namespace {
const char* TypeItemName(TypeItem t) { return t == TypeItem::hummer ? "hummer" : "sword"; }
}  // namespace

void UIManager::RewardPlayerSpin(int indexGiftRandom, SpinData& data) {
  if (indexGiftRandom >= 1 && indexGiftRandom <= 7) {
    if (static_cast<size_t>(indexGiftRandom) <= data.ItemList.size()) {
      crrSpined = data.ItemList[static_cast<size_t>(indexGiftRandom - 1)];
    } else {
      engine::AppLog::Errorf("RewardPlayerSpin: no prize {} (the prize list has {}); the last prize is paid again",
                    indexGiftRandom, data.ItemList.size());
    }
  }
  if (!crrSpined) {
    engine::AppLog::Errorf("RewardPlayerSpin: prize {} and no prize paid before in this scene; nothing is paid", indexGiftRandom);
    return;
  }
  const SpinItem prize = *crrSpined;
  engine::AppLog::Logf("{}", prize.NumberReward);
  Vector3 from = spin ? spin->transform()->position() : Vector3::zero();
  auto pay = [this, from](int n) {
    CountEarnedCoinReward(n);
    SetUp(from, nullptr, {});
  };
  if (prize.type == TypeReward::coin) {
    pay(prize.NumberReward);
    return;
  }
  engine::AppLog::Log(TypeItemName(prize.TypeWeapon));
  GameController1* gc = GameController1::Ins.get();
  ItemScriptable* items = gc ? gc->itemsData : nullptr;
  const int kind = static_cast<int>(prize.TypeWeapon);
  int p = prize.ItemIndex;
  for (int j = 0; items && j < kind && j < static_cast<int>(items->listItems.size()); ++j) {
    p -= static_cast<int>(items->listItems[static_cast<size_t>(j)].items.size());
    engine::AppLog::Logf("j {} : {}", j, p);
  }
  const std::string key = Helper::ItemKey(TypeBtnName(TypeBtn::item), prize.Id);
  if (PlayerPrefs::GetInt(key, 0) == 1) {
    pay(prize.numberRewardIfOwend);
    return;
  }
  if (!items || kind < 0 || kind >= static_cast<int>(items->listItems.size()) || prize.ItemIndex < 0 ||
      prize.ItemIndex >= static_cast<int>(items->listItems[static_cast<size_t>(kind)].items.size())) {
    engine::AppLog::Errorf("RewardPlayerSpin: the prize names no weapon (kind {}, ItemIndex {}); its coins are paid instead",
                  kind, prize.ItemIndex);
    pay(prize.numberRewardIfOwend);
    return;
  }
  Item& weapon = items->listItems[static_cast<size_t>(kind)].items[static_cast<size_t>(prize.ItemIndex)];
  if (OtherBigRewardSkinsImageIndex) OtherBigRewardSkinsImageIndex->sprite = weapon.itemImage;
  weapon.isOwend = true;
  PlayerPrefs::SetInt(key, 1);
  if (OtherRewardPanel) OtherRewardPanel->SetActive(true);
  // ItemIndex is the weapon's place in its own list; the hand takes the weapon's global id.
  gc->ChangeWeapon(kind, weapon.id, false);
  if (spin) spin->ReloadSpin();
  // The weapon cards are laid out list after list: the card is the one of this weapon.
  CharacterInfo* card = nullptr;
  if (skinPanelManager && skinPanelManager->WeaponPanel)
    for (auto& b : skinPanelManager->WeaponPanel->btn)
      if (CharacterInfo* info = b ? b->GetComponent<CharacterInfo>() : nullptr; info && info->item && info->item->id == weapon.id)
        card = info;
  if (card) card->SetEquitSkin();
  else engine::AppLog::Errorf("RewardPlayerSpin: the shop has no card of weapon {}", weapon.id);
}

void UIManager::ClaimSkinAfterSpin() {
  if (GameController1::Ins) GameController1::Ins->ClickHaptic();
  PlayerPrefs::SetInt("weaponIndex", SpinSkinsIndex);
  if (spin && spin->RewardPanelSpin) spin->RewardPanelSpin->SetActive(false);
}

void UIManager::getSkinAfterSpin() {
  if (GameController1::Ins) GameController1::Ins->ClickHaptic();
  PlayerPrefs::SetInt("weaponIndex", SpinSkinsIndex);
  if (GameController1::Ins && GameController1::Ins->player) Object::Destroy(GameController1::Ins->player.get());
}

void UIManager::getSkinAfterSpin2() {
  if (GameController1::Ins) GameController1::Ins->ClickHaptic();
  PlayerPrefs::SetInt("weaponIndex", SpinSkinsIndex2);
  if (GameController1::Ins && GameController1::Ins->player) Object::Destroy(GameController1::Ins->player.get());
  Invoke("reloadSkinSpin", 0.1f);
  Invoke("reloadSkinSpin2", 0.1f);
}

namespace {
int DrawSkin(int previous, int other) {
  int n = 0;
  do {
    n = Random::Range(1, 24);
  } while (n == previous || n == other || n == 5 || n == 9 || n == 14 || n == 19);
  return n;
}
}  // namespace

void UIManager::reloadSkinSpin() {
  tempLRSI = SpinSkinsIndex;
  SpinSkinsIndex = DrawSkin(tempLRSI, SpinSkinsIndex2);
  PlayerPrefs::SetInt("SpinSkinsIndex", SpinSkinsIndex);
}

void UIManager::reloadSkinSpin2() {
  tempLRSI = SpinSkinsIndex2;
  SpinSkinsIndex2 = DrawSkin(tempLRSI, SpinSkinsIndex);
  PlayerPrefs::SetInt("SpinSkinsIndex2", SpinSkinsIndex2);
}

void UIManager::SetBigReward(const std::string& sprite) {
  if (otherBigRewardSkinsImageIndex) otherBigRewardSkinsImageIndex->sprite = sprite;
}

void UIManager::ResetUpdateStat(GameObject* update) {
  if (UpgardeStatusOfPlayer* button = update ? update->GetComponent<UpgardeStatusOfPlayer>() : nullptr) {
    std::erase_if(upgardeStatusOfPlayers, [button](const Ref<UpgardeStatusOfPlayer>& b) { return b.get() == button; });
  }
  for (size_t i = 0; i < upgardeStatusOfPlayers.size(); ++i) {
    engine::AppLog::Logf("{}", i);
    if (upgardeStatusOfPlayers[i]) upgardeStatusOfPlayers[i]->ResetBtn();
  }
}

void UIManager::CardPopIn(const std::vector<Ref<GameObject>>& btn) {
  for (size_t i = 0; i < btn.size(); ++i) {
    if (!btn[i]) continue;
    Tween::Scale(btn[i]->transform(), 0.8874785f, 0.5f)
        .SetDelay(static_cast<float>(i) * 0.05f)
        .SetEase(Ease::OutBounce);
  }
}

void UIManager::SetOut(const std::vector<Ref<GameObject>>& btn) {
  for (auto& b : btn)
    if (b) b->transform()->SetLocalScale(Vector3::zero());
}

HS_METHODS(UIManager) {
  engine::MethodRegistry::Add("ClaimSkinAfterSpin", &UIManager::ClaimSkinAfterSpin);
  engine::MethodRegistry::Add("getSkinAfterSpin", &UIManager::getSkinAfterSpin);
  engine::MethodRegistry::Add("getSkinAfterSpin2", &UIManager::getSkinAfterSpin2);
  engine::MethodRegistry::Add("reloadSkinSpin", &UIManager::reloadSkinSpin);
  engine::MethodRegistry::Add("reloadSkinSpin2", &UIManager::reloadSkinSpin2);
  engine::MethodRegistry::Add("SetBigReward", &UIManager::SetBigReward);
}
