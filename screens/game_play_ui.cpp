// The HUD's icons and level timer. The icon pop runs in real time, so a baby found while the time
// scale is 0 still gets its mark; the check after it waits for game time.
#include "screens/game_play_ui.h"

#include <cctype>
#include <functional>

#include "engine/art/sprite_art.h"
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

using namespace engine;

namespace {
GameObject* MakeIcon(GameObject* tpl, GameObject* hud, GameObject* holder) {
  GameObject* copy = Instantiate(tpl, hud->transform()->position(), Quaternion::identity());
  if (holder) copy->transform()->SetParent(holder->transform(), false);
  if (auto* ui = copy->GetComponent<TargetUI>(); ui && ui->CompleteUI) ui->CompleteUI->SetActive(false);
  return copy;
}

// The props' icons are drawn in code until pictures exist: the first letter of the name after
// "icon_" on a disc whose colour follows from the name.
void EnsureIconSprite(const std::string& name) {
  if (name.empty() || SpriteRegistry::Find(name)) return;
  std::string word = name.rfind("icon_", 0) == 0 ? name.substr(5) : name;
  art::IconStyle style;
  style.glyph = word.empty() ? "?" : std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(word[0]))));
  const size_t h = std::hash<std::string>{}(name);
  style.fill = Color(0.35f + 0.5f * static_cast<float>(h % 97) / 96.0f, 0.35f + 0.5f * static_cast<float>((h / 97) % 89) / 88.0f,
                     0.35f + 0.5f * static_cast<float>((h / 8633) % 83) / 82.0f);
  art::RegisterIcon(name, style);
}

void ShowIcon(GameObject* icon, const std::string& sprite) {
  EnsureIconSprite(sprite);
  if (auto* ui = icon->GetComponent<TargetUI>(); ui && ui->TargetImage) ui->TargetImage->sprite = sprite;
}
}  // namespace

void GamePlayUI::GenUI(DestroyableObjectScript* destroy) {
  GameObject* tpl = InforImagerPerfabs.get();
  if (!tpl || !destroy) {
    Debug::Errorf("GamePlayUI.GenUI: no icon template '{}'", InforImagerPerfabs.name);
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
    Debug::Errorf("GamePlayUI.FoundATarget: no icon {} (there are {})", index, MainTargetObject.size());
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
