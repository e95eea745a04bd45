// The upgrade buttons' offers and their two paths (coins once per scene life, else a video).
#include "screens/upgarde_status_of_player.h"

#include "engine/core/app_log.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite_animation.h"
#include "engine/ui/text.h"
#include "gameplay/game_controller1.h"
#include "screens/ui_controller.h"
#include "screens/ui_manager.h"
#include "services/ads_controller.h"

using namespace engine;

namespace {
// Offers one stat upgrade and carries out the purchase. ResetBtn and the click handler apply the
// same test: enough coins and UIManager's updateTime still 0 means the coin path, otherwise the
// video path. Both paths raise the stat through GameController1, play the effect, and leave the
// button closed with the maxed mark showing. The coin path finishes inside the click, while the
// video path finishes in a callback that may come later, so it looks up its singletons again.
void Show(const Ref<GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}
int Coins() { return PlayerPrefs::GetInt("Coin", 0); }
}  // namespace

void StatsPlayer::EffUpdate(const std::string& statName) {
  // Turns the stat name into an index into eff: "Size" gives 1, and an unknown name gives -1 and
  // is ignored.
  int i = statName == "MoveSpeed" ? 0 : statName == "Size" ? 1 : statName == "AttackSpeed" ? 2 : -1;
  if (i >= 0 && eff[i]) eff[i]->SetActive(true);
}

UpgardeStatusOfPlayer::UpgardeStatusOfPlayer() { SetUpdateMask(kWantsNone); }

void UpgardeStatusOfPlayer::Start() {
  gameController = GameController1::Ins;
  Ref<UpgardeStatusOfPlayer> self = this;
  // The offer is first worked out one second after Start. The lambda holds a Ref and tests it,
  // since the button may be gone by then.
  Tween::DelayedCall(1.0f, [self] {
    if (self) self->ResetBtn();
  }, true, this);
}

void UpgardeStatusOfPlayer::ResetBtn() {
  engine::AppLog::Logf("{} {}", Coins(), price);
  // With a price of 100, 150 coins and updateTime 0 this is true and the coin bar shows; 80 coins,
  // updateTime 1 or no UIManager gives the video bar instead. Keep it in step with the test in
  // OnCLickUpgrade, or the button would offer one path and take the other.
  const bool coins = Coins() >= price && UIManager::Ins && UIManager::Ins->updateTime == 0;
  if (coins && priceText) priceText->text = std::to_string(price);
  Show(coinBar, coins);
  if (priceText) priceText->gameObject()->SetActive(coins);
  Show(adsBar, !coins);
}

void UpgardeStatusOfPlayer::ActiveAnmim() {
  Transform* t = transform();
  for (int i = 0; i < t->childCount(); ++i) {
    GameObject* child = t->GetChild(i)->gameObject();
    // Only the first direct child named "Icon" is considered; the search ends there even if it has
    // no SpriteAnimation.
    if (child->name != "Icon") continue;
    if (auto* anim = child->GetComponent<SpriteAnimation>()) anim->timeScale = 1.0f;
    return;
  }
}

namespace {
// The button on the parent of the maxed mark, shut for the rest of the scene life.
void CloseButton(const Ref<GameObject>& levelMaxBar) {
  Transform* parent = levelMaxBar ? levelMaxBar->transform()->parent() : nullptr;
  if (Button* b = parent ? parent->gameObject()->GetComponent<Button>() : nullptr) b->interactable = false;
}
}  // namespace

void UpgardeStatusOfPlayer::OnCLickUpgrade() {
  engine::AppLog::Log("updateClick");
  GameController1* gc = GameController1::Ins.get();
  if (gc) gc->ClickHaptic();
  UIManager* hub = UIManager::Ins.get();
  if (Coins() >= price && hub && hub->updateTime == 0) {
    // Paid first: an upgrade whose price the store refused is not given.
    if (!UIManager::StoreOrShowStored("stat upgrade", [hub, this] { hub->UpdateCoin(-price); })) return;
    // The stat update receives updateTime before it is raised, so on this path it is always passed
    // 0.
    if (gc) gc->UpdateStatusOfPlayer(statName, hub->updateTime);
    if (hub->statsPanel) hub->statsPanel->EffUpdate(statName);
    ActiveAnmim();
    // Ends the coin offer for every button that tests this shared counter. It is raised before
    // ResetUpdateStat so that call already works with the new value.
    hub->updateTime += 1;
    hub->ResetUpdateStat(gameObject());
    Show(levelMaxBar, true);
    CloseButton(levelMaxBar);
    Show(adsBar, false);
    Show(coinBar, false);
    return;
  }
  if (!AdsController::instance) {
    engine::AppLog::LogError("UpgardeStatusOfPlayer: there is no ad service in the scene");
    return;
  }
  Ref<UpgardeStatusOfPlayer> self = this;
  AdsController::instance->ShowVideoAds(
      [self](bool earned) {
        // An unearned video changes nothing, so the button stays as it was and can be pressed
        // again.
        if (!earned || !self) return;
        UIManager* hub = UIManager::Ins.get();
        GameController1* gc = GameController1::Ins.get();
        // Unlike the coin path, this callback does not raise updateTime itself; it passes on the
        // current value, or 0 without a UIManager.
        if (gc) gc->UpdateStatusOfPlayer(self->statName, hub ? hub->updateTime : 0);
        Show(self->adsBar, false);
        Show(self->coinBar, false);
        Show(self->levelMaxBar, true);
        self->ActiveAnmim();
        if (gc) gc->LastTimeAds = Time::time();
        if (hub && hub->statsPanel) hub->statsPanel->EffUpdate(self->statName);
        if (hub) hub->ResetUpdateStat(self->gameObject());
        CloseButton(self->levelMaxBar);
      },
      "UpgardeStatOfPlayerByAds");
}

HS_METHODS(UpgardeStatusOfPlayer) {
  engine::MethodRegistry::Add("OnCLickUpgrade", &UpgardeStatusOfPlayer::OnCLickUpgrade);
  engine::MethodRegistry::Add("ResetBtn", &UpgardeStatusOfPlayer::ResetBtn);
  engine::MethodRegistry::Add("ActiveAnmim", &UpgardeStatusOfPlayer::ActiveAnmim);
}
