// The five cameras of "GameScene" through an attempt, as the player sees them: the live one is the
// highest-priority camera switched on, and each step of the attempt switches them as the game does.
#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/prefs.h"
#include "gameplay/character.h"
#include "gameplay/game_controller1.h"
#include "gameplay/parents/parent_controller.h"
#include "scenes/game_scene.h"
#include "screens/game_play_ui.h"
#include "screens/ui_controller.h"
#include "screens/main_menu_panel.h"
#include "screens/ui_manager.h"
#include "support/game_scene_fixture.h"

using namespace engine;

namespace {

struct CameraFlow : testing_support::GameSceneFlowTest {
  void SetUp() override {
    GameSceneFlowTest::SetUp();
    LaunchLevel(3, 4, 2);
  }
  VirtualCamera* Live() const {
    Camera* cam = Camera::main();
    CameraBrain* brain = cam ? cam->GetComponent<CameraBrain>() : nullptr;
    return brain ? brain->ActiveVirtualCamera() : nullptr;
  }
  // Which of start, play, end are on.
  std::vector<bool> Switches() const {
    return {gc()->cameraStartGame->gameObject()->activeSelf(), gc()->cameraPlayGame->gameObject()->activeSelf(),
            gc()->cameraEndGame->gameObject()->activeSelf()};
  }
};

using B = std::vector<bool>;

}  // namespace

TEST_F(CameraFlow, EachStepOfTheAttemptSwitchesTheCamerasAsTheGameDoes) {
  // Lobby: the start camera follows the player.
  EXPECT_EQ(Live(), gc()->cameraStartGame.get());
  EXPECT_EQ(gc()->cameraStartGame->follow.get(), gc()->charactor->cameraFollowThis.get());
  EXPECT_EQ(gc()->cameraPlayGame->follow.get(), gc()->charactor->cameraFollowThis.get());

  // Play: start off, play on, end off.
  UIManager::Ins->gameplayPanel->_SetActive(true);
  UIManager::Ins->mainMenuPanel->_SetActive(false);  // as the tap to play hides it
  gc()->DoneSelectRole();
  engine->RunSeconds(3.1f, kDt);
  EXPECT_EQ(Switches(), (B{false, true, false}));
  EXPECT_EQ(Live(), gc()->cameraPlayGame.get());

  // A catch: the end view; a revive: the play view again.
  ParentController* mom = gc()->parentsController.at(0).get();
  gc()->charactor->Catch(mom);
  engine->Frame(kDt);
  EXPECT_EQ(Switches(), (B{false, false, true}));
  EXPECT_EQ(Live(), gc()->cameraEndGame.get());
  gc()->ChangeCameraFollow(true);
  engine->Frame(kDt);
  EXPECT_EQ(Live(), gc()->cameraPlayGame.get());

  // A win after the revive: play off, end on, the start camera as it was (off).
  gc()->GameStage = GameStage::InGame;
  gc()->GameWin(false);
  engine->Frame(kDt);
  EXPECT_EQ(Switches(), (B{false, false, true}));
  EXPECT_EQ(Live(), gc()->cameraEndGame.get());
}
