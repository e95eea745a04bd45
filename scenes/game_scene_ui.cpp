// The game scene's canvas. Each panel starts as the menu before play shows it: the menu on top of
// the level, everything else hidden until a button or the level's start shows it.
#include "scenes/game_scene_ui.h"

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/art/sprite_art.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/gameobject.h"
#include "engine/core/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/floating_joystick.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/text_effects.h"
#include "gameplay/data/game_files.h"
#include "gameplay/audio/sfx_script.h"
#include "gameplay/boss/level_boss.h"
#include "gameplay/game_controller1.h"
#include "gameplay/hide_spots.h"
#include "screens/boss_fight_panel.h"
#include "screens/choose_role_panel.h"
#include "scenes/economy_ui/economy_ui.h"
#include "screens/game_play_ui.h"
#include "screens/main_menu_panel.h"
#include "scenes/reward_screens_ui.h"
#include "scenes/ui_kit.h"
#include "screens/setting_panel.h"
#include "screens/ui_controller.h"
#include "screens/ui_manager.h"
#include "screens/game_pictures.h"
#include "services/gdpr_popup.h"

using namespace engine;
using namespace ui_kit;

namespace {

void RegisterSprites() {
  static bool done = false;
  if (done) return;
  done = true;
  using hideseek::Picture;
  hideseek::RegisterPicture("ui_coin", Picture::Coin, 128, kGold);
  hideseek::RegisterPicture("ui_settings", Picture::Gear, 128, Color(0.72f, 0.76f, 0.84f));
  hideseek::RegisterPicture("ui_spin", Picture::Wheel, 128, Color(0.95f, 0.45f, 0.75f), kBlue);
  hideseek::RegisterPicture("ui_skin", Picture::Shirt, 128, kBlue, kGold);
  hideseek::RegisterPicture("ui_cup", Picture::Cup, 128, kGold);
  hideseek::RegisterPicture("ui_box", Picture::CartonBox, 128, Color(0.8f, 0.6f, 0.38f), Color(0.95f, 0.85f, 0.6f));
  hideseek::RegisterPicture("ui_freeze", Picture::Snowflake, 128, Color(0.55f, 0.85f, 1.0f));
  hideseek::RegisterPicture("ui_bolt", Picture::Bolt, 128, Color(1.0f, 0.85f, 0.2f));
  art::RegisterSprite(art::MakeDisc("ui_disc", 128, Color::white()));
}

SettingPanel* BuildSettings(Transform* canvas) {
  RectTransform* root = nullptr;
  RectTransform* box = Dialog("settingPanel", canvas, {900, 1200}, "SETTINGS", &root);
  auto* panel = root->gameObject()->AddComponent<SettingPanel>();
  // Each pair: the "off" button first, so the "on" button is the last sibling and shows.
  struct Row { const char* name; const char* field; float y; Ref<Button>* on; Ref<Button>* off; };
  const Row rows[] = {{"Music", "music", 260, &panel->musicOnBtn, &panel->musicOffBtn},
                      {"Sound", "sound", 100, &panel->soundOnBtn, &panel->soundOffBtn},
                      {"Vibration", "vibra", -60, &panel->vibraOnBtn, &panel->vibraOffBtn}};
  for (const Row& r : rows) {
    Label(std::string(r.name) + "Label", box, {0.5f, 0.5f}, {420, 120}, {-200, r.y}, 60, r.name);
    RectTransform* pair = At(std::string(r.name) + "Pair", box, {0.5f, 0.5f}, {260, 120}, {220, r.y});
    *r.off = MakeButton(std::string(r.field) + "OffBtn", pair, {0.5f, 0.5f}, {260, 120}, {}, kRed, "OFF");
    *r.on = MakeButton(std::string(r.field) + "OnBtn", pair, {0.5f, 0.5f}, {260, 120}, {}, kPlay, "ON");
  }
  RectTransform* field = At("nickNameTextField", box, {0.5f, 0.5f}, {520, 110}, {-110, -230});
  Fill(field, Color(0.85f, 0.87f, 0.9f), true);
  auto* input = field->gameObject()->AddComponent<InputField>();
  input->textComponent = Label("Text", field, {0.5f, 0.5f}, {500, 100}, {}, 52);
  Text* hint = Label("Placeholder", field, {0.5f, 0.5f}, {500, 100}, {}, 48, "Nickname", Color(0.45f, 0.48f, 0.55f));
  input->placeholder = hint;
  input->characterLimit = 0;  // the change button decides what is kept
  panel->nickNameTextField = input;
  panel->changeNameBtn = MakeButton("changeNameBtn", box, {0.5f, 0.5f}, {240, 110}, {280, -230}, kBlue, "OK");
  panel->rateUsBtn = MakeButton("rateUsBtn", box, {0.5f, 0.5f}, {520, 120}, {0, -390}, kGold, "RATE US");
  panel->CloseButton = MakeButton("CloseButton", box, {1, 1}, {110, 110}, {-70, -70}, kRed, "X");
  return panel;
}

MainMenuPanel* BuildMenu(Transform* canvas, UIManager* hub) {
  RectTransform* menu = Panel("mainMenuPanel", canvas, true);
  // Created disabled so that its references are set before it wakes and binds its buttons.
  menu->gameObject()->SetActive(false);
  auto* mm = menu->gameObject()->AddComponent<MainMenuPanel>();
  RectTransform* group = Panel("mainMenuPanel", menu, true);
  mm->mainMenuPanel = group->gameObject();
  RectTransform* banner = At("LevelBanner", group, {0.5f, 1}, {620, 150}, {0, -330});
  Fill(banner, Color(0.08f, 0.1f, 0.16f, 0.7f));
  mm->LevelText = Label("LevelText", banner, {0.5f, 0.5f}, {600, 140}, {}, 88, "Level 1", Color::white());
  mm->taptoPlay = MakeButton("taptoPlay", group, {0.5f, 0}, {700, 190}, {0, 330}, kPlay, "TAP TO PLAY", 80);
  mm->spinButton = MakeButton("spinButton", group, {0, 0.5f}, {170, 170}, {130, -150}, Color::white(), "", 56,
                              "ui_spin", false);
  Outlined(Label("Caption", mm->spinButton->transform(), {0.5f, 0}, {220, 60}, {0, -30}, 40, "SPIN", Color::white()));
  mm->skinButton = MakeButton("skinButton", group, {1, 0.5f}, {170, 170}, {-130, -150}, Color::white(), "", 56,
                              "ui_skin", false);
  Outlined(Label("Caption", mm->skinButton->transform(), {0.5f, 0}, {220, 60}, {0, -30}, 40, "SKINS", Color::white()));
  mm->settingButton = MakeButton("settingButton", menu, {0, 1}, {130, 130}, {100, -90}, Color::white(), "", 56,
                                 "ui_settings");
  mm->StatPanel = At("StatPanel", group, {0.5f, 0}, {920, 180}, {0, 570})->gameObject();
  mm->SkinCharctorClone = At("SkinCharctorClone", canvas, {0.5f, 0.5f}, {400, 600}, {}, false)->gameObject();

  // Whether this is the first start: a "NEW" ribbon on it, a cup on every later one.
  auto* badge = menu->gameObject()->AddComponent<ClaimFirstTime>();
  RectTransform* fresh = At("noicon", banner, {1, 1}, {150, 64}, {-20, 4}, false);
  Fill(fresh, kRed);
  Label("Text", fresh, {0.5f, 0.5f}, {150, 64}, {}, 40, "NEW", Color::white());
  badge->noicon = fresh->gameObject();
  RectTransform* back = At("icon", banner, {1, 1}, {80, 80}, {-20, -2}, false);
  Fill(back, Color::white(), false, "ui_cup");
  badge->icon = back->gameObject();

  BuildSpinWheel(canvas, hub, mm);
  BuildShop(canvas, hub, mm);
  return mm;
}

// The rate prompt: five stars set the count, the confirm button sends the player on. It waits for
// an answer, so it lies over every panel of the lobby and under the consent popup alone (which the
// hub shows first when both are due).
void BuildRatePrompt(Transform* canvas, MainMenuPanel* mm) {
  RectTransform* root = nullptr;
  RectTransform* rateBox = Dialog("RateUsPanel", canvas, {900, 700}, "ENJOYING THE GAME?", &root);
  mm->RateUsPanel = root->gameObject();
  for (int s = 1; s <= 5; ++s) {
    Button* star = MakeButton("Star" + std::to_string(s), rateBox, {0.5f, 0.5f}, {130, 130},
                              {static_cast<float>((s - 3) * 150), 20}, kGold, std::to_string(s));
    star->onClick.AddListener([s] {
      if (GameController1::Ins) GameController1::Ins->NumberOfStar(s);
    });
  }
  Ref<GameObject> rate = root->gameObject();
  Button* confirm = MakeButton("Confirm", rateBox, {0.5f, 0}, {420, 130}, {0, 120}, kPlay, "RATE");
  confirm->onClick.AddListener([rate] {
    if (GameController1::Ins) GameController1::Ins->RateUsConfirm();
    if (rate) rate->SetActive(false);
  });
}

// The "no internet" card: the menu's last child, so that it goes with the menu, in the band
// between the level's goal and the spin and skin buttons, where no control of the menu lies. It
// takes the taps on itself and lets the rest of the menu be played offline.
void BuildOfflinePopup(MainMenuPanel* mm) {
  RectTransform* card = At("popupNoInternet", mm->transform(), {0.5f, 0.5f}, {900, 300}, {0, 250}, false);
  Fill(card, kPaper, true);
  Label("Title", card, {0.5f, 1}, {840, 80}, {0, -45}, 56, "NO INTERNET");
  Label("Message", card, {0.5f, 1}, {840, 56}, {0, -108}, 38, "Check your connection and try again.");
  Ref<MainMenuPanel> menuRef = mm;
  MakeButton("TryAgain", card, {0.5f, 0}, {440, 100}, {0, 66}, kBlue, "TRY AGAIN", 48)->onClick.AddListener([menuRef] {
    if (menuRef) menuRef->TryAgain();
  });
  mm->popupNoInternet = card->gameObject();
}

// The target icons side by side, centred as a group.
void CenteredRow(RectTransform* rt) {
  auto* row = rt->gameObject()->AddComponent<HorizontalLayoutGroup>();
  row->spacing = 20;
  row->childAlignment = TextAnchor::MiddleCenter;
  row->childForceExpandWidth = false;
  row->childForceExpandHeight = false;
}

GamePlayUI* BuildHud(Transform* canvas, RectTransform* menu, UIManager* hub) {
  RectTransform* hudRect = Panel("gameplayPanel", canvas, false);
  auto* hud = hudRect->gameObject()->AddComponent<GamePlayUI>();
  hud->InforImagerPerfabs = TemplateRef("TargetIcon");
  hub->targetImageTarget = TemplateRef("TargetImageFly");

  // The stick's touch area: the lower two thirds of the screen.
  RectTransform* area = Node("JoystickPanel", hudRect, {0, 0}, {1, 0.66f}, {0, 0});
  Fill(area, Color(0, 0, 0, 0), true);
  RectTransform* ring = At("Background", area, {0.5f, 0.5f}, {300, 300}, {}, false);
  Fill(ring, Color(1, 1, 1, 0.35f))->sprite = "ui_disc";
  RectTransform* knob = At("Handle", ring, {0.5f, 0.5f}, {130, 130});
  Fill(knob, Color(1, 1, 1, 0.8f))->sprite = "ui_disc";
  auto* stick = area->gameObject()->AddComponent<FloatingJoystick>();
  stick->background = ring;
  stick->handle = knob;
  hub->floatingJoystick = stick;
  hub->JoystickPanel = area->gameObject();

  RectTransform* countdown = Panel("CoutDownPanel", hudRect, false);
  hud->CoutDownPanel = countdown->gameObject();
  hud->TargetText = Outlined(Label("TargetText", countdown, {0.5f, 0.6f}, {1000, 120}, {}, 64, "", Color::white()));
  hud->StartIn3s = Outlined(Label("StartIn3s", countdown, {0.5f, 0.5f}, {900, 140}, {}, 96, "", Color::white()));
  RectTransform* boostGroup = At("BoostGroup", hudRect, {0.5f, 0}, {900, 200}, {0, 160});
  hud->BoostGroup = boostGroup->gameObject();
  BuildBoosters(hud, boostGroup);
  RectTransform* holder = At("TargetHolder", hudRect, {0.5f, 1}, {900, 140}, {0, -200}, false);
  CenteredRow(holder);
  hud->TargetHolder = holder->gameObject();
  RectTransform* preview = At("TargetPreview", menu, {0.5f, 0.75f}, {900, 140});
  CenteredRow(preview);
  hud->TargetPreview = preview->gameObject();
  RectTransform* clock = At("TimeLeft", hudRect, {0, 1}, {200, 200}, {140, -340}, false);
  hud->TimeLeft = clock->gameObject();
  Image* face = Fill(clock, Color(0.08f, 0.1f, 0.16f, 0.6f));
  face->sprite = "ui_disc";
  RectTransform* fillRect = Node("TimeLeftImage", clock, {0, 0}, {1, 1}, {-20, -20});
  Image* fill = Fill(fillRect, kGold);
  fill->sprite = "ui_disc";
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Radial360;
  hud->TimeLeftImage = fill;
  hud->kim = At("kim", clock, {0.5f, 0.5f}, {12, 90});
  Fill(static_cast<RectTransform*>(hud->kim.get()), kInk);
  hud->TimeLeftText = Outlined(Label("TimeLeftText", clock, {0.5f, 0}, {200, 70}, {0, -50}, 48, "", Color::white()));
  // The clock shakes in the last seconds (the level timer sets "Shake").
  auto* shake = clock->gameObject()->AddComponent<Animator>();
  shake->SetRuntimeAnimatorController(LoadGameAnimator(GameAnimator::Watch));
  hud->watchShakeAnimator = shake;
  // Over a hideable object in reach; it follows the object on screen and does nothing when pressed.
  Button* hide = MakeButton("HideButton", hudRect, {0, 0}, {180, 90}, {}, kBlue, "HIDE", 40, "", false);
  hub->HideButton = hide->gameObject()->AddComponent<HideButton>();
  hud->tutorialMove = At("tutorialMove", hudRect, {0.5f, 0.3f}, {600, 120}, {}, false)->gameObject();
  Outlined(Label("Text", hud->tutorialMove->transform(), {0.5f, 0.5f}, {600, 120}, {}, 56, "DRAG TO MOVE",
                 Color::white()));
  return hud;
}

// The consent popup: over everything, swallowing clicks until the player answers.
void BuildConsent(Transform* canvas, UIManager* hub) {
  RectTransform* root = nullptr;
  RectTransform* box = Dialog("GDPRPopup", canvas, {920, 1100}, "YOUR PRIVACY", &root);
  auto* popup = root->gameObject()->AddComponent<GDPRPopup>();
  Label("Message", box, {0.5f, 0.5f}, {800, 420}, {0, 150}, 44,
        "We and our partners use your device's identifiers to show you ads that suit you "
        "and to measure them. You can agree or refuse; the game plays the same.");
  Ref<GDPRPopup> self = popup;
  MakeButton("Agree", box, {0.5f, 0}, {620, 140}, {0, 420}, kPlay, "AGREE")->onClick.AddListener([self] {
    if (self) self->OnClickAgree();
  });
  MakeButton("Deny", box, {0.5f, 0}, {620, 140}, {0, 250}, kGrey, "NO, THANKS")
      ->onClick.AddListener([self] {
        if (self) self->OnClickDeny();
      });
  Button* privacy = MakeButton("Privacy", box, {0.5f, 0}, {620, 90}, {0, 110}, Color(0, 0, 0, 0), "Privacy policy", 40);
  privacy->onClick.AddListener([self] {
    if (self) self->OnclickPrivacy();
  });
  if (Transform* t = privacy->transform()->Find("Text"))
    if (Text* link = t->GetComponent<Text>()) link->color = kBlue;
  hub->gdprPanel = root->gameObject();
}

// The boss offer: a blocking dialog over the whole canvas. The two play buttons share one place;
// the panel puts the free one on top while the free fight is still to be had, and the free mark
// (LevelBossCheckUI) over it says so.
BossFightPanel* BuildBossOffer(Transform* canvas) {
  RectTransform* root = nullptr;
  RectTransform* box = Dialog("bossFightPanel", canvas, {900, 1000}, "BOSS FIGHT!", &root);
  Label("Message", box, {0.5f, 0.5f}, {800, 200}, {0, 170}, 48, "A monster waits in this level.\nHit it five times!");
  auto* panel = root->gameObject()->AddComponent<BossFightPanel>();
  RectTransform* buttons = At("PlayButtons", box, {0.5f, 0.5f}, {600, 170}, {0, -110});
  panel->adsPLayBtn = MakeButton("adsPLayBtn", buttons, {0.5f, 0.5f}, {600, 170}, {}, kBlue, "WATCH AD TO PLAY", 52);
  RectTransform* video = At("VideoMark", panel->adsPLayBtn->transform(), {1, 1}, {150, 80}, {-20, -10});
  Fill(video, kGold);
  Label("Text", video, {0.5f, 0.5f}, {150, 80}, {}, 44, "AD");
  panel->playBtn = MakeButton("playBtn", buttons, {0.5f, 0.5f}, {600, 170}, {}, kPlay, "PLAY", 72);
  RectTransform* free = At("FreeMark", panel->playBtn->transform(), {1, 1}, {170, 80}, {-20, -10}, false);
  Fill(free, kRed);
  Label("Text", free, {0.5f, 0.5f}, {170, 80}, {}, 44, "FREE", Color::white());
  panel->playBtn->gameObject()->AddComponent<LevelBossCheckUI>()->button = free->gameObject();
  panel->noThanksBtn = MakeButton("noThanksBtn", box, {0.5f, 0}, {420, 110}, {0, 110}, kGrey, "No, thanks", 48);
  return panel;
}

}  // namespace

UIManager* BuildGameSceneUi() {
  RegisterSprites();
  BuildFreeSpinTimer();
  GameObject* canvasObject = GameObject::CreateWith(std::make_unique<RectTransform>(), "Canvas");
  canvasObject->AddComponent<Canvas>();
  Transform* canvas = canvasObject->transform();
  auto* hub = canvasObject->AddComponent<UIManager>();

  MainMenuPanel* mm = BuildMenu(canvas, hub);
  hub->mainMenuPanel = mm;
  hub->gameplayPanel = BuildHud(canvas, static_cast<RectTransform*>(mm->transform()), hub);
  // Over the HUD, which the tap to play shows under it.
  BuildRoleChoice(canvas, hub, mm);

  RectTransform* coins = At("CoinBar", canvas, {1, 1}, {330, 100}, {-200, -90});
  Fill(coins, Color(0.08f, 0.1f, 0.16f, 0.7f));
  RectTransform* icon = At("CoinIcon", coins, {0, 0.5f}, {90, 90}, {45, 0});
  Fill(icon, Color::white())->sprite = "ui_coin";
  hub->CoinIcon = icon;
  hub->coinText = Label("coinText", coins, {0.5f, 0.5f}, {220, 90}, {40, 0}, 56, "0", Color::white());
  // A developer's control, plainly one, in the top bar between the settings and the coins, clear
  // of the boosters and the banner; the hub shows it only with the developer switch.
  hub->CheatBtn = MakeButton("CheatBtn", canvas, {0, 1}, {200, 90}, {330, -90}, Color(0.75f, 0.1f, 0.1f, 0.9f), "CHEAT",
                             44, "", false);

  BuildWinScreen(canvas, hub);
  BuildRankList(canvas, hub);
  BuildGameOverScreen(canvas, hub);
  BuildStats(hub, mm);
  // Over the end screens, whose rewards burst from them too.
  RectTransform* coinPoolRect = Panel("coinPool", canvas, false);
  auto* coinPool = coinPoolRect->gameObject()->AddComponent<CoinPool>();
  coinPool->CoinImage = TemplateRef("UiCoin");
  coinPool->numberPool = 12;
  coinPoolRect->gameObject()->SetActive(true);
  hub->coinPool = coinPool;
  hub->settingPanel = BuildSettings(canvas);
  mm->settingPanel = hub->settingPanel->gameObject();
  BuildOfflinePopup(mm);
  Ref<MainMenuPanel> menuRef = mm;
  mm->gameObject()->SetActive(true);
  // Editor binding of the tap button: the menu gives way to the level once play is asked for.
  mm->taptoPlay->onClick.AddListener([menuRef] {
    if (menuRef) menuRef->_SetActive(false);
  });
  // Over the menu and everything else of the lobby while it is open.
  hub->bossFightPanel = BuildBossOffer(canvas);
  BuildRatePrompt(canvas, mm);

  BuildConsent(canvas, hub);

  // The HUD lies under every panel that is shown over it (the role choice, the end screens, the
  // settings, the wheel and the shop): below them in drawing and in hits.
  hub->gameplayPanel->transform()->SetAsFirstSibling();
  return hub;
}
