// Spin: the prize wheel of the menu. A turn (free when the free-spin timer allows, or after a
// rewarded video) draws one of seven prizes by fixed weights, turns the wheel to that prize's
// resting angle, has the UI hub pay it, and counts the spin; the 3rd, 8th and 20th spin of every
// twenty pay milestones. aPiceOfWheel: one piece's amount label and icon.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/datetime.h"
#include "engine/ui/selectable.h"

namespace engine {
class Text;
class Image;
}  // namespace engine
class SpinData;
class GameController1;

struct aPiceOfWheel {
  engine::Ref<engine::Text> numberReward;
  engine::Ref<engine::Image> IconImage;
};

class Spin : public engine::Behaviour {
  HS_COMPONENT(Spin, engine::Behaviour)

 public:
  static constexpr float CIRCLE = 360.0f;
  int numberOfGift = 6;            // pieces the full turn is divided into [Limit: >= 1]
  float angleOfOneGift = 0.0f;     // degrees, 360 / numberOfGift, on the first frame
  float timeRotate = 0.0f;         // seconds a turn lasts [Limit: >= 0]
  float numberCircleRotate = 0.0f; // whole extra revolutions of a turn
  engine::AnimationCurve Curve;    // the turn's ease over 0..1 of timeRotate
  float currentTime = 0.0f;
  int indexGiftRandom = 0;         // 1..7, the prize of the last turn
  bool isRotate = false;           // from a turn's start until its milestone step is done
  engine::Ref<engine::Button> free, ads, BackButton;
  engine::Ref<engine::Text> dailyRewardText;
  engine::Ref<engine::Image> reward_bar_on;
  int latestRewardBarPercent = 0;  // the spin count 0..20, mirrored in the store
  engine::Ref<engine::GameObject> RewardPanelCoin;
  engine::Ref<engine::Text> CointextReward;
  engine::Ref<engine::GameObject> RewardPanelSpin;
  SpinData* piceData = nullptr;    // prize k is ItemList entry k - 1
  std::vector<aPiceOfWheel> Pice;  // piece i shows ItemList entry i
  std::string CoinSprite;
  int percentEachSpin = 20;        // not used
  engine::Ref<engine::GameObject> parent;  // not used
  engine::Ref<GameController1> gameController;

  Spin() { SetUpdateMask(engine::kWantsUpdate); }
  void Start() override;
  void Update() override;
  void OnDisable() override;

  void RotateNow();
  void DailyRewardBtn();
  void AdsRotateNow();
  void ReloadSpin();
  // The count and the pieces as stored, after a prize payment the store refused.
  void ShowStored();
  engine::Routine RotateWheel();
  engine::Routine waitEndSpin();
  engine::Routine DoFill();

  // The prize of a roll 1..100 by the wheel's table (0 for a roll outside it).
  static int PrizeForRoll(int r);
  // "hh:mm:ss" of a time left; the hours are not cut at a day, and a time past shows 00:00:00.
  static std::string TimeLeftText(engine::TimeSpan left);

 private:
  bool FreeSpinAllowed() const;
  void PlayWheelSound();
  void PayPrize();
  void CountSpin();
  void Refused();
  static int StoredCount();
  void Milestone(bool atOnce);
  void FinishTurn();

  bool prizePaid_ = false;
  bool milestoneDone_ = false;
};
