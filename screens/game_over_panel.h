// GameOverPanel: the game-over screen. One continue per attempt through a rewarded video (revive
// where the player stands, or 30 s more on a hard level lost by time), or "no thanks" and the same
// level again; a loss after a continue shows no buttons and reloads after 2 s.
#pragma once
#include "screens/ui_controller.h"

namespace engine {
class Button;
class Image;
}  // namespace engine
class GameController1;

class GameOverPanel : public UIController {
  HS_COMPONENT(GameOverPanel, UIController)

 public:
  engine::Ref<GameController1> gameController;
  engine::Ref<engine::Button> revivePlayerBtn;
  engine::Ref<engine::Button> moreTimeBtn;
  engine::Ref<engine::Button> nothanksBtn;
  float reviveTimeCount = 0.0f;  // seconds the set-up waits (and then does nothing) [>= 0]
  engine::Ref<engine::Image> revive;
  engine::Ref<engine::GameObject> BgCl;  // not touched

  engine::Image* Revive() const { return revive.get(); }
  float ReviveTimeCount() const { return reviveTimeCount; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;

  void RevivePlayer();
  void OnClickMoreTime();
  void OnClickNothanks();

  // A tap has been accepted (a continue granted or "no thanks"): the buttons do nothing more.
  bool locked() const { return locked_; }

 private:
  engine::Routine WaitReviveTime();
  void Lock();
  bool locked_ = false;
};
