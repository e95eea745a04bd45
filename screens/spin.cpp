// The wheel's turn, its payment through the hub and the spin count. A turn closed half way (its
// panel hidden, which stops its routines) is finished at once, so that the wheel is never left
// locked and the prize is never lost.
#include "screens/spin.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/app_log.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "gameplay/data/game_data.h"
#include "gameplay/game_controller1.h"
#include "gameplay/helper.h"
#include "screens/daily_reward_manager.h"
#include "gameplay/audio/sfx_script.h"
#include "screens/ui_manager.h"
#include "services/ads_controller.h"

using namespace engine;

namespace {
const char* kCountKey = "latestRewardBarPercent";

void Interactable(const Ref<Button>& b, bool on) {
  if (b) b->interactable = on;
}

void PlayReward() {
  SfxScript* sfx = SfxScript::SFXins.get();
  if (sfx && sfx->SFXAudio && sfx->RewardSFX) sfx->SFXAudio->PlayOneShot(sfx->RewardSFX);
}
}  // namespace

int Spin::PrizeForRoll(int r) {
  if (r == 1) return 4;
  if (r >= 2 && r <= 3) return 6;
  if (r >= 4 && r <= 15) return 5;
  if (r >= 16 && r <= 20) return 2;
  if (r == 21) return 7;
  if (r >= 22 && r <= 50) return 3;
  if (r >= 51 && r <= 100) return 1;
  return 0;
}

std::string Spin::TimeLeftText(TimeSpan left) {
  // While a video turn runs with a free spin due the time left is negative: it reads as none.
  const int64_t ticks = std::max<int64_t>(left.Ticks(), 0);
  const int64_t hours = ticks / TicksPerHour;
  return fmt::format("{:02}:{:02}:{:02}", hours, (ticks / TicksPerMinute) % 60, (ticks / TicksPerSecond) % 60);
}

void Spin::Start() {
  gameController = GameController1::Ins;
  angleOfOneGift = CIRCLE / static_cast<float>(std::max(numberOfGift, 1));
  ShowStored();
}

bool Spin::FreeSpinAllowed() const {
  return DailyRewardManager::Instance && DailyRewardManager::Instance->CanRewardNow();
}

void Spin::Update() {
  DailyRewardManager* timer = DailyRewardManager::Instance.get();
  const bool allowed = FreeSpinAllowed();
  if (!isRotate && allowed) {
    if (dailyRewardText) dailyRewardText->text = "FREE SPIN";
    Interactable(free, true);
    return;
  }
  if (dailyRewardText && timer) dailyRewardText->text = TimeLeftText(timer->TimeUntilNextReward());
  Interactable(free, false);
}

void Spin::ReloadSpin() {
  if (!piceData) return;
  ItemScriptable* items = GameController1::Ins ? GameController1::Ins->itemsData : nullptr;
  for (size_t i = 0; i < Pice.size(); ++i) {
    aPiceOfWheel& piece = Pice[i];
    if (i >= piceData->ItemList.size()) {
      engine::AppLog::Errorf("Spin: piece {} has no prize (the prize list has {})", i, piceData->ItemList.size());
      continue;
    }
    const SpinItem& e = piceData->ItemList[i];
    auto coins = [&](int n) {
      if (piece.numberReward) {
        piece.numberReward->gameObject()->SetActive(true);
        piece.numberReward->text = std::to_string(n);
      }
      if (piece.IconImage) piece.IconImage->sprite = CoinSprite;
    };
    if (e.type == TypeReward::coin) {
      coins(e.NumberReward);
      continue;
    }
    // The key is the weapon's id, as the payment reads it; ItemIndex is its place in its list.
    if (PlayerPrefs::GetInt(Helper::ItemKey(TypeBtnName(TypeBtn::item), e.Id), 0) == 1) {
      coins(e.numberRewardIfOwend);
      continue;
    }
    const size_t kind = static_cast<size_t>(e.TypeWeapon);
    if (!items || kind >= items->listItems.size() || e.ItemIndex < 0 ||
        static_cast<size_t>(e.ItemIndex) >= items->listItems[kind].items.size()) {
      engine::AppLog::Errorf("Spin: prize {} names no weapon (kind {}, ItemIndex {})", i + 1, static_cast<int>(kind), e.ItemIndex);
      coins(e.numberRewardIfOwend);
      continue;
    }
    if (piece.numberReward) piece.numberReward->gameObject()->SetActive(false);
    if (piece.IconImage) piece.IconImage->sprite = items->listItems[kind].items[static_cast<size_t>(e.ItemIndex)].itemImage;
  }
}

void Spin::RotateNow() {
  Interactable(BackButton, false);
  Interactable(ads, false);
  Interactable(free, false);
  StartCoroutine(RotateWheel());
}

void Spin::DailyRewardBtn() {
  if (DailyRewardManager::Instance) DailyRewardManager::Instance->ResetNextRewardTime();
  else engine::AppLog::LogError("Spin.DailyRewardBtn: there is no free-spin timer in the scene");
}

void Spin::PlayWheelSound() {
  SfxScript* sfx = SfxScript::SFXins.get();
  std::shared_ptr<AudioClip> clip = AudioClip::Find("SpinWheels");
  if (sfx && sfx->SFXAudio && clip) sfx->SFXAudio->PlayOneShot(clip);
}

void Spin::AdsRotateNow() {
  // The cheat's free turns are a developer's; a mark stored by an earlier run stays for the next
  // developer's run but gives a player nothing.
  if (Application::developerMode() && PlayerPrefs::GetInt("isCheat", 0) == 1) {
    StartCoroutine(RotateWheel());
    PlayWheelSound();
    return;
  }
  if (!AdsController::instance) {
    engine::AppLog::LogError("Spin.AdsRotateNow: there is no ad service in the scene");
    return;
  }
  auto mark = std::make_shared<bool>(false);
  Ref<Spin> self = this;
  AdsController::instance->ShowVideoAds(
      [self, mark] {
        if (!self) return;
        Interactable(self->ads, false);
        Interactable(self->free, false);
        Interactable(self->BackButton, false);
        *mark = true;
      },
      [self, mark] {
        if (!self) return;
        if (*mark) {
          self->StartCoroutine(self->RotateWheel());
          self->PlayWheelSound();
          return;
        }
        Time::SetTimeScale(1.0f);
        Interactable(self->BackButton, true);
        Interactable(self->ads, true);
        if (self->FreeSpinAllowed()) Interactable(self->free, true);
      },
      "Spin");
}

Routine Spin::RotateWheel() {
  Ref<Spin> self = this;
  isRotate = true;
  prizePaid_ = false;
  milestoneDone_ = false;
  Interactable(ads, false);
  Interactable(free, false);
  const float startAngle = transform()->eulerAngles().z;
  currentTime = 0.0f;
  indexGiftRandom = PrizeForRoll(Random::Range(1, 101));
  const float angleWant = angleOfOneGift * static_cast<float>(indexGiftRandom) + numberCircleRotate * CIRCLE - startAngle;
  while (currentTime < timeRotate) {
    co_await WaitForEndOfFrame();
    if (!self) co_return;
    currentTime += Time::deltaTime();
    transform()->SetEulerAngles(Vector3(0, 0, startAngle + angleWant * Curve.Evaluate(currentTime / timeRotate)));
  }
  StartCoroutine(waitEndSpin());
}

Routine Spin::waitEndSpin() {
  Ref<Spin> self = this;
  co_await WaitForSeconds(0.2f);
  if (!self) co_return;
  // The prize and the count it makes are stored together; the count step of DoFill runs within
  // the start, before its first wait.
  PlayerPrefs::Transaction pay("spin prize");
  PayPrize();
  StartCoroutine(DoFill());
  if (!pay.Commit()) Refused();
}

void Spin::Refused() {
  if (UIManager::Ins) UIManager::Ins->SpinPrizeRefused();
  else ShowStored();
}

void Spin::ShowStored() {
  latestRewardBarPercent = StoredCount();
  if (reward_bar_on) reward_bar_on->fillAmount = static_cast<float>(latestRewardBarPercent * 5) / 100.0f;
  ReloadSpin();
}

int Spin::StoredCount() {
  // A count out of the cycle (a broken store) starts the cycle again rather than never reaching 20.
  const int stored = PlayerPrefs::GetInt(kCountKey, 0);
  return stored < 0 || stored > 20 ? 0 : stored;
}

void Spin::PayPrize() {
  prizePaid_ = true;
  if (UIManager::Ins && piceData) UIManager::Ins->RewardPlayerSpin(indexGiftRandom, *piceData);
  PlayReward();
}

void Spin::CountSpin() {
  // 20 is reset in the same turn; one left over (the turn ended before its reset) starts a new cycle.
  latestRewardBarPercent = latestRewardBarPercent >= 0 && latestRewardBarPercent < 20 ? latestRewardBarPercent + 1 : 1;
  PlayerPrefs::SetInt(kCountKey, latestRewardBarPercent);
  if (reward_bar_on) reward_bar_on->fillAmount = static_cast<float>(latestRewardBarPercent * 5) / 100.0f;
}

Routine Spin::DoFill() {
  Ref<Spin> self = this;
  CountSpin();
  co_await WaitForSeconds(0.05f);
  if (!self) co_return;
  co_await WaitForSeconds(1.0f);
  if (!self) co_return;
  if (latestRewardBarPercent == 20) {
    PlayReward();
    if (RewardPanelSpin) RewardPanelSpin->SetActive(true);
    co_await WaitForEndOfFrame();
    if (!self) co_return;
  }
  Milestone(false);
  FinishTurn();
}

void Spin::Milestone(bool atOnce) {
  milestoneDone_ = true;
  auto coins = [this](int n) {
    PlayReward();
    if (CointextReward) CointextReward->text = std::to_string(n);
    if (RewardPanelCoin) RewardPanelCoin->SetActive(true);
    if (UIManager::Ins) UIManager::Ins->StartCoroutine(UIManager::Ins->CountText(n, {}));
  };
  if (latestRewardBarPercent == 3) coins(100);
  if (latestRewardBarPercent == 8) coins(300);
  if (latestRewardBarPercent == 20) {
    if (atOnce) {
      PlayReward();
      if (RewardPanelSpin) RewardPanelSpin->SetActive(true);
    }
    // The milestone marks the third diaper owned in memory only, as the catalogue's copy does.
    if (ItemScriptable* items = GameController1::Ins ? GameController1::Ins->itemsData : nullptr;
        items && !items->listSkin.empty() && items->listSkin[0].items.size() > 2)
      items->listSkin[0].items[2].isOwend = true;
    latestRewardBarPercent = 0;
    PlayerPrefs::SetInt(kCountKey, 0);
    if (reward_bar_on) reward_bar_on->fillAmount = 0.0f;
  }
}

void Spin::FinishTurn() {
  Interactable(BackButton, true);
  Interactable(ads, true);
  if (FreeSpinAllowed()) Interactable(free, true);
  isRotate = false;
}

void Spin::OnDisable() {
  if (!isRotate || IsDestroyPending() || gameObject()->IsDestroyPending()) return;
  // Hiding the wheel stopped the turn's routines: the turn ends here, as it would have.
  PlayerPrefs::Transaction pay("spin prize");
  if (!prizePaid_) {
    transform()->SetEulerAngles(
        Vector3(0, 0, angleOfOneGift * static_cast<float>(indexGiftRandom) + numberCircleRotate * CIRCLE));
    PayPrize();
    CountSpin();
  }
  if (!milestoneDone_) Milestone(true);
  if (!pay.Commit()) Refused();
  FinishTurn();
}

HS_METHODS(Spin) {
  engine::MethodRegistry::Add("RotateNow", &Spin::RotateNow);
  engine::MethodRegistry::Add("DailyRewardBtn", &Spin::DailyRewardBtn);
  engine::MethodRegistry::Add("AdsRotateNow", &Spin::AdsRotateNow);
  engine::MethodRegistry::Add("ReloadSpin", &Spin::ReloadSpin);
  engine::MethodRegistry::AddRoutine("RotateWheel", &Spin::RotateWheel);
  engine::MethodRegistry::AddRoutine("waitEndSpin", &Spin::waitEndSpin);
  engine::MethodRegistry::AddRoutine("DoFill", &Spin::DoFill);
}
