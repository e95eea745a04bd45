// The shop screen: the preview of the item on a figure, the tabs (weapons, diapers, hats), the
// page sets with six cards a page, and the way back to the menu.
#include <memory>
#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/data/game_data.h"
#include "scenes/economy_ui/economy_sprites.h"
#include "scenes/economy_ui/economy_ui.h"
#include "scenes/ui_kit.h"
#include "screens/main_menu_panel.h"
#include "screens/skin_panel.h"
#include "screens/ui_manager.h"
#include "services/show_inter_after_3_time_in_out_skin.h"

using namespace engine;
using namespace ui_kit;

namespace {

// Builds the shop as a hidden screen and ties its components together by pointer. The sprites and
// the card template are registered first; then come the figure, the tabs, three page sets and the
// preview pictures. Much is matched by position: the tabs with the page sets in tabConten, and
// each set's previewModel with the order of its catalogue items, so a change of order on one side
// needs the same on the other. Only the card template and empty pages are made here, not the
// cards.
constexpr Vector2 kCard{330, 180};

// The static flag makes the second and later scene builds return at once, so the template is
// registered once per process. The builder captures nothing, so it does not depend on an object of
// the scene that happened to register it.
void RegisterCardTemplate() {
  static bool done = false;
  if (done) return;
  done = true;
  Templates::Register("ButtonSkinPerfab", [] {
    GameObject* root = GameObject::CreateWith(std::make_unique<RectTransform>(), "ItemCard");
    auto* rt = static_cast<RectTransform*>(root->transform());
    rt->SetSizeDelta(kCard);
    rt->SetLocalScale(Vector3::zero());  // the page set's pop-in brings it in
    auto* card = root->AddComponent<CharacterInfo>();
    card->bacgroundImage = Fill(rt, Color::white(), false, "shop_card_off");
    // Alpha 0 hides the button's own image, which still takes the clicks; what the player sees is
    // the SkinImage inside it.
    Button* preview = MakeButton("PreviewBtn", rt, {0, 0.5f}, {160, 160}, {90, 0}, Color(1, 1, 1, 0), "");
    card->previewBtn = preview;
    card->skinImage = Fill(At("SkinImage", preview->transform(), {0.5f, 0.5f}, {140, 140}), Color::white());
    // The buy and video buttons start inactive and share one column: centred at 42 and -42 and 66
    // high, they stand 18 apart. EquipBtn is centred between them and covers part of both, so it
    // should not be shown together with either.
    Button* buy = MakeButton("BuyBtn", rt, {1, 0.5f}, {150, 66}, {-85, 42}, kPlay, "", 40, "", false);
    Fill(At("Coin", buy->transform(), {0, 0.5f}, {46, 46}, {28, 0}), Color::white(), false, "ui_coin");
    card->CoinCountText = Label("CoinCountText", buy->transform(), {0.5f, 0.5f}, {110, 60}, {24, 0}, 32, "0", Color::white());
    card->buyBtn = buy;
    Button* ads = MakeButton("WatchAdsBtn", rt, {1, 0.5f}, {150, 66}, {-85, -42}, kVideo, "", 40, "",
                             false);
    Fill(At("Ad", ads->transform(), {0, 0.5f}, {50, 50}, {30, 0}), Color::white(), false, "ui_ad");
    card->adsCountText = Label("adsCountText", ads->transform(), {0.5f, 0.5f}, {110, 60}, {24, 0}, 32, "0/0", Color::white());
    card->watchAdsBtn = ads;
    Button* equip = MakeButton("EquipBtn", rt, {1, 0.5f}, {96, 96}, {-85, 0}, Color::white(), "", 40, "shop_equip");
    card->equipBtn = equip;
    // This is the button's own Image, so a sprite set through equipImage changes the face of the
    // button itself.
    card->equipImage = equip->gameObject()->GetComponent<Image>();
    return root;
  });
}

// Two pages of 3 x 2 cards, one above the other.
SkinPanel* MakeSet(const std::string& name, Transform* area, ShopType type, TypeSkin kind, bool active) {
  RectTransform* set = Panel(name, area, active);
  auto* panel = set->gameObject()->AddComponent<SkinPanel>();
  panel->shopType = type;
  panel->skinType = kind;
  for (int p = 0; p < 2; ++p) {
    // Anchors count from the bottom, so the first page must take the upper half: p = 0 spans 0.5
    // to 1 of the height and p = 1 spans 0 to 0.5.
    RectTransform* page = Node("Page" + std::to_string(p), set, {0, 1.0f - 0.5f * (p + 1)}, {1, 1.0f - 0.5f * p}, {0, 0});
    auto* grid = page->gameObject()->AddComponent<GridLayoutGroup>();
    // The cell size and the template's root share kCard, so the two stay equal. Three cards of 330
    // and two gaps of 14 need 1018, which fits the 1040 that the page area leaves of a 1080 wide
    // canvas; a wider card needs that sum done again.
    grid->cellSize = kCard;
    grid->spacing = {14, 14};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    grid->childAlignment = TextAnchor::MiddleCenter;
    panel->page.emplace_back(page->gameObject());
  }
  return panel;
}

// Here `icon` is only the stem of two sprite names: "tab_hat" becomes "tab_hat_on" and
// "tab_hat_off", and both must be registered. A tab starts in its idle look, and x is its offset
// from the middle of the bar.
TabButton* MakeTab(const std::string& name, Transform* bar, TabGroup* group, ShopType type, const std::string& icon,
                   const std::string& caption, float x) {
  RectTransform* rt = At(name, bar, {0.5f, 0.5f}, {320, 120}, {x, 0});
  auto* tab = rt->gameObject()->AddComponent<TabButton>();
  tab->ShopType = type;
  tab->tabGroup = group;
  // The tab is not made by MakeButton, so its background has raycast on to catch the clicks; the
  // icon leaves it off.
  tab->backgroundImage = Fill(rt, Color::white(), true, "shop_tab_idle");
  tab->iconImage = Fill(At("Icon", rt, {0, 0.5f}, {84, 84}, {60, 0}), Color::white(), false, icon + "_off");
  tab->iconOnSprite = icon + "_on";
  tab->iconOffSprite = icon + "_off";
  Label("Caption", rt, {0.5f, 0.5f}, {230, 100}, {50, 0}, 38, caption, Color::white());
  return tab;
}

// One picture per entry, shown alone when its card is previewed.
void PreviewModels(SkinPanel* set, Transform* group, const std::vector<Item>& items, Vector2 at, Vector2 size) {
  // The pictures are added in the order of the items, so the n-th one made here belongs to the
  // n-th item. They all lie at the same spot and start inactive, and an empty list adds nothing.
  for (const Item& item : items) {
    RectTransform* m = At("Preview_" + item.itemImage, group, {0.5f, 0.5f}, size, at, false);
    Fill(m, Color::white(), false, item.itemImage);
    set->previewModel.emplace_back(m->gameObject());
  }
}

}  // namespace

// Besides building its own tree, this takes over the menu's preview figure, or makes one if the
// menu has none, and stores it in both the menu and the hub so that all hold the same object. The
// registrations come first because the code below refers to the sprites and the template by name.
void BuildShop(Transform* canvas, UIManager* hub, MainMenuPanel* menu) {
  ItemScriptable& items = ItemScriptable::Get();
  RegisterEconomySprites(items);
  RegisterCardTemplate();

  RectTransform* root = Panel("skinPanelManager", canvas, false);
  // Raycast is on so that the full-screen background catches clicks that miss the shop's buttons
  // and keeps them from what lies behind.
  Fill(root, Color(0.83f, 0.87f, 0.95f), true);
  auto* shop = root->gameObject()->AddComponent<SkinPanelManager>();
  // Every third opening of the shop asks for an interstitial.
  root->gameObject()->AddComponent<ShowInterAfter3TimeInOutSkin>();
  shop->ButtonSkinPerfab = TemplateRef("ButtonSkinPerfab");
  shop->equipSprite = "shop_equip";
  shop->euipedSprite = "shop_equiped";
  shop->onPreviewSprite = "shop_card_on";
  shop->offPreviewSprite = "shop_card_off";
  hub->skinPanelManager = shop;
  Label("Title", root, {0.5f, 1}, {700, 120}, {0, -210}, 84, "SHOP");

  // The figure the previewed item is shown on.
  GameObject* clone = menu->SkinCharctorClone.get();
  if (!clone) clone = At("SkinCharctorClone", root, {0.5f, 1}, {520, 440}, {}, false)->gameObject();
  clone->transform()->SetParent(root, false);
  // The cast is not checked, so a figure that comes from the menu must have a RectTransform. Its
  // anchors, size and position are set anew below, since it brings the layout of its old parent
  // with it.
  auto* cloneRect = static_cast<RectTransform*>(clone->transform());
  cloneRect->SetAnchors({0.5f, 1}, {0.5f, 1});
  cloneRect->SetSizeDelta({520, 440});
  cloneRect->SetAnchoredPosition({0, -520});
  menu->SkinCharctorClone = clone;
  hub->SkinCharctorClone = clone;
  Fill(At("Stage", cloneRect, {0.5f, 0.5f}, {500, 420}), Color(1, 1, 1, 0.55f), false, "shop_card_off");
  Fill(At("Body", cloneRect, {0.5f, 0.5f}, {190, 190}, {0, -70}), Color(1.0f, 0.85f, 0.72f), false, "wheel_disc");
  Fill(At("Head", cloneRect, {0.5f, 0.5f}, {150, 150}, {0, 90}), Color(1.0f, 0.85f, 0.72f), false, "wheel_disc");
  // The weapon group starts active and the skin group inactive, to agree with the page sets below,
  // where WeaponPanel is the one that starts active.
  RectTransform* weaponGroup = Panel("WeaponPreviewGroup", cloneRect, true);
  RectTransform* skinGroup = Panel("SkinPreviewGroup", cloneRect, false);

  RectTransform* bar = At("Tabs", root, {0.5f, 1}, {1040, 130}, {0, -830});
  auto* tabs = bar->gameObject()->AddComponent<TabGroup>();
  tabs->tabIdleImage = "shop_tab_idle";
  tabs->tabActiveImage = "shop_tab_active";
  tabs->WeaponPreviewGroup = weaponGroup->gameObject();
  tabs->SkinPreviewGroup = skinGroup->gameObject();
  // The tabs' sibling order is the order of the page sets in tabConten.
  MakeTab("WeaponTab", bar, tabs, ShopType::Weapon, "tab_weapon", "WEAPONS", -345);
  MakeTab("DiaperTab", bar, tabs, ShopType::Skin, "tab_diaper", "DIAPERS", 0);
  MakeTab("HatTab", bar, tabs, ShopType::Skin, "tab_hat", "HATS", 345);

  // The negative size is taken off the parent's: on a 1920 high canvas 740 remain. With centred
  // pivots the area runs from 260 to 1000 above the bottom, between the top of the back button at
  // 185 and the lower edge of the tabs at 1025.
  RectTransform* area = Node("Pages", root, {0, 0}, {1, 1}, {-40, -1180}, {0, -330});
  // The weapon set has TypeSkin::Bim just as the diaper set does, so skinType tells sets apart
  // only together with shopType.
  shop->WeaponPanel = MakeSet("WeaponPanel", area, ShopType::Weapon, TypeSkin::Bim, true);
  shop->DiaperPanel = MakeSet("DiaperPanel", area, ShopType::Skin, TypeSkin::Bim, false);
  shop->HatPanel = MakeSet("HatPanel", area, ShopType::Skin, TypeSkin::Mu, false);
  tabs->tabConten = {shop->WeaponPanel, shop->DiaperPanel, shop->HatPanel};

  std::vector<Item> weapons;
  // All weapon groups are joined into one list, so the preview index runs on across them: after a
  // first group of six, the second group starts at index 6.
  for (const ListItem& l : items.listItems) weapons.insert(weapons.end(), l.items.begin(), l.items.end());
  PreviewModels(shop->WeaponPanel.get(), weaponGroup, weapons, {170, -40}, {150, 150});
  // Skin lists are picked by position, 0 for diapers and 1 for hats. The size tests leave a set
  // without previews when its list is missing, instead of reading past the end.
  if (!items.listSkin.empty())
    PreviewModels(shop->DiaperPanel.get(), skinGroup, items.listSkin[0].items, {0, -110}, {130, 100});
  if (items.listSkin.size() > 1)
    PreviewModels(shop->HatPanel.get(), skinGroup, items.listSkin[1].items, {0, 180}, {140, 110});

  Ref<GameObject> shopRef = root->gameObject();
  Ref<MainMenuPanel> menuRef = menu;
  MakeButton("Back", root, {0.5f, 0}, {420, 130}, {0, 120}, kBlue, "BACK")->onClick.AddListener([shopRef, menuRef] {
    if (shopRef) shopRef->SetActive(false);
    if (!menuRef) return;
    // The figure is a child of the shop and would vanish with it anyway; clearing its own flag
    // keeps it from showing by itself when the shop is next opened.
    if (menuRef->SkinCharctorClone) menuRef->SkinCharctorClone->SetActive(false);
    if (menuRef->mainMenuPanel) menuRef->mainMenuPanel->SetActive(true);
    if (menuRef->settingButton) menuRef->settingButton->gameObject()->SetActive(true);
  });

  RectTransform* noticeRoot = nullptr;
  // The notice is a child of the shop's root, so it is hidden along with the shop, and being added
  // last it is drawn over the other parts.
  RectTransform* noticeBox = Dialog("Notice", root, {800, 520}, "NOT ENOUGH COINS", &noticeRoot);
  Label("Message", noticeBox, {0.5f, 0.5f}, {700, 100}, {0, 10}, 44, "Play levels or spin the wheel to earn more.");
  Ref<GameObject> noticeRef = noticeRoot->gameObject();
  MakeButton("Ok", noticeBox, {0.5f, 0}, {320, 120}, {0, 100}, kPlay, "OK")->onClick.AddListener([noticeRef] {
    if (noticeRef) noticeRef->SetActive(false);
  });
  shop->notice = noticeRoot->gameObject();
}
