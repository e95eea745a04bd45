// The HUD's icons and level timer. The icon pop runs in real time, so a baby found while the time
// scale is 0 still gets its mark; the check after it waits for game time.
#include "screens/game_play_ui.h"
#include "engine/core/app_log.h"

#include <cctype>
#include <cstdint>
#include <functional>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "gameplay/audio/sfx_script.h"
#include "gameplay/character.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/master_level.h"
#include "screens/countdown_text.h"
#include "screens/ui_manager.h"
#include "screens/game_pictures.h"

using namespace engine;

namespace {
// Gives a prop its two HUD icons, marks one when the prop is found, and runs the level clock.
// GenUI appends to MainTargetObject and FoundATarget takes an index into it, so the order of GenUI
// calls fixes the indices. The mark's animation ends in waitToCheck, which hands over to
// MasterLevel. The clock ends the level through GameController1 unless StopLevelTimer stops it
// first.
GameObject* MakeIcon(GameObject* tpl, GameObject* hud, GameObject* holder) {
  GameObject* copy = Instantiate(tpl, hud->transform()->position(), Quaternion::identity());
  if (holder) copy->transform()->SetParent(holder->transform(), false);
  if (auto* ui = copy->GetComponent<TargetUI>(); ui && ui->CompleteUI) ui->CompleteUI->SetActive(false);
  return copy;
}

// The icons of the hidden babies are drawn in code: a baby's face in one of the babies' hat
// colours, the same for a prop kind on every run.
void EnsureIconSprite(const std::string& name) {
  if (name.empty() || SpriteRegistry::Find(name)) return;
  static const Color kHats[] = {Color(0.95f, 0.35f, 0.45f), Color(0.3f, 0.6f, 0.95f), Color(0.35f, 0.8f, 0.45f),
                                Color(0.98f, 0.75f, 0.2f), Color(0.65f, 0.45f, 0.9f)};
  uint32_t h = 2166136261u;  // FNV-1a: the same colour for a name in every process
  for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
  hideseek::RegisterPicture(name, hideseek::Picture::BabyFace, 128, Color(0.99f, 0.84f, 0.68f), kHats[h % 5]);
}

void ShowIcon(GameObject* icon, const std::string& sprite) {
  EnsureIconSprite(sprite);
  if (auto* ui = icon->GetComponent<TargetUI>(); ui && ui->TargetImage) ui->TargetImage->sprite = sprite;
}
}  // namespace

void GamePlayUI::GenUI(DestroyableObjectScript* destroy) {
  GameObject* tpl = InforImagerPerfabs.get();
  if (!tpl || !destroy) {
    engine::AppLog::Errorf("GamePlayUI.GenUI: no icon template '{}'", InforImagerPerfabs.name);
    return;
  }
  GameObject* icon = MakeIcon(tpl, gameObject(), TargetHolder.get());
  ShowIcon(icon, destroy->ElementIcon);
  destroy->uiPos = icon->transform();
  MainTargetObject.push_back(icon->GetComponent<TargetUI>());
  ShowIcon(MakeIcon(tpl, gameObject(), TargetPreview.get()), destroy->ElementIcon);
}

void GamePlayUI::RemoveTargetUI() {
  for (const Ref<GameObject>& holder : {TargetHolder, TargetPreview}) {
    if (!holder) continue;
    std::vector<Ref<GameObject>> icons;
    for (Transform* c : holder->transform()->children()) icons.emplace_back(c->gameObject());
    for (auto& icon : icons) {
      if (!icon) continue;
      icon->transform()->SetParent(nullptr, false);  // out of the row at once; gone at the frame's end
      icon->SetActive(false);
      Object::Destroy(icon.get());
    }
  }
  MainTargetObject.clear();
}

void GamePlayUI::FoundATarget(int index) {
  if (index < 0 || index >= static_cast<int>(MainTargetObject.size()) || !MainTargetObject[static_cast<size_t>(index)]) {
    engine::AppLog::Errorf("GamePlayUI.FoundATarget: no icon {} (there are {})", index, MainTargetObject.size());
    return;
  }
  TargetUI* icon = MainTargetObject[static_cast<size_t>(index)].get();
  Transform* t = icon->transform();
  Vector3 origin = t->localScale();
  if (SfxScript::SFXins) SfxScript::SFXins->playSoundByScript(SfxScript::SFXins->CollectSFX);
  Ref<TargetUI> iconRef = icon;
  Tween::Scale(t, origin + Vector3(0.3f, 0.3f, 0.3f), 0.2f).SetUpdate(true).OnComplete([iconRef, origin] {
    if (!iconRef) return;
    Tween::Scale(iconRef->transform(), origin, 0.3f).SetUpdate(true).OnComplete([iconRef] {
      if (!iconRef) return;
      if (iconRef->CompleteUI) iconRef->CompleteUI->SetActive(true);
      // The check belongs to the HUD object: while the HUD is hidden (after a win) it does not run.
      GamePlayUI* hud = UIManager::Ins ? UIManager::Ins->gameplayPanel.get() : nullptr;
      if (hud && hud->isActiveAndEnabled()) hud->StartCoroutine(hud->waitToCheck());
    });
  });
}

Routine GamePlayUI::waitToCheck() {
  co_await WaitForSeconds(0.2f);
  if (MasterLevel::Ins) MasterLevel::Ins->CheckLeftTarget();
}

Routine GamePlayUI::StarCountDown(int Time) { return RunLevelTimer(Time, static_cast<float>(Time)); }

Routine GamePlayUI::RunLevelTimer(int Time, float from) {
  Ref<GamePlayUI> self = this;
  if (TimeLeftImage) TimeLeftImage->fillAmount = LevelTimerFill(from, Time);
  if (kim) kim->SetLocalEulerAngles(Vector3(0, 0, LevelTimerHandAngle(from, Time)));
  timer1 = from;
  for (;;) {
    if (!(timer1 >= 0.0f)) {
      GameController1* gc = GameController1::Ins.get();
      if (!gc) co_return;
      if (gc->levelType == LevelType::BonusLevel) {
        gc->GameWin(false);
      } else {
        if (gc->charactor) gc->charactor->EndGame();
        gc->GameOver();
      }
      co_return;
    }
    if (TimeLeftImage) TimeLeftImage->fillAmount = LevelTimerFill(timer1, Time);
    if (kim) kim->SetLocalEulerAngles(Vector3(0, 0, LevelTimerHandAngle(timer1, Time)));
    if (TimeLeftText) TimeLeftText->text = LevelTimerText(timer1);
    co_await WaitForSeconds(1.0f);
    if (!self) co_return;
    timer1 -= 1.0f;
    if (timer1 <= 5.0f && watchShakeAnimator) watchShakeAnimator->SetTrigger("Shake");
  }
}

void GamePlayUI::StartTimer(Behaviour* owner, int Time, float from) {
  StopLevelTimer();
  timerLimit = Time;
  timerStopped = false;
  if (owner) levelTimer = owner->StartCoroutine(RunLevelTimer(Time, from));
}

void GamePlayUI::StartLevelTimer(Behaviour* owner, int Time) { StartTimer(owner, Time, static_cast<float>(Time)); }

void GamePlayUI::StopLevelTimer() {
  if (auto s = levelTimer.state()) {
    // A timer that ends the level itself has nothing left to run on.
    if (levelTimer.IsRunning() && timer1 >= 0.0f) timerStopped = true;
    Engine::Current().StopRoutine(s);
  }
  levelTimer = {};
}

void GamePlayUI::ResumeLevelTimer(Behaviour* owner) {
  if (!timerStopped) return;
  StartTimer(owner, timerLimit, timer1);
}

void GamePlayUI::MoreTime() { StartTimer(this, 30, 30.0f); }
