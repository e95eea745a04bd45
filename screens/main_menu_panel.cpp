// The menu's buttons, its first-frame label and its reachability probe.
#include "screens/main_menu_panel.h"
#include "engine/core/app_log.h"

#include <cstdint>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/text.h"
#include "gameplay/audio/sfx_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/helper.h"
#include "screens/choose_role_panel.h"
#include "screens/skin_panel.h"
#include "screens/game_play_ui.h"
#include "screens/main_menu_on_enable.h"
#include "screens/ui_manager.h"
#include "services/firebase_analytics_controller.h"

using namespace engine;

namespace {

// The zero-based level index: from Helper while one exists, otherwise straight from the store,
// where a missing entry reads as 0. The menu can therefore label and start a level without a
// Helper.
int StoredLevel() { return Helper::Ins ? Helper::Ins->getLevel() : PlayerPrefs::GetInt(Helper::Level, 0); }

// Adds `handler` as a click listener. The lambda keeps a Ref and tests it at each click, so a
// click that finds the panel gone calls nothing; capturing the raw `panel` pointer would lose that
// test. An unset button is skipped.
void Bind(const Ref<Button>& button, MainMenuPanel* panel, void (MainMenuPanel::*handler)()) {
  if (!button) return;
  Ref<MainMenuPanel> self = panel;
  button->onClick.AddListener([self, handler] {
    if (self) (self.get()->*handler)();
  });
}

void PauseMusic() {
  if (BgScript::ins && BgScript::ins->Audio) BgScript::ins->Audio->Pause();
}

}  // namespace

void MainMenuPanel::Awake() {
  Bind(taptoPlay, this, &MainMenuPanel::TapPLay);
  Bind(spinButton, this, &MainMenuPanel::OnClickSpinBtn);
  Bind(skinButton, this, &MainMenuPanel::OnClickSkinBtn);
  Bind(settingButton, this, &MainMenuPanel::OnClickSettingBtn);
}

void MainMenuPanel::Start() {
  const int level = StoredLevel();
  // The number is the index + 1, counted wide so that the last index a store can hold reads right.
  if (LevelText) LevelText->text = "Level " + std::to_string(static_cast<int64_t>(level) + 1);
  // Index 1 is the level labelled "Level 2". At other indexes the panel stays as the scene set it.
  if (level == 1 && StatPanel) StatPanel->SetActive(false);
}

// Without a controller there is neither sound nor haptic, since the effect player is reached
// through it. A missing player, source or clip drops only the sound.
void MainMenuPanel::ClickFeedback() {
  GameController1* gc = GameController1::Ins.get();
  if (!gc) return;
  if (SfxScript* sfx = gc->sfxins.get(); sfx && sfx->SFXAudio && sfx->Click) sfx->SFXAudio->PlayOneShot(sfx->Click);
  gc->ClickHaptic();
}

// The HUD and the tutorial hint are set up before the role step, because that step may start the
// level at once through DoneSelectRole. Each collaborator is tested separately, so a missing one
// skips its own part and the rest still runs.
void MainMenuPanel::TapPLay() {
  PauseMusic();
  startTime = Time::time();
  if (auto* analytics = FirebaseAnalyticsController::Instance()) analytics->LogEventLevelStart();
  GamePlayUI* hud = UIManager::Ins ? UIManager::Ins->gameplayPanel.get() : nullptr;
  if (hud && hud->tutorialMove) hud->tutorialMove->SetActive(true);
  GameController1* gc = GameController1::Ins.get();
  // The level type is known only through the controller: without one the HUD is not shown here,
  // while the tutorial hint above needs just the HUD object.
  if (hud && gc && gc->levelType != LevelType::BonusLevel) hud->_SetActive(true);
  // Index 2 ("Level 3") is the first to open the role choice. Indexes 0 and 1 leave it closed and
  // call its Next() directly, or DoneSelectRole when the panel or its component is absent.
  if (StoredLevel() > 1) {
    if (chooseRole) {
      chooseRole->SetActive(true);
    } else {
      engine::AppLog::LogError("MainMenuPanel.TapPLay: chooseRole is not set; the level starts without a role choice");
      if (gc) gc->DoneSelectRole();
    }
  } else {
    ChooseRolePanel* role = chooseRole ? chooseRole->GetComponent<ChooseRolePanel>() : nullptr;
    if (role) {
      role->Next();
    } else if (gc) {
      gc->DoneSelectRole();
    }
  }
  // Repeated so that the music is paused when the tap returns, whatever the calls above did to it.
  PauseMusic();
}

void MainMenuPanel::OnClickSpinBtn() {
  ClickFeedback();
  if (mainMenuPanel) mainMenuPanel->SetActive(false);
  // Switched off by itself, so it disappears even where it is not a child of the hidden group.
  if (settingButton) settingButton->gameObject()->SetActive(false);
  if (luckySpinUI) luckySpinUI->SetActive(true);
}

void MainMenuPanel::OnClickSkinBtn() {
  ClickFeedback();
  if (mainMenuPanel) mainMenuPanel->SetActive(false);
  if (UIManager::Ins && UIManager::Ins->skinPanelManager) UIManager::Ins->skinPanelManager->_SetActive(true);
  if (settingButton) settingButton->gameObject()->SetActive(false);
  if (SkinCharctorClone) SkinCharctorClone->SetActive(true);
}

void MainMenuPanel::OnClickSettingBtn() {
  ClickFeedback();
  ClickFeedback();
  // SettingPanel::OnClickBack sets the time scale to 1 when it closes the screen opened here.
  if (GameController1::Ins) GameController1::Ins->TimePause();
  if (settingPanel) settingPanel->SetActive(true);
}

void MainMenuPanel::EnableUILevelThanZezo() {
  if (spinButton) spinButton->gameObject()->SetActive(true);
  if (skinButton) skinButton->gameObject()->SetActive(true);
}

void MainMenuPanel::OnEnable() { StartCoroutine(CheckinternetConnecttion()); }

void MainMenuPanel::OnDisable() { temp = true; }

// The leading :: selects the free function. Without it the name finds this member, which takes no
// argument, and the call does not compile.
engine::Routine MainMenuPanel::CheckinternetConnecttion() { return ::CheckinternetConnecttion(popupNoInternet); }

void MainMenuPanel::TryAgain() { engine::SceneManager::LoadScene("GameScene"); }

// The flag is read before it is written, so the start that stores 1 still shows `noicon`; the next
// Start reads 1 and shows `icon`.
void ClaimFirstTime::Start() {
  const int claimed = PlayerPrefs::GetInt("ClaimFirstTime", 0);
  if (claimed == 0) {
    if (icon) icon->SetActive(false);
    if (noicon) noicon->SetActive(true);
    PlayerPrefs::SetInt("ClaimFirstTime", 1);
  } else if (claimed == 1) {
    if (icon) icon->SetActive(true);
    if (noicon) noicon->SetActive(false);
  }
}

// The strings are lookup names independent of the C++ identifiers: when renaming a method, keep
// its string, or lookups by the old name stop finding it.
HS_METHODS(MainMenuPanel) {
  engine::MethodRegistry::Add("TryAgain", &MainMenuPanel::TryAgain);
  engine::MethodRegistry::Add("TapPLay", &MainMenuPanel::TapPLay);
  engine::MethodRegistry::Add("OnClickSpinBtn", &MainMenuPanel::OnClickSpinBtn);
  engine::MethodRegistry::Add("OnClickSkinBtn", &MainMenuPanel::OnClickSkinBtn);
  engine::MethodRegistry::Add("OnClickSettingBtn", &MainMenuPanel::OnClickSettingBtn);
  engine::MethodRegistry::AddRoutine("CheckinternetConnecttion", &MainMenuPanel::CheckinternetConnecttion);
}
