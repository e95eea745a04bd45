// The win screen's coin reward: the plain, doubled and arrow collects, the coin burst and the way
// on. A payment locks the three paying buttons, so a reward is paid once and the way on is
// scheduled once; while a video of the screen plays, its end decides what is paid.
#include "screens/game_win_panel.h"
#include "engine/core/app_log.h"

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/saturating.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "gameplay/game_controller1.h"
#include "gameplay/helper.h"
#include "gameplay/master_level.h"
#include "screens/rank_controller.h"
#include "screens/ui_manager.h"
#include "sdk/haptics/haptics.h"
#include "services/ads_controller.h"

using namespace engine;

namespace {

// Each paying click ends in the same chain: TakePayment admits it once, PayReward credits the
// coins, and SetUp throws the coin burst and calls back into showRank, which opens the rank list
// or goes on to the next level. The plain collect runs this chain at once. The doubled and arrow
// collects run it from the callback of a rewarded video and fall back to the plain collect when
// nothing was earned. ArrowScript takes part only through the panel's reward field, which the
// arrow collect pays.
Vector3 PositionOf(const Ref<Button>& b) { return b ? b->transform()->position() : Vector3::zero(); }

// A paying video of this screen is on: its end decides what is paid, so the buttons wait for it.
bool VideoPlaying() { return AdsController::instance && AdsController::instance->rewardedVideoShowing(); }

// The end screens' interstitial rule: 30 s or more of game time since the last counted ad.
void InterstitialRule(GameController1* gc) {
  // With the last counted ad at 100 s, a call at 129 s does nothing, while one at 130 s asks for
  // an ad and moves the mark to 130. The mark moves even without an ads controller.
  if (!gc) return;
  if (Time::time() - gc->LastTimeAds >= 30.0f) {
    if (AdsController::instance) AdsController::instance->ShowInterstitial("No_thanks");
    gc->LastTimeAds = static_cast<float>(Time::time());
  }
}

}  // namespace

void GameWinPanel::Awake() {
  // The listeners hold a Ref and test it, so a click that comes after the panel is gone does
  // nothing.
  Ref<GameWinPanel> self = this;
  if (X3Btn) X3Btn->onClick.AddListener([self] { if (self) self->OnClickXCoin(); });
  if (CollectCoinBtn) CollectCoinBtn->onClick.AddListener([self] { if (self) self->collectCoin(); });
  if (X2Btn) X2Btn->onClick.AddListener([self] { if (self) self->OnClickCollectionX2Coin(); });
}

void GameWinPanel::OnEnable() {
  // Without level data the reward is 0, which collectCoin handles as a win without a burst.
  LevelData* data = MasterLevel::Ins ? MasterLevel::Ins->currentLevelData : nullptr;
  currentReward = data ? data->reward : 0;
  engine::AppLog::Logf("{} Coin", currentReward);
  if (collectCoinText) collectCoinText->text = "COLLECT " + std::to_string(currentReward);
}

void GameWinPanel::Start() {
  GameController1* gc = GameController1::Ins.get();
  // Without a game controller the level counts as a normal one, so the reward bar is still
  // attempted.
  const LevelType type = gc ? gc->levelType : LevelType::NormalLevel;
  if (type == LevelType::BonusLevel && BGCollectBtn) BGCollectBtn->SetActive(true);
  gameController = gc;
  if (type == LevelType::BonusLevel) {
    if (BonusBar) BonusBar->SetActive(false);
    if (X3Btn) X3Btn->gameObject()->SetActive(false);
  }
  if (type == LevelType::NormalLevel || type == LevelType::HardLevel) BuildRewardBar();
}

bool GameWinPanel::TakePayment() {
  if (paid_) return false;
  // The flag, not the locked buttons, refuses a second payment: the collects are also registered
  // by name and video callbacks arrive without a click.
  paid_ = true;
  for (Button* b : {CollectCoinBtn.get(), X2Btn.get(), X3Btn.get()})
    if (b) b->interactable = false;
  return true;
}

void GameWinPanel::collectCoin() {
  // The order matters: TakePayment has a side effect, so a click during a video must be turned
  // away before it. The unearned-video callbacks come through here too and are paid only if the
  // video no longer counts as showing.
  if (VideoPlaying() || !TakePayment()) return;
  InterstitialRule(GameController1::Ins.get());
  PayReward(currentReward, "win collect");
  // With nothing to collect there is no burst, and the screen moves on directly.
  if (currentReward == 0) {
    showRank();
    return;
  }
  Ref<GameWinPanel> self = this;
  SetUp(PositionOf(CollectCoinBtn), 0, [self] { if (self) self->DoneNormalCollectAction(); });
}

void GameWinPanel::OnClickCollectionX2Coin() {
  if (paid_ || VideoPlaying()) return;
  if (gameController && gameController->vibra == 1) sdk::Haptics::MediumImpact();
  // Leaving here takes no payment, so the plain collect stays open.
  if (!AdsController::instance) return;
  Ref<GameWinPanel> self = this;
  AdsController::instance->ShowVideoAds(
      [self](bool earned) {
        if (!self) return;
        if (!earned) {
          self->collectCoin();
          return;
        }
        // Tested again because the callback runs later than the click, and another collect may
        // have been paid meanwhile.
        if (!self->TakePayment()) return;
        self->PayReward(SaturatedProduct(self->currentReward, 2), "win collect x2");
        self->SetUp(PositionOf(self->X3Btn), 0, [self] { if (self) self->DoneNormalCollectAction(); });
      },
      "AdsX2Coin");
}

void GameWinPanel::OnClickXCoin() {
  if (paid_ || VideoPlaying()) return;
  if (gameController && gameController->vibra == 1) sdk::Haptics::MediumImpact();
  Ref<GameWinPanel> self = this;
  if (AdsController::instance)
    AdsController::instance->ShowVideoAds(
        [self](bool earned) {
          if (!self) return;
          if (!earned) {
            self->collectCoin();
            return;
          }
          if (!self->TakePayment()) return;
          // The amount is read when the callback runs: the value written by the last zone the
          // arrow entered.
          self->PayReward(self->reward, "win collect arrow");
          self->SetUp(PositionOf(self->X3Btn), 0, [self] { if (self) self->DoneXCollectAction(); });
        },
        "AdsXCoin");
  // Stored on each click that gets past the first test, whatever the video brings.
  PlayerPrefs::SetInt("finishTut", 1);
}

void GameWinPanel::PayReward(int amount, const char* what) {
  UIManager* hub = UIManager::Ins.get();
  if (hub) UIManager::StoreOrShowStored(what, [hub, amount] { hub->CountEarnedCoinReward(amount); });
}

// Coins come from the hub's shared pool and are hidden again after their flight, not destroyed.
// Coin i waits i * 0.01 s, scatters for 0.75 s and flies to the counter for 0.5 s, so coin 20 is
// hidden about 1.45 s after the call.
void GameWinPanel::SetUp(Vector3 StartPos, int /*Number*/, std::function<void()> action) {
  UIManager* hub = UIManager::Ins.get();
  if (hub && hub->coinPool) {
    const auto& coins = hub->coinPool->listUiCoin;
    for (size_t i = 0; i < coins.size(); ++i) {
      GameObject* coin = coins[i].get();
      if (!coin) continue;
      coin->transform()->SetPosition(StartPos);
      coin->SetActive(true);
      const float dx = static_cast<float>(Random::Range(-350, 350));
      const float dy = static_cast<float>(Random::Range(-350, 350));
      Ref<GameObject> ref = coin;
      Tween::Move(coin->transform(), coin->transform()->position() + Vector3(dx, dy, 0), 0.75f)
          .SetEase(Ease::Linear)
          .SetDelay(static_cast<float>(i) * 0.01f)
          .OnComplete([ref] {
            if (!ref) return;
            UIManager* h = UIManager::Ins.get();
            // The icon's position is read when the second flight starts. Without an icon the coin
            // stays in place for that half second and is then hidden.
            Vector3 to = h && h->CoinIcon ? h->CoinIcon->transform()->position() : ref->transform()->position();
            Tween::Move(ref->transform(), to, 0.5f).SetEase(Ease::Linear).OnComplete([ref] {
              if (ref) ref->SetActive(false);
            });
          });
    }
  }
  // Runs in this same call, without waiting for the tweens, and also when there is no hub or pool,
  // so moving on never depends on the coins.
  if (action) action();
}

void GameWinPanel::DoneNormalCollectAction() { showRank(); }
void GameWinPanel::DoneXCollectAction() { showRank(); }

void GameWinPanel::showRank() {
  const int level = Helper::Ins ? Helper::Ins->getLevel() : PlayerPrefs::GetInt("Level", 0);
  // Level 7 opens the rank list and level 8 goes straight to RetryLevelx, which runs as a routine
  // of the game controller.
  if (level % 2 == 1) {
    StartCoroutine(rankUpdate());
    engine::AppLog::Log("Bug");
    return;
  }
  engine::AppLog::Log("Bug");
  if (GameController1* gc = GameController1::Ins.get()) gc->StartCoroutine(gc->RetryLevelx());
  engine::AppLog::Log("Reset Level");
}

Routine GameWinPanel::rankUpdate() {
  co_await WaitForSeconds(0.4f);
  UIManager* hub = UIManager::Ins.get();
  Ref<RankController> rank = hub ? hub->rankController : Ref<RankController>();
  if (rank) rank->_SetActive(true);
  // The list is shown 0.4 s after the start and updated 0.5 s later. The Ref is tested again since
  // the list may go away during the wait.
  co_await WaitForSeconds(0.5f);
  if (rank) rank->updateRank();
}

void GameWinPanel::TurnOff() { gameObject()->SetActive(false); }

void ArrowScript::OnRectTriggerEnter(UIRectTrigger* other) {
  GameWinPanel* panel = winPanel.get();
  if (!panel || !other) return;
  const std::string& tag = other->gameObject()->tag;
  bool matched = false;
  // With a level reward of 50, entering "x4" sets reward to 200 and the text to "+200". The
  // product stops at the integer limit instead of overflowing, and other tags leave both
  // unchanged.
  if (tag == "x2") { panel->reward = SaturatedProduct(panel->currentReward, 2); matched = true; }
  if (tag == "x4") { panel->reward = SaturatedProduct(panel->currentReward, 4); matched = true; }
  if (tag == "x6") { panel->reward = SaturatedProduct(panel->currentReward, 6); matched = true; }
  if (matched && panel->xCoinText) panel->xCoinText->text = "+" + std::to_string(panel->reward);
}

HS_METHODS(GameWinPanel) {
  engine::MethodRegistry::Add("collectCoin", &GameWinPanel::collectCoin);
  engine::MethodRegistry::Add("OnClickCollectionX2Coin", &GameWinPanel::OnClickCollectionX2Coin);
  engine::MethodRegistry::Add("OnClickXCoin", &GameWinPanel::OnClickXCoin);
  engine::MethodRegistry::Add("DoneNormalCollectAction", &GameWinPanel::DoneNormalCollectAction);
  engine::MethodRegistry::Add("DoneXCollectAction", &GameWinPanel::DoneXCollectAction);
  engine::MethodRegistry::Add("showRank", &GameWinPanel::showRank);
  engine::MethodRegistry::Add("TurnOff", &GameWinPanel::TurnOff);
  // This method and ReloadReward are defined in game_win_reward.cpp but registered here with the
  // rest of the class.
  engine::MethodRegistry::Add("OnClickClaimReward", &GameWinPanel::OnClickClaimReward);
  engine::MethodRegistry::Add("ReloadReward", &GameWinPanel::ReloadReward);
}
