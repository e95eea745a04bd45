// The settings screen's buttons: the switches go through AudioManager; the clicked button of a
// pair goes under its partner so the partner shows.
#include "screens/setting_panel.h"
#include "engine/core/app_log.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/prefs/prefs.h"
#include "gameplay/audio/sfx_script.h"
#include "gameplay/audio/sound_settings.h"
#include "gameplay/game_controller1.h"
#include "gameplay/helper.h"
#include "screens/setting_rules.h"

using engine::Button;
using engine::Ref;

namespace {

// Connects the settings buttons to their handlers and passes their clicks on. Music and sound go
// to AudioManager, which switches the source and stores the mute, while the nickname goes to
// ChangeNickName. The picture of a pair is nothing but sibling order: AudioManager raises the
// button that matches the stored mute when it starts, and from then on a click here lowers the
// clicked one. Both sides have to agree on which button stands for which state.
void Bind(const Ref<Button>& button, SettingPanel* panel, void (SettingPanel::*handler)()) {
  if (!button) return;
  Ref<SettingPanel> self = panel;
  button->onClick.AddListener([self, handler] {
    if (self) (self.get()->*handler)();
  });
}

// The last sibling covers the others: in the order on, off the off button shows, and sending it to
// the front of the list gives off, on, so the on button shows.
void SendToBack(const Ref<Button>& button) {
  if (button) button->transform()->SetAsFirstSibling();
}

void ToTop(const Ref<Button>& button) {
  if (button) button->transform()->SetAsLastSibling();
}

}  // namespace

void SettingPanel::Awake() {
  vibraIsOn = StoredVibra();
  // The vibration pair shows the stored setting from the screen's first opening.
  ToTop(vibraIsOn ? vibraOnBtn : vibraOffBtn);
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
  // The scale is set to 1 outright, whatever it was before the screen opened.
  engine::Time::SetTimeScale(1.0f);
  gameObject()->SetActive(false);
}

void SettingPanel::OnClickMusicOn() {
  // The same call as in OnClickMusicOff: MusicTogger takes the direction from whether the music is
  // playing, not from the button that was clicked.
  if (AudioManager::Ins) AudioManager::Ins->MusicTogger();
  SendToBack(musicOnBtn);
}

void SettingPanel::OnClickMusicOff() {
  if (AudioManager::Ins) AudioManager::Ins->MusicTogger();
  SendToBack(musicOffBtn);
}

void SettingPanel::OnClickSoundOn() {
  // SFXTogger flips the manager's own SFXmute, so false becomes true and 1 is stored, whichever
  // button of the pair called it.
  if (AudioManager::Ins) AudioManager::Ins->SFXTogger();
  SendToBack(soundOnBtn);
}

void SettingPanel::OnClickSoundOff() {
  if (AudioManager::Ins) AudioManager::Ins->SFXTogger();
  SendToBack(soundOffBtn);
}

// The "on" button shows while vibration is on: pressing it turns vibration off, and the reverse.
void SettingPanel::OnClickVibraOn() {
  SetVibra(false);
  SendToBack(vibraOnBtn);
}

void SettingPanel::OnClickVibraOff() {
  SetVibra(true);
  SendToBack(vibraOffBtn);
}

void SettingPanel::SetVibra(bool on) {
  vibraIsOn = on;
  engine::PlayerPrefs::SetInt(Helper::Vibra, on ? 1 : 0);
  // Both haptic switches follow at once; the next scene reads them from the store.
  if (HapticController::Ins) HapticController::Ins->vibra = on;
  if (GameController1::Ins) GameController1::Ins->vibra = on ? 1 : 0;
}

// Which action rating takes is not settled; each vibration button sets its own state.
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
