// The item shop (the skin screen): SkinPanelManager with its three page sets (SkinPanel: weapons,
// diapers, hats), one card per catalogue entry (CharacterInfo: buy with coins, unlock by videos,
// equip, preview), the tab bar (TabGroup, TabButton) and the child-model switcher
// (SkinsChildControl). Cards are built once per scene life, from the stored ownership.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/templates.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/selectable.h"
#include "gameplay/data/game_data.h"
#include "screens/ui_controller.h"

namespace engine {
class Text;
class Image;
}  // namespace engine
class SkinPanel;
class CharacterInfo;

class SkinPanelManager : public UIController {
  HS_COMPONENT(SkinPanelManager, UIController)

 public:
  engine::TemplateRef ButtonSkinPerfab;  // a card; it carries a CharacterInfo
  engine::Ref<engine::GameObject> notice;  // not enough coins
  engine::Ref<SkinPanel> WeaponPanel, DiaperPanel, HatPanel;
  std::string equipSprite, euipedSprite;          // the equip button, not equipped / equipped
  std::string onPreviewSprite, offPreviewSprite;  // a card's background, previewed or not

  void SkinPanelInit();
  void SwapEquipSkin(CharacterInfo*) {}
  void SwapPreviewSkin(CharacterInfo*) {}
};

class SkinPanel : public engine::Behaviour {
  HS_COMPONENT(SkinPanel, engine::Behaviour)

 public:
  ShopType shopType = ShopType::Weapon;
  TypeSkin skinType = TypeSkin::Bim;  // the skin sets' list
  std::vector<engine::Ref<engine::GameObject>> page;  // card n (from 1) goes under page (n - 1) / 6
  ItemScriptable* ItemsData = nullptr;
  int totalItems = 0;
  engine::Ref<CharacterInfo> charac;  // the card made last
  std::vector<engine::Ref<engine::GameObject>> btn;  // the cards in creation order
  engine::Ref<CharacterInfo> currentEquit, currentPreview;
  std::vector<engine::Ref<engine::GameObject>> previewModel;  // by a card's itemIndex
  int indexPreview = 0;

  SkinPanel() { SetUpdateMask(engine::kWantsNone); }
  void OnEnable() override;
  void OnDisable() override;

  void SpawmItems(ItemScriptable& data);
  void SpawmSkin(ItemScriptable& data);
  void SwapEquipItem(CharacterInfo* card);
  void SwapPreviewItem(CharacterInfo* card);
  // After a payment the store refused: the cards, the equipped mark and what the player wears or
  // holds show the stored state again (nothing is written).
  void ShowStored();
  // The card of the catalogue entry with id `id`, or null.
  CharacterInfo* Card(int id) const;

 private:
  CharacterInfo* MakeCard();
  void ShowPreview(int index, bool on);
};

class CharacterInfo : public engine::Behaviour {
  HS_COMPONENT(CharacterInfo, engine::Behaviour)

 public:
  engine::Ref<SkinPanel> skinPanel;
  Item* item = nullptr;  // the catalogue entry (the shared catalogue outlives the scene)
  TypeBtn typeBtn = TypeBtn::item;
  TypeItem type = TypeItem::hummer;
  TypeSkin typeSkin = TypeSkin::Bim;
  int itemIndex = 0;  // the entry's id (weapons) or index (skins); picks the preview model
  engine::Ref<engine::Image> skinImage, bacgroundImage, equipImage;
  engine::Ref<engine::Button> buyBtn, watchAdsBtn, equipBtn, previewBtn;
  engine::Ref<engine::Text> CoinCountText, adsCountText;

  CharacterInfo();
  void Awake() override;

  void SetUpBtn(Item* entry, SkinPanel* panel, TypeItem kind);
  void SetUpSkinBtn(Item* entry, SkinPanel* panel, TypeSkin kind);
  void OnClickPay();
  void OnClickAdsPay();
  void OnClickEquip();
  void OnClickPreview();
  void Equip();
  // Owned and equipped: the card shows its equip button and no offers.
  void SetEquitSkin();
  void SetEquip(bool equipped);
  void SetPreview(bool previewed);
  void Owned();
  void updateAdsPayText();
  // The card's stored key: "item5", "skin0".
  std::string Key() const;
  // Owned or offered as the store says.
  void ShowStored();

 private:
  void ShowOffers(const Item& entry);
};

class TabButton;

class TabGroup : public engine::Behaviour {
  HS_COMPONENT(TabGroup, engine::Behaviour)

 public:
  std::vector<engine::Ref<TabButton>> tabBtn;        // registered by the tabs
  std::vector<engine::Ref<SkinPanel>> tabConten;     // entry k shows for the tab at sibling index k
  std::string tabIdleImage, tabActiveImage;
  engine::Ref<engine::GameObject> SkinPreviewGroup, WeaponPreviewGroup;

  TabGroup() { SetUpdateMask(engine::kWantsUpdate); }
  void OnEnable() override;
  void Update() override;
  void Subscribe(TabButton* button);
  void OnTabSelect(TabButton* button);
  void ResetTab();

 private:
  bool selectFirst_ = false;  // enabled before any tab had registered
};

class TabButton : public engine::Behaviour, public engine::IPointerClickHandler {
  HS_COMPONENT(TabButton, engine::Behaviour)

 public:
  ::ShopType ShopType = ::ShopType::Weapon;
  engine::Ref<TabGroup> tabGroup;
  engine::Ref<engine::Image> backgroundImage, iconImage;
  std::string iconOnSprite, iconOffSprite;

  TabButton() { SetUpdateMask(engine::kWantsNone); }
  void Start() override;
  void OnPointerClick(engine::PointerEventData& e) override;
  void PreviewMode();
};

class SkinsChildControl : public engine::Behaviour {
  HS_COMPONENT(SkinsChildControl, engine::Behaviour)

 public:
  std::vector<engine::Ref<engine::GameObject>> m_gameObjects;

  SkinsChildControl();
  void BuyShowAtNumber(int n);
  void Remove();
  void CoinBuy(int) {}
  void AdsBuy(int) {}
};
