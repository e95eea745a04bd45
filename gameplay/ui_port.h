// UIPort: what the level attempt and its pieces ask of the UI hub and the HUD. Gameplay sits
// below the screens, so it calls them through this port; the hub (`UIManager`) implements it and
// registers itself as `UIPort::Ins` on creation. The methods keep the hub's and the HUD's names.
#pragma once
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/templates.h"

namespace engine {
class FloatingJoystick;
class Transform;
}  // namespace engine
class DestroyableObjectScript;
class HideButton;

// An abstract component: its base is known for methods by name, like HS_COMPONENT's, and it is
// never copied itself (the hub's own HS_COMPONENT copies it).
class UIPort : public engine::Behaviour {
 public:
  using Base = engine::Behaviour;
  static std::type_index StaticType() { return typeid(UIPort); }
  static bool HsRegisterBase() {
    engine::MethodRegistry::SetBase(typeid(UIPort), typeid(engine::Behaviour));
    return true;
  }
  static inline const bool hs_base_registered_ = HsRegisterBase();

  static inline engine::Ref<UIPort> Ins;

  // What the level reads and writes of the hub directly.
  engine::Ref<engine::GameObject> gameOverUI;              // destroyed when a level is won
  engine::Ref<engine::FloatingJoystick> floatingJoystick;  // the stick the player character reads
  engine::Ref<::HideButton> HideButton;                    // off until a hide zone meets a hideable object
  engine::TemplateRef targetImageTarget;  // the found baby's icon that flies to its HUD slot (an Image)
  int NumberOfStartRate = 5;              // the rate prompt's stars

  // The hub.
  virtual void Init() = 0;
  // Adds `amount` (negative spends) to the stored coins and refreshes the counter.
  virtual void UpdateCoin(int amount) = 0;
  virtual void CountEarnedCoinReward(int amount) = 0;
  virtual void CountEarnedCoinPickUp(int amount) = 0;
  virtual void LoadUI(bool overUI, bool winUI, bool mainLobby) = 0;
  // The 3-2-1 start; the caller runs it on its own object.
  virtual engine::Routine StartingIn3() = 0;
  virtual void GameWinUIHandle(bool winBoss) = 0;
  virtual engine::Routine GameOverSceen() = 0;
  virtual void ReviceUI() = 0;

  // The main menu.
  virtual void ShowRateUsPanel() = 0;
  virtual void EnableUILevelThanZezo() = 0;

  // The HUD (the hub's gameplay panel).
  virtual void GenUI(DestroyableObjectScript* destroy) = 0;
  // Drops the icons of a level that was taken down to be built again.
  virtual void RemoveTargetUI() = 0;
  virtual void FoundATarget(int index) = 0;
  virtual void StopLevelTimer() = 0;
  virtual void GamePlayPanelSetActive(bool _isOn) = 0;
  virtual void HideBoostGroup() = 0;
  // Where the found baby's icon flies from: the HUD's transform (null without a HUD).
  virtual engine::Transform* GamePlayPanelTransform() = 0;

  // The settings screen's on/off pairs: the button showing the current state goes on top.
  virtual void ShowMusicMute(bool mute) = 0;
  virtual void ShowSoundMute(bool mute) = 0;
};
