// The HUD's three boosters: the carton box (the parents give up the chase), the freeze (they stand
// still) and the light bolt (a cut scene reveals one hidden baby). Each is free the first time it
// is ever used and costs a rewarded video afterwards; each can be used once per attempt.
#include <memory>
#include "engine/core/app_log.h"
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/colliders.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "gameplay/character.h"
#include "gameplay/cut_scenes.h"
#include "gameplay/game_controller1.h"
#include "gameplay/helper.h"
#include "gameplay/master_level.h"
#include "gameplay/parents/parent_controller.h"
#include "screens/game_play_ui.h"
#include "gameplay/audio/sfx_script.h"
#include "screens/ui_manager.h"
#include "services/ads_controller.h"

using namespace engine;

namespace {

// The first-use mark of booster `i`: 0 while the next use is free.
std::string FirstUseKey(int i) { return "Frist_" + std::to_string(i); }

// Scene references may be unset; a null one is skipped, so callers need no test of their own.
void Show(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

void ClickHaptic() {
  if (HapticController::Ins) HapticController::Ins->ClickHaptic();
}

// The free use takes the button out of its tutorial pulse.
void StopPulse(BoosterButton& b) {
  if (!b.Button) return;
  // The tween has to go first, or it would keep overwriting the scale set on the next line.
  Tween::Kill(b.Button->transform(), false);
  b.Button->transform()->SetLocalScale(Vector3(0.5f, 0.5f, 0.5f));
  Show(b.HandTut, false);
}

void SetInteractable(BoosterButton& b, bool on) {
  if (b.Button) b.Button->interactable = on;
}

// Returns a copy, empty when there is no controller, so loops over it need no controller check.
// Entries can still be null, and callers test each one.
std::vector<Ref<ParentController>> Parents() {
  GameController1* gc = GameController1::Ins.get();
  return gc ? gc->parentsController : std::vector<Ref<ParentController>>{};
}

// Called only after a video has earned its reward; free uses and unfinished videos leave the stamp
// alone.
void StampLastTimeAds() {
  if (GameController1* gc = GameController1::Ins.get()) gc->LastTimeAds = Time::time();
}

// The carton box goes on: the player hides in it and the catch collider is off.
void PutOnCartonBox() {
  // ShowBoosterCountDown undoes all of this when it ends: box off, _isBox false, collider on. A
  // change here needs its counterpart there.
  GameController1* gc = GameController1::Ins.get();
  if (!gc) return;
  if (gc->CartonBox) gc->CartonBox->SetActive(true);
  if (gc->charactor) {
    gc->charactor->_isBox = true;
    if (gc->charactor->playerBox) gc->charactor->playerBox->SetEnabled(false);
  }
}

}  // namespace

void GamePlayUI::Awake() {
  Ref<GamePlayUI> self = this;
  // The order matches boosterButtons: entry i handles button i, and the handlers use the same
  // fixed indexes and the keys Frist_0 to Frist_2.
  void (GamePlayUI::*clicks[3])() = {&GamePlayUI::OnClickBooster1, &GamePlayUI::OnClickBooster2,
                                     &GamePlayUI::OnClickBooster3};
  for (size_t i = 0; i < 3 && i < boosterButtons.size(); ++i) {
    if (!boosterButtons[i].Button) continue;
    // The listener outlives this local table, so it captures its own copy of the method pointer.
    // It also holds a Ref to the HUD and tests it before the call.
    auto click = clicks[i];
    boosterButtons[i].Button->onClick.AddListener([self, click] {
      if (self) (self.get()->*click)();
    });
  }
}

void GamePlayUI::activeBooster() {
  // On level 0, or without a Helper, the buttons stay hidden; TutBoost can still show a single
  // one.
  const bool shown = Helper::Ins && Helper::Ins->getLevel() > 0;
  for (size_t i = 0; i < 3 && i < boosterButtons.size(); ++i) {
    BoosterButton& b = boosterButtons[i];
    if (b.Button) b.Button->gameObject()->SetActive(shown);
    // The video badge appears once the free use is spent: with Frist_1 stored as 1, the second
    // button shows it, while a missing key reads as 0 and hides it.
    Show(b.adsImage, PlayerPrefs::GetInt(FirstUseKey(static_cast<int>(i)), 0) == 1);
  }
}

void GamePlayUI::BoosterIsInteractable(bool _isOn) {
  // All three are set alike and no record of use is consulted, so passing true also re-enables a
  // booster already used in this attempt.
  for (size_t i = 0; i < 3 && i < boosterButtons.size(); ++i) SetInteractable(boosterButtons[i], _isOn);
}

void GamePlayUI::OnClickBooster1() {
  if (boosterButtons.size() < 1) return;
  ClickHaptic();
  // The free use takes effect at once and returns; from then on a tap goes to the video path
  // below.
  if (PlayerPrefs::GetInt("Frist_0", 0) == 0) {
    BoosterButton& b = boosterButtons[0];
    PlayerPrefs::SetInt("Frist_0", 1);
    if (UIManager::Ins) Show(UIManager::Ins->JoystickPanel, true);
    StopPulse(b);
    GameController1* gc = GameController1::Ins.get();
    if (gc && gc->charactor) gc->charactor->_isBox = true;
    for (auto& p : Parents())
      if (p) {
        // Only the free use marks the parents' tutorial as done; the video path sets m_IsPatrol
        // alone.
        p->_isDoneTut = true;
        p->m_IsPatrol = true;
      }
    SetInteractable(b, false);
    Show(b.adsImage, false);
    PutOnCartonBox();
    Time::SetTimeScale(1.0f);
    StartCoroutine(ShowBoosterCountDown(b.Time));
    return;
  }
  // Without an ad service a paid tap ends here, with the button still enabled and nothing granted.
  if (!AdsController::instance) return;
  Ref<GamePlayUI> self = this;
  AdsController::instance->ShowVideoAds(
      [self](bool earned) {
        // The callback runs after this method has returned, when the HUD may be gone. It therefore
        // tests self and looks the booster up again instead of keeping a reference to it.
        if (earned && self && !self->boosterButtons.empty()) {
          BoosterButton& b = self->boosterButtons[0];
          GameController1* gc = GameController1::Ins.get();
          if (gc && gc->charactor) gc->charactor->_isBox = true;
          for (auto& p : Parents())
            if (p) p->m_IsPatrol = true;
          // The button is disabled only once the reward is earned, so a video closed early leaves
          // the booster available for another try.
          SetInteractable(b, false);
          Show(b.adsImage, false);
          PutOnCartonBox();
          // The countdown belongs to the HUD: hidden (a loss, a win) it cannot start.
          if (self->gameObject()->activeInHierarchy()) self->StartCoroutine(self->ShowBoosterCountDown(b.Time));
          StampLastTimeAds();
        }
        // This stands outside the reward test, so time returns to normal speed whether or not the
        // video was watched to the end.
        Time::SetTimeScale(1.0f);
      },
      "CartonBox");
}

// Shows the remaining seconds, one step per wait, then takes the carton box off. From 3 the label
// reads 3, 2, 1 over three waits; a value of 0 or less skips the loop and ends the effect at once.
Routine GamePlayUI::ShowBoosterCountDown(int timeCountDown) {
  Ref<GamePlayUI> self = this;
  if (CountDownBooster1) CountDownBooster1->gameObject()->SetActive(true);
  int t = timeCountDown;
  while (t > 0) {
    if (self->CountDownBooster1) self->CountDownBooster1->text = std::to_string(t);
    --t;
    co_await WaitForSeconds(1.0f);
    // The HUD can be destroyed during the wait, so no member may be touched after it until self
    // has been tested.
    if (!self) co_return;
  }
  if (CountDownBooster1) CountDownBooster1->gameObject()->SetActive(false);
  GameController1* gc = GameController1::Ins.get();
  if (!gc) co_return;
  Show(gc->PlayerMesh, true);
  Show(gc->CartonBox, false);
  if (gc->charactor) {
    gc->charactor->_isBox = false;
    if (gc->charactor->playerBox) gc->charactor->playerBox->SetEnabled(true);
  }
}

// Follows the same free-then-video course as the first booster, but acts on the parents: each is
// flagged with _isForzen and its ForzenFx is shown until ShowBooster2CountDown ends.
void GamePlayUI::OnClickBooster2() {
  if (boosterButtons.size() < 2) return;
  ClickHaptic();
  if (PlayerPrefs::GetInt("Frist_1", 0) == 0) {
    BoosterButton& b = boosterButtons[1];
    PlayerPrefs::SetInt("Frist_1", 1);
    if (UIManager::Ins) Show(UIManager::Ins->JoystickPanel, true);
    StopPulse(b);
    SetInteractable(b, false);
    Show(b.adsImage, false);
    for (auto& p : Parents())
      if (p) {
        p->_isDoneTut = true;
        p->_isForzen = true;
        Show(p->ForzenFx, true);
      }
    Time::SetTimeScale(1.0f);
    engine::AppLog::Logf("{}", Time::timeScale());
    StartCoroutine(ShowBooster2CountDown(b.Time));
    return;
  }
  if (!AdsController::instance) return;
  Ref<GamePlayUI> self = this;
  AdsController::instance->ShowVideoAds(
      [self](bool earned) {
        if (earned && self && self->boosterButtons.size() >= 2) {
          BoosterButton& b = self->boosterButtons[1];
          SetInteractable(b, false);
          Show(b.adsImage, false);
          for (auto& p : Parents())
            if (p) {
              p->_isForzen = true;
              Show(p->ForzenFx, true);
            }
          StampLastTimeAds();
          // As with the carton box, the countdown is started only while the HUD is active.
          if (self->gameObject()->activeInHierarchy()) self->StartCoroutine(self->ShowBooster2CountDown(b.Time));
        }
        Time::SetTimeScale(1.0f);
      },
      "FrozenBooster");
}

Routine GamePlayUI::ShowBooster2CountDown(int timeCountDown) {
  Ref<GamePlayUI> self = this;
  if (CountDownBooster2) CountDownBooster2->gameObject()->SetActive(true);
  int t = timeCountDown;
  while (t > 0) {
    if (self->CountDownBooster2) self->CountDownBooster2->text = std::to_string(t);
    --t;
    co_await WaitForSeconds(1.0f);
    if (!self) co_return;
  }
  if (CountDownBooster2) CountDownBooster2->gameObject()->SetActive(false);
  // The list is fetched again after the waits, so the release goes to the parents the controller
  // holds now, not to those it held at the tap.
  for (auto& p : Parents())
    if (p) {
      p->_isForzen = false;
      p->revice();
    }
}

void GamePlayUI::OnClickBooster3() {
  if (boosterButtons.size() < 3) return;
  ClickHaptic();
  // With every baby found there is nothing to reveal: the tap neither spends the free use nor
  // asks for a video.
  if (!Booster3CutScene::Target()) {
    engine::AppLog::LogWarning("Light bolt: no hidden baby left; the booster stays as it is");
    return;
  }
  if (PlayerPrefs::GetInt("Frist_2", 0) == 0) {
    BoosterButton& b = boosterButtons[2];
    PlayerPrefs::SetInt("Frist_2", 1);
    if (UIManager::Ins) Show(UIManager::Ins->JoystickPanel, true);
    StopPulse(b);
    SetInteractable(b, false);
    // The reveal is a single action with nothing to switch off later, so this booster starts no
    // countdown.
    if (MasterLevel::Ins) MasterLevel::Ins->AutopCompleteOnceTarget();
    return;
  }
  if (!AdsController::instance) return;
  Ref<GamePlayUI> self = this;
  // The closed action leaves the time scale to the focus change or to the cut scene's end.
  AdsController::instance->ShowVideoAds(
      [self](bool earned) {
        // Every condition for the reward is tested before anything changes, so an early exit
        // leaves the button enabled and the ad time unstamped.
        if (!earned || !self || self->boosterButtons.size() < 3) return;
        if (!Booster3CutScene::Target()) return;  // found meanwhile: the booster stays available
        SetInteractable(self->boosterButtons[2], false);
        if (MasterLevel::Ins) MasterLevel::Ins->AutopCompleteOnceTarget();
        StampLastTimeAds();
      },
      "LightBoltBooster");
}

void UIManager::TutBoost(int index) {
  GamePlayUI* hud = gameplayPanel.get();
  // The index is 0-based, and one outside the list is ignored. The button is only made visible;
  // its badge and its interactable state stay as they were.
  if (!hud || index < 0 || index >= static_cast<int>(hud->boosterButtons.size())) return;
  if (auto& b = hud->boosterButtons[static_cast<size_t>(index)].Button) b->gameObject()->SetActive(true);
}

// These strings are the names the methods are looked up by, so renaming a method does not change
// its key.
HS_METHODS(GamePlayUI) {
  engine::MethodRegistry::Add("OnClickBooster1", &GamePlayUI::OnClickBooster1);
  engine::MethodRegistry::Add("OnClickBooster2", &GamePlayUI::OnClickBooster2);
  engine::MethodRegistry::Add("OnClickBooster3", &GamePlayUI::OnClickBooster3);
  engine::MethodRegistry::Add("activeBooster", &GamePlayUI::activeBooster);
  engine::MethodRegistry::Add("MoreTime", &GamePlayUI::MoreTime);
}
