// SettingPanel: the settings screen: music, sound and vibration on/off pairs, rate and a nickname
// field. Each on/off pair is two buttons in one place; the last sibling shows.
#pragma once
#include "engine/core/component.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"

class SettingPanel : public engine::Behaviour {
  HS_COMPONENT(SettingPanel, engine::Behaviour)

 public:
  // Editor-set.
  engine::Ref<engine::Button> musicOnBtn, musicOffBtn, soundOnBtn, soundOffBtn, vibraOnBtn, vibraOffBtn;
  engine::Ref<engine::Button> rateUsBtn, changeNameBtn, CloseButton;
  engine::Ref<engine::InputField> nickNameTextField;
  bool vibraIsOn = false;  // vibration is on: the stored "VibarIsOn" is 1

  SettingPanel() { SetUpdateMask(engine::kWantsNone); }
  void Awake() override;

  void OnClickBack();
  void OnClickMusicOn();
  void OnClickMusicOff();
  void OnClickSoundOn();
  void OnClickSoundOff();
  void OnClickVibraOn();
  void OnClickVibraOff();
  void OnClickRateUs();
  void OnClickChangeNickName();
  void VibraTogger();

 private:
  // Stores "VibarIsOn" (1 or 0) and switches the haptics of the controller and HapticController.
  void SetVibra(bool on);
};
