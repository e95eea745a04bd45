// The reward loop's canvas parts, laid out for the portrait 1080x1920 canvas. Objects carry the
// names of the fields that hold them, so that scripts and testers find them by name.
#include "scenes/reward_screens_ui.h"

#include <memory>
#include <string>

#include "engine/art/sprite_art.h"
#include "engine/core/gameobject.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_trigger.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "gameplay/character.h"
#include "gameplay/data/game_data.h"
#include "gameplay/game_controller1.h"
#include "gameplay/templates/shapes.h"
#include "scenes/ui_kit.h"
#include "screens/game_over_panel.h"
#include "screens/game_play_ui.h"
#include "screens/game_win_panel.h"
#include "screens/offer_countdown.h"
#include "screens/rank_controller.h"
#include "screens/ui_manager.h"

using namespace engine;
using namespace ui_kit;

namespace {

void RegisterSprites() {
  static bool done = false;
  if (done) return;
  done = true;
  auto icon = [](const char* name, art::IconShape shape, Color fill, const char* glyph, Color glyphColor = Color::white()) {
    if (SpriteRegistry::Find(name)) return;
    art::IconStyle s;
    s.shape = shape;
    s.fill = fill;
    s.glyph = glyph;
    s.glyphColor = glyphColor;
    art::RegisterIcon(name, s);
  };
  icon("ui_ads", art::IconShape::RoundedBox, kRed, "AD");
  icon("ui_heart", art::IconShape::Circle, kRed, "+");
  icon("ui_hand", art::IconShape::Circle, Color(0.98f, 0.84f, 0.63f), "^", kInk);
  // The catalogue's weapon pictures, where nothing else has drawn them.
  for (const ListItem& list : ItemScriptable::Get().listItems)
    for (const Item& item : list.items) {
      if (item.itemImage.empty() || SpriteRegistry::Find(item.itemImage)) continue;
      std::string word = item.itemImage.rfind("weapon_", 0) == 0 ? item.itemImage.substr(7) : item.itemImage;
      art::IconStyle s;
      s.shape = art::IconShape::Shield;
      s.fill = Color(0.6f, 0.65f, 0.75f);
      s.glyph = word.empty() ? "?" : std::string(1, static_cast<char>(word[0] - ('a' <= word[0] && word[0] <= 'z' ? 32 : 0)));
      art::RegisterIcon(item.itemImage, s);
    }
}

// The small "AD" mark at a button's top-right corner: the button costs a video.
GameObject* AdsMark(Transform* button, const std::string& name = "adsImage") {
  RectTransform* rt = At(name, button, {1, 1}, {80, 80}, {-20, -20});
  Fill(rt, Color::white(), false, "ui_ads");
  return rt->gameObject();
}
// A full-screen panel whose shade swallows the clicks meant for what lies under it.
RectTransform* Screen(const std::string& name, Transform* parent, Color shade = kShade) {
  RectTransform* root = Node(name, parent, {0, 0}, {1, 1}, {0, 0}, {}, false);
  Fill(root, shade, true);
  return root;
}

// The multiplier bar: five zones (x2 x4 x6 x4 x2) and the arrow sweeping over them.
void BuildMultiplierBar(GameWinPanel* panel, Transform* parent) {
  RectTransform* bar = At("BonusBar", parent, {0.5f, 0.5f}, {900, 230}, {0, 170});
  panel->BonusBar = bar->gameObject();
  struct Zone { const char* tag; Color color; };
  const Zone zones[] = {{"x2", kBlue}, {"x4", kPlay}, {"x6", kGold}, {"x4", kPlay}, {"x2", kBlue}};
  for (int i = 0; i < 5; ++i) {
    RectTransform* z = At(std::string("Zone") + std::to_string(i) + "_" + zones[i].tag, bar, {0.5f, 0},
                          {180, 110}, {-360.0f + 180.0f * static_cast<float>(i), 55});
    Fill(z, zones[i].color);
    z->gameObject()->tag = zones[i].tag;
    z->gameObject()->AddComponent<UIRectTrigger>();
    Label("Text", z, {0.5f, 0.5f}, {180, 110}, {}, 60, zones[i].tag, i == 2 ? kInk : Color::white());
  }
  // The needle reaches down into the zones; only its thin tip is the trigger.
  RectTransform* arrow = At("Arrow", bar, {0.5f, 0.5f}, {60, 90}, {-440, 45});
  RectTransform* needle = At("Needle", arrow, {0.5f, 0.5f}, {90, 60});
  needle->SetLocalEulerAngles(Vector3(0, 0, -90));  // the picture points right; the needle points down
  Fill(needle, Color::white(), false, "ui_arrow_down");
  RectTransform* tip = At("Tip", arrow, {0.5f, 0}, {6, 60}, {0, -40});
  Fill(tip, kInk);
  auto* arrowScript = tip->gameObject()->AddComponent<ArrowScript>();
  arrowScript->winPanel = panel;
  tip->gameObject()->AddComponent<UIRectTrigger>();
  auto* sweep = arrow->gameObject()->AddComponent<TweenAnimation>();
  sweep->type = TweenAnimationType::LocalMove;
  sweep->endValueV3 = Vector3(440, 45, 0);
  sweep->duration = 1.4f;
  sweep->ease = Ease::Linear;
  sweep->loops = -1;
  sweep->loopType = LoopType::Yoyo;
}

// The reward bar towards the next weapon, and the claim panel a full bar opens.
void BuildRewardProgress(GameWinPanel* panel, RectTransform* root) {
  RectTransform* holder = At("rewardFillImage", root, {0.5f, 1}, {860, 200}, {0, -560}, false);
  panel->rewardFillImage = holder->gameObject();
  // The caption and the percentage in a row over the bar, on the screen's shade: nothing is
  // written on the bar, whose two colours no one text colour reads well on.
  Text* caption = Label("Caption", holder, {0.5f, 1}, {460, 60}, {-180, -20}, 44, "NEXT WEAPON", kGold);
  caption->alignment = TextAnchor::MiddleLeft;
  RectTransform* back = At("Back", holder, {0.5f, 0}, {640, 90}, {-90, 60});
  Fill(back, Color(0.08f, 0.1f, 0.16f, 0.9f));
  RectTransform* fill = Node("fillBar", back, {0, 0}, {1, 1}, {-12, -12});
  panel->fillBar = ProgressBar(fill, kGold);
  panel->fillText = Label("fillText", holder, {0.5f, 1}, {180, 60}, {140, -20}, 48, "0%", Color::white());
  panel->fillText->alignment = TextAnchor::MiddleRight;
  RectTransform* icon = At("rewardSkinImageInWinPanel", holder, {1, 0}, {170, 170}, {-95, 85});
  panel->rewardSkinImageInWinPanel = Fill(icon, Color::white());

  RectTransform* claim = Screen("rewardPanel", root);
  panel->rewardPanel = claim->gameObject();
  RectTransform* box = At("Box", claim, {0.5f, 0.5f}, {900, 1100});
  Fill(box, kPaper);
  Label("Title", box, {0.5f, 1}, {840, 140}, {0, -110}, 80, "NEW WEAPON!", kInk);
  RectTransform* picture = At("rewardSkinImageInRewardPanel", box, {0.5f, 0.5f}, {400, 400}, {0, 110});
  panel->rewardSkinImageInRewardPanel = Fill(picture, Color::white());
  Button* take = MakeButton("ClaimReward", box, {0.5f, 0}, {600, 170}, {0, 300}, kPlay, "");
  Label("Text", take->transform(), {0.5f, 0.5f}, {600, 170}, {}, 72, "CLAIM", Color::white());
  // The first claim is free; the mark shows the later ones cost a video.
  AdsMark(take->transform())->SetActive(PlayerPrefs::GetInt("GetSkinFirstTime", 0) == 1);
  panel->claimBtn = take;
  Ref<GameWinPanel> ref = panel;
  take->onClick.AddListener([ref] { if (ref) ref->OnClickClaimReward(); });
  // The panel closes itself once the claim is given: at once for the free one, when its video
  // closes for a later one; a video that brought no reward leaves it up to try again or to decline.
  Ref<GameObject> claimRef = claim->gameObject();
  Button* close = MakeButton("Close", box, {0.5f, 0}, {420, 110}, {0, 120}, kGrey, "No thanks", 52);
  close->onClick.AddListener([claimRef] { if (claimRef) claimRef->SetActive(false); });
}

// A row of the rank list: rank, name, score.
RankElement Row(const std::string& name, Transform* parent, float y, Color fill) {
  RectTransform* row = At(name, parent, {0.5f, 1}, {820, 130}, {0, y});
  Fill(row, fill);
  RankElement e;
  e.rankText = Label("rankText", row, {0, 0.5f}, {200, 120}, {110, 0}, 52, "", kInk);
  e.nameText = Label("nameText", row, {0.5f, 0.5f}, {440, 120}, {-20, 0}, 48, "", kInk);
  e.scoreText = Label("scoreText", row, {1, 0.5f}, {160, 120}, {-90, 0}, 52, "", kInk);
  return e;
}

// A button that starts the next attempt: "GameScene" again 0.4 s later, once.
void BindReload(Button* button) {
  Ref<Button> self = button;
  button->onClick.AddListener([self] {
    if (!self || !self->interactable) return;
    self->interactable = false;
    if (GameController1::Ins) GameController1::Ins->RetryLevel();
  });
}

}  // namespace

void BuildWinScreen(Transform* canvas, UIManager* hub) {
  RegisterSprites();
  if (!SpriteRegistry::Find("ui_arrow_down")) art::RegisterSprite(art::MakeArrow("ui_arrow_down", 96, kGold));
  RectTransform* root = Screen("gameWinUI", canvas);
  auto* panel = root->gameObject()->AddComponent<GameWinPanel>();
  Label("Title", root, {0.5f, 1}, {1000, 160}, {0, -330}, 110, "LEVEL COMPLETE", kGold);
  BuildMultiplierBar(panel, root);

  Button* arrow = MakeButton("X3Btn", root, {0.5f, 0.5f}, {640, 180}, {0, -90}, kPlay, "");
  panel->xCoinText = Label("xCoinText", arrow->transform(), {0.5f, 0.5f}, {600, 170}, {}, 80, "+0", Color::white());
  AdsMark(arrow->transform());
  panel->X3Btn = arrow;
  Button* twice = MakeButton("X2Btn", root, {0.5f, 0.5f}, {640, 150}, {0, -300}, kBlue, "");
  Label("Text", twice->transform(), {0.5f, 0.5f}, {600, 150}, {}, 64, "DOUBLE IT", Color::white());
  AdsMark(twice->transform());
  panel->X2Btn = twice;
  RectTransform* bg = At("BGCollectBtn", root, {0.5f, 0.5f}, {680, 170}, {0, -500}, false);
  Fill(bg, kPlay);
  panel->BGCollectBtn = bg->gameObject();
  // The plain collect, a button of its own look; a bonus level sets it on the play colour.
  Button* collect = MakeButton("CollectCoinBtn", root, {0.5f, 0.5f}, {600, 130}, {0, -500}, kGrey, "");
  panel->collectCoinText =
      Label("collectCoinText", collect->transform(), {0.5f, 0.5f}, {600, 130}, {}, 56, "COLLECT 0", Color::white());
  panel->CollectCoinBtn = collect;
  BuildRewardProgress(panel, root);
  panel->indexOfRewards = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};

  hub->gameWinPanel = panel;
  hub->gameWinUI = root->gameObject();
}

void BuildRankList(Transform* canvas, UIManager* hub) {
  RectTransform* root = Screen("rankController", canvas);
  auto* rank = root->gameObject()->AddComponent<RankController>();
  RectTransform* box = At("Box", root, {0.5f, 0.5f}, {900, 1300});
  Fill(box, kPaper);
  Label("Title", box, {0.5f, 1}, {840, 140}, {0, -100}, 84, "RANKING", kInk);
  for (int i = 0; i < 4; ++i)
    rank->rankElements.push_back(Row("rankElement" + std::to_string(i), box, -250.0f - 150.0f * static_cast<float>(i),
                                     Color(0.86f, 0.88f, 0.92f)));
  rank->playerRank = Row("playerRank", box, -880, kGold);
  // The ranking season's countdown: thirty days from the player's first start, then it stays at
  // its last reading.
  RectTransform* season = At("CoundTimeDownRank", box, {0.5f, 1}, {840, 80}, {0, -1010});
  auto* countdown = season->gameObject()->AddComponent<CoundTimeDownRank>();
  countdown->packLifeTime = 30.0f * 86400.0f;
  Label("Caption", season, {0, 0.5f}, {440, 80}, {220, 0}, 44, "SEASON ENDS IN", Color(0.4f, 0.43f, 0.5f));
  countdown->countDownText = Label("countDownText", season, {1, 0.5f}, {400, 80}, {-200, 0}, 48, " 00:00:00:00");
  // The list's way on: its own handler does nothing, the scene's binding starts the next level.
  Button* back = MakeButton("backBtn", box, {0.5f, 0}, {560, 160}, {0, 130}, kPlay, "");
  Label("Text", back->transform(), {0.5f, 0.5f}, {560, 160}, {}, 68, "CONTINUE", Color::white());
  rank->backBtn = back;
  BindReload(back);
  hub->rankController = rank;
}

void BuildGameOverScreen(Transform* canvas, UIManager* hub) {
  RegisterSprites();
  RectTransform* root = Screen("gameOverUI", canvas);
  auto* panel = root->gameObject()->AddComponent<GameOverPanel>();
  RectTransform* bg = At("BgCl", root, {0.5f, 0.5f}, {900, 1200});
  Fill(bg, kPaper);
  panel->BgCl = bg->gameObject();
  Label("Title", bg, {0.5f, 1}, {840, 140}, {0, -110}, 96, "GAME OVER", kRed);
  RectTransform* heart = At("revive", bg, {0.5f, 0.5f}, {260, 260}, {0, 230});
  panel->revive = Fill(heart, Color::white(), false, "ui_heart");
  panel->reviveTimeCount = 3.0f;
  Button* revive = MakeButton("revivePlayerBtn", bg, {0.5f, 0.5f}, {620, 170}, {0, -30}, kPlay, "");
  Label("Text", revive->transform(), {0.5f, 0.5f}, {600, 170}, {}, 72, "REVIVE", Color::white());
  AdsMark(revive->transform());
  panel->revivePlayerBtn = revive;
  Button* more = MakeButton("moreTimeBtn", bg, {0.5f, 0.5f}, {620, 170}, {0, -230}, kGold, "", 56, "", false);
  Label("Text", more->transform(), {0.5f, 0.5f}, {600, 170}, {}, 72, "+30 SECONDS", kInk);
  AdsMark(more->transform());
  panel->moreTimeBtn = more;
  Button* no = MakeButton("nothanksBtn", bg, {0.5f, 0}, {420, 110}, {0, 110}, kGrey, "No thanks", 52);
  panel->nothanksBtn = no;
  hub->gameOverPanel = panel;
  hub->gameOverUI = root->gameObject();
}

void BuildBoosters(GamePlayUI* hud, RectTransform* boostGroup) {
  RegisterSprites();
  struct Spec { const char* name; const char* sprite; int seconds; };
  const Spec specs[] = {{"Booster1", "ui_box", 5}, {"Booster2", "ui_freeze", 5}, {"Booster3", "ui_bolt", 0}};
  for (int i = 0; i < 3; ++i) {
    const float x = -260.0f + 260.0f * static_cast<float>(i);
    Button* b = MakeButton(specs[i].name, boostGroup, {0.5f, 0.5f}, {180, 180}, {x, 0}, Color::white(), "", 56,
                           specs[i].sprite, false);
    BoosterButton entry;
    entry.Button = b;
    entry.adsImage = AdsMark(b->transform());
    RectTransform* hand = At("HandTut", b->transform(), {0.5f, 0}, {110, 110}, {40, -60}, false);
    Fill(hand, Color::white(), false, "ui_hand");
    entry.HandTut = hand->gameObject();
    entry.Time = specs[i].seconds;
    hud->boosterButtons.push_back(entry);
  }
  // The seconds left of the box and the freeze, over their buttons.
  for (int i = 0; i < 2; ++i) {
    Text* t = Label(i == 0 ? "CountDownBooster1" : "CountDownBooster2", boostGroup, {0.5f, 0.5f}, {160, 100},
                    {-260.0f + 260.0f * static_cast<float>(i), 150}, 80, "", kGold);
    t->gameObject()->SetActive(false);
    (i == 0 ? hud->CountDownBooster1 : hud->CountDownBooster2) = t;
  }
}

void BuildCartonBox(GameController1* gc, Character* player) {
  if (!gc || !player) return;
  Transform* rig = player->transform()->Find("Rig");
  GameObject* model = rig ? rig->Find("Model") ? rig->Find("Model")->gameObject() : nullptr : nullptr;
  ShapeData box;
  box.name = "CartonBox";
  box.shape = "box";
  box.position = Vector3(0, 0.62f, 0);  // over the head too
  box.size = Vector3(1.05f, 1.25f, 1.05f);
  box.color = Color(0.72f, 0.52f, 0.3f);
  box.collider = false;
  GameObject* carton = BuildShape(box, rig ? rig : player->transform());
  carton->SetActive(false);
  gc->CartonBox = carton;
  gc->PlayerMesh = model;
}
