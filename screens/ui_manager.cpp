// The hub's coin counter, start countdown and end panels.
#include "screens/ui_manager.h"
#include "engine/core/app_log.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/physics/colliders.h"
#include "engine/core/saturating.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/offscreen_indicator.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/audio/sfx_script.h"
#include "gameplay/character.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/master_level.h"
#include "screens/boss_fight_panel.h"
#include "screens/choose_role_panel.h"
#include "screens/countdown_text.h"
#include "screens/game_over_panel.h"
#include "screens/game_play_ui.h"
#include "screens/game_win_panel.h"
#include "screens/rank_controller.h"
#include "screens/helper_func.h"
#include "screens/main_menu_panel.h"
#include "screens/setting_panel.h"
#include "screens/skin_panel.h"
#include "screens/ui_controller.h"
#include "services/gdpr_popup.h"
#include "services/ironsource_ads_controller.h"

using namespace engine;

// The limit is a float compared with the index, so a fraction rounds up: 2.5 lets i = 0, 1 and 2
// through and makes three copies, while zero or less makes none. The copies become children of the
// pool, and SetUp reuses them for later bursts instead of creating more.
void CoinPool::Awake() {
  GameObject* tpl = CoinImage.get();
  // A missing template is an error when copies are wanted; with numberPool at zero the loop below
  // does not run and the template is not touched.
  if (!tpl && numberPool > 0.0f) {
    engine::AppLog::Errorf("CoinPool: no coin image template '{}'", CoinImage.name);
    return;
  }
  for (int i = 0; static_cast<float>(i) < numberPool; ++i) {
    GameObject* copy = Instantiate(tpl, transform(), false);
    listUiCoin.emplace_back(copy);
  }
}

void UIManager::Start() { StartCoroutine(ConsentStep()); }

// The popup branch returns before "gdpr" is written and before the ads controller is initialised,
// so on that path this routine does neither.
Routine UIManager::ConsentStep() {
  co_await WaitForSeconds(0.2f);
  // Set ahead of the branch so that both outcomes release RateUsAfterConsent. No wait lies between
  // this line and the showing of the popup, so that routine cannot find the flag set while a due
  // popup is still hidden.
  consentAsked_ = true;
  if (GDPRPopup::CanDisplayGDPRPopup()) {
    if (gdprPanel) gdprPanel->SetActive(true);
    co_return;
  }
  PlayerPrefs::SetInt("gdpr", 1);
  if (IronsourceAdsController* binding = IronsourceAdsController::Instance()) binding->Init();
}

void UIManager::Init() {
  if (fillText) fillText->text = std::to_string(latestFillBarPercent) + "%";
  // A missing "Level" key reads as 0, so a fresh store hides the panel just as the first level
  // does.
  if (statsPanel) statsPanel->gameObject()->SetActive(PlayerPrefs::GetInt("Level", 0) != 0);
  if (skinPanelManager) skinPanelManager->SkinPanelInit();
  LoadBigReward();
  // The developer cheat sits over the stick: without the developer switch it is not there at all
  // (and OnClickCheat itself refuses).
  if (CheatBtn) {
    CheatBtn->gameObject()->SetActive(Application::developerMode());
    // The listener keeps a Ref and tests it on the click, so a click that arrives after the hub is
    // gone does nothing instead of reaching a destroyed object.
    Ref<UIManager> self = this;
    CheatBtn->onClick.AddListener([self] {
      if (self) self->OnClickCheat();
    });
  }
  // The boss offer over the lobby's menu, the boss standing beside the level as a preview.
  if (bossFightPanel && BossFightPanel::OpensOnLevel(PlayerPrefs::GetInt("Level", 0))) {
    bossFightPanel->_SetActive(true);
    if (GameController1* gc = GameController1::Ins.get(); gc && gc->levelBossDisplayObject)
      gc->levelBossDisplayObject->SetActive(true);
  }
}

void UIManager::OnClickCheat() {
  // Tested here as well as in Init because the method is also registered by name, and a hidden
  // button does not stop a call made that way.
  if (!Application::developerMode()) {
    engine::AppLog::LogWarning("UIManager.OnClickCheat: the developer switch is off; nothing changed");
    return;
  }
  PlayerPrefs::Transaction cheat("cheat");
  PlayerPrefs::SetInt("Coin", 100000000);
  PlayerPrefs::SetInt("isCheat", 1);
  if (coinText) coinText->text = std::to_string(PlayerPrefs::GetInt("Coin", 0));
}

// The burst has two legs. Coin i waits i * 0.01 s, drifts for 0.75 s to a random point around the
// start, then flies for 0.5 s to the coin icon and hides, ready for the next burst. Coin 20 sets
// off at 0.2 s and hides at about 1.45 s.
void UIManager::SetUp(Vector3 StartPos, GameObject* done, std::function<void()> action) {
  if (!coinPool) return;
  const auto& coins = coinPool->listUiCoin;
  for (size_t i = 0; i < coins.size(); ++i) {
    GameObject* coin = coins[i].get();
    if (coin) {
      // A pooled coin still stands where its last flight ended, so it is moved before it is shown.
      coin->transform()->SetPosition(StartPos);
      coin->SetActive(true);
      const float dx = static_cast<float>(Random::Range(-350, 350));
      const float dy = static_cast<float>(Random::Range(-350, 350));
      Ref<GameObject> ref = coin;
      Ref<UIManager> self = this;
      Tween::Move(coin->transform(), StartPos + Vector3(dx, dy, 0), 0.75f)
          .SetDelay(static_cast<float>(i) * 0.01f)
          .SetEase(Ease::Linear)
          .OnComplete([ref, self] {
            if (!ref) return;
            // The goal is read when the first leg ends, not when the burst starts, so an icon that
            // has moved meanwhile is still met. Without a hub or an icon the coin rests in place
            // for the second leg and then hides as usual.
            Vector3 to = self && self->CoinIcon ? self->CoinIcon->transform()->position() : ref->transform()->position();
            Tween::Move(ref->transform(), to, 0.5f).SetEase(Ease::Linear).OnComplete([ref] {
              if (ref) ref->SetActive(false);
            });
          });
    }
    // This test stands outside the null check, so a destroyed last coin does not keep `action` and
    // `done` from being handled.
    if (i + 1 == coins.size()) {
      if (action) action();
      if (done) done->SetActive(false);
    }
  }
}

int UIManager::Coin() const { return PlayerPrefs::GetInt("Coin", 0); }

void UIManager::UpdateCoin(int amount) {
  // The label is filled from the store after the write and so shows the total after clamping. A
  // count-up that is still running goes on writing its own steps, but its last write reads the
  // store again, so the label ends on a total that includes this change.
  PlayerPrefs::SetInt("Coin", SaturatedSum(PlayerPrefs::GetInt("Coin", 0), amount));
  if (coinText) coinText->text = HelperFunc::ConvertValue(PlayerPrefs::GetInt("Coin", 0));
}

// The sound is the count's completion: it plays when the label has reached the total, and not at
// all when the count is replaced or the hub is hidden.
void UIManager::CountEarnedCoinReward(int amount) {
  StartCount(amount, [] {
    if (SfxScript::SFXins) SfxScript::SFXins->playSoundByScript(SfxScript::SFXins->RewardSFX);
  });
}

void UIManager::CountEarnedCoinPickUp(int amount) { StartCount(amount, {}); }

void UIManager::CounterCoinText(int amount, std::function<void()> completeCounter) {
  StartCount(amount, std::move(completeCounter));
}

// The two CountEarned methods and CounterCoinText all come through here, which keeps it to one
// count at a time; two would write different numbers into the same label by turns.
void UIManager::StartCount(int amount, std::function<void()> completeCounter) {
  // A replaced count keeps the coins it stored and never runs its completion.
  if (CountingRoutine) StopCoroutine(CountingRoutine);
  if (!gameObject()->activeInHierarchy()) {
    // A hidden hub runs no routine (the scene is closing, say mid-turn of the wheel): the coins are
    // stored at once rather than lost with the count-up that would have stored them.
    PlayerPrefs::SetInt("Coin", SaturatedSum(PlayerPrefs::GetInt("Coin", 0), amount));
    if (coinText) coinText->text = HelperFunc::ConvertValue(PlayerPrefs::GetInt("Coin", 0));
    // `completeCounter` is dropped on this path, as it is for a replaced count, so nothing that
    // has to happen may depend on it.
    return;
  }
  // The handle is kept so that the next StartCount, or ShowStored, can stop this count.
  CountingRoutine = StartCoroutine(CountText(amount, std::move(completeCounter)));
}

// The label climbs in tens and the last step takes the rest: from 95 with 25 more it shows 105,
// 115 and 120. A zero or negative amount skips the loop and the label goes straight to the stored
// total.
Routine UIManager::CountText(int amount, std::function<void()> completeCounter) {
  engine::AppLog::Logf("{}", amount);
  int old = PlayerPrefs::GetInt("Coin", 0);
  // Stored before the first wait, so stopping the routine later cuts the animation short but loses
  // no coins.
  PlayerPrefs::SetInt("Coin", SaturatedSum(old, amount));
  // Read back because the sum may have been clamped; the loop then ends on the number really
  // stored.
  int target = PlayerPrefs::GetInt("Coin", 0);
  Ref<UIManager> self = this;
  while (old < target) {
    old = target - old <= 10 ? target : old + 10;  // never past the int range near its top
    if (self->coinText) self->coinText->text = std::to_string(old);
    // 1e-7 s of game time: a frame at least, and none while the clock stands (the engine's
    // waits round so short a wait to the next frame, so the clock is read here).
    const double from = Engine::Current().time;
    co_await WaitUntil([from] { return Engine::Current().time >= from + 1e-7; });
    if (!self) co_return;
  }
  // Reading the store anew, rather than using `target`, picks up coins earned or spent while the
  // label was climbing.
  if (self->coinText) self->coinText->text = HelperFunc::ConvertValue(PlayerPrefs::GetInt("Coin", 0));
  if (completeCounter) completeCounter();
}

void UIManager::LoadUI(bool overUI, bool winUI, bool /*mainLobby*/) {
  if (gameOverPanel) gameOverPanel->gameObject()->SetActive(overUI);
  if (gameWinPanel) gameWinPanel->gameObject()->SetActive(winUI);
}

Routine UIManager::GameOverSceen() {
  // Taken before the wait, so that a hub destroyed during that second is noticed afterwards
  // instead of being read.
  Ref<UIManager> self = this;
  co_await WaitForSeconds(1.0f);
  if (self && self->gameOverPanel) self->gameOverPanel->gameObject()->SetActive(true);
}

void UIManager::ReviceUI() {
  if (gameOverPanel) gameOverPanel->gameObject()->SetActive(false);
}

void UIManager::GameWinUIHandle(bool winBoss) {
  ++levelNext;
  PlayerPrefs::SetInt("levelNext", levelNext);
  if (gameWinUI) gameWinUI->SetActive(true);
  if (gameWinPanel) gameWinPanel->winBoss = winBoss;
  if (SfxScript::SFXins) SfxScript::SFXins->playSoundByScript(SfxScript::SFXins->WinSFX);
  if (BgScript::ins && BgScript::ins->Audio) BgScript::ins->Audio->Pause();
}

// The steps that open play (boosters, stage, start time, collider, arrows, level timer) all come
// after the countdown loop. If the hub or the controller goes away during a wait, the routine ends
// and none of them happens.
Routine UIManager::StartingIn3() {
  Ref<UIManager> self = this;
  Ref<GameController1> gc = GameController1::Ins;
  if (!gc) co_return;
  LevelData* data = MasterLevel::Ins ? MasterLevel::Ins->currentLevelData : nullptr;
  GamePlayUI* hud = gameplayPanel.get();
  const LevelType type = gc->levelType;
  if (type == LevelType::BonusLevel && hud && hud->BoostGroup) hud->BoostGroup->SetActive(false);
  // The loop lowers c before showing it, so a start of 4 shows 3, 2 and 1 with a one-second wait
  // after each, and the loop ends at c = 1.
  int c = 4;
  if (hud && hud->CoutDownPanel) hud->CoutDownPanel->SetActive(true);
  text = GoalText(type, data ? data->TimePlayHard : 0, text);
  if (hud && hud->TargetText) hud->TargetText->text = text;
  while (c > 1) {
    --c;
    // The panel is fetched again at each step, and once more after the loop, because the bare
    // `hud` pointer from before a wait may by then name a destroyed panel.
    if (GamePlayUI* h = self->gameplayPanel.get(); h && h->StartIn3s) h->StartIn3s->text = StartingInText(c);
    Trace::Emit("countdown", {{"value", c}});
    co_await WaitForSeconds(1.0f);
    if (!self || !gc) co_return;
  }
  hud = self->gameplayPanel.get();
  if (hud) hud->activeBooster();
  if (gc->TimeLine) gc->TimeLine->SetActive(false);
  Character* player = gc->charactor.get();
  if (player && player->hitSight) player->hitSight->SetActive(true);
  gc->GameStage = GameStage::InGame;
  // Taken after the countdown, so its three seconds are not part of the playing time measured from
  // here.
  gc->startTime = Time::time();
  if (player && player->box) player->box->SetIsTrigger(false);
  if (MasterLevel::Ins)
    for (auto& prop : MasterLevel::Ins->targetList)
      if (prop && prop->arrow) prop->arrow->SetEnabled(true);
  if (type != LevelType::BonusLevel && hud && hud->TargetHolder) hud->TargetHolder->SetActive(true);
  if (hud && data && (type == LevelType::BonusLevel || type == LevelType::HardLevel)) {
    engine::AppLog::Log(type == LevelType::BonusLevel ? "Bonus Level" : "Hard Level");
    if (hud->TimeLeft) hud->TimeLeft->SetActive(true);
    // The limit follows the level type: a bonus level takes TimePlayBonusLevel, a hard level
    // TimePlayHard. Other types do not enter this block and start no timer here.
    hud->StartLevelTimer(self.get(), type == LevelType::BonusLevel ? data->TimePlayBonusLevel : data->TimePlayHard);
  }
  if (hud && hud->CoutDownPanel) hud->CoutDownPanel->SetActive(false);
  if (hud && hud->tutorialMove) hud->tutorialMove->SetActive(false);
}

void UIManager::SelectRole(Color alphabetRoleTextColor, const std::string& characterSprite, int index, bool Check) {
  if (Check) {
    // A null entry counts as missing, just like an index out of range. In either case only the
    // label is kept: the picture below still changes and the role choice still closes.
    if (index < 0 || static_cast<size_t>(index) >= sRoleTexts.size() || !sRoleTexts[static_cast<size_t>(index)]) {
      engine::AppLog::Errorf("UIManager.SelectRole: no role text {} among {}; the role label is kept", index,
                             sRoleTexts.size());
    } else if (chooseRoleText) {
      chooseRoleText->text = sRoleTexts[static_cast<size_t>(index)]->text;
      chooseRoleText->color = alphabetRoleTextColor;
    }
    if (charChooseRoleImage) charChooseRoleImage->sprite = characterSprite;
    if (mainMenuPanel && mainMenuPanel->chooseRole) mainMenuPanel->chooseRole->SetActive(false);
  } else {
    Time::SetTimeScale(1.0f);
    if (gameplayPanel) gameplayPanel->BoosterIsInteractable(true);
  }
  // Comes after the sprite is assigned, so the size is that of the new picture.
  if (charChooseRoleImage) charChooseRoleImage->SetNativeSize();
  if (HapticController::Ins) HapticController::Ins->ClickHaptic();
}

void UIManager::OffOnUIFx() {
  if (!temp) return;
  // Switching on an object that is already active changes nothing, so it has to go off first for
  // the effect to start again.
  temp->SetActive(false);
  temp->SetActive(true);
}

void UIManager::UpdateNumberEnemy() {
  GameController1* gc = GameController1::Ins.get();
  if (!gc || gc->currentNumberEnemy != 0 || gc->GameStage == GameStage::EndGame) return;
  if (gc->charactor && gc->charactor->isDead) return;
  // The stage is changed before GameWin is called, so a repeated call stops at the first check and
  // the level is not won twice.
  gc->GameStage = GameStage::EndGame;
  gc->GameWin(false);
}

void UIManager::ShowRateUsPanel() {
  if (!mainMenuPanel || !mainMenuPanel->RateUsPanel) return;
  // Two dialogs that wait for an answer are never stacked: when the consent popup is due, the
  // rate prompt comes once it has been answered and has gone.
  if (gdprPanel && GDPRPopup::CanDisplayGDPRPopup() && gameObject()->activeInHierarchy()) {
    StartCoroutine(RateUsAfterConsent());
    return;
  }
  // Also reached when the hub is inactive: it could not run the waiting routine, so the prompt
  // appears at once.
  mainMenuPanel->RateUsPanel->SetActive(true);
}

// Waiting for the popup to be hidden would not be enough, as it is also hidden before the consent
// step has run; the flag tells the two cases apart.
Routine UIManager::RateUsAfterConsent() {
  // The routine runs on the hub and ends with it, so its wait may read the hub. (A handle taken
  // into the wait's predicate is let go twice by this compiler's coroutines.)
  co_await WaitUntil([this] { return consentAsked_ && !(gdprPanel && gdprPanel->activeInHierarchy()); });
  if (mainMenuPanel && mainMenuPanel->RateUsPanel) mainMenuPanel->RateUsPanel->SetActive(true);
}

void UIManager::EnableUILevelThanZezo() {
  if (mainMenuPanel) mainMenuPanel->EnableUILevelThanZezo();
}

void UIManager::GenUI(DestroyableObjectScript* destroy) {
  if (gameplayPanel) gameplayPanel->GenUI(destroy);
}

void UIManager::RemoveTargetUI() {
  if (gameplayPanel) gameplayPanel->RemoveTargetUI();
}

void UIManager::FoundATarget(int index) {
  if (gameplayPanel) gameplayPanel->FoundATarget(index);
}

void UIManager::StopLevelTimer() {
  if (gameplayPanel) gameplayPanel->StopLevelTimer();
}

void UIManager::GamePlayPanelSetActive(bool _isOn) {
  if (gameplayPanel) gameplayPanel->_SetActive(_isOn);
}

void UIManager::HideBoostGroup() {
  if (gameplayPanel && gameplayPanel->BoostGroup) gameplayPanel->BoostGroup->SetActive(false);
}

Transform* UIManager::GamePlayPanelTransform() { return gameplayPanel ? gameplayPanel->transform() : nullptr; }

namespace {
// The last sibling is drawn over the ones before it. The mute displays rely on this: the button
// that fits the state is raised over its counterpart, and neither is switched off.
void ToTop(const Ref<Button>& b) {
  if (b) b->transform()->SetAsLastSibling();
}
}  // namespace

void UIManager::ShowMusicMute(bool mute) {
  if (settingPanel) ToTop(mute ? settingPanel->musicOffBtn : settingPanel->musicOnBtn);
}

void UIManager::ShowSoundMute(bool mute) {
  if (settingPanel) ToTop(mute ? settingPanel->soundOffBtn : settingPanel->soundOnBtn);
}

// The strings are the names by which these methods are looked up, so renaming a method must leave
// its string alone unless the users of the name change too.
HS_METHODS(UIManager) {
  engine::MethodRegistry::Add("OnClickCheat", &UIManager::OnClickCheat);
  engine::MethodRegistry::Add("OffOnUIFx", &UIManager::OffOnUIFx);
  engine::MethodRegistry::Add("UpdateNumberEnemy", &UIManager::UpdateNumberEnemy);
}
