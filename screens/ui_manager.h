// UIManager: the UI hub of "GameScene", single instance UIManager::Ins. It holds the panels and
// offers the coin counter, the start countdown and the display of the win and game-over panels.
#pragma once
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"

namespace engine {
class Text;
}  // namespace engine
class GameWinPanel;
class GameOverPanel;
class MainMenuPanel;
class StatsPlayer;
class GamePlayUI;
class HideButton;

class UIManager : public engine::Behaviour {
  HS_COMPONENT(UIManager, engine::Behaviour)

 public:
  static inline engine::Ref<UIManager> Ins;

  engine::Ref<GameWinPanel> gameWinPanel;
  engine::Ref<GameOverPanel> gameOverPanel;
  engine::Ref<engine::GameObject> gameWinUI;   // the win screen's object
  engine::Ref<engine::GameObject> gameOverUI;  // destroyed when a level is won
  engine::Ref<MainMenuPanel> mainMenuPanel;
  engine::Ref<StatsPlayer> statsPanel;
  engine::Ref<GamePlayUI> gameplayPanel;
  engine::Ref<engine::Text> coinText;  // the coin counter's label
  engine::Ref<::HideButton> HideButton;  // off until a hide zone meets a hideable object
  std::string text;            // the goal text of the start countdown
  int NumberOfStartRate = 5;   // the rate prompt's stars
  int updateTime = 0;          // stat upgrades bought with coins in this scene
  int levelNext = 0;
  engine::RoutineHandle CountingRoutine;

  UIManager() { SetUpdateMask(engine::kWantsNone); }
  void Awake() override { Ins = this; }

  void Init();
  int Coin() const;
  // Adds `amount` (negative spends) to the stored coins.
  void UpdateCoin(int amount);
  void CountEarnedCoinReward(int amount);
  void CountEarnedCoinPickUp(int amount);
  void CounterCoinText(int amount, std::function<void()> completeCounter);
  // Stores the coins at once, then counts the label up by 10 a frame; at most one count runs.
  engine::Routine CountText(int amount, std::function<void()> completeCounter);
  void LoadUI(bool overUI, bool winUI, bool mainLobby);
  engine::Routine GameOverSceen();
  void ReviceUI();
  void GameWinUIHandle(bool winBoss);
  // The 3-2-1 start; the caller runs it on its own object.
  engine::Routine StartingIn3();

 private:
  void StartCount(int amount, std::function<void()> completeCounter);
};
