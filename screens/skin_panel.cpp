// The shop's page sets, cards and tabs.
#include "screens/skin_panel.h"

#include "engine/core/app_log.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/saturating.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "gameplay/game_controller1.h"
#include "gameplay/helper.h"
#include "screens/ui_manager.h"
#include "services/ads_controller.h"

using namespace engine;

namespace {

// Null while there is no UIManager or it has no shop, so callers test the result before they read
// a sprite or the template from it.
SkinPanelManager* Shop() { return UIManager::Ins ? UIManager::Ins->skinPanelManager.get() : nullptr; }

void Show(const Ref<Button>& b, bool on) {
  if (b) b->gameObject()->SetActive(on);
}

// Handlers must be member functions without arguments. The listener keeps a Ref and tests it at
// each click, so a click that comes after the owner is gone does nothing; a button that is not set
// is skipped.
template <class T>
void BindClick(const Ref<Button>& button, T* owner, void (T::*handler)()) {
  if (!button) return;
  Ref<T> self = owner;
  button->onClick.AddListener([self, handler] {
    if (self) (self.get()->*handler)();
  });
}

}  // namespace

// ---- SkinPanelManager ----

void SkinPanelManager::SkinPanelInit() {
  // Expects to run once per scene: the panels only append cards and count on, so a second call
  // would add every card again behind the first set.
  ItemScriptable* items = GameController1::Ins ? GameController1::Ins->itemsData : nullptr;
  if (!items) {
    engine::AppLog::LogError("SkinPanelManager.SkinPanelInit: the game controller has no item catalogue; the shop is empty");
    return;
  }
  if (WeaponPanel) WeaponPanel->SpawmItems(*items);
  if (DiaperPanel) DiaperPanel->SpawmSkin(*items);
  if (HatPanel) HatPanel->SpawmSkin(*items);
}

// ---- SkinPanel ----

void SkinPanel::OnEnable() {
  if (UIManager::Ins) UIManager::Ins->CardPopIn(btn);
}

void SkinPanel::OnDisable() {
  if (UIManager::Ins) UIManager::Ins->SetOut(btn);
}

// Makes the next card, files it in btn and returns its CharacterInfo for the caller to fill in.
// Null means that there is no template or that the template lacks the component; both spawn loops
// then skip the entry.
CharacterInfo* SkinPanel::MakeCard() {
  SkinPanelManager* shop = Shop();
  GameObject* tpl = shop ? shop->ButtonSkinPerfab.get() : nullptr;
  if (!tpl) {
    engine::AppLog::Errorf("SkinPanel: no card template '{}'", shop ? shop->ButtonSkinPerfab.name : std::string());
    return nullptr;
  }
  ++totalItems;
  // Six cards to a page, counted from the total just raised: card 6 gives 5 / 6 = 0, the first
  // page, and card 7 gives 6 / 6 = 1, the second. With no usable page the card goes directly under
  // the panel.
  const int p = (totalItems - 1) / 6;
  Transform* under = transform();
  if (p < static_cast<int>(page.size()) && page[static_cast<size_t>(p)]) {
    under = page[static_cast<size_t>(p)]->transform();
  } else if (!page.empty() && page.back()) {
    engine::AppLog::Errorf("SkinPanel: card {} needs page {}, but the set has {} pages; it goes on the last", totalItems, p + 1,
                  page.size());
    under = page.back()->transform();
  }
  GameObject* card = Instantiate(tpl, under, false);
  btn.emplace_back(card);
  charac = card->GetComponent<CharacterInfo>();
  if (!charac) engine::AppLog::Errorf("SkinPanel: the card template '{}' has no CharacterInfo", tpl->name);
  return charac.get();
}

// The card number runs on from one weapon list to the next, so a page can hold cards of two kinds.
// Entries are taken by reference because each card keeps the address of its entry; the catalogue's
// lists must not be resized while cards exist.
void SkinPanel::SpawmItems(ItemScriptable& data) {
  ItemsData = &data;
  for (ListItem& list : data.listItems)
    for (Item& entry : list.items)
      if (CharacterInfo* card = MakeCard()) card->SetUpBtn(&entry, this, list.type);
}

void SkinPanel::SpawmSkin(ItemScriptable& data) {
  ItemsData = &data;
  // The skin type is the position of its list in the catalogue. A negative value would turn into a
  // huge unsigned one, so the single upper check covers both ends.
  const size_t kind = static_cast<size_t>(skinType);
  if (kind >= data.listSkin.size()) {
    engine::AppLog::Errorf("SkinPanel: the catalogue has no skin list {}", static_cast<int>(kind));
    return;
  }
  ListSkins& list = data.listSkin[kind];
  for (Item& entry : list.items)
    if (CharacterInfo* card = MakeCard()) card->SetUpSkinBtn(&entry, this, list.type);
}

// Moves the equipped mark to the card, stores the choice, has the controller rebuild what the
// player holds or wears, and previews the card. Set-up, the equip button and a completed purchase
// all come through here.
void SkinPanel::SwapEquipItem(CharacterInfo* card) {
  if (!card) return;
  // The old mark goes before the new one is set: when the card is already the equipped one, it is
  // unmarked and marked again and ends up right.
  if (currentEquit) currentEquit->SetEquip(false);
  currentEquit = card;
  card->SetEquip(true);
  GameController1* gc = GameController1::Ins.get();
  // The kind and the id of the equipped weapon (and its owned mark) are one choice.
  PlayerPrefs::Transaction equip("equip");
  // The choice is written before the controller is called, since the controller rebuilds from the
  // stored values. For weapons itemIndex is the entry's id; for skins it is the preview index, so
  // the id is read from the entry instead.
  if (shopType == ShopType::Weapon) {
    PlayerPrefs::SetInt(Helper::WeaponType, static_cast<int>(card->type));
    PlayerPrefs::SetInt(Helper::WeaponIndex, card->itemIndex);
    if (gc) gc->ChangeWeapon(-1, -1, false);
  } else {
    PlayerPrefs::SetInt(Helper::SkinKey(static_cast<int>(card->typeSkin)), card->item ? card->item->id : 0);
    if (gc) gc->GenSkin();
  }
  SwapPreviewItem(card);
}

void SkinPanel::ShowStored() {
  CharacterInfo* equipped = nullptr;
  // The defaults differ: with nothing stored, the weapon with id 0 counts as equipped, while for
  // skins -1 stands for none chosen.
  const int stored = shopType == ShopType::Weapon ? PlayerPrefs::GetInt(Helper::WeaponIndex, 0)
                                                  : PlayerPrefs::GetInt(Helper::SkinKey(static_cast<int>(skinType)), -1);
  for (auto& b : btn) {
    CharacterInfo* card = b ? b->GetComponent<CharacterInfo>() : nullptr;
    if (!card || !card->item) continue;
    card->ShowStored();
    if (card->item->id == stored) equipped = card;
  }
  // The old mark is removed only if another card, or none, is the stored one. This marks cards
  // directly instead of calling SwapEquipItem, which would write to the store.
  if (currentEquit && currentEquit.get() != equipped) currentEquit->SetEquip(false);
  currentEquit = equipped;
  if (equipped) {
    equipped->SetEquip(true);
    SwapPreviewItem(equipped);
  }
  GameController1* gc = GameController1::Ins.get();
  if (!gc) return;
  // Rebuilt from the stored choice; the one-attempt form writes nothing.
  if (shopType == ShopType::Weapon) gc->ChangeWeapon(-1, -1, true);
  else gc->GenSkin();
}

// Goes through the cards in creation order and returns the first match; cards without an entry are
// passed over.
CharacterInfo* SkinPanel::Card(int id) const {
  for (const auto& b : btn)
    if (CharacterInfo* card = b ? b->GetComponent<CharacterInfo>() : nullptr; card && card->item && card->item->id == id)
      return card;
  return nullptr;
}

// Only a failed show is logged. A hide uses the index of the preceding show, so a bad one has been
// reported by then.
void SkinPanel::ShowPreview(int index, bool on) {
  if (index < 0 || index >= static_cast<int>(previewModel.size())) {
    if (on) engine::AppLog::Errorf("SkinPanel: no preview model {} (the set has {})", index, previewModel.size());
    return;
  }
  if (previewModel[static_cast<size_t>(index)]) previewModel[static_cast<size_t>(index)]->SetActive(on);
}

void SkinPanel::SwapPreviewItem(CharacterInfo* card) {
  if (!card) return;
  SkinPanelManager* shop = Shop();
  // Hide first, show second: if the same card is previewed again, or both cards share a model, the
  // reverse order would leave the model hidden.
  if (currentPreview) {
    ShowPreview(indexPreview, false);
    if (currentPreview->bacgroundImage && shop) currentPreview->bacgroundImage->sprite = shop->offPreviewSprite;
  }
  indexPreview = card->itemIndex;
  ShowPreview(indexPreview, true);
  currentPreview = card;
  if (card->bacgroundImage && shop) card->bacgroundImage->sprite = shop->onPreviewSprite;
}

// ---- CharacterInfo ----

CharacterInfo::CharacterInfo() { SetUpdateMask(kWantsNone); }

void CharacterInfo::Awake() {
  BindClick(buyBtn, this, &CharacterInfo::OnClickPay);
  BindClick(watchAdsBtn, this, &CharacterInfo::OnClickAdsPay);
  BindClick(equipBtn, this, &CharacterInfo::OnClickEquip);
  BindClick(previewBtn, this, &CharacterInfo::OnClickPreview);
}

// Depends on typeBtn and item, so both must be set before the first call. Without an entry the id
// falls back to 0.
std::string CharacterInfo::Key() const { return Helper::ItemKey(TypeBtnName(typeBtn), item ? item->id : 0); }

void CharacterInfo::SetUpBtn(Item* entry, SkinPanel* panel, TypeItem kind) {
  type = kind;
  skinPanel = panel;
  item = entry;
  if (skinImage) skinImage->sprite = entry->itemImage;
  typeBtn = TypeBtn::item;
  itemIndex = entry->id;
  // Exactly 1 means owned. Any other value leaves the card on offer, as the same key also holds
  // the number of videos watched.
  if (PlayerPrefs::GetInt(Key(), 0) == 1) {
    Owned();
    if (PlayerPrefs::GetInt(Helper::WeaponIndex, 0) == entry->id) {
      panel->SwapEquipItem(this);
      panel->SwapPreviewItem(this);
    }
    return;
  }
  ShowOffers(*entry);
}

// Not owned: no equip button; the entry's coin price and video count, where it offers them.
void CharacterInfo::ShowOffers(const Item& entry) {
  Show(equipBtn, false);
  // Offers are only switched on here, never off. A card that may still show an old offer has to go
  // through Owned first, as ShowStored does.
  if (entry.coinPay) {
    Show(buyBtn, true);
    if (CoinCountText) CoinCountText->text = std::to_string(entry.cost);
  }
  if (entry.adsPay) {
    Show(watchAdsBtn, true);
    updateAdsPayText();
  }
}

void CharacterInfo::SetUpSkinBtn(Item* entry, SkinPanel* panel, TypeSkin kind) {
  typeSkin = kind;
  skinPanel = panel;
  item = entry;
  if (skinImage) skinImage->sprite = entry->itemImage;
  // Must come before Key() is called: the field starts as item, so the skin with id 0 would
  // otherwise be looked up under "item0" instead of "skin0".
  typeBtn = TypeBtn::skin;
  // Unlike a weapon, a skin picks its preview model by the entry's index, while ownership and the
  // equipped choice go by its id.
  itemIndex = entry->index;
  if (PlayerPrefs::GetInt(Key(), 0) == 1) {
    Owned();
    const int stored = PlayerPrefs::GetInt(Helper::SkinKey(static_cast<int>(kind)), -1);
    engine::AppLog::Logf("{} {} {}", TypeBtnName(typeBtn), stored, entry->id);
    if (stored == entry->id) {
      panel->SwapEquipItem(this);
      panel->SwapPreviewItem(this);
    }
    return;
  }
  ShowOffers(*entry);
}

void CharacterInfo::OnClickPay() {
  if (!item) return;
  // A balance equal to the price is enough. With less, the notice opens and nothing is stored.
  if (PlayerPrefs::GetInt(Helper::Coin, 0) < item->cost) {
    if (SkinPanelManager* shop = Shop(); shop && shop->notice) shop->notice->SetActive(true);
    return;
  }
  // The price and what it buys are stored together or not at all.
  UIManager::StoreOrShowStored("shop purchase", [this] {
    if (UIManager::Ins) UIManager::Ins->UpdateCoin(-item->cost);
    else PlayerPrefs::SetInt(Helper::Coin, PlayerPrefs::GetInt(Helper::Coin, 0) - item->cost);
    PlayerPrefs::SetInt(Key(), 1);
    SetEquitSkin();
  });
}

void CharacterInfo::OnClickAdsPay() {
  if (!AdsController::instance) {
    engine::AppLog::LogError("CharacterInfo.OnClickAdsPay: there is no ad service in the scene");
    return;
  }
  // The result arrives through a callback, by which time the card may be gone with its scene; the
  // Ref is tested before anything is counted.
  Ref<CharacterInfo> self = this;
  AdsController::instance->ShowVideoAds(
      [self](bool earned) {
        if (!earned || !self || !self->item) return;
        bool complete = false;
        UIManager::StoreOrShowStored("shop video", [&self, &complete] {
          // The owned key counts the videos too: one key, two meanings.
          const std::string key = self->Key();
          const int watched = SaturatedSum(PlayerPrefs::GetInt(key, 0), 1);
          PlayerPrefs::SetInt(key, watched);
          // This return leaves only the inner function. The new count is already written and
          // complete is still false, so the text below is refreshed; when the counts match, the
          // key becomes the owned mark and the card is equipped.
          if (watched != self->item->numberAds) return;
          PlayerPrefs::SetInt(key, 1);
          self->SetEquitSkin();
          complete = true;
        });
        if (!complete) self->updateAdsPayText();
      },
      "Watch_RV_Take_Skin");
}

void CharacterInfo::OnClickEquip() {
  if (skinPanel) skinPanel->SwapEquipItem(this);
}

void CharacterInfo::Equip() {
  if (skinPanel) skinPanel->SwapEquipItem(this);
}

void CharacterInfo::OnClickPreview() {
  if (skinPanel) skinPanel->SwapPreviewItem(this);
}

// Unlike the set-up methods, this works on a card already in use, so an owned card gets back the
// equip button that ShowOffers may have hidden.
void CharacterInfo::ShowStored() {
  if (!item) return;
  if (PlayerPrefs::GetInt(Key(), 0) == 1) {
    Show(equipBtn, true);
    Owned();
    return;
  }
  Owned();  // hides both offers; the entry's own are shown again below
  ShowOffers(*item);
}

// Does not write the ownership itself: both payment paths set the owned key before they call it.
// Without a panel nothing changes.
void CharacterInfo::SetEquitSkin() {
  if (!skinPanel) return;
  skinPanel->SwapEquipItem(this);
  Show(equipBtn, true);
  Owned();
  skinPanel->SwapEquipItem(this);
}

// Changes the look only; the stored choice belongs to SwapEquipItem. While equipped, the image is
// no pointer target.
void CharacterInfo::SetEquip(bool equipped) {
  SkinPanelManager* shop = Shop();
  if (!equipImage) return;
  equipImage->raycastTarget = !equipped;
  if (shop) equipImage->sprite = equipped ? shop->euipedSprite : shop->equipSprite;
}

void CharacterInfo::SetPreview(bool previewed) {
  SkinPanelManager* shop = Shop();
  if (bacgroundImage && shop) bacgroundImage->sprite = previewed ? shop->onPreviewSprite : shop->offPreviewSprite;
}

// Hides the two offers and leaves the equip button alone, which is why ShowStored can also use it
// on a card that is not owned.
void CharacterInfo::Owned() {
  Show(buyBtn, false);
  Show(watchAdsBtn, false);
}

// Shows videos watched against videos needed, such as "2/5".
void CharacterInfo::updateAdsPayText() {
  if (adsCountText && item)
    adsCountText->text = std::to_string(PlayerPrefs::GetInt(Key(), 0)) + "/" + std::to_string(item->numberAds);
}

// ---- TabGroup, TabButton ----

void TabGroup::OnEnable() {
  // The tabs register on their first frame; when none has yet, the first is chosen once one has.
  if (tabBtn.empty()) {
    selectFirst_ = true;
    return;
  }
  // Each time the group is enabled it returns to the tab that registered first, whichever was open
  // before.
  OnTabSelect(tabBtn.front().get());
}

void TabGroup::Update() {
  if (!selectFirst_ || tabBtn.empty()) return;
  selectFirst_ = false;
  OnTabSelect(tabBtn.front().get());
}

// The order of registration matters, because the front entry is the tab opened by default.
void TabGroup::Subscribe(TabButton* button) {
  if (button) tabBtn.emplace_back(button);
}

void TabGroup::ResetTab() {
  for (auto& tab : tabBtn) {
    if (!tab) continue;
    if (tab->backgroundImage) tab->backgroundImage->sprite = tabIdleImage;
    if (tab->iconImage) tab->iconImage->sprite = tab->iconOffSprite;
    tab->PreviewMode();
  }
}

void TabGroup::OnTabSelect(TabButton* button) {
  if (!button) return;
  // A tab chosen before the first Update cancels the pending default, which would otherwise switch
  // back to the first tab.
  selectFirst_ = false;
  ResetTab();
  if (button->backgroundImage) button->backgroundImage->sprite = tabActiveImage;
  if (button->iconImage) button->iconImage->sprite = button->iconOnSprite;
  // ResetTab has called PreviewMode on every tab, so the preview groups now follow the last one
  // registered. This call must come after it to set them for the chosen tab.
  button->PreviewMode();
  // The content goes by the tab's place among its siblings, not by its place in tabBtn: a tab at
  // sibling index 2 shows tabConten[2] and hides the rest. An index past the end hides them all.
  const int k = button->transform()->GetSiblingIndex();
  for (size_t i = 0; i < tabConten.size(); ++i)
    if (tabConten[i]) tabConten[i]->gameObject()->SetActive(static_cast<int>(i) == k);
}

void TabButton::Start() {
  if (tabGroup) tabGroup->Subscribe(this);
}

void TabButton::OnPointerClick(PointerEventData&) {
  if (tabGroup) tabGroup->OnTabSelect(this);
}

void TabButton::PreviewMode() {
  if (!tabGroup) return;
  // The leading :: is needed because the member ShopType hides the enum of the same name.
  if (tabGroup->WeaponPreviewGroup) tabGroup->WeaponPreviewGroup->SetActive(ShopType == ::ShopType::Weapon);
  if (tabGroup->SkinPreviewGroup) tabGroup->SkinPreviewGroup->SetActive(ShopType == ::ShopType::Skin);
}

// ---- SkinsChildControl ----

SkinsChildControl::SkinsChildControl() { SetUpdateMask(kWantsNone); }

// Counts from 0. Everything is hidden before the range check, so a bad number leaves no object
// visible.
void SkinsChildControl::BuyShowAtNumber(int n) {
  for (auto& g : m_gameObjects)
    if (g) g->SetActive(false);
  if (n < 0 || n >= static_cast<int>(m_gameObjects.size())) {
    engine::AppLog::Errorf("SkinsChildControl.BuyShowAtNumber: no object {} (there are {})", n, m_gameObjects.size());
    return;
  }
  if (m_gameObjects[static_cast<size_t>(n)]) m_gameObjects[static_cast<size_t>(n)]->SetActive(true);
}

void SkinsChildControl::Remove() {
  for (auto& g : m_gameObjects)
    if (g) g->SetActive(false);
  if (!m_gameObjects.empty() && m_gameObjects.front()) m_gameObjects.front()->SetActive(true);
  PlayerPrefs::SetInt("weaponIndex", 0);
}

// Each string is the name its method is registered under; renaming a method does not change it.
HS_METHODS(CharacterInfo) {
  engine::MethodRegistry::Add("OnClickPay", &CharacterInfo::OnClickPay);
  engine::MethodRegistry::Add("OnClickAdsPay", &CharacterInfo::OnClickAdsPay);
  engine::MethodRegistry::Add("OnClickEquip", &CharacterInfo::OnClickEquip);
  engine::MethodRegistry::Add("OnClickPreview", &CharacterInfo::OnClickPreview);
  engine::MethodRegistry::Add("Equip", &CharacterInfo::Equip);
}
HS_METHODS(SkinsChildControl) {
  engine::MethodRegistry::Add("Remove", &SkinsChildControl::Remove);
  engine::MethodRegistry::Add("BuyShowAtNumber", &SkinsChildControl::BuyShowAtNumber);
  engine::MethodRegistry::Add("CoinBuy", &SkinsChildControl::CoinBuy);
  engine::MethodRegistry::Add("AdsBuy", &SkinsChildControl::AdsBuy);
}
