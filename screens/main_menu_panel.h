// MainMenuPanel: the menu before play: the level label, the tap to play, the spin, skin and
// settings buttons, the rate prompt and the reachability probe that runs whenever the menu is
// enabled. ClaimFirstTime: the badge that tells a first start from later ones.
#pragma once
#include "engine/ui/selectable.h"
#include "screens/ui_controller.h"

namespace engine {
class Text;
}  // namespace engine
class ChooseRolePanel;

class MainMenuPanel : public UIController {
  HS_COMPONENT(MainMenuPanel, UIController)

 public:
  // Editor-set.
  engine::Ref<engine::Button> spinButton, skinButton, taptoPlay, settingButton;
  engine::Ref<engine::GameObject> chooseRole;        // carries the ChooseRolePanel
  engine::Ref<engine::GameObject> otherRewardPanel;  // nothing uses it
  engine::Ref<engine::GameObject> mainMenuPanel;     // the group the spin and skin buttons hide
  engine::Ref<engine::GameObject> luckySpinUI;
  engine::Ref<engine::GameObject> settingPanel;
  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::GameObject> SkinCharctorClone;
  engine::Ref<engine::GameObject> StatPanel;        // hidden at the stored level index 1
  engine::Ref<engine::GameObject> RateUsPanel;      // the rate prompt
  engine::Ref<engine::GameObject> popupNoInternet;  // the "no internet" popup; its retry is TryAgain
  bool temp = false;       // set when the menu is disabled; nothing reads it
  float startTime = 0.0f;  // the game clock at the tap to play; nothing reads it

  engine::GameObject* ChooseRole1() const { return chooseRole.get(); }
  engine::GameObject* OtherRewardPanel() const { return otherRewardPanel.get(); }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  // Starts the level: the HUD, then the role choice (from level index 2) or the start sequence.
  void TapPLay();
  void OnClickSpinBtn();
  void OnClickSkinBtn();
  void OnClickSettingBtn();
  // Shows the spin and skin buttons.
  void EnableUILevelThanZezo();
  // The probe of MainMenuOnEnable, shown with this menu's popup.
  engine::Routine CheckinternetConnecttion();
  // Bound to the popup's retry button: the whole attempt starts again.
  void TryAgain();

 private:
  // The click sound of the effect player, then the controller's click haptic.
  static void ClickFeedback();
};

class ClaimFirstTime : public engine::Behaviour {
  HS_COMPONENT(ClaimFirstTime, engine::Behaviour)

 public:
  engine::Ref<engine::GameObject> icon, noicon;  // editor-set

  ClaimFirstTime() { SetUpdateMask(engine::kWantsNone); }
  // "ClaimFirstTime" 0: the first start shows `noicon` and stores 1; 1: `icon`; other values: nothing.
  void Start() override;
};
