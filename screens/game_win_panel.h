// GameWinPanel: the win screen. It pays the level reward (plainly, doubled by a video, or by the
// multiplier arrow and a video), bursts coins, and moves on to the rank list or the next level;
// on normal and hard levels it also advances the reward bar towards the next weapon and offers
// its claim (game_win_reward.cpp). ArrowScript: the multiplier arrow over its x2/x4/x6 zones.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect_trigger.h"
#include "screens/ui_controller.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
class GameController1;
struct Item;

class GameWinPanel : public UIController {
  HS_COMPONENT(GameWinPanel, UIController)

 public:
  int reward = 0;         // the arrow's amount, written by the arrow
  int currentReward = 0;  // the level reward, read when the panel is enabled
  engine::Ref<engine::Text> collectCoinText;  // "COLLECT " + currentReward
  engine::Ref<engine::Text> xCoinText;        // "+" + reward
  engine::Ref<engine::Button> CollectCoinBtn;
  engine::Ref<engine::Button> X2Btn;
  engine::Ref<engine::Button> X3Btn;  // the arrow's button
  engine::Ref<engine::GameObject> BonusBar;      // hidden on a bonus level
  engine::Ref<engine::GameObject> BGCollectBtn;  // shown on a bonus level
  engine::Ref<GameController1> gameController;
  bool winBoss = false;  // set by the UI hub when it shows the panel

  // Reward progress and item claim.
  Item* item = nullptr;  // the target weapon, once the set-up has found one
  int currentPercentOfReward = 0;
  engine::Ref<engine::Text> fillText;   // "50%"
  engine::Ref<engine::Image> fillBar;   // fill = percent / 100
  engine::Ref<engine::GameObject> rewardFillImage;  // the bar's object
  engine::Ref<engine::GameObject> rewardPanel;      // the claim panel, closed by a given claim
  engine::Ref<engine::Image> rewardSkinImageInWinPanel;
  engine::Ref<engine::Image> rewardSkinImageInRewardPanel;
  engine::Ref<engine::Button> claimBtn;  // the claim panel's button, locked after a claim
  // Values the rewarded claim stores under "weaponIndex", by the stored "RewardIndex".
  std::vector<int> indexOfRewards;

  void Awake() override;
  void OnEnable() override;
  void Start() override;

  void collectCoin();
  void OnClickCollectionX2Coin();
  void OnClickXCoin();
  // The coin burst from `StartPos`; `action` runs once every coin is on its way.
  void SetUp(engine::Vector3 StartPos, int Number, std::function<void()> action);
  void DoneNormalCollectAction();
  void DoneXCollectAction();
  void showRank();
  engine::Routine rankUpdate();
  void TurnOff();

  engine::Routine FillReward();
  void ReloadReward();
  void OnClickClaimReward();

  // Whether a payment has been made (the paying buttons are then locked).
  bool paid() const { return paid_; }
  bool claimed() const { return claimed_; }

 private:
  // Locks the three paying buttons; false when a payment was already made.
  bool TakePayment();
  // Credits `amount` through the coin counter as one store transaction named `what`.
  void PayReward(int amount, const char* what);
  void BuildRewardBar();
  // The rewarded claim's write of indexOfRewards' entry (checked; never an equipped skin slot).
  void StoreRewardSkinMark();
  // The target's list in the catalogue, -1 without a target.
  int rewardList_ = -1;
  bool paid_ = false;
  bool claimed_ = false;
};

// On the multiplier arrow, which carries a UIRectTrigger and is moved by a tween.
class ArrowScript : public engine::Behaviour, public engine::IRectTriggerHandler {
  HS_COMPONENT(ArrowScript, engine::Behaviour)

 public:
  engine::Ref<GameWinPanel> winPanel;

  ArrowScript() { SetUpdateMask(engine::kWantsNone); }
  void OnRectTriggerEnter(engine::UIRectTrigger* other) override;
};
