// "GameScene": one level attempt. Objects are created in the order their creation steps must run:
// the profile first (the controller reads it when it is created), then the services and pools,
// the cameras, the player, the UI hub, the level set-up and the controller.
#include "scenes/game_scene.h"

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/assets/text_asset.h"
#include "engine/audio/audio_source.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/physics/colliders.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/text.h"
#include "engine/prefs/prefs.h"
#include "gameplay/audio/sfx_script.h"
#include "gameplay/audio/sound_settings.h"
#include "gameplay/cam_tps_controller.h"
#include "gameplay/character.h"
#include "gameplay/cut_scene_rig.h"
#include "gameplay/data/game_data.h"
#include "gameplay/data/scene_data.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/helper.h"
#include "gameplay/master_level.h"
#include "gameplay/object_pooling.h"
#include "gameplay/player_rig.h"
#include "gameplay/templates/game_templates.h"
#include "gameplay/templates/shapes.h"
#include "scenes/game_scene_ui.h"
#include "scenes/reward_screens_ui.h"
#include "screens/game_play_ui.h"
#include "screens/load_json.h"
#include "screens/main_menu_panel.h"
#include "screens/templates/ui_templates.h"
#include "screens/ui_controller.h"
#include "screens/ui_manager.h"
#include "services/ads_controller.h"
#include "services/app_open_ad_manager.h"
#include "services/firebase_remote_config.h"
#include "services/firebase_analytics_controller.h"
#include "services/game_port.h"
#include "services/ironsource_ads_controller.h"

using namespace engine;

namespace {

// The play view: behind and above the player at the old angle (about 55 degrees down).
const Vector3 kPlayCameraOffset(0, 8.6f, -5.9f);

// The sound effects as headless content: silent clips of their length.
struct Sound { const char* name; float seconds; };
constexpr Sound kSounds[] = {{"WinSFX", 2.0f},      {"count321", 3.0f},  {"CoinPlus", 0.3f},
                             {"RewardSFX", 1.0f},   {"CollectSFX", 0.5f}, {"BreakThings", 0.6f},
                             {"BgMusic", 60.0f},    {"HitHammer", 0.3f},  {"HitSword", 0.3f}};

std::shared_ptr<AudioClip> Clip(const char* name) { return AudioClip::Find(name); }

void RegisterContent() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterGameTemplates(SceneAssets::Get());
  RegisterUiTemplates();
  RegisterScreenSounds();
  for (const Sound& s : kSounds)
    if (!AudioClip::Find(s.name)) AudioClip::Register(AudioClip::CreateSilent(s.name, s.seconds));
}

// The services' view of this scene: the level index of its controller and the hub's consent panel.
class SceneGamePort : public GamePort {
 public:
  int level() const override { return GameController1::Ins ? GameController1::Ins->level : 0; }
  void ShowGdprPanel(bool on) override {
    if (UIManager::Ins && UIManager::Ins->gdprPanel) UIManager::Ins->gdprPanel->SetActive(on);
  }
};

GameObject* Child(const std::string& name, GameObject* parent, bool active = true) {
  GameObject* g = GameObject::Create(name, parent ? parent->transform() : nullptr);
  g->SetActive(active);
  return g;
}

ObjectPooling* MakePool(const std::string& name, const PoolData& data, GameObject* parent) {
  auto* pool = Child(name, parent)->AddComponent<ObjectPooling>();
  pool->prefab = TemplateRef(data.prefab);
  pool->numberSpawn = data.numberSpawn;
  return pool;
}

// The menu's drag area: behind the menu's buttons, it turns the menu view round the player.
void AddMenuDragArea(UIManager* hub, CamTpsController* orbit) {
  MainMenuPanel* menu = hub ? hub->mainMenuPanel.get() : nullptr;
  if (!menu) return;
  GameObject* area = GameObject::CreateWith(std::make_unique<RectTransform>(), "CamDragArea", menu->transform());
  auto* rt = static_cast<RectTransform*>(area->transform());
  rt->SetAnchors({0, 0.2f}, {1, 0.8f});
  rt->SetSizeDelta({0, 0});
  rt->SetAsFirstSibling();
  auto* image = area->AddComponent<Image>();
  image->color = Color(0, 0, 0, 0);
  auto* trigger = area->AddComponent<EventTrigger>();
  Ref<CamTpsController> ref = orbit;
  trigger->AddListener(EventTriggerType::BeginDrag, [ref](PointerEventData& e) {
    if (ref) ref->BeginDrag(e.position);
  });
  trigger->AddListener(EventTriggerType::Drag, [ref](PointerEventData& e) {
    if (ref) ref->OnDrag(e.position);
  });
  trigger->AddListener(EventTriggerType::EndDrag, [ref](PointerEventData&) {
    if (ref) ref->EndDrag();
  });
}

VirtualCamera* MakeCamera(const std::string& name, int priority, Vector3 offset, bool active) {
  GameObject* g = GameObject::Create(name);
  auto* cam = g->AddComponent<VirtualCamera>();
  cam->priority = priority;
  cam->followOffset = offset;
  g->SetActive(active);
  return cam;
}

// The ad service: facade and mediation binding on one object that the first load keeps for the
// process; the copies later loads make destroy themselves.
void BuildAdService() {
  GameObject* ads = GameObject::Create("AdsController");
  auto* binding = ads->AddComponent<IronsourceAdsController>();
  ads->AddComponent<AdsController>()->ironsourceAds = binding;
  GameObject* launcher = GameObject::Create("AppOpenAdLauncher");
  launcher->SetActive(false);
  launcher->AddComponent<AppOpenAdLauncher>()->keepAlive = true;
  launcher->SetActive(true);
  // A fetch per life of the scene, as each level attempt starts.
  GameObject::Create("FireBaseRemoteConfig")->AddComponent<FireBaseRemoteConfig>();
}

}  // namespace

void BuildGameScene() {
  RegisterContent();
  const SceneAssets& assets = SceneAssets::Get();
  const GameSceneData& data = assets.scene;

  static SceneGamePort gamePort;
  GamePort::Set(&gamePort);
  GameObject::Create("Helper")->AddComponent<Helper>();
  GameObject::Create("FirebaseAnalytics")->AddComponent<FirebaseAnalyticsController>();
  BuildAdService();

  GameObject* music = GameObject::Create("BgMusic");
  auto* musicSource = music->AddComponent<AudioSource>();
  musicSource->clip = Clip("BgMusic");
  musicSource->loop = true;
  musicSource->playOnAwake = false;
  music->AddComponent<BgScript>();
  GameObject* sfxObject = GameObject::Create("Sfx");
  sfxObject->AddComponent<AudioSource>()->playOnAwake = false;
  auto* sfx = sfxObject->AddComponent<SfxScript>();
  sfx->WinSFX = Clip("WinSFX");
  sfx->count321 = Clip("count321");
  sfx->CoinPlus = Clip("CoinPlus");
  sfx->RewardSFX = Clip("RewardSFX");
  sfx->CollectSFX = Clip("CollectSFX");
  sfx->BreakThings = Clip("BreakThings");
  sfx->Click = Clip("Click");
  sfx->Click2 = Clip("Click2");
  sfx->StartGameCrewmate = Clip("StartGameCrewmate");
  sfx->StartGameImp = Clip("StartGameImp");
  sfx->LoseSFX = Clip("LoseSFX");
  GameObject::Create("AudioManager")->AddComponent<AudioManager>();
  // The click haptic of the boosters, on as the stored vibration setting is.
  GameObject::Create("HapticController")->AddComponent<HapticController>()->vibra = StoredVibra();

  GameObject* poolHolder = GameObject::Create("PoolHolder");
  GameObject* pools = GameObject::Create("Pools");
  ObjectPooling* destroyTree = MakePool("destroyTree", data.destroyTree, pools);
  ObjectPooling* coinGroup = MakePool("coinGroup", data.coinGroup, pools);
  ObjectPooling* babyPool = MakePool("babyPool", data.babyPool, pools);
  ObjectPooling* lightBolt = MakePool("VfxLightBolt", data.VfxLightBolt, pools);
  ObjectPooling* smoke = MakePool("VfxSmoke", data.VfxSmoke, pools);

  GameObject* mainCamera = GameObject::Create("Main Camera");
  mainCamera->tag = "MainCamera";
  // The backdrop behind the map's ground where a view reaches the horizon: a pale sky.
  mainCamera->AddComponent<Camera>()->backgroundColor = Color(0.62f, 0.8f, 0.95f, 1.0f);
  mainCamera->AddComponent<CameraBrain>();
  VirtualCamera* start = MakeCamera("CM_StartGame", 10, Vector3(0, 2.2f, 4.5f), true);
  // The menu view turns round the player by a drag on the menu (CamTpsController below).
  start->body = VirtualCamera::Body::Orbital;
  // Close enough that the player stands about 8 % of the screen high, steep enough to see ahead.
  VirtualCamera* play = MakeCamera("CM_PlayGame", 11, kPlayCameraOffset, false);
  VirtualCamera* end = MakeCamera("CM_EndGame", 12, Vector3(0, 2.5f, 5.5f), false);
  VirtualCamera* cut = MakeCamera("CM_CutScene", 13, Vector3(0, 6, -14), false);
  VirtualCamera* booster = MakeCamera("CM_CutSceneBooster", 14, Vector3(0, 6, -7), false);

  Character* character = BuildPlayer(data.player);
  // The lobby around the player's start: side props dropped on it before play go elsewhere.
  GameObject* lobby = GameObject::Create("LobbyPlace");
  lobby->tag = "LobbyPlace";
  lobby->transform()->SetPosition(data.player.position + Vector3(0, 1, 0));
  auto* lobbyZone = lobby->AddComponent<BoxCollider>();
  lobbyZone->SetSize(Vector3(6, 2, 5));
  lobbyZone->SetIsTrigger(true);
  for (VirtualCamera* cam : {start, play, end}) cam->lookAt = character->cameraFollowThis;
  end->follow = character->cameraFollowThis;

  UIManager* hub = BuildGameSceneUi();
  // The two name lists, read once per process like every data asset.
  static const TextAsset randomNames = TextAsset::Load(LoadJson::kRandomNamesAsset).value_or(TextAsset{});
  static const TextAsset alphabetNames = TextAsset::Load(LoadJson::kAlphabetNamesAsset).value_or(TextAsset{});
  auto* names = GameObject::Create("LoadJson")->AddComponent<LoadJson>();
  names->textJson = randomNames;
  names->textJson2 = alphabetNames;
  auto* orbit = GameObject::Create("CamTpsController")->AddComponent<CamTpsController>();
  orbit->orbitLook = start;
  AddMenuDragArea(hub, orbit);

  auto* master = GameObject::Create("MasterLevel")->AddComponent<MasterLevel>();
  master->levelData = &LevelDatas::Get();
  for (const std::string& m : data.levelPerfabs) master->levelPerfabs.emplace_back(m);
  for (const std::string& e : data.elements)
    if (GameObject* t = Templates::Get(e)) master->elements.push_back(t->GetComponent<DestroyableObjectScript>());

  GameObject* controllerObject = GameObject::Create("GameController");
  auto* gc = controllerObject->AddComponent<GameController1>();
  gc->uiManger = hub;
  gc->masterLevel = master;
  gc->sfxins = sfx;
  gc->itemsData = &ItemScriptable::Get();
  gc->cameraStartGame = start;
  gc->cameraPlayGame = play;
  gc->cameraEndGame = end;
  gc->cutSceneCam = cut;
  gc->CutSceneBoosterCam = booster;
  BuildCutScenes(gc, data.player.position, mainCamera->transform());
  gc->player = character->gameObject();
  gc->charactor = character;
  BuildCartonBox(gc, character);
  gc->destroyTree = destroyTree;
  gc->coinGroup = coinGroup;
  gc->babyPool = babyPool;
  gc->VfxLightBolt = lightBolt;
  gc->VfxSmoke = smoke;
  gc->poolHolder = poolHolder;
  gc->cointEffectPrefab = TemplateRef("Fx_CoinPickUp");
  gc->coinPrefab = TemplateRef("CoinFake");
  gc->namcham = TemplateRef("CoinMagnet");
  gc->baseCoin = GameObject::Create("BaseCoin")->transform();  // at the world origin: magnet coins steer in world space
  gc->HitFx = {Clip("HitHammer"), Clip("HitSword")};
  gc->Hand = GameObject::Create("TutorialHand");
  gc->Tut = GameObject::Create("Tutorial");
  gc->Tut->SetActive(false);
  gc->levelBoss = TemplateRef(assets.boss.name);
  // The boss as the offer shows it: where the fight would put it, drawn only.
  gc->levelBossDisplayObject = GameObject::Create("LevelBossDisplay");
  gc->levelBossDisplayObject->transform()->SetPosition(assets.boss.position + assets.boss.boss);
  BuildBossModel(assets.boss, gc->levelBossDisplayObject->transform());
  gc->levelBossDisplayObject->SetActive(false);
  // The controller's own haptics follow the stored vibration setting.
  gc->vibra = StoredVibra() ? 1 : 0;
}

void RegisterGameScene() { SceneManager::RegisterScene("GameScene", BuildGameScene); }
