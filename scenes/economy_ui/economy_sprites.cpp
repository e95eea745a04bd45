// Item icons take their colour from a word of their name ("diaper_blue" is blue) and their
// letter from the item ("weapon_katana" shows K).
#include "scenes/economy_ui/economy_sprites.h"

#include <cctype>
#include <string>
#include <tuple>

#include "engine/art/sprite_art.h"
#include "gameplay/data/game_data.h"
#include "scenes/ui_kit.h"

using namespace engine;

namespace {

struct Tint { const char* word; Color color; };
// The order matters because ColourOf takes the first word it finds: a name with both "blue" and
// "stars" comes out blue. A new word that is part of another name's text will match there too.
const Tint kTints[] = {{"white", Color(0.96f, 0.96f, 0.96f)}, {"blue", Color(0.3f, 0.55f, 0.95f)},
                       {"pink", Color(1.0f, 0.55f, 0.75f)},   {"stars", Color(0.35f, 0.3f, 0.75f)},
                       {"stripes", Color(0.95f, 0.5f, 0.25f)}, {"dots", Color(0.3f, 0.75f, 0.55f)},
                       {"gold", Color(1.0f, 0.8f, 0.2f)},     {"red", Color(0.9f, 0.3f, 0.3f)},
                       {"green", Color(0.3f, 0.8f, 0.35f)},   {"black", Color(0.2f, 0.2f, 0.24f)},
                       {"purple", Color(0.6f, 0.35f, 0.85f)}, {"crown", Color(1.0f, 0.8f, 0.2f)}};

Color ColourOf(const std::string& name, int fallback) {
  for (const Tint& t : kTints)
    if (name.find(t.word) != std::string::npos) return t.color;
  // Names without a colour word get one of seven colours by their running number: 0 gives (0.4,
  // 0.8, 0.8), 6 gives about (0.83, 0.46, 0.54), and 7 starts over.
  const float h = static_cast<float>(fallback % 7) / 7.0f;
  return Color(0.4f + 0.5f * h, 0.8f - 0.4f * h, 0.5f + 0.3f * (1 - h));
}

std::string LetterOf(const std::string& name) {
  const size_t cut = name.find('_');
  // Only the first underscore counts, so "a_b_c" gives B. A name without one uses its own first
  // letter, and a name ending at its only underscore gives "?".
  const std::string word = cut == std::string::npos ? name : name.substr(cut + 1);
  if (word.empty()) return "?";
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold.
  return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(word[0]))));
}

void ItemIcon(const Item& item, art::IconShape shape, int n, bool lettered) {
  // A sprite already registered under this name is kept, so earlier art wins and items sharing an
  // image get one icon.
  if (item.itemImage.empty() || SpriteRegistry::Find(item.itemImage)) return;
  art::IconStyle s;
  s.shape = shape;
  s.fill = ColourOf(item.itemImage, n);
  s.glyph = lettered ? LetterOf(item.itemImage) : "";
  // Bright fills get a dark letter to stay readable. White adds up to 2.88 and passes 2.4, while
  // gold adds up to 2.0 and keeps a white letter.
  s.glyphColor = s.fill.r + s.fill.g + s.fill.b > 2.4f ? Color(0.08f, 0.1f, 0.16f) : Color::white();
  art::RegisterIcon(item.itemImage, s);
}

}  // namespace

void RegisterEconomySprites(const ItemScriptable& items) {
  // The work is done once per run, so only the items of the first call get icons and a later call
  // with another list changes nothing.
  static bool done = false;
  if (done) return;
  done = true;
  // The number runs on through both loops and counts skipped items too, so an item's fallback
  // colour depends on its place in the data.
  int n = 0;
  for (const ListItem& list : items.listItems)
    for (const Item& item : list.items)
      ItemIcon(item, list.type == TypeItem::hummer ? art::IconShape::Hexagon : art::IconShape::Diamond, n++, true);
  // Skins are registered without a letter and are told apart by colour and shape.
  for (const ListSkins& list : items.listSkin)
    for (const Item& item : list.items)
      ItemIcon(item, list.type == TypeSkin::Bim ? art::IconShape::RoundedBox : art::IconShape::Star, n++, false);

  const Color ink(0.08f, 0.1f, 0.16f);
  art::IconStyle equip;
  equip.fill = Color(0.9f, 0.92f, 0.95f);
  art::RegisterIcon("shop_equip", equip);
  art::IconStyle equiped;
  equiped.fill = Color(0.2f, 0.75f, 0.35f);
  equiped.glyph = "\u2713";
  art::RegisterIcon("shop_equiped", equiped);
  art::RegisterSprite(art::MakePanel("shop_card_on", 96, 96, 18, Color(1.0f, 0.93f, 0.7f), Color(1.0f, 0.65f, 0.1f), 6));
  art::RegisterSprite(art::MakePanel("shop_card_off", 96, 96, 18, Color::white(), Color(0.8f, 0.82f, 0.86f), 3));
  // The tabs carry white captions.
  art::RegisterSprite(art::MakePanel("shop_tab_idle", 96, 96, 24, ui_kit::kGrey));
  art::RegisterSprite(art::MakePanel("shop_tab_active", 96, 96, 24, ui_kit::kBlue));
  art::IconStyle ad;
  ad.shape = art::IconShape::RoundedBox;
  ad.fill = ui_kit::kVideo;
  ad.glyph = "AD";
  ad.glyphHeight = 0.4f;
  art::RegisterIcon("ui_ad", ad);
  // The shop's tabs: grey with a white glyph, gold with an ink one while open.
  for (auto [name, shape, glyph] : {std::tuple{"weapon", art::IconShape::Hexagon, "W"},
                                    {"diaper", art::IconShape::RoundedBox, "D"},
                                    {"hat", art::IconShape::Star, ""}}) {
    // One style serves both states, so the order counts: the "off" icon is registered before the
    // fill and glyph colour are changed for "on". The hat has no letter and relies on its star
    // shape.
    art::IconStyle tab;
    tab.shape = shape;
    tab.glyph = glyph;
    tab.fill = Color(0.55f, 0.58f, 0.65f);
    art::RegisterIcon(std::string("tab_") + name + "_off", tab);
    tab.fill = Color(1.0f, 0.78f, 0.2f);
    tab.glyphColor = ink;
    art::RegisterIcon(std::string("tab_") + name + "_on", tab);
  }
  art::RegisterSprite(art::MakeDisc("wheel_disc", 256, Color::white()));
  art::RegisterSprite(art::MakeArrow("wheel_pointer", 96, Color(0.9f, 0.3f, 0.3f)));
  art::IconStyle up;
  up.shape = art::IconShape::Circle;
  up.fill = Color(0.2f, 0.75f, 0.35f);
  up.glyph = "+";
  art::RegisterIcon("stat_up", up);
  const char* stats[] = {"stat_speed", "stat_size", "stat_attack"};
  const char* letters[] = {"S", "Z", "A"};
  const Color fills[] = {Color(0.3f, 0.7f, 0.95f), Color(0.95f, 0.55f, 0.3f), Color(0.9f, 0.3f, 0.4f)};
  // The three arrays are matched by index, so a further stat needs an entry in each of them and a
  // higher loop bound.
  for (int i = 0; i < 3; ++i) {
    art::IconStyle s;
    s.shape = art::IconShape::Shield;
    s.fill = fills[i];
    s.glyph = letters[i];
    art::RegisterIcon(stats[i], s);
  }
}
