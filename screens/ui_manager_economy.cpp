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
#include "engine/ui/text.h"
#include "gameplay/game_controller1.h"
#include "gameplay/helper.h"
#include "screens/skin_panel.h"
#include "screens/spin.h"
#include "screens/helper_func.h"
#include "screens/ui_manager.h"
#include "screens/upgarde_status_of_player.h"

using namespace engine;

namespace {
// Used for the log alone; a value other than hummer is reported as "sword".
const char* TypeItemName(TypeItem t) { return t == TypeItem::hummer ? "hummer" : "sword"; }
}  // namespace

void UIManager::RewardPlayerSpin(int indexGiftRandom, SpinData& data) {
  // The prize, its owned mark and its equipping are stored together (the wheel's own count joins
  // when the wheel pays).
  PlayerPrefs::Transaction pay("spin prize");
  // PaySpinPrize returns early on several paths. Keeping the transaction out here means that each
  // of them still arrives at the one commit and its refusal handling.
  PaySpinPrize(indexGiftRandom, data);
  if (!pay.Commit()) SpinPrizeRefused();
}

// A coin prize pays its coins. A weapon prize gives the weapon, or pays numberRewardIfOwend when
// the store already marks it owned or the catalogue has no such entry.
void UIManager::PaySpinPrize(int indexGiftRandom, SpinData& data) {
  if (indexGiftRandom >= 1 && indexGiftRandom <= 7) {
    // Prize k is entry k - 1, so prize 7 needs a list of at least seven. With five entries it is
    // logged and crrSpined keeps the earlier prize, which is then paid again. A number outside 1
    // to 7 goes straight to that earlier prize without this message.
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
  // Coins are paid in one way on all paths: counted into the store and the label, with a burst
  // that starts at the wheel, or at the origin when there is no wheel.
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
  // p serves the log lines alone; the payment below uses prize.ItemIndex unchanged.
  int p = prize.ItemIndex;
  for (int j = 0; items && j < kind && j < static_cast<int>(items->listItems.size()); ++j) {
    p -= static_cast<int>(items->listItems[static_cast<size_t>(j)].items.size());
    engine::AppLog::Logf("j {} : {}", j, p);
  }
  const std::string key = Helper::ItemKey(TypeBtnName(TypeBtn::item), prize.Id);
  // Ownership is looked up by prize.Id before the catalogue is consulted, so a weapon already
  // owned pays its coins even when no catalogue is at hand.
  if (PlayerPrefs::GetInt(key, 0) == 1) {
    pay(prize.numberRewardIfOwend);
    return;
  }
  // The order of the tests matters: the catalogue must exist and `kind` must be in range before
  // listItems[kind] is read for its size.
  if (!items || kind < 0 || kind >= static_cast<int>(items->listItems.size()) || prize.ItemIndex < 0 ||
      prize.ItemIndex >= static_cast<int>(items->listItems[static_cast<size_t>(kind)].items.size())) {
    engine::AppLog::Errorf("RewardPlayerSpin: the prize names no weapon (kind {}, ItemIndex {}); its coins are paid instead",
                  kind, prize.ItemIndex);
    pay(prize.numberRewardIfOwend);
    return;
  }
  // A catalogue was found, so gc is not null either and is used below without a test. The store
  // key comes from prize.Id, while the hand and the shop card use weapon.id; the prize data must
  // make both name the same weapon.
  Item& weapon = items->listItems[static_cast<size_t>(kind)].items[static_cast<size_t>(prize.ItemIndex)];
  if (OtherBigRewardSkinsImageIndex) OtherBigRewardSkinsImageIndex->sprite = weapon.itemImage;
  // The mark in memory and the stored key are set together. If the commit fails, SpinPrizeRefused
  // brings the mark back in line with the store.
  weapon.isOwend = true;
  PlayerPrefs::SetInt(key, 1);
  if (OtherRewardPanel) OtherRewardPanel->SetActive(true);
  // ItemIndex is the weapon's place in its own list; the hand takes the weapon's global id.
  gc->ChangeWeapon(kind, weapon.id, false);
  if (spin) spin->ReloadSpin();
  // The weapon cards are laid out list after list: the card is the one of this weapon.
  CharacterInfo* card =
      skinPanelManager && skinPanelManager->WeaponPanel ? skinPanelManager->WeaponPanel->Card(weapon.id) : nullptr;
  if (card) card->SetEquitSkin();
  else engine::AppLog::Errorf("RewardPlayerSpin: the shop has no card of weapon {}", weapon.id);
}

// The owned mark is read back before ShowStored, so the shop is refreshed from a catalogue that
// already agrees with the store. A coin prize changes no mark and skips that part.
void UIManager::SpinPrizeRefused() {
  if (OtherRewardPanel) OtherRewardPanel->SetActive(false);
  // The in-memory owned mark set by the payment follows the store again.
  if (crrSpined && crrSpined->type == TypeReward::Weapon)
    if (ItemScriptable* items = GameController1::Ins ? GameController1::Ins->itemsData : nullptr)
      for (ListItem& list : items->listItems)
        for (Item& w : list.items)
          if (w.id == crrSpined->Id) w.isOwend = PlayerPrefs::GetInt(Helper::ItemKey(TypeBtnName(TypeBtn::item), w.id), 0) == 1;
  ShowStored();
}

void UIManager::ShowStored() {
  // The count is stopped first; left running, its next step would write a number from the refused
  // payment over the stored total.
  if (CountingRoutine) {
    StopCoroutine(CountingRoutine);
    CountingRoutine = {};
  }
  if (coinText) coinText->text = HelperFunc::ConvertValue(PlayerPrefs::GetInt(Helper::Coin, 0));
  if (skinPanelManager)
    for (SkinPanel* set : {skinPanelManager->WeaponPanel.get(), skinPanelManager->DiaperPanel.get(),
                           skinPanelManager->HatPanel.get()})
      if (set) set->ShowStored();
  if (spin) spin->ShowStored();
}

// Static, so it also works without a hub; then the result is the sole sign of a refusal. Values
// that `writes` changed outside the store are not put back here, which leaves them to the caller.
bool UIManager::StoreOrShowStored(const char* what, const std::function<void()>& writes) {
  PlayerPrefs::Transaction scope(what);
  writes();
  if (scope.Commit()) return true;
  if (Ins) Ins->ShowStored();
  return false;
}

// Returns a pointer into the catalogue itself, so a change made through it changes the catalogue.
// ClaimSkinAfterSpin depends on this, both to mark the skin owned and to find its list by
// comparing addresses. With duplicate ids the first match wins.
Item* UIManager::BigRewardSkin(int number) const {
  ItemScriptable* items = GameController1::Ins ? GameController1::Ins->itemsData : nullptr;
  if (!items) return nullptr;
  for (ListSkins& list : items->listSkin)
    for (Item& skin : list.items)
      if (skin.id == number) return &skin;
  return nullptr;
}

void UIManager::LoadBigReward() {
  // The field's present value is the fallback, so a store without an offer keeps the number
  // already held. ClaimSkinAfterSpin must therefore restore the field before it calls this after a
  // refusal.
  SpinSkinsIndex = PlayerPrefs::GetInt("SpinSkinsIndex", SpinSkinsIndex);
  SpinSkinsIndex2 = PlayerPrefs::GetInt("SpinSkinsIndex2", SpinSkinsIndex2);
  if (Item* skin = BigRewardSkin(SpinSkinsIndex)) SetBigReward(skin->itemImage);
  else engine::AppLog::Errorf("UIManager: the big reward {} names no skin of the catalogue", SpinSkinsIndex);
}

namespace {
// The shop card of a skin, by its id; null before the shop is built.
CharacterInfo* SkinCard(SkinPanelManager* shop, int id) {
  if (!shop) return nullptr;
  for (SkinPanel* set : {shop->DiaperPanel.get(), shop->HatPanel.get()})
    if (CharacterInfo* card = set ? set->Card(id) : nullptr) return card;
  return nullptr;
}
}  // namespace

void UIManager::ClaimSkinAfterSpin() {
  if (GameController1::Ins) GameController1::Ins->ClickHaptic();
  Item* skin = BigRewardSkin(SpinSkinsIndex);
  // The offer and the owned mark are remembered before anything changes, since a refused
  // transaction does not put back values held in memory.
  const int offered = SpinSkinsIndex;
  const bool wasOwned = skin && skin->isOwend;
  PlayerPrefs::Transaction grant("big reward");
  PlayerPrefs::SetInt("weaponIndex", SpinSkinsIndex);
  if (skin) {
    skin->isOwend = true;
    PlayerPrefs::SetInt(Helper::ItemKey(TypeBtnName(TypeBtn::skin), skin->id), 1);
    if (CharacterInfo* card = SkinCard(skinPanelManager.get(), skin->id)) {
      card->SetEquitSkin();
    } else if (GameController1* gc = GameController1::Ins.get(); gc && gc->itemsData) {
      // No card to equip through: worn in the slot of its list's kind directly.
      for (ListSkins& list : gc->itemsData->listSkin)
        for (Item& s : list.items)
          if (&s == skin) PlayerPrefs::SetInt(Helper::SkinKey(static_cast<int>(list.type)), skin->id);
      // Follows the writing of the slot key, so that the skin is generated with the new choice
      // already in place.
      gc->GenSkin();
    }
  } else {
    engine::AppLog::Errorf("ClaimSkinAfterSpin: the big reward {} names no skin of the catalogue; nothing is given",
                           SpinSkinsIndex);
  }
  // Drawn inside the transaction, so the claimed skin and the next offer are stored together or
  // not at all; otherwise a failure between them could leave a claimed skin still on offer.
  reloadSkinSpin();  // the next big reward offers another skin
  if (!grant.Commit()) {
    // Nothing was given: the offer and the panel stay as they were.
    SpinSkinsIndex = offered;
    if (skin) skin->isOwend = wasOwned;
    ShowStored();
    LoadBigReward();
    return;
  }
  // The picture changes after the commit has succeeded, so the panel does not show an offer that
  // was refused.
  if (Item* next = BigRewardSkin(SpinSkinsIndex)) SetBigReward(next->itemImage);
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
  // Both offers are redrawn after the same delay. Each draw shuns the other's current number, so
  // the two stay different whichever runs first.
  Invoke("reloadSkinSpin", 0.1f);
  Invoke("reloadSkinSpin2", 0.1f);
}

namespace {
// A number of 1 to 23, none of 5, 9, 14, 19 and the two compared, that names a skin of the catalogue
// (so that every offer can be given); `previous` when no number qualifies.
int DrawSkin(const UIManager& hub, int previous, int other) {
  auto fits = [&](int n) {
    return n != previous && n != other && n != 5 && n != 9 && n != 14 && n != 19 && hub.BigRewardSkin(n);
  };
  bool any = false;
  // Looks for one fitting number before drawing. The loop below repeats until a number fits and
  // would not end if there were none.
  for (int n = 1; n <= 23 && !any; ++n) any = fits(n);
  if (!any) {
    engine::AppLog::Errorf("reloadSkinSpin: no number of 1 to 23 names a skin to offer; the offer stays {}", previous);
    return previous;
  }
  int n = 0;
  do {
    // The upper bound is left out, so this gives 1 to 23. With 3 and 7 as the two compared
    // numbers, 5, 9, 14 and 19 fall out as well and at most 17 numbers can be drawn.
    n = Random::Range(1, 24);
  } while (!fits(n));
  return n;
}
}  // namespace

// tempLRSI keeps the number being replaced and is passed as `previous`, so the new offer differs
// from the old one and from the second skin. From the defaults 1 and 2, neither can come up. If
// nothing fits, the old number is stored again.
void UIManager::reloadSkinSpin() {
  tempLRSI = SpinSkinsIndex;
  SpinSkinsIndex = DrawSkin(*this, tempLRSI, SpinSkinsIndex2);
  PlayerPrefs::SetInt("SpinSkinsIndex", SpinSkinsIndex);
}

void UIManager::reloadSkinSpin2() {
  tempLRSI = SpinSkinsIndex2;
  SpinSkinsIndex2 = DrawSkin(*this, tempLRSI, SpinSkinsIndex);
  PlayerPrefs::SetInt("SpinSkinsIndex2", SpinSkinsIndex2);
}

void UIManager::SetBigReward(const std::string& sprite) {
  if (otherBigRewardSkinsImageIndex) otherBigRewardSkinsImageIndex->sprite = sprite;
}

// The button is removed before the refresh, so it is not reset along with those still open. A null
// object, or one without the button component, removes nothing and the whole list is refreshed.
void UIManager::ResetUpdateStat(GameObject* update) {
  if (UpgardeStatusOfPlayer* button = update ? update->GetComponent<UpgardeStatusOfPlayer>() : nullptr) {
    std::erase_if(upgardeStatusOfPlayers, [button](const Ref<UpgardeStatusOfPlayer>& b) { return b.get() == button; });
  }
  for (size_t i = 0; i < upgardeStatusOfPlayers.size(); ++i) {
    engine::AppLog::Logf("{}", i);
    if (upgardeStatusOfPlayers[i]) upgardeStatusOfPlayers[i]->ResetBtn();
  }
}

// Card i starts i * 0.05 s late: card 4 begins at 0.2 s and settles at 0.7 s. A null entry is
// skipped but keeps its place in the timing. The tween starts from the present scale, so SetOut
// has to come first for the cards to grow from nothing.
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

// getSkinAfterSpin2 invokes reloadSkinSpin and reloadSkinSpin2 by these strings, so the names here
// and there must stay the same.
HS_METHODS(UIManager) {
  engine::MethodRegistry::Add("ClaimSkinAfterSpin", &UIManager::ClaimSkinAfterSpin);
  engine::MethodRegistry::Add("getSkinAfterSpin", &UIManager::getSkinAfterSpin);
  engine::MethodRegistry::Add("getSkinAfterSpin2", &UIManager::getSkinAfterSpin2);
  engine::MethodRegistry::Add("reloadSkinSpin", &UIManager::reloadSkinSpin);
  engine::MethodRegistry::Add("reloadSkinSpin2", &UIManager::reloadSkinSpin2);
  engine::MethodRegistry::Add("SetBigReward", &UIManager::SetBigReward);
}
