// The boss offer. Its one departure from a plain "hide after the choice": a later play with no
// video to show leaves the offer open, so that the player can still decline.
#include "screens/boss_fight_panel.h"
#include "engine/core/app_log.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "gameplay/game_controller1.h"
#include "services/ads_controller.h"
#include "services/ironsource_ads_controller.h"

using namespace engine;

namespace {
void Bind(const Ref<Button>& button, BossFightPanel* panel, void (BossFightPanel::*handler)()) {
  if (!button) return;
  Ref<BossFightPanel> self = panel;
  button->onClick.AddListener([self, handler] {
    if (self) (self.get()->*handler)();
  });
}

bool VideoReady(AdsController* ads) {
  return ads && ads->ironsourceAds && ads->ironsourceAds->IsRewardedVideoAdReady();
}
}  // namespace

void BossFightPanel::Awake() {
  Bind(playBtn, this, &BossFightPanel::OnClickPlay);
  Bind(adsPLayBtn, this, &BossFightPanel::OnClickPlay);
  Bind(noThanksBtn, this, &BossFightPanel::OnClickNoThanks);
}

void BossFightPanel::OnEnable() {
  // The button drawn last is on top: the free play while it is still to be had.
  if (!playBtn) return;
  if (PlayerPrefs::GetInt("isFirstTimePlayBoss", 0) != 0) playBtn->transform()->SetAsFirstSibling();
  else playBtn->transform()->SetAsLastSibling();
}

void BossFightPanel::OnClickPlay() {
  if (PlayerPrefs::GetInt("isFirstTimePlayBoss", 0) != 0) {
    AdsController* ads = AdsController::instance.get();
    if (!VideoReady(ads)) {
      engine::AppLog::Log("BossFightPanel: no video to show; the offer stays open");
      return;
    }
    // The fight is granted when the video closes, whether or not it reached its reward.
    ads->ShowVideoAds([] {}, [] {
      if (GameController1* gc = GameController1::Ins.get()) gc->IntoFightBoss();
    }, "levelBoss");
  } else {
    PlayerPrefs::SetInt("isFirstTimePlayBoss", 1);
    if (GameController1* gc = GameController1::Ins.get()) gc->IntoFightBoss();
  }
  _SetActive(false);
}

void BossFightPanel::OnClickNoThanks() {
  if (GameController1* gc = GameController1::Ins.get()) {
    gc->LoadNormal();
    gc->turnOffBossDemo();
    gc->stopLevelBoss();
  }
  _SetActive(false);
}
