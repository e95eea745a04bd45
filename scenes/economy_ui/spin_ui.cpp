// The spin wheel screen: seven pieces around the wheel (piece i, prize i + 1, sits where the
// pointer is when the wheel rests at (i + 1) sevenths of a turn), the pointer, the spin-count bar
// with its milestones, the free and video buttons, the way back, and the reward panels.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/art/sound_art.h"
#include "engine/core/gameobject.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/data/game_data.h"
#include "screens/daily_reward_manager.h"
#include "scenes/economy_ui/economy_sprites.h"
#include "scenes/economy_ui/economy_ui.h"
#include "scenes/ui_kit.h"
#include "screens/main_menu_panel.h"
#include "screens/spin.h"
#include "screens/ui_manager.h"

using namespace engine;
using namespace ui_kit;

namespace {

// Builds the wheel screen and gives the Spin component its widgets, prize data, buttons and reward
// panels. Everything that must turn hangs under the wheel's object, while the pointer and the
// buttons hang under the screen's root and stay still. The wedges, the pieces and numberOfGift all
// follow from kPieces, and Pice is filled in prize order, so angle and index stay in step. Clicks
// reach Spin, the menu and the hub through Refs tested at the time of the click. The free-spin
// timer is a separate object with its own builder.
constexpr int kPieces = 7;
// The wheel's diameter in canvas units; the wedges, the distance of the pieces from the centre and
// the pointer's height are computed from it.
constexpr float kWheel = 780;

void RegisterWheelSound() {
  // A clip already registered under this name is kept, so later scene builds do not synthesise it
  // again.
  if (AudioClip::Find("SpinWheels")) return;
  using namespace engine::art;
  Pcm ticks = Tone(1200, 0.03f, Wave::Square, {0.001f, 0.01f, 0.2f, 0.01f}, 0.2f);
  Pcm clip = ticks;
  // Adds 23 more ticks to the first. The last argument grows with every join, from 0.026 at i = 1
  // to 0.158 at i = 23, so the joins are not evenly spaced.
  for (int i = 1; i < 24; ++i) clip = Concat(clip, ticks, 0.02f + 0.006f * static_cast<float>(i));
  RegisterClip("SpinWheels", clip);
}

// A dialog over the wheel with an OK that closes it.
RectTransform* RewardDialog(const std::string& name, Transform* root, const std::string& title, RectTransform** box) {
  RectTransform* shade = nullptr;
  *box = Dialog(name, root, {820, 760}, title, &shade);
  // This swaps what Dialog hands back: the shade is returned, since hiding it hides the whole
  // dialog, and the box for the contents goes out through `box`. The caller adds the button.
  return shade;
}

}  // namespace

void BuildSpinWheel(Transform* canvas, UIManager* hub, MainMenuPanel* menu) {
  RegisterEconomySprites(ItemScriptable::Get());
  RegisterWheelSound();
  RectTransform* root = Panel("luckySpinUI", canvas, false);
  Fill(root, Color(0.16f, 0.12f, 0.3f), true);
  Label("Title", root, {0.5f, 1}, {800, 140}, {0, -230}, 96, "LUCKY SPIN", kGold);
  menu->luckySpinUI = root->gameObject();

  // The wheel: its object turns, and the pieces with it.
  RectTransform* wheelRect = At("Wheel", root, {0.5f, 0.5f}, {kWheel, kWheel}, {0, 160});
  Fill(wheelRect, Color(0.98f, 0.95f, 0.85f), false, "wheel_disc");
  auto* spin = wheelRect->gameObject()->AddComponent<Spin>();
  spin->numberOfGift = kPieces;
  spin->timeRotate = 4.0f;
  spin->numberCircleRotate = 5.0f;
  // The curve goes from (0, 0) to (1, 1), leaving with slope 2.2 and arriving with slope 0, so the
  // turn starts fast and eases to a stop.
  spin->Curve = AnimationCurve({Keyframe(0, 0, 0, 2.2f), Keyframe(1, 1, 0, 0)});
  spin->piceData = &SpinData::Get();
  spin->CoinSprite = "ui_coin";
  hub->spin = spin;
  const float step = 360.0f / kPieces;
  const Color shades[2] = {Color(1.0f, 0.55f, 0.35f), Color(0.35f, 0.65f, 1.0f)};
  for (int i = 0; i < kPieces; ++i) {
    // Prize k = i + 1 rests under the pointer (at the top) when the wheel has turned k steps
    // counter-clockwise, so its piece sits k steps clockwise from the top.
    const float deg = -step * static_cast<float>(i + 1);
    RectTransform* wedge = At("Wedge" + std::to_string(i + 1), wheelRect, {0.5f, 0.5f}, {kWheel - 24, kWheel - 24});
    // With an odd number of pieces the two shades alone would clash where the circle closes: i = 6
    // and i = 0 are neighbours and both even. The last piece therefore gets a colour of its own.
    Image* fill = Fill(wedge, i == kPieces - 1 ? Color(0.55f, 0.85f, 0.4f) : shades[i % 2], false, "wheel_disc");
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Radial360;
    fill->fillOrigin = 2;  // from the top
    fill->fillClockwise = true;
    // Each wedge is a whole disc cut down to one step. For i = 0 the piece is at -51.43 degrees
    // and the wedge is turned to -25.71; the clockwise fill then covers -25.71 to -77.14, with the
    // piece in the middle.
    fill->fillAmount = 1.0f / kPieces;
    // The wedge starts half a step before its piece's angle.
    wedge->SetLocalEulerAngles({0, 0, deg + step * 0.5f});
    const float rad = deg * 3.14159265f / 180.0f;
    const float r = kWheel * 0.32f;
    // The angle counts from the top, counter-clockwise positive, hence -sin for x and cos for y.
    // For i = 0 the radius of 249.6 gives about (195, 156), to the upper right, one step clockwise
    // from the top.
    RectTransform* piece = At("Piece" + std::to_string(i + 1), wheelRect, {0.5f, 0.5f}, {180, 220},
                              {-std::sin(rad) * r, std::cos(rad) * r});
    // The piece is turned by its own angle so that its top points outwards; it stands upright once
    // the wheel has brought it under the pointer.
    piece->SetLocalEulerAngles({0, 0, deg});
    aPiceOfWheel p;
    p.IconImage = Fill(At("IconImage", piece, {0.5f, 0.5f}, {120, 120}, {0, 40}), Color::white(), false, "ui_coin");
    p.numberReward = Label("numberReward", piece, {0.5f, 0.5f}, {200, 70}, {0, -50}, 48, "0");
    spin->Pice.push_back(p);
  }
  Fill(At("Hub", wheelRect, {0.5f, 0.5f}, {120, 120}), kGold, false, "wheel_disc");
  // A child of the root, not of the wheel, so it does not turn. Its centre is at 160 + 390 + 20 =
  // 570 and the wheel's rim at 550, so the 110 high pointer reaches over the rim.
  RectTransform* pointer = At("Pointer", root, {0.5f, 0.5f}, {110, 110}, {0, 160 + kWheel * 0.5f + 20});
  Fill(pointer, Color::white(), false, "wheel_pointer");
  pointer->SetLocalEulerAngles({0, 0, -90});

  // The spin count: the bar fills by 5 % a spin; the milestones mark 3, 8 and 20.
  RectTransform* bar = At("RewardBar", root, {0.5f, 0}, {860, 56}, {0, 520});
  Fill(bar, Color(0.08f, 0.1f, 0.16f, 0.8f));
  RectTransform* on = Node("reward_bar_on", bar, {0, 0}, {1, 1}, {-10, -10});
  spin->reward_bar_on = ProgressBar(on, kGold);
  for (auto [count, text] : {std::pair{3, "100"}, {8, "300"}, {20, "BIG"}}) {
    // Maps 0 to 20 spins onto the bar's 860 units, centred on 0: 3 gives -301, 8 gives -86 and 20
    // gives 430. The min below pulls that last label in to 380.
    const float x = -430.0f + 860.0f * static_cast<float>(count) / 20.0f;
    Label("Milestone" + std::to_string(count), bar, {0.5f, 0.5f}, {160, 50}, {std::min(x, 380.0f), 62}, 38, text,
          Color::white());
  }

  // The button gets an empty caption because dailyRewardText, placed over it next, serves as its
  // text.
  spin->free = MakeButton("free", root, {0.5f, 0}, {420, 150}, {-225, 330}, kPlay, "", 48);
  spin->dailyRewardText = Label("dailyRewardText", spin->free->transform(), {0.5f, 0.5f}, {400, 140}, {}, 54,
                                "FREE SPIN", Color::white());
  spin->ads = MakeButton("ads", root, {0.5f, 0}, {420, 150}, {225, 330}, kVideo, "", 48);
  Fill(At("Ad", spin->ads->transform(), {0, 0.5f}, {90, 90}, {70, 0}), Color::white(), false, "ui_ad");
  Label("Text", spin->ads->transform(), {0.5f, 0.5f}, {260, 140}, {40, 0}, 60, "SPIN", Color::white());
  spin->BackButton = MakeButton("BackButton", root, {0.5f, 0}, {420, 130}, {0, 140}, kBlue, "BACK");
  Ref<Spin> spinRef = spin;
  // The free button turns the wheel and starts the timer again; the video button asks first.
  spin->free->onClick.AddListener([spinRef] {
    if (!spinRef) return;
    spinRef->RotateNow();
    spinRef->DailyRewardBtn();
  });
  spin->ads->onClick.AddListener([spinRef] {
    if (spinRef) spinRef->AdsRotateNow();
  });
  Ref<GameObject> rootRef = root->gameObject();
  Ref<MainMenuPanel> menuRef = menu;
  spin->BackButton->onClick.AddListener([rootRef, menuRef] {
    if (rootRef) rootRef->SetActive(false);
    if (!menuRef) return;
    if (menuRef->mainMenuPanel) menuRef->mainMenuPanel->SetActive(true);
    if (menuRef->settingButton) menuRef->settingButton->gameObject()->SetActive(true);
  });

  // The inner lambda copies the Ref, since the parameter is gone by the time the button is
  // clicked.
  auto closer = [](Ref<GameObject> panel) {
    return [panel] {
      if (panel) panel->SetActive(false);
    };
  };
  // One variable serves all three dialogs and each RewardDialog call overwrites it, so a dialog's
  // contents must be added before the next one is made.
  RectTransform* box = nullptr;
  RectTransform* coinPanel = RewardDialog("RewardPanelCoin", root, "YOU WON", &box);
  Fill(At("Coin", box, {0.5f, 0.5f}, {180, 180}, {0, 60}), Color::white(), false, "ui_coin");
  spin->CointextReward = Label("CointextReward", box, {0.5f, 0.5f}, {500, 110}, {0, -90}, 88, "0");
  MakeButton("Ok", box, {0.5f, 0}, {360, 130}, {0, 110}, kPlay, "OK")->onClick.AddListener(closer(coinPanel->gameObject()));
  spin->RewardPanelCoin = coinPanel->gameObject();

  // The hub has two picture fields that differ only in the case of the first letter:
  // otherBigRewardSkinsImageIndex is for this panel, OtherBigRewardSkinsImageIndex for the weapon
  // panel below. Mixing them up still compiles.
  RectTransform* bigPanel = RewardDialog("RewardPanelSpin", root, "BIG REWARD", &box);
  hub->otherBigRewardSkinsImageIndex =
      Fill(At("BigRewardImage", box, {0.5f, 0.5f}, {240, 240}, {0, 20}), Color::white(), false, "tab_hat_on");
  Ref<UIManager> hubRef = hub;
  MakeButton("ClaimSkinAfterSpin", box, {0.5f, 0}, {360, 130}, {0, 110}, kPlay, "CLAIM")->onClick.AddListener([hubRef] {
    if (hubRef) hubRef->ClaimSkinAfterSpin();
  });
  spin->RewardPanelSpin = bigPanel->gameObject();

  RectTransform* weaponPanel = RewardDialog("OtherRewardPanel", root, "NEW WEAPON!", &box);
  hub->OtherBigRewardSkinsImageIndex =
      Fill(At("WeaponImage", box, {0.5f, 0.5f}, {260, 260}, {0, 20}), Color::white(), false, "ui_coin");
  MakeButton("Ok", box, {0.5f, 0}, {360, 130}, {0, 110}, kPlay, "OK")->onClick.AddListener(closer(weaponPanel->gameObject()));
  // The weapon panel goes to the hub, whereas the coin and big reward panels were given to Spin.
  hub->OtherRewardPanel = weaponPanel->gameObject();
}

void BuildFreeSpinTimer() {
  // Created without a parent, so it is not part of the canvas or of the wheel screen and does not
  // depend on either being active.
  GameObject::Create("DailyRewardManager")->AddComponent<DailyRewardManager>();
}
