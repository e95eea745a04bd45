// The settings screen's buttons: the switches go through AudioManager; the clicked button of a
// pair goes under its partner so the partner shows.
#include "screens/setting_panel.h"
#include "engine/core/app_log.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/prefs/prefs.h"
#include "gameplay/audio/sfx_script.h"
#include "gameplay/helper.h"
#include "screens/setting_rules.h"

using engine::Button;
using engine::Ref;

namespace {

void Bind(const Ref<Button>& button, SettingPanel* panel, void (SettingPanel::*handler)()) {
  if (!button) return;
  Ref<SettingPanel> self = panel;
  button->onClick.AddListener([self, handler] {
    if (self) (self.get()->*handler)();
  });
}

void SendToBack(const Ref<Button>& button) {
  if (button) button->transform()->SetAsFirstSibling();
}

}  // namespace

void SettingPanel::Awake() {
  vibraIsOn = engine::PlayerPrefs::GetInt(Helper::Vibra, 1) == 1;
  Bind(musicOffBtn, this, &SettingPanel::OnClickMusicOff);
  Bind(musicOnBtn, this, &SettingPanel::OnClickMusicOn);
  Bind(soundOffBtn, this, &SettingPanel::OnClickSoundOff);
  Bind(soundOnBtn, this, &SettingPanel::OnClickSoundOn);
  Bind(vibraOffBtn, this, &SettingPanel::OnClickVibraOff);
  Bind(vibraOnBtn, this, &SettingPanel::OnClickVibraOn);
  Bind(rateUsBtn, this, &SettingPanel::OnClickRateUs);
  Bind(changeNameBtn, this, &SettingPanel::OnClickChangeNickName);
  Bind(CloseButton, this, &SettingPanel::OnClickBack);
}

void SettingPanel::OnClickBack() {
  engine::Time::SetTimeScale(1.0f);
  gameObject()->SetActive(false);
}

void SettingPanel::OnClickMusicOn() {
  if (AudioManager::Ins) AudioManager::Ins->MusicTogger();
  SendToBack(musicOnBtn);
}

void SettingPanel::OnClickMusicOff() {
  if (AudioManager::Ins) AudioManager::Ins->MusicTogger();
  SendToBack(musicOffBtn);
}

void SettingPanel::OnClickSoundOn() {
  if (AudioManager::Ins) AudioManager::Ins->SFXTogger();
  SendToBack(soundOnBtn);
}

void SettingPanel::OnClickSoundOff() {
  if (AudioManager::Ins) AudioManager::Ins->SFXTogger();
  SendToBack(soundOffBtn);
}

void SettingPanel::OnClickVibraOn() { SendToBack(vibraOnBtn); }

void SettingPanel::OnClickVibraOff() { SendToBack(vibraOffBtn); }

// Which action rating takes, and whether vibration switches haptics, are not settled.
void SettingPanel::OnClickRateUs() {}
void SettingPanel::VibraTogger() {}

void SettingPanel::OnClickChangeNickName() {
  // Without its field the screen has no name to store; an empty one would wipe the stored name.
  if (!nickNameTextField) {
    engine::AppLog::LogError("SettingPanel: nickNameTextField is not set; the nickname is kept");
    return;
  }
  ChangeNickName(nickNameTextField->text());
}

HS_METHODS(SettingPanel) {
  using engine::MethodRegistry;
  MethodRegistry::Add("OnClickBack", &SettingPanel::OnClickBack);
  MethodRegistry::Add("OnClickMusicOn", &SettingPanel::OnClickMusicOn);
  MethodRegistry::Add("OnClickMusicOff", &SettingPanel::OnClickMusicOff);
  MethodRegistry::Add("OnClickSoundOn", &SettingPanel::OnClickSoundOn);
  MethodRegistry::Add("OnClickSoundOff", &SettingPanel::OnClickSoundOff);
  MethodRegistry::Add("OnClickVibraOn", &SettingPanel::OnClickVibraOn);
  MethodRegistry::Add("OnClickVibraOff", &SettingPanel::OnClickVibraOff);
  MethodRegistry::Add("OnClickRateUs", &SettingPanel::OnClickRateUs);
  MethodRegistry::Add("OnClickChangeNickName", &SettingPanel::OnClickChangeNickName);
  MethodRegistry::Add("VibraTogger", &SettingPanel::VibraTogger);
}
