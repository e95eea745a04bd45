// The level attempt: scene start, the win and loss paths, reloads, the debug keys and the small
// operations the editor binds to buttons.
#include "gameplay/game_controller1.h"
#include "engine/core/app_log.h"

#include "engine/anim/animator.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/offscreen_indicator.h"
#include "gameplay/audio/sfx_script.h"
#include "gameplay/character.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/helper.h"
#include "gameplay/master_level.h"
#include "gameplay/ui_port.h"
#include "sdk/haptics/haptics.h"
#include "services/ads_controller.h"
#include "services/firebase_analytics_controller.h"

using namespace engine;

// Carries a level attempt from scene start to win, loss or reload, with the stage deciding what
// may happen. Start equips the player and calls LoadNormal, which builds the level and sets the
// Lobby stage; DoneSelectRole begins the countdown, and GameWin or GameOver moves to EndGame.
// Every stage change passes through this assignment, which also emits a trace event. Slow steps
// such as the win screen and reloads are coroutines, so the controller may be gone when they
// resume. The rest are small button actions that tolerate a missing UI.
GameStageField& GameStageField::operator=(GameStage s) {
  value_ = s;
  Trace::Emit("stage", {{"value", GameStageName(s)}});
  return *this;
}

void GameController1::Awake() {
  // Set before the profile test, so other scripts can reach the controller even when Awake returns
  // early.
  Ins = this;
  // The profile is created before the controller in "GameScene"; without one there is no store
  // view to fix up.
  if (!Helper::Ins) {
    engine::AppLog::LogError("GameController1: no profile (Helper) exists when the controller is created");
    return;
  }
  // An index of -1 means no diaper has been chosen; storing 0 here, before Start, gives GenSkin a
  // valid one to show.
  if (Helper::Ins->GetSkinIndex(0) == -1) Helper::Ins->SetSkin(0, 0);
}

void GameController1::Start() {
  engine::AppLog::Logf("{}", Time::timeScale());
  // The time scale is global and TimePause sets it to 0, so a scene entered while paused would
  // otherwise start frozen.
  Time::SetTimeScale(1.0f);
  Application::SetTargetFrameRate(300);
  SetTartgetOfCamera();

  // The -1 arguments make GenWeapon read the stored kind and id from the profile.
  GameObject* weapon = GenWeapon(-1, -1);
  GenSkin();
  PlaceWeapon(weapon);

  // Levels count from 0, so the value 1 tested below is the second level.
  level = Helper::Ins ? Helper::Ins->getLevel() : 0;
  // The one-time tutorial gift.
  if (level == 1 && PlayerPrefs::GetInt("finishTut", 0) == 0) {
    if (uiManger) uiManger->UpdateCoin(500);
    // Stored as soon as the coins are given, so replaying or reloading this level does not pay
    // them again. FinishTutorial sets the same key.
    PlayerPrefs::SetInt("finishTut", 1);
    if (Tut) Tut->SetActive(true);
  }
  if (level >= 2) {
    if (Hand) Hand->SetActive(false);
    // The rate prompt, once, at the seventh level.
    if (level == 6 && PlayerPrefs::GetInt("ShowedRate", 0) == 0) {
      if (uiManger) uiManger->ShowRateUsPanel();
      // Preselects five stars, so RateUsConfirm opens the store unless the player picks a lower
      // number.
      if (uiManger) uiManger->NumberOfStartRate = 5;
      PlayerPrefs::SetInt("ShowedRate", 1);
    }
  }
  if (level >= 1 && uiManger) uiManger->EnableUILevelThanZezo();

  // Runs after the player is equipped and before uiManger->Init, and leaves the stage at Lobby.
  LoadNormal();

  // Zero doubles as the mark for a missing value, so the moment of first play is written once and
  // later starts leave it alone.
  if (PlayerPrefs::GetFloat("FirstTimePlay", 0.0f) == 0.0f)
    PlayerPrefs::SetFloat("FirstTimePlay", static_cast<float>(ConvertToUnixTime(DateTime::Now())));
  if (uiManger) uiManger->Init();
  FristSetItems();
}

void GameController1::Update() {
  // Developer keys: a player's keyboard (a desktop, a phone's attached one) must not reach them.
  if (!Application::developerMode()) return;
  if (Input::GetKeyDown(KeyCode::Delete)) PlayerPrefs::DeleteAll();
  if (Input::GetKeyDown(KeyCode::Home)) GameWin(false);
  if (Input::GetKeyDown(KeyCode::Insert) && uiManger) uiManger->UpdateCoin(10000);
}

void GameController1::LoadNormal() {
  if (masterLevel) masterLevel->LoadLevel();
  if (uiManger) uiManger->UpdateCoin(0);
  isRevived = false;
  if (uiManger) uiManger->LoadUI(false, false, false);
  isGameWin = false;
  // The leading :: is needed because the member GameStage hides the enum of the same name inside
  // this class.
  GameStage = ::GameStage::Lobby;
}

// Starts sound, countdown and play camera but leaves the stage alone; GameWin is ignored until the
// stage is InGame.
void GameController1::DoneSelectRole() {
  if (!AudioManager::mute) {
    if (BgScript::ins && BgScript::ins->Audio) BgScript::ins->Audio->Play();
    if (SfxScript::SFXins && SfxScript::SFXins->SFXAudio) SfxScript::SFXins->SFXAudio->PlayOneShot(SfxScript::SFXins->count321);
  }
  if (uiManger) StartCoroutine(uiManger->StartingIn3());
  ChangeCameraFollow(true);
}

void GameController1::GameWin(bool winBoss) {
  if (charactor && charactor->hitSight) charactor->hitSight->SetActive(false);
  // Also stops a second win: the first sets EndGame below, so LevelUp cannot run twice for one
  // attempt.
  if (GameStage != ::GameStage::InGame) return;
  // Only a win that happens takes the game-over screen away: a call in the lobby or over a loss
  // would leave that loss, or the next one, with no screen and no way on.
  if (uiManger && uiManger->gameOverUI) Object::Destroy(uiManger->gameOverUI.get());
  // A bonus level pays the coins picked up; the entry is the shared one, so it keeps that value.
  if (levelType == LevelType::BonusLevel && masterLevel && masterLevel->currentLevelData)
    masterLevel->currentLevelData->reward = CoinTaken;
  if (uiManger) uiManger->GamePlayPanelSetActive(false);
  isGameWin = true;
  if (Helper::Ins) Helper::Ins->LevelUp();
  ChangeCameraFollow(false);
  GameStage = ::GameStage::EndGame;
  if (charactor && charactor->animator) charactor->animator->SetBool("isWin", true);
  if (uiManger) uiManger->StopLevelTimer();
  // The level up and the stage change are already done, so the wait delays only the win screen,
  // sound and analytics.
  StartCoroutine(waitToWin(winBoss));
}

Routine GameController1::waitToWin(bool winBoss) {
  // The scene can be reloaded during the two seconds. The weak reference then reads as empty, and
  // the coroutine ends before it touches a member.
  Ref<GameController1> self = this;
  co_await WaitForSeconds(2.0f);
  if (!self) co_return;
  if (uiManger) uiManger->GameWinUIHandle(winBoss);
  if (SfxScript::SFXins && SfxScript::SFXins->SFXAudio) SfxScript::SFXins->SFXAudio->PlayOneShot(SfxScript::SFXins->WinSFX);
  if (BgScript::ins && BgScript::ins->Audio) BgScript::ins->Audio->Pause();
  if (auto* fa = FirebaseAnalyticsController::Instance()) {
    fa->SetUserPropertyLevelReach();
    fa->SetUserPropertyTotalSpent();
    fa->SetUserPropertyTotalEarn();
    fa->LogEventLevelWin(LevelTime());
  }
}

void GameController1::GameOver() {
  if (charactor && charactor->animator) charactor->animator->SetBool("isRunning", false);
  GameStage = ::GameStage::EndGame;
  if (auto* fa = FirebaseAnalyticsController::Instance()) {
    fa->SetUserPropertyTotalSpent();
    fa->SetUserPropertyTotalEarn();
    fa->LogEventLevelLose(LevelTime());
  }
  // Hides the edge arrows of the babies still to be found, so they do not point across the
  // game-over screen.
  if (masterLevel)
    for (auto& prop : masterLevel->targetList)
      if (prop && prop->arrow) prop->arrow->SetEnabled(false);
  // A hard level's timer stops with play, so it cannot lose the level a second time behind the
  // game-over screen; a revive lets it run on.
  if (uiManger) uiManger->StopLevelTimer();
  if (uiManger) StartCoroutine(uiManger->GameOverSceen());
}

// The facade subtracts the value it is given from the game time; it is given the start moment
// itself, so the events carry how long the level was played. (Passing "now - startTime" as the
// original does would make the events carry the start moment instead.)
float GameController1::LevelTime() const { return startTime; }

void GameController1::RevivePlayer() {
  ClickHaptic();
  if (!AdsController::instance) return;
  // The ad finishes later, perhaps after this controller is gone, so the callback holds a
  // reference it can test instead of relying on this.
  Ref<GameController1> self = this;
  AdsController::instance->ShowVideoAds([self](bool earned) {
                                          // An ad that was not watched to its reward changes
                                          // nothing, and isRevived allows one revive until
                                          // LoadNormal or LoadBoss clears it.
                                          if (!earned || !self || self->isRevived) return;
                                          if (self->charactor) self->charactor->Revive();
                                          self->GameStage = ::GameStage::EndGame;
                                          self->isRevived = true;
                                          if (self->uiManger) self->uiManger->ReviceUI();
                                        },
                                        "Revive");
}

namespace {
void SetCameraOn(const Ref<VirtualCamera>& cam, bool on) {
  if (cam) cam->gameObject()->SetActive(on);
}
}  // namespace

// Leaving play does not touch the start camera, which was switched off when play began.
void GameController1::ChangeCameraFollow(bool _isInGame) {
  if (_isInGame) {
    SetCameraOn(cameraStartGame, false);
    SetCameraOn(cameraPlayGame, true);
    SetCameraOn(cameraEndGame, false);
  } else {
    SetCameraOn(cameraPlayGame, false);
    SetCameraOn(cameraEndGame, true);
  }
}

void GameController1::SetTartgetOfCamera() {
  // Without a character the target is null, and both cameras are left with nothing to follow.
  Transform* target = charactor ? charactor->cameraFollowThis.get() : nullptr;
  if (cameraStartGame) cameraStartGame->follow = target;
  if (cameraPlayGame) cameraPlayGame->follow = target;
}

// The short wait runs before the scene is replaced; RetryLevelD does the same with a delay chosen
// by the caller.
Routine GameController1::RetryLevelx() {
  co_await WaitForSeconds(0.4f);
  SceneManager::LoadScene("GameScene");
}

Routine GameController1::RetryLevelD(float delay) {
  co_await WaitForSeconds(delay);
  SceneManager::LoadScene("GameScene");
}

void GameController1::RetryLevel() { StartCoroutine(RetryLevelx()); }
void GameController1::ResetGameScene() { StartCoroutine(RetryLevelx()); }
void GameController1::RetryLevelDelay(float delay) { StartCoroutine(RetryLevelD(delay)); }

// isSetting is kept in step with the time scale here and in TimeResume, so the two methods belong
// together.
void GameController1::TimePause() {
  Time::SetTimeScale(0.0f);
  isSetting = true;
}

void GameController1::TimeResume() {
  Time::SetTimeScale(1.0f);
  isSetting = false;
}

void GameController1::NumberOfStar(int s) {
  if (uiManger) uiManger->NumberOfStartRate = s;
}

void GameController1::RateUsConfirm() {
  // A missing UI counts as 0 stars, so the store stays closed. Four or five stars open it; three
  // or fewer do nothing more.
  int stars = uiManger ? uiManger->NumberOfStartRate : 0;
  engine::AppLog::Logf("{}", stars);
  if (stars > 3) Application::OpenURL(kStoreLink);
}

void GameController1::OpenUrl() { Application::OpenURL(kStoreLink); }
void GameController1::FinishTutorial() { PlayerPrefs::SetInt("finishTut", 1); }

void GameController1::IntoFightBoss() {
  LoadBoss();
  if (levelBossDisplayObject) levelBossDisplayObject->SetActive(false);
}

// Resets the attempt as LoadNormal does, but creates the boss template instead of asking
// MasterLevel for a level. A missing template is logged and the reset still goes on.
void GameController1::LoadBoss() {
  if (GameObject* boss = levelBoss.get()) levelResource = Instantiate(boss);
  else engine::AppLog::Errorf("GameController1.LoadBoss: no boss level template '{}'", levelBoss.name);
  if (uiManger) uiManger->UpdateCoin(0);
  isRevived = false;
  if (uiManger) uiManger->LoadUI(false, false, false);
  isGameWin = false;
  GameStage = ::GameStage::Lobby;
}

void GameController1::turnOffBossDemo() {
  if (levelBossDisplayObject) levelBossDisplayObject->SetActive(false);
}

void GameController1::stopLevelBoss() { PlayerPrefs::SetInt("isStartBossLevel", 0); }
void GameController1::loseLevelBoss() {}

void GameController1::PickUpCoin(int amount) {
  ClickHaptic();
  if (uiManger) uiManger->CountEarnedCoinPickUp(amount);
  if (SfxScript::SFXins) SfxScript::SFXins->playSoundByScript(SfxScript::SFXins->CoinPlus);
}

void GameController1::CoinEffect(GameObject* temp) {
  GameObject* tpl = cointEffectPrefab.get();
  if (!tpl || !temp) return;
  // The effect is a child of the controller, not of the broken object, so hiding or destroying
  // that object does not cut it short.
  GameObject* fx = Instantiate(tpl, transform());
  fx->transform()->SetPosition(temp->transform()->position());
}

void GameController1::collectCoin2() {
  if (uiManger) uiManger->CountEarnedCoinReward(800);
}

void GameController1::sapwnCoinNamcham(GameObject* a) {
  GameObject* tpl = coinPrefab.get();
  if (!tpl || !a) return;
  // The coin takes its place from the given object but its rotation from the controller, and is
  // grouped under baseCoin.
  Instantiate(tpl, a->transform()->position(), transform()->rotation(), baseCoin.get());
}

void GameController1::NamCham() {
  GameObject* tpl = namcham.get();
  if (!tpl || !player) return;
  Instantiate(tpl, Vector3::zero(), Quaternion::identity(), player->transform());
}

void GameController1::showNoticeDontHaveMoney() {
  GameObject* notice = noticeNotEnoughMoney.get();
  if (!notice) return;
  // The tween moves the notice itself, so its world position is saved first and put back at the
  // end, ready for the next showing.
  Vector3 back = notice->transform()->position();
  notice->SetActive(true);
  Ref<GameObject> ref = notice;
  // The goal is measured from the controller's local height: at 0 the notice slides to a local
  // height of -10 in one second.
  Tween::LocalMoveY(notice->transform(), transform()->localPosition().y - 10.0f, 1.0f).OnComplete([ref, back] {
    if (!ref) return;
    ref->SetActive(false);
    ref->transform()->SetPosition(back);
  });
}

void GameController1::reloadSkinButon() {}

// Vibration is on only when vibra is exactly 1; the other haptic methods use the same test.
void GameController1::ClickHaptic() {
  if (vibra == 1) sdk::Haptics::MediumImpact();
}

void GameController1::LightHaptic() {
  if (vibra == 1) sdk::Haptics::LightImpact();
}

void GameController1::Haptic() { StartCoroutine(HapticLater()); }

Routine GameController1::HapticLater() {
  co_await WaitForSeconds(0.1f);
  // Tested after the wait, so switching vibration off within that tenth of a second still silences
  // it.
  if (vibra == 1) sdk::Haptics::HeavyImpact();
}

// Draws without repeats by removing each picked value from a pool; output's size on entry sets how
// many are drawn, and max itself is excluded. For three slots in [0, 5) the pool is {0, 1, 2, 3,
// 4}: index 1 gives 1, and index 1 again gives 2, since the pool is now {0, 2, 3, 4}.
void GameController1::RandomNumbersDifferent(std::vector<int>& output, int min, int max) {
  std::vector<int> pool;
  for (int v = min; v < max; ++v) pool.push_back(v);
  for (size_t slot = 0; slot < output.size(); ++slot) {
    // With more slots than values, the filled slots keep their draws and the rest keep what the
    // caller had put there.
    if (pool.empty()) {
      engine::AppLog::Errorf("RandomNumbersDifferent: {} slots but only {} values in [{}, {})", output.size(), slot, min, max);
      return;
    }
    int i = Random::Range(0, static_cast<int>(pool.size()));
    output[slot] = pool[static_cast<size_t>(i)];
    pool.erase(pool.begin() + i);
  }
}

double GameController1::ConvertToUnixTime(DateTime time) {
  // Seconds are counted from 1 January 2000, so midnight a day later gives 86400 and earlier dates
  // are negative. Ticks are subtracted as whole numbers first, so parts of a second survive the
  // division.
  return static_cast<double>(time.Ticks() - DateTime(2000, 1, 1).Ticks()) / static_cast<double>(TicksPerSecond);
}
