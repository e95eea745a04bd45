// "GameScene" as a player meets it: every button of the main road pressed through the pointer on
// a tutorial, a role-choice, a two-baby and a bonus level; the panels over the HUD above it in
// hits; every clip assigned after a load and a reload; the orbit camera, the haptics and the
// controller's vibration switch in place; a player standing still unseen for the first 2 s of
// play on every map; the play camera's framing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/camera/camera.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/templates.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/prefs/prefs.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "gameplay/audio/sfx_script.h"
#include "gameplay/cam_tps_controller.h"
#include "engine/anim/animator.h"
#include "gameplay/character.h"
#include "gameplay/game_controller1.h"
#include "gameplay/level_manager.h"
#include "gameplay/master_level.h"
#include "gameplay/parents/parent_controller.h"
#include "scenes/game_scene.h"
#include "screens/choose_role_panel.h"
#include "screens/game_over_panel.h"
#include "screens/skin_panel.h"
#include "screens/game_play_ui.h"
#include "screens/game_win_panel.h"
#include "screens/rank_controller.h"
#include "screens/main_menu_panel.h"
#include "screens/setting_panel.h"
#include "screens/ui_manager.h"
#include "support/game_scene_fixture.h"

using namespace engine;
using nlohmann::json;

namespace {

struct SceneAssembly : testing_support::GameSceneFlowTest {
  // A start at a stored level index; with `map`, the level is built on that map.
  void Launch(int level, int seed = 7, const char* map = nullptr) {
    LaunchLevel(level, seed, 0);
    if (map) MasterLevel::Ins->levelPerfabs = {TemplateRef(map)};  // before the first frame builds it
    engine->Frame(kDt);
  }
  // Runs until the stage is reached or `seconds` have passed.
  bool RunUntil(GameStage stage, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && gc() && gc()->GameStage != stage; ++i) engine->Frame(kDt);
    return gc() && gc()->GameStage == stage;
  }
  // Runs until the control can be pressed (shown and interactable) or `seconds` have passed.
  bool WaitFor(const Selectable* control, float seconds) {
    for (int i = 0;; ++i) {
      if (control && control->gameObject()->activeInHierarchy() && control->IsInteractable()) return true;
      if (i >= static_cast<int>(seconds * 60)) return false;
      engine->Frame(kDt);
    }
  }
  Button* ChildButton(GameObject* panel, const char* path) const {
    Transform* t = panel ? panel->transform()->Find(path) : nullptr;
    return t ? t->gameObject()->GetComponent<Button>() : nullptr;
  }
};

// Every press reaches its handler: what the player sees and what is stored change as they should.
TEST_F(SceneAssembly, EachMainRoadButtonWorksThroughThePointer) {
  struct Case { int level; bool roleChoice; bool bonus; };
  for (Case c : {Case{0, false, false}, Case{2, true, false}, Case{3, true, false}, Case{7, true, true}}) {
    SCOPED_TRACE("level index " + std::to_string(c.level));
    Launch(c.level);
    ASSERT_EQ(gc()->levelType == LevelType::BonusLevel, c.bonus);

    // Settings open and close.
    Press(menu()->settingButton.get());
    EXPECT_TRUE(hub()->settingPanel->gameObject()->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(Count("audio", "clip", "Click"), 2) << "the settings button's click feedback, twice";
    Press(hub()->settingPanel->CloseButton.get());
    EXPECT_FALSE(hub()->settingPanel->gameObject()->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);

    // Play, then the role choice's way on.
    Press(menu()->taptoPlay.get());
    EXPECT_EQ(Count("analytics", "event", "level_start"), 1);
    EXPECT_EQ(menu()->chooseRole->activeSelf(), c.roleChoice);
    if (c.roleChoice) {
      Seconds(0.5f);
      EXPECT_EQ(gc()->GameStage, GameStage::Lobby) << "the role choice waits for the player";
      Press(menu()->chooseRole->GetComponent<ChooseRolePanel>()->Nothank.get());
      EXPECT_FALSE(menu()->chooseRole->activeSelf());
    }
    ASSERT_TRUE(RunUntil(GameStage::InGame, 8.0f));

    // Next: the win screen's collect, then the rank list's continue when it shows, loads the next
    // attempt.
    const int levelBefore = PlayerPrefs::GetInt("Level", 0);
    Developer();
    PressKey(KeyCode::Home);  // the debug key that wins the level
    Seconds(2.2f);
    ASSERT_TRUE(hub()->gameWinUI->activeInHierarchy());
    GameController1* before = gc();
    ASSERT_TRUE(WaitFor(hub()->gameWinPanel->CollectCoinBtn.get(), 5.0f));
    Press(hub()->gameWinPanel->CollectCoinBtn.get());
    for (int i = 0; i < 300 && gc() == before; ++i) {
      if (hub()->rankController && hub()->rankController->gameObject()->activeInHierarchy() &&
          WaitFor(hub()->rankController->backBtn.get(), 0.0f)) {
        Press(hub()->rankController->backBtn.get());
        break;
      }
      engine->Frame(kDt);
    }
    Seconds(0.6f);
    EXPECT_NE(gc(), before) << "a new attempt";
    EXPECT_EQ(PlayerPrefs::GetInt("Level", 0), levelBefore + 1);

    // Retry: the game-over screen's no-thanks loads the attempt again.
    Launch(c.level);
    Press(menu()->taptoPlay.get());
    if (c.roleChoice) Press(menu()->chooseRole->GetComponent<ChooseRolePanel>()->Nothank.get());
    ASSERT_TRUE(RunUntil(GameStage::InGame, 8.0f));
    gc()->GameOver();
    Seconds(1.2f);
    ASSERT_TRUE(hub()->gameOverUI->activeInHierarchy());
    before = gc();
    ASSERT_TRUE(WaitFor(hub()->gameOverPanel->nothanksBtn.get(), 6.0f));
    Press(hub()->gameOverPanel->nothanksBtn.get());
    for (int i = 0; i < 300 && gc() == before; ++i) engine->Frame(kDt);
    EXPECT_NE(gc(), before);
    EXPECT_EQ(PlayerPrefs::GetInt("Level", 0), c.level);
  }
}

// The panels shown over the HUD are above it: a press on their buttons lands on them.
TEST_F(SceneAssembly, PanelsOverTheHudAreAboveItInHits) {
  Launch(2);
  hud()->_SetActive(true);
  struct Case { GameObject* panel; const char* button; };
  const Case cases[] = {{menu()->chooseRole.get(), "Box/Nothank"},
                        {hub()->settingPanel->gameObject(), "Box/CloseButton"},
                        {hub()->gameWinUI.get(), "CollectCoinBtn"},
                        {hub()->gameOverUI.get(), "BgCl/revivePlayerBtn"},
                        {hub()->rankController->gameObject(), "Box/backBtn"},
                        {menu()->luckySpinUI.get(), "BackButton"},
                        {hub()->skinPanelManager->gameObject(), "Back"}};
  for (const Case& c : cases) {
    ASSERT_NE(c.panel, nullptr);
    c.panel->SetActive(true);
    Button* b = ChildButton(c.panel, c.button);
    ASSERT_NE(b, nullptr) << UIPath(c.panel) << "/" << c.button;
    ClickProbe probe = ProbeUIClick(UIPath(b->gameObject()));
    ASSERT_EQ(probe.status, ClickProbe::Status::Ok) << probe.why;
    EXPECT_EQ(probe.coveredBy(), "") << UIPath(b->gameObject());
    c.panel->SetActive(false);
  }
}

// The clips the sound player names are there from the first frame, and again after a reload.
TEST_F(SceneAssembly, EveryNamedClipIsAssignedAfterALoadAndAReload) {
  Launch(0);
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load == 0 ? "first load" : "reload");
    SfxScript* sfx = SfxScript::SFXins.get();
    ASSERT_NE(sfx, nullptr);
    const std::pair<const std::shared_ptr<AudioClip>*, const char*> clips[] = {
        {&sfx->Click, "Click"},         {&sfx->Click2, "Click2"},
        {&sfx->StartGameCrewmate, "StartGameCrewmate"}, {&sfx->StartGameImp, "StartGameImp"},
        {&sfx->WinSFX, "WinSFX"},       {&sfx->LoseSFX, "LoseSFX"},
        {&sfx->RewardSFX, "RewardSFX"}, {&sfx->CoinPlus, "CoinPlus"},
        {&sfx->BreakThings, "BreakThings"}, {&sfx->count321, "count321"},
        {&sfx->CollectSFX, "CollectSFX"}};
    for (auto [clip, name] : clips) {
      ASSERT_TRUE(*clip) << name;
      EXPECT_EQ((*clip)->name, name);
      EXPECT_TRUE((*clip)->hasData()) << name << " is silent";
    }
    AudioSource* steps = gc()->charactor->footStepSound->GetComponent<AudioSource>();
    ASSERT_TRUE(steps && steps->clip);
    ASSERT_TRUE(steps->clip->hasData()) << "the footsteps are a sound";
    float peak = 0;
    for (float v : *steps->clip->data()) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.05f);
    if (load == 0) {
      gc()->RetryLevel();
      Seconds(0.1f);
    }
  }
}

// The orbit camera turns by a drag on the menu and springs back; the haptics are in place; the
// controller's own haptics follow the stored vibration setting.
TEST_F(SceneAssembly, OrbitCameraHapticsAndTheVibrationSwitch) {
  Launch(1);
  GameObject* orbitObject = GameObject::Find("CamTpsController");
  ASSERT_NE(orbitObject, nullptr);
  auto* orbit = orbitObject->GetComponent<CamTpsController>();
  ASSERT_NE(orbit, nullptr);
  ASSERT_EQ(orbit->orbitLook.get(), gc()->cameraStartGame.get());
  EXPECT_EQ(orbit->orbitLook->body, VirtualCamera::Body::Orbital);
  std::string error;
  InputScript::Install(InputScript::Parse(
      json{{"events", json::array({{{"frame", engine->frameCount + 1}, {"do", "down"}, {"x", 540}, {"y", 1000}},
                                   {{"frame", engine->frameCount + 3}, {"do", "move"}, {"x", 640}, {"y", 1000}},
                                   {{"frame", engine->frameCount + 5}, {"do", "move"}, {"x", 740}, {"y", 1000}}})}}
          .dump(),
      "drag", &error));
  engine->Run(6, kDt);
  EXPECT_LT(orbit->orbitLook->xAxis.value, -20.0f) << "dragging right turns the view the negative way";
  InputFeed::PointerUp(0, Vector2(740, 1000) * (static_cast<float>(Screen::width()) / 1080.0f));
  Seconds(2.0f);  // a negative heading comes back one unit a frame
  EXPECT_EQ(orbit->orbitLook->xAxis.value, 0.0f) << "back to rest after the drag";

  ASSERT_TRUE(HapticController::Ins);
  EXPECT_TRUE(HapticController::Ins->vibra);
  EXPECT_EQ(gc()->vibra, 1);
  Press(menu()->settingButton.get());
  EXPECT_EQ(Count("haptic", "kind", "medium"), 2) << "the settings button's click haptic reaches the trace";

  struct Case { int stored; bool set; int vibra; };
  // Only a stored 1 is on, as the settings screen shows it.
  for (Case c : {Case{1, true, 1}, Case{0, true, 0}, Case{2, true, 0}, Case{0, false, 1}}) {
    PlayerPrefs::DeleteAll();
    if (c.set) PlayerPrefs::SetInt("VibarIsOn", c.stored);
    engine.reset();
    engine = std::make_unique<Engine>();
    RegisterGameScene();
    ASSERT_TRUE(engine->LoadSceneNow("GameScene"));
    EXPECT_EQ(gc()->vibra, c.vibra) << "stored " << c.stored << (c.set ? "" : " (unset)");
    EXPECT_EQ(HapticController::Ins->vibra, c.vibra == 1) << "stored " << c.stored << (c.set ? "" : " (unset)");
  }
}

// A player who stands still at the start is not seen during the first 2 s of play, on every map,
// with both parents out.
TEST_F(SceneAssembly, AStillPlayerIsUnseenForTheFirstTwoSecondsOnEveryMap) {
  for (const char* map : {"Map_Nursery", "Map_Garden", "Map_Attic"}) {
    for (int seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(std::string(map) + " seed " + std::to_string(seed));
      Launch(12, seed, map);  // a normal level with both parents
      ASSERT_EQ(MasterLevel::Ins->currentLevelManager->gameObject()->name.rfind(map, 0), 0u);
      ASSERT_EQ(gc()->parentsController.size(), 2u);
      hud()->_SetActive(true);
      gc()->DoneSelectRole();
      ASSERT_TRUE(RunUntil(GameStage::InGame, 4.0f));
      for (int f = 0; f < 120; ++f) {
        engine->Frame(kDt);
        for (auto& p : gc()->parentsController) {
          ASSERT_FALSE(p->m_playerInRange) << p->gameObject()->name << " sees the player at frame " << f;
          ASSERT_TRUE(p->m_IsPatrol) << p->gameObject()->name << " chases at frame " << f;
        }
        ASSERT_EQ(gc()->GameStage, GameStage::InGame);
      }
    }
  }
}

// The play view: the player stands about 8 % of the screen high, and the map's ground fills the
// view to its edges.
TEST_F(SceneAssembly, ThePlayCameraFramesThePlayerOnGroundThatFillsTheView) {
  for (const char* map : {"Map_Nursery", "Map_Garden", "Map_Attic"}) {
    SCOPED_TRACE(map);
    Launch(1, 3, map);
    hud()->_SetActive(true);
    gc()->DoneSelectRole();
    ASSERT_TRUE(RunUntil(GameStage::InGame, 4.0f));
    Seconds(1.0f);  // the blend to the play camera
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    // The figure as drawn: the model's meshes (the weapon included).
    GameObject* model = gc()->charactor->animator->gameObject();
    bool any = false;
    Bounds box;
    for (MeshRenderer* r : model->GetComponentsInChildren<MeshRenderer>()) {
      const Bounds b = r->bounds();
      if (!any) box = b;
      box.Encapsulate(b.min());
      box.Encapsulate(b.max());
      any = true;
    }
    ASSERT_TRUE(any);
    // How high the figure stands on the screen: the span of its box's corners.
    float low = 1e9f, high = -1e9f;
    for (int k = 0; k < 8; ++k) {
      const Vector3 corner(k & 1 ? box.max().x : box.min().x, k & 2 ? box.max().y : box.min().y,
                           k & 4 ? box.max().z : box.min().z);
      const float y = cam->WorldToScreenPoint(corner).y;
      low = std::min(low, y);
      high = std::max(high, y);
    }
    const float share = (high - low) / static_cast<float>(Screen::height());
    EXPECT_GT(share, 0.065f);
    EXPECT_LT(share, 0.1f);
    // Every corner of the screen looks down onto the ground.
    for (Vector2 corner : {Vector2(0, 0), Vector2(Screen::width(), 0), Vector2(0, Screen::height()),
                           Vector2(Screen::width(), Screen::height())}) {
      const Ray ray = cam->ScreenPointToRay(Vector3(corner.x, corner.y, 0));
      ASSERT_LT(ray.direction.y, 0.0f) << "the corner sees the sky";
      const float t = -ray.origin.y / ray.direction.y;
      const Vector3 hit = ray.origin + ray.direction * t;
      GameObject* ground = GameObject::Find("Ground");
      ASSERT_NE(ground, nullptr);
      const Vector3 c = ground->transform()->position();
      const Vector3 sz = ground->transform()->lossyScale();  // a unit box scaled to the ground's size
      const bool onGround = std::fabs(hit.x - c.x) < sz.x * 0.5f && std::fabs(hit.z - c.z) < sz.z * 0.5f;
      EXPECT_TRUE(onGround) << "corner " << corner.x << "," << corner.y << " sees " << hit.x << "," << hit.z;
    }
  }
}

}  // namespace
