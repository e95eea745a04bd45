// Cut-scene signals. The intro's level start waits for EndSetUp: an OpenEyes before it only opens
// the cloud. The light bolt picks its prop anew at each signal and skips broken ones, so a baby is
// never counted twice and a list of broken props makes the cut scene harmless.
#include "gameplay/cut_scenes.h"
#include "engine/core/app_log.h"

#include "engine/camera/virtual_camera.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/tween/tween.h"
#include "gameplay/audio/sfx_script.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/level_manager.h"
#include "gameplay/master_level.h"
#include "gameplay/parents/parent_controller.h"
#include "gameplay/ui_port.h"

using namespace engine;

// Signals find these methods by the string, so a renamed method must keep its old string or have
// the timeline's signal changed with it.
HS_METHODS(TimeLineEvent) {
  engine::MethodRegistry::Add<TimeLineEvent>("BeginSetUp", &TimeLineEvent::BeginSetUp);
  engine::MethodRegistry::Add<TimeLineEvent>("CloseEyes", &TimeLineEvent::CloseEyes);
  engine::MethodRegistry::Add<TimeLineEvent>("ChangeToHideObject", &TimeLineEvent::ChangeToHideObject);
  engine::MethodRegistry::Add<TimeLineEvent>("EndSetUp", &TimeLineEvent::EndSetUp);
  engine::MethodRegistry::Add<TimeLineEvent>("OpenEyes", &TimeLineEvent::OpenEyes);
}
HS_METHODS(Booster3CutScene) {
  engine::MethodRegistry::Add<Booster3CutScene>("SetUp", &Booster3CutScene::SetUp);
  engine::MethodRegistry::Add<Booster3CutScene>("ShowBaby", &Booster3CutScene::ShowBaby);
  engine::MethodRegistry::Add<Booster3CutScene>("EndCutScene", &Booster3CutScene::EndCutScene);
}
HS_METHODS(Cloud) { engine::MethodRegistry::Add<Cloud>("DisableClound", &Cloud::DisableClound); }

namespace {

// Cameras are switched by the active state of their object, and an unset reference is skipped, so
// a scene without one of the cameras still runs the rest of a signal.
void SetCamera(const Ref<VirtualCamera>& cam, bool on) {
  if (cam) cam->gameObject()->SetActive(on);
}

void SetObject(const Ref<GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}

void ShowGameplayPanel() {
  if (UIPort* ui = UIPort::Ins) ui->GamePlayPanelSetActive(true);
}

}  // namespace

TimeLineEvent::TimeLineEvent() { SetUpdateMask(kWantsNone); }
Booster3CutScene::Booster3CutScene() { SetUpdateMask(kWantsNone); }
Cloud::Cloud() { SetUpdateMask(kWantsNone); }
MoveByTween::MoveByTween() { SetUpdateMask(kWantsNone); }

// --- Intro ---

void TimeLineEvent::BeginSetUp() {
  GameController1* gc = GameController1::Ins;
  if (!gc) return;
  SetCamera(gc->cameraStartGame, false);
  SetCamera(gc->cutSceneCam, true);
  // The player stays hidden from here until EndSetUp shows it again at the switch to the play
  // view.
  SetObject(gc->player, false);
  if (MasterLevel* ml = MasterLevel::Ins; ml && ml->currentLevelManager) SetObject(ml->currentLevelManager->HideGroup, true);
}

void TimeLineEvent::CloseEyes() {
  if (!CloudAnimator) return;
  // BuildCloud leaves the cloud inactive, so its object is switched on before the animator gets
  // its flag.
  CloudAnimator->gameObject()->SetActive(true);
  CloudAnimator->SetBool("InOut", true);
}

void TimeLineEvent::ChangeToHideObject() {
  MasterLevel* ml = MasterLevel::Ins;
  if (!ml) return;
  // The swap happens while the props still stand in the line-up; EndSetUp moves them to their
  // hiding spots later, so this signal has to come first.
  for (const auto& prop : ml->targetList) {
    if (!prop) continue;
    crr = prop;
    SetObject(prop->Vfx, true);
    SetObject(prop->BabyHide, false);
    SetObject(prop->part, true);
  }
}

void TimeLineEvent::EndSetUp() {
  GameController1* gc = GameController1::Ins;
  if (!gc) return;
  SetCamera(gc->cutSceneCam, false);
  SetCamera(gc->cameraPlayGame, true);
  if (MasterLevel* ml = MasterLevel::Ins) {
    for (const auto& prop : ml->targetList) {
      if (!prop) continue;
      crr = prop;
      // HidePos must already be filled in for each prop by now, as it is copied without a check.
      prop->transform()->SetPosition(prop->HidePos);
    }
  }
  SetObject(gc->player, true);
  ShowGameplayPanel();
  // Set last, and not reached without a controller: in that case OpenEyes opens the cloud but does
  // not start the level.
  DoneTimeLine = true;
}

void TimeLineEvent::OpenEyes() {
  // The cloud is optional here: without an animator the level start below still goes ahead.
  if (CloudAnimator) CloudAnimator->SetBool("InOut", false);
  if (!DoneTimeLine) return;
  if (GameController1* gc = GameController1::Ins) gc->DoneSelectRole();
  // The cloud hangs under the camera, not under this object, so it can go on opening after the
  // intro is switched off.
  gameObject()->SetActive(false);
}

// --- Light bolt ---

DestroyableObjectScript* Booster3CutScene::Target() {
  MasterLevel* ml = MasterLevel::Ins;
  if (!ml) return nullptr;
  // Walks from the back of the list. With A, B, C in the list and C already broken (temp set), the
  // result is B.
  for (auto it = ml->targetList.rbegin(); it != ml->targetList.rend(); ++it)
    if (DestroyableObjectScript* prop = it->get(); prop && !prop->temp) return prop;
  return nullptr;
}

void Booster3CutScene::Begin() {
  GameController1* gc = GameController1::Ins;
  DestroyableObjectScript* target = Target();
  if (!gc || !target) {
    engine::AppLog::LogWarning("Light bolt: no hidden baby left to reveal");
    return;
  }
  // The camera is aimed before it is switched on, so it does not go live with the aim of an
  // earlier light bolt.
  if (VirtualCamera* cam = gc->CutSceneBoosterCam) {
    cam->lookAt = target->transform();
    cam->follow = target->transform();
  }
  // The booster camera goes on before the play camera goes off, so there is no moment with both
  // off; EndCutScene swaps them back in the same manner.
  SetCamera(gc->CutSceneBoosterCam, true);
  SetCamera(gc->cameraPlayGame, false);
  SetObject(gc->CutSceneBooster, true);
}

void Booster3CutScene::SetUp() {
  if (DestroyableObjectScript* prop = Target()) SetObject(prop->VFXLightBolt, true);
}

void Booster3CutScene::ShowBaby() {
  DestroyableObjectScript* prop = Target();
  if (!prop) return;
  // From this line on Target passes over this prop, so it is looked up once and kept in a local;
  // another call would return the next prop from the end.
  prop->temp = true;  // broken like a hit breaks it: nothing reveals it a second time
  prop->DestroyMainTarget();
}

void Booster3CutScene::EndCutScene() {
  if (GameController1* gc = GameController1::Ins) {
    SetCamera(gc->cameraPlayGame, true);
    SetCamera(gc->CutSceneBoosterCam, false);
    for (const auto& parent : gc->parentsController)
      if (parent) parent->revice();
  }
  // Outside the controller check, so that game time runs again even when there is no controller.
  Time::SetTimeScale(1.0f);
}

// --- Cloud and the unused starter ---

void Cloud::DisableClound() { gameObject()->SetActive(false); }

void MoveByTween::Start() {
  if (SfxScript* sfx = SfxScript::SFXins) sfx->StartGameSFX();
  Transform* t = transform();
  // Both moves have a duration of 0: with y = 3 the object is put at local height 3, then 13, and
  // the completion callback follows.
  Tween::Sequence()
      .Append(Tween::LocalMoveY(t, static_cast<float>(y), 0.0f).SetEase(Ease::Linear))
      .Append(Tween::LocalMoveY(t, static_cast<float>(y + 10), 0.0f).SetEase(Ease::Linear))
      .OnComplete([] {
        GameController1* gc = GameController1::Ins;
        if (!gc) return;
        // A bonus level has no intro, so the panel and the level start, which EndSetUp and
        // OpenEyes see to otherwise, are done here directly.
        if (gc->levelType == LevelType::BonusLevel) {
          ShowGameplayPanel();
          gc->DoneSelectRole();
        } else {
          SetObject(gc->TimeLine, true);
          engine::AppLog::LogWarning("Is time line active");
        }
      });
  // The callback captures nothing from this object, so it does not depend on the object staying
  // active.
  gameObject()->SetActive(false);
}
