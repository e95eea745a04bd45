// The intro plays in game time when the role choice shows its object; its signals reach the
// TimeLineEvent beside the director. The light-bolt cut scene plays in real time: a rewarded
// video leaves the time scale at 0, and its last signal puts it back to 1. The cloud hangs in front
// of the real camera and closes over the view, opening again after the switch to the play view.
#include "gameplay/cut_scene_rig.h"

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/timeline/playable_director.h"
#include "engine/timeline/timeline_asset.h"
#include "gameplay/data/game_files.h"
#include "gameplay/cut_scenes.h"
#include "gameplay/data/scene_data.h"
#include "gameplay/game_controller1.h"
#include "gameplay/templates/shapes.h"

using namespace engine;

namespace {

Animator* BuildCloud(Transform* parent) {
  GameObject* cloud = GameObject::Create("Cloud", parent);
  cloud->transform()->SetLocalPosition({0, 0, 1.2f});
  GameObject* puffs = GameObject::Create("Puffs", cloud->transform());
  const Vector3 at[] = {{0, 0, 0}, {-0.9f, 0.3f, 0.1f}, {0.9f, 0.25f, 0.1f}, {-0.5f, -0.6f, 0.05f},
                        {0.55f, -0.55f, 0.05f}, {0, 0.75f, 0.1f}, {-1.3f, -0.3f, 0.15f}, {1.3f, -0.2f, 0.15f}};
  for (Vector3 p : at) {
    ShapeData s;
    s.name = "Puff";
    s.shape = "sphere";
    s.position = p;
    s.size = {1.4f, 1.2f, 0.4f};
    s.color = Color(0.97f, 0.97f, 1.0f, 1.0f);
    s.collider = false;
    BuildShape(s, puffs->transform());
  }
  auto* animator = cloud->AddComponent<Animator>();
  animator->SetRuntimeAnimatorController(LoadGameAnimator(GameAnimator::Cloud));
  cloud->AddComponent<Cloud>();
  cloud->SetActive(false);
  return animator;
}

}  // namespace

void BuildCutScenes(GameController1* gc, Vector3 playerStart, Transform* mainCamera) {
  // The intro camera stands just behind the lobby (inside the smallest map's walls) and looks down
  // at the line-up 4 m ahead of the player's start, whose places fill from the left.
  if (VirtualCamera* cut = gc->cutSceneCam.get()) {
    cut->body = VirtualCamera::Body::None;
    cut->fieldOfView = 70.0f;
    cut->transform()->SetPosition(playerStart + Vector3(0, 4.5f, -2.5f));
    GameObject* lineUp = GameObject::Create("CutSceneLook");
    lineUp->transform()->SetPosition(playerStart + Vector3(-1.0f, 0.5f, 4.0f));
    cut->lookAt = lineUp->transform();
  }

  // The intro cuts to the line-up at once, so that the babies are seen before the cloud closes;
  // the light bolt's camera flies in and out quickly. The brain runs on real time, as the light
  // bolt does, so that its camera moves while a rewarded video has left the time scale at 0.
  if (CameraBrain* brain = mainCamera ? mainCamera->GetComponent<CameraBrain>() : nullptr) {
    brain->ignoreTimeScale = true;
    const std::string any = CameraBrain::kAnyCamera;
    if (gc->cutSceneCam)
      brain->customBlends.push_back({any, gc->cutSceneCam->gameObject()->name, {CameraBlend::Style::Cut, 0.0f}});
    if (gc->CutSceneBoosterCam) {
      const std::string bolt = gc->CutSceneBoosterCam->gameObject()->name;
      brain->customBlends.push_back({any, bolt, {CameraBlend::Style::EaseInOut, 0.5f}});
      brain->customBlends.push_back({bolt, any, {CameraBlend::Style::EaseInOut, 0.5f}});
    }
  }

  GameObject* intro = GameObject::Create("TimeLine");
  auto* introDirector = intro->AddComponent<PlayableDirector>();
  introDirector->playableAsset = LoadGameTimeline(GameTimeline::Intro);
  auto* events = intro->AddComponent<TimeLineEvent>();
  events->CloudAnimator = BuildCloud(mainCamera);
  intro->SetActive(false);
  gc->TimeLine = intro;

  GameObject* booster = GameObject::Create("CutSceneBooster");
  auto* boosterDirector = booster->AddComponent<PlayableDirector>();
  boosterDirector->playableAsset = LoadGameTimeline(GameTimeline::BoosterCutScene);
  boosterDirector->timeUpdateMode = DirectorUpdateMode::UnscaledGameTime;
  booster->AddComponent<Booster3CutScene>();
  booster->SetActive(false);
  gc->CutSceneBooster = booster;
}
