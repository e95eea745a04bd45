// UIManager: the UI hub of "GameScene", single instance UIManager::Ins. It holds the panels and
// offers the coin counter, the start countdown and the display of the win and game-over panels;
// gameplay reaches it through the port it implements (gameplay/ui_port.h).
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"

#include <vector>

#include "engine/core/templates.h"
#include "engine/ui/selectable.h"
#include "gameplay/data/game_data.h"
#include "gameplay/ui_port.h"

namespace engine {
class Text;
class RectTransform;
class FloatingJoystick;
}  // namespace engine
class SettingPanel;
class SkinPanelManager;
class GameWinPanel;
class GameOverPanel;
class RankController;
class MainMenuPanel;
class StatsPlayer;
class GamePlayUI;
class Spin;
class UpgardeStatusOfPlayer;
class BossFightPanel;
namespace engine {
class Image;
}  // namespace engine

// The flying coin images of the coin burst, made once on creation.
class CoinPool : public engine::Behaviour {
  HS_COMPONENT(CoinPool, engine::Behaviour)

 public:
  engine::TemplateRef CoinImage;
  float numberPool = 0.0f;  // copies made: every i with i < numberPool
  std::vector<engine::Ref<engine::GameObject>> listUiCoin;

  CoinPool() { SetUpdateMask(engine::kWantsNone); }
  void Awake() override;
};

class UIManager : public UIPort {
  HS_COMPONENT(UIManager, UIPort)

 public:
  static inline engine::Ref<UIManager> Ins;

  engine::Ref<GameWinPanel> gameWinPanel;
  engine::Ref<GameOverPanel> gameOverPanel;
  engine::Ref<engine::GameObject> gameWinUI;   // the win screen's object
  engine::Ref<RankController> rankController;  // the rank list the win screen opens
  engine::Ref<MainMenuPanel> mainMenuPanel;
  engine::Ref<StatsPlayer> statsPanel;
  engine::Ref<GamePlayUI> gameplayPanel;
  engine::Ref<SettingPanel> settingPanel;
  engine::Ref<SkinPanelManager> skinPanelManager;
  engine::Ref<Spin> spin;                           // the spin wheel
  engine::Ref<engine::GameObject> ChoseRolePanel2;  // the role choice when every role is owned
  engine::Ref<engine::GameObject> gdprPanel;
  engine::Ref<engine::GameObject> JoystickPanel;
  engine::Ref<BossFightPanel> bossFightPanel;  // the boss offer, opened by Init on every fifth level
  engine::Ref<engine::GameObject> SkinCharctorClone;  // the shop's preview, the menu's object of that name
  engine::Ref<engine::Text> coinText;  // the coin counter's label
  engine::Ref<engine::RectTransform> CoinIcon;  // where the coin burst flies to
  engine::Ref<CoinPool> coinPool;
  engine::Ref<engine::Button> CheatBtn;  // the developer cheat
  std::string text;            // the goal text of the start countdown
  int updateTime = 0;          // stat upgrades bought with coins in this scene
  int levelNext = 0;
  engine::Ref<engine::Text> fillText;  // Init writes latestFillBarPercent + "%" into it
  int latestFillBarPercent = 0;         // editor-set; nothing writes it
  // The role label, its texts and picture that SelectRole sets.
  engine::Ref<engine::Text> chooseRoleText;
  std::vector<engine::Ref<engine::Text>> sRoleTexts;
  engine::Ref<engine::Image> charChooseRoleImage;
  engine::Ref<engine::GameObject> temp;  // the effect OffOnUIFx restarts
  engine::RoutineHandle CountingRoutine;
  std::vector<engine::Ref<UpgardeStatusOfPlayer>> upgardeStatusOfPlayers;  // the upgrade buttons still open

  // The spin prize payment and the economy screens' services (ui_manager_economy.cpp).
  std::optional<SpinItem> crrSpined;  // the prize paid last in this scene life
  engine::Ref<engine::Image> OtherBigRewardSkinsImageIndex;  // the won weapon's picture
  engine::Ref<engine::Image> otherBigRewardSkinsImageIndex;  // set by SetBigReward
  engine::Ref<engine::GameObject> OtherRewardPanel;          // the weapon reward panel
  int SpinSkinsIndex = 1, SpinSkinsIndex2 = 2, tempLRSI = 0;  // the big-reward panel's two skins

  UIManager() { SetUpdateMask(engine::kWantsNone); }
  void Awake() override {
    Ins = this;
    UIPort::Ins = this;
  }

  void Init() override;
  // The consent step, 0.2 s after the first frame: the consent popup, or "gdpr" := 1 and the
  // mediation SDK's start.
  void Start() override;
  engine::Routine ConsentStep();
  int Coin() const;
  // Adds `amount` (negative spends) to the stored coins. The sum is taken in 64 bits and kept
  // within the stored int's range, so a large gift cannot wrap the total negative.
  void UpdateCoin(int amount) override;
  // The developer cheat: 100000000 coins and free spins; nothing without the developer switch.
  void OnClickCheat();
  // The coin burst from world position `StartPos`: `action` runs and `done` hides at once.
  void SetUp(engine::Vector3 StartPos, engine::GameObject* done, std::function<void()> action);
  void CountEarnedCoinReward(int amount) override;
  void CountEarnedCoinPickUp(int amount) override;
  void CounterCoinText(int amount, std::function<void()> completeCounter);
  // Stores the coins at once, then counts the label up by 10 a frame; at most one count runs.
  engine::Routine CountText(int amount, std::function<void()> completeCounter);
  void LoadUI(bool overUI, bool winUI, bool mainLobby) override;
  engine::Routine GameOverSceen() override;
  void ReviceUI() override;
  void GameWinUIHandle(bool winBoss) override;
  // Shows the button of booster `index`.
  void TutBoost(int index);
  // With `Check`: the role label takes text `index` of sRoleTexts in `alphabetRoleTextColor`, the
  // role picture shows `characterSprite` and the menu's role choice closes. Without: time runs
  // again and the boosters can be pressed. Either way the picture takes its native size and the
  // click haptic plays. An index outside sRoleTexts leaves the label as it is.
  void SelectRole(engine::Color alphabetRoleTextColor, const std::string& characterSprite, int index, bool Check);
  // Restarts the `temp` effect by switching it off and on.
  void OffOnUIFx();
  // With no enemy left, the player alive and the level not over: the level is won.
  void UpdateNumberEnemy();
  // The 3-2-1 start; the caller runs it on its own object.
  engine::Routine StartingIn3() override;

  // The rest of the port: the main menu, the HUD and the settings screen of this hub.
  void ShowRateUsPanel() override;
  void EnableUILevelThanZezo() override;
  void GenUI(DestroyableObjectScript* destroy) override;
  void RemoveTargetUI() override;
  void FoundATarget(int index) override;
  void StopLevelTimer() override;
  void GamePlayPanelSetActive(bool _isOn) override;
  void HideBoostGroup() override;
  engine::Transform* GamePlayPanelTransform() override;
  void ShowMusicMute(bool mute) override;
  void ShowSoundMute(bool mute) override;

  // Takes `update` out of the open upgrade buttons and refreshes the others' offers.
  void ResetUpdateStat(engine::GameObject* update);
  // Every card scales in, one after the other (game time); SetOut puts them at scale zero.
  void CardPopIn(const std::vector<engine::Ref<engine::GameObject>>& btn);
  void SetOut(const std::vector<engine::Ref<engine::GameObject>>& btn);

  // Pays prize `indexGiftRandom` (1..7) of `data`; another number pays the last prize again.
  void RewardPlayerSpin(int indexGiftRandom, SpinData& data);
  // A prize payment the store refused: the weapon panel closes and the views show the store again.
  void SpinPrizeRefused();
  // The big-reward panel offers the skin whose id is `SpinSkinsIndex` (the number drawn and stored
  // under "SpinSkinsIndex") and pictures it. Its claim gives that skin for good and puts it on, then
  // draws the next offer; all of it is one store transaction.
  void ClaimSkinAfterSpin();
  // The skin a big-reward number names (its catalogue id), or null.
  Item* BigRewardSkin(int number) const;
  // The offer as stored (the scene's default when none is), pictured on the panel.
  void LoadBigReward();
  // After a payment the store refused: the coin label, the shop and the wheel show what is stored
  // (a running count-up stops), and what the player holds and wears is rebuilt from it.
  void ShowStored();
  // Runs `writes` as one store transaction named `what`; when the store refuses it, the hub (if
  // there is one) shows what is stored. Whether the writes were stored.
  static bool StoreOrShowStored(const char* what, const std::function<void()>& writes);
  // As bound in the original, these destroy the player; nothing in the scene is bound to them.
  void getSkinAfterSpin();
  void getSkinAfterSpin2();
  void reloadSkinSpin();
  void reloadSkinSpin2();
  void SetBigReward(const std::string& sprite);

 private:
  void StartCount(int amount, std::function<void()> completeCounter);
  void PaySpinPrize(int indexGiftRandom, SpinData& data);
  // The rate prompt once the consent popup, due when it was asked for, has been answered.
  engine::Routine RateUsAfterConsent();
  bool consentAsked_ = false;  // the consent step has shown its popup or started the ad SDK
};
