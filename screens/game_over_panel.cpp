// The game-over screen's set-up and its three buttons. The first accepted tap locks the buttons,
// so a continue is granted once and a scene never loads twice.
#include "screens/game_over_panel.h"
#include "engine/core/app_log.h"

#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/offscreen_indicator.h"
#include "engine/ui/selectable.h"
#include "gameplay/character.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/master_level.h"
#include "gameplay/parents/parent_controller.h"
#include "screens/game_play_ui.h"
#include "gameplay/audio/sfx_script.h"
#include "screens/ui_manager.h"
#include "services/ads_controller.h"

using namespace engine;

namespace {

void ShowButton(const Ref<Button>& b, bool on) {
  if (b) b->gameObject()->SetActive(on);
}

// Switches the arrows back on for the entries of targetList that still exist; destroyed props and
// props without an arrow are passed over. Both continues call it last or nearly so, once play is
// running again.
void TargetArrowsOn() {
  if (!MasterLevel::Ins) return;
  for (auto& prop : MasterLevel::Ins->targetList)
    if (prop && prop->arrow) prop->arrow->SetEnabled(true);
}

// Null while there is no UIManager or its gameplayPanel is unset, so callers test the result
// before use.
GamePlayUI* Hud() { return UIManager::Ins ? UIManager::Ins->gameplayPanel.get() : nullptr; }

void ShowBoostGroup() {
  if (GamePlayUI* hud = Hud(); hud && hud->BoostGroup) hud->BoostGroup->SetActive(true);
}

}  // namespace

void GameOverPanel::Awake() {
  // The listeners hold a Ref and test it, so a tap that arrives after the panel is destroyed does
  // nothing.
  Ref<GameOverPanel> self = this;
  if (revivePlayerBtn) revivePlayerBtn->onClick.AddListener([self] { if (self) self->RevivePlayer(); });
  if (nothanksBtn) nothanksBtn->onClick.AddListener([self] { if (self) self->OnClickNothanks(); });
  if (moreTimeBtn) moreTimeBtn->onClick.AddListener([self] { if (self) self->OnClickMoreTime(); });
}

void GameOverPanel::Start() { gameController = GameController1::Ins; }

void GameOverPanel::OnEnable() {
  GameController1* gc = GameController1::Ins.get();
  if (GamePlayUI* hud = Hud()) hud->_SetActive(false);
  if (BgScript::ins && BgScript::ins->Audio) BgScript::ins->Audio->Pause();
  if (SfxScript* sfx = SfxScript::SFXins.get(); sfx && sfx->SFXAudio) sfx->SFXAudio->PlayOneShot(sfx->LoseSFX);
  if (!gc) return;
  // A hard level lost without a catch was lost by time, so more time is offered; after a catch it
  // is withdrawn. Any other loss without a catch leaves the button as it was.
  if (gc->levelType == LevelType::HardLevel && !gc->Catched) ShowButton(moreTimeBtn, true);
  else if (gc->Catched) ShowButton(moreTimeBtn, false);
  // Must follow the choice above: a hard level lost by time after a continue has just had
  // moreTimeBtn shown, and this hides it again. The retry then needs no tap.
  if (gc->isRevived) {
    ShowButton(nothanksBtn, false);
    ShowButton(moreTimeBtn, false);
    ShowButton(revivePlayerBtn, false);
    StartCoroutine(gc->RetryLevelD(2.0f));
  }
  StartCoroutine(WaitReviveTime());
}

Routine GameOverPanel::WaitReviveTime() { co_await WaitForSeconds(reviveTimeCount); }

void GameOverPanel::Lock() {
  // Nothing sets locked_ back to false, so the lock lasts as long as this panel object.
  locked_ = true;
  for (Button* b : {revivePlayerBtn.get(), moreTimeBtn.get(), nothanksBtn.get()})
    if (b) b->interactable = false;
}

// Taking the tap does not lock the panel; only an earned video does, inside the callback. A video
// that is refused or broken off therefore leaves all the buttons usable.
void GameOverPanel::RevivePlayer() {
  if (locked_) return;
  if (GameController1* gc = GameController1::Ins.get()) gc->ClickHaptic();
  engine::AppLog::LogError("Click");
  if (!AdsController::instance) return;
  Ref<GameOverPanel> self = this;
  AdsController::instance->ShowVideoAds(
      [self](bool earned) {
        GameController1* gc = GameController1::Ins.get();
        // Everything is tested again because the game may have moved on during the video: the
        // controller or panel may be gone, or another callback may have granted the continue
        // first.
        if (!earned || !gc || gc->isRevived || !self || self->locked_) return;
        self->Lock();
        ShowBoostGroup();
        for (auto& p : gc->parentsController)
          if (p) p->revice();
        if (gc->charactor) gc->charactor->Revive();
        if (gc->currentParentHoldBaby) gc->currentParentHoldBaby->dropBaby();
        gc->GameStage = GameStage::InGame;
        gc->isRevived = true;
        gc->ChangeCameraFollow(true);
        if (UIManager::Ins) UIManager::Ins->ReviceUI();
        if (gc->charactor) gc->charactor->Revice();
        GamePlayUI* hud = Hud();
        if (hud) hud->_SetActive(true);
        TargetArrowsOn();
        // A hard level's timer, stopped by the catch, runs on from where it stood.
        if (hud && UIManager::Ins) hud->ResumeLevelTimer(UIManager::Ins.get());
      },
      "Revive");
}

// Follows RevivePlayer without its Revive, dropBaby and ChangeCameraFollow steps, which undo a
// catch.
void GameOverPanel::OnClickMoreTime() {
  if (locked_ || !AdsController::instance) return;
  Ref<GameOverPanel> self = this;
  AdsController::instance->ShowVideoAds(
      [self](bool earned) {
        GameController1* gc = GameController1::Ins.get();
        if (!earned || !gc || gc->isRevived || !self || self->locked_) return;
        self->Lock();
        for (auto& p : gc->parentsController)
          if (p) p->revice();
        ShowBoostGroup();
        gc->GameStage = GameStage::InGame;
        gc->isRevived = true;
        if (UIManager::Ins) UIManager::Ins->ReviceUI();
        GamePlayUI* hud = Hud();
        // The HUD is switched on before MoreTime, which runs its timer as a coroutine of the HUD
        // itself.
        if (hud) hud->_SetActive(true);
        if (gc->charactor) gc->charactor->Revice();
        // Starts a new clock with a limit of 30 s, whatever the level's own limit was, so the dial
        // begins full.
        if (hud) hud->MoreTime();
        gc->LastTimeAds = static_cast<float>(Time::time());
        TargetArrowsOn();
      },
      "MoreTime");
}

void GameOverPanel::OnClickNothanks() {
  if (locked_) return;
  GameController1* gc = GameController1::Ins.get();
  if (gc && gc->sfxins && gc->sfxins->SFXAudio) gc->sfxins->SFXAudio->PlayOneShot(gc->sfxins->Click);
  if (gc) gc->ClickHaptic();
  if (!gc) return;
  Lock();
  // At least 30 s must lie between LastTimeAds and this tap. With LastTimeAds at 100, a tap at 125
  // goes straight to the retry, while one at 130 asks for the interstitial and moves LastTimeAds
  // to 130.
  if (Time::time() - gc->LastTimeAds >= 30.0f) {
    if (AdsController::instance) AdsController::instance->ShowInterstitial("No_thanks");
    gc->LastTimeAds = static_cast<float>(Time::time());
  }
  StartCoroutine(gc->RetryLevelx());
}

HS_METHODS(GameOverPanel) {
  // The strings are separate from the C++ names: renaming a method does not rename its key.
  engine::MethodRegistry::Add("RevivePlayer", &GameOverPanel::RevivePlayer);
  engine::MethodRegistry::Add("OnClickMoreTime", &GameOverPanel::OnClickMoreTime);
  engine::MethodRegistry::Add("OnClickNothanks", &GameOverPanel::OnClickNothanks);
}
