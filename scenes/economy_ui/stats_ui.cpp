// The stats panel of the menu: three upgrade buttons (move speed, size, attack speed), each with
// its coin offer, video offer and maxed mark, and the effect each upgrade shows.
#include <string>

#include "engine/core/gameobject.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/data/game_data.h"
#include "scenes/economy_ui/economy_sprites.h"
#include "scenes/economy_ui/economy_ui.h"
#include "scenes/ui_kit.h"
#include "screens/main_menu_panel.h"
#include "screens/ui_controller.h"
#include "screens/ui_manager.h"
#include "screens/upgarde_status_of_player.h"

using namespace engine;
using namespace ui_kit;

// Fills the menu's StatPanel with three upgrade buttons made from one table. Each button carries
// its own UpgardeStatusOfPlayer, which gets the price, the price label and the three bars, and
// which the click calls. The order of the table is shared: the hub's upgardeStatusOfPlayers is
// appended to in that order, and the effects go into eff under the same index. Without a StatPanel
// the function stops after registering the sprites, and the hub's fields stay as they were.
void BuildStats(UIManager* hub, MainMenuPanel* menu) {
  RegisterEconomySprites(ItemScriptable::Get());
  GameObject* holder = menu->StatPanel.get();
  if (!holder) return;
  RectTransform* panelRect = Panel("statsPanel", holder->transform(), false);
  auto* stats = panelRect->gameObject()->AddComponent<StatsPlayer>();
  hub->statsPanel = stats;
  struct Stat { const char* name; const char* caption; const char* icon; int price; };
  const Stat kStats[] = {{"MoveSpeed", "SPEED", "stat_speed", 150},
                         {"Size", "SIZE", "stat_size", 200},
                         {"AttackSpeed", "ATTACK", "stat_attack", 250}};
  // The bound is written out, so a new row in the table also needs a change here and room in eff.
  for (int i = 0; i < 3; ++i) {
    const Stat& s = kStats[i];
    // Gives centres at -300, 0 and 300, which leaves 20 between buttons 280 wide.
    const float x = static_cast<float>(i - 1) * 300.0f;
    Button* button = MakeButton(std::string("Upgrade") + s.name, panelRect, {0.5f, 0.5f}, {280, 170}, {x, 0},
                                Color(0.08f, 0.1f, 0.16f, 0.75f), "");
    auto* up = button->gameObject()->AddComponent<UpgardeStatusOfPlayer>();
    up->statName = s.name;
    up->price = s.price;
    Fill(At("Icon", button->transform(), {0, 0.5f}, {100, 100}, {65, 20}), Color::white(), false, s.icon);
    Label("Caption", button->transform(), {0.5f, 1}, {170, 60}, {45, -40}, 36, s.caption, Color::white());
    // The coin, video and maxed bars take the same place on the button and all start inactive.
    // Only one should be shown at a time, or they cover each other.
    RectTransform* coinBar = At("coinBar", button->transform(), {0.5f, 0}, {250, 64}, {0, 40}, false);
    Fill(coinBar, kPlay);
    Fill(At("Coin", coinBar, {0, 0.5f}, {48, 48}, {34, 0}), Color::white(), false, "ui_coin");
    // The label starts with the same table value as up->price, so the price shown and the price
    // stored agree at first.
    up->priceText = Label("priceText", coinBar, {0.5f, 0.5f}, {160, 60}, {25, 0}, 40, std::to_string(s.price), Color::white());
    up->coinBar = coinBar->gameObject();
    RectTransform* adsBar = At("adsBar", button->transform(), {0.5f, 0}, {250, 64}, {0, 40}, false);
    Fill(adsBar, kVideo);
    Fill(At("Ad", adsBar, {0, 0.5f}, {52, 52}, {36, 0}), Color::white(), false, "ui_ad");
    Label("Text", adsBar, {0.5f, 0.5f}, {184, 60}, {31, 0}, 30, "WATCH AD", Color::white());
    up->adsBar = adsBar->gameObject();
    RectTransform* maxBar = At("levelMaxBar", button->transform(), {0.5f, 0}, {250, 64}, {0, 40}, false);
    Fill(maxBar, kGold);
    Label("Text", maxBar, {0.5f, 0.5f}, {240, 60}, {}, 40, "MAX");
    up->levelMaxBar = maxBar->gameObject();
    // Declared inside the loop, so each handler keeps the component of its own button.
    Ref<UpgardeStatusOfPlayer> upRef = up;
    button->onClick.AddListener([upRef] {
      if (upRef) upRef->OnCLickUpgrade();
    });
    hub->upgardeStatusOfPlayers.emplace_back(up);
    // The effect hangs under the panel rather than the button, so the button's x has to be added
    // in. At 110 right and 80 up from the button's centre it sits across its top edge, which is at
    // 85.
    RectTransform* eff = At(std::string("Eff") + s.name, panelRect, {0.5f, 0.5f}, {90, 90}, {x + 110, 80}, false);
    Fill(eff, Color::white(), false, "stat_up");
    stats->eff[i] = eff->gameObject();
  }
}
