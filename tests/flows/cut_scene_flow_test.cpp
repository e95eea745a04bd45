// The cut scenes in "GameScene": the intro turns the lined-up babies into hiding props under the
// cloud and starts play when the cloud opens; the light bolt reveals the last baby not found yet,
// in real time, and never one already broken. Also the parents' look-at, which needs a level in play.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/timeline/playable_director.h"
#include "gameplay/character.h"
#include "gameplay/cut_scenes.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/level_manager.h"
#include "gameplay/master_level.h"
#include "gameplay/parents/parent_controller.h"
#include "scenes/game_scene.h"
#include "screens/game_play_ui.h"
#include "screens/ui_controller.h"
#include "screens/main_menu_panel.h"
#include "screens/ui_manager.h"
#include "support/game_scene_fixture.h"

using namespace engine;

namespace {

// Plays the intro and the light bolt in a running scene and samples cameras, props, stage and
// stored values at fixed moments. Launching a level comes first, because the helpers reach through
// the controller and the hub without checks. StartIntro then activates the timeline, and Seconds
// lets its events fire between the checks. The light-bolt tests run that whole intro first, so
// they begin with a level in play.
struct CutSceneFlow : testing_support::GameSceneFlowTest {
  void Launch(int level) { LaunchLevel(level, 3); }
  // The role choice's way on: the HUD and the intro.
  void StartIntro() {
    hub()->gameplayPanel->_SetActive(true);
    hub()->mainMenuPanel->_SetActive(false);  // as the tap to play hides it
    gc()->TimeLine->SetActive(true);
  }
  // A missing camera counts as off, and so does one under an inactive parent.
  static bool On(const Ref<VirtualCamera>& c) { return c && c->gameObject()->activeInHierarchy(); }
  TimeLineEvent* events() const { return gc()->TimeLine->GetComponent<TimeLineEvent>(); }
  GameObject* cloud() const { return events()->CloudAnimator->gameObject(); }
};

}  // namespace

// The samples fall at 0.1, 1.7, 2.7, 3.2, 3.8 and 6.3 s after the timeline starts, each between
// two events, so moving an event on the timeline can break the checks around it.
TEST_F(CutSceneFlow, IntroTurnsTheLinedUpBabiesIntoPropsAndStartsPlay) {
  Launch(6);  // three babies
  LevelManager* lm = master()->currentLevelManager.get();
  // The loop below indexes three entries, so a shorter list has to stop the test here.
  ASSERT_EQ(master()->targetList.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(master()->targetList[i]->transform()->position(), lm->CutScenePos[i]->position()) << "lined up";
  StartIntro();
  Seconds(0.1f);  // BeginSetUp
  EXPECT_FALSE(On(gc()->cameraStartGame));
  EXPECT_TRUE(On(gc()->cutSceneCam));
  EXPECT_FALSE(gc()->player->activeSelf());
  EXPECT_TRUE(lm->HideGroup->activeSelf());
  for (auto& prop : master()->targetList) {
    ASSERT_TRUE(prop->BabyHide);
    EXPECT_TRUE(prop->BabyHide->activeSelf()) << "the babies stand in line";
    EXPECT_FALSE(prop->part->activeSelf());
  }
  Seconds(1.6f);  // CloseEyes
  EXPECT_TRUE(cloud()->activeSelf());
  EXPECT_TRUE(events()->CloudAnimator->GetBool("InOut"));
  Seconds(1.0f);  // ChangeToHideObject and EndSetUp
  EXPECT_TRUE(events()->doneTimeLine());
  for (auto& prop : master()->targetList) {
    EXPECT_EQ(prop->transform()->position(), prop->HidePos);
    EXPECT_FALSE(prop->BabyHide->activeSelf());
    EXPECT_TRUE(prop->part->activeSelf());
  }
  EXPECT_TRUE(On(gc()->cameraPlayGame));
  EXPECT_FALSE(On(gc()->cutSceneCam));
  EXPECT_TRUE(gc()->player->activeSelf());
  // The end of the set-up gives back the player and the play camera but not the stage; that waits
  // for the countdown.
  EXPECT_EQ(gc()->GameStage, GameStage::Lobby);
  Seconds(0.5f);  // OpenEyes: the 3-2-1 starts, the intro switches itself off
  EXPECT_FALSE(gc()->TimeLine->activeSelf());
  EXPECT_FALSE(events()->CloudAnimator->GetBool("InOut"));
  EXPECT_TRUE(hub()->gameplayPanel->CoutDownPanel->activeSelf());
  Seconds(0.6f);
  EXPECT_FALSE(cloud()->activeSelf()) << "the opened cloud switches itself off";
  // The countdown started between the samples at 2.7 and 3.2 s, so by 6.3 s it has had at least
  // 3.1 s.
  Seconds(2.5f);
  EXPECT_EQ(gc()->GameStage, GameStage::InGame);
}

TEST_F(CutSceneFlow, OpenEyesBeforeEndSetUpOnlyOpensTheCloud) {
  Launch(3);
  // Must come before the activation, or the director would play by itself and fire the events this
  // test calls by hand.
  gc()->TimeLine->GetComponent<PlayableDirector>()->playOnAwake = false;
  gc()->TimeLine->SetActive(true);
  events()->CloseEyes();
  events()->OpenEyes();
  EXPECT_FALSE(events()->CloudAnimator->GetBool("InOut"));
  EXPECT_TRUE(gc()->TimeLine->activeSelf());
  // Longer than the 3.1 s in which LightBolt sees a countdown finish, so one started by mistake
  // would show as InGame.
  Seconds(4.0f);
  EXPECT_EQ(gc()->GameStage, GameStage::Lobby);
  EXPECT_FALSE(hub()->gameplayPanel->CoutDownPanel->activeSelf());
}

struct LightBolt : CutSceneFlow {
  // The two waits add up to 6.3 s, the length of the intro test. A failed ASSERT here leaves only
  // this helper; the calling test runs on.
  void PlayLevel(int level) {
    Launch(level);
    StartIntro();
    Seconds(3.2f);
    Seconds(3.1f);
    ASSERT_EQ(gc()->GameStage, GameStage::InGame);
  }
};

TEST_F(LightBolt, RevealsTheLastHiddenBabyInRealTimeAndPutsTheTimeScaleBack) {
  PlayLevel(3);  // two babies
  // Both are taken before the strike, because the list has lost its last entry by the end.
  Ref<DestroyableObjectScript> first = master()->targetList[0], last = master()->targetList[1];
  Time::SetTimeScale(0.0f);  // as a rewarded video leaves it
  master()->AutopCompleteOnceTarget();
  // The cameras change within the call itself, before any frame runs.
  EXPECT_TRUE(On(gc()->CutSceneBoosterCam));
  EXPECT_FALSE(On(gc()->cameraPlayGame));
  EXPECT_EQ(gc()->CutSceneBoosterCam->lookAt.get(), last->transform());
  EXPECT_EQ(gc()->CutSceneBoosterCam->follow.get(), last->transform());
  Seconds(0.4f);
  EXPECT_TRUE(last->VFXLightBolt->activeSelf());
  Seconds(1.0f);  // ShowBaby
  EXPECT_TRUE(last->temp);
  EXPECT_TRUE(last->BabyHide->activeSelf());
  EXPECT_FALSE(first->temp);
  Seconds(1.0f);  // EndCutScene
  // The cut scene ends with a scale of 1, not with the 0 it started under.
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(On(gc()->cameraPlayGame));
  EXPECT_FALSE(On(gc()->CutSceneBoosterCam));
  EXPECT_EQ(master()->targetList.size(), 1u);
  EXPECT_EQ(master()->targetList[0].get(), first.get());
  EXPECT_EQ(gc()->GameStage, GameStage::InGame);
}

TEST_F(LightBolt, WithOneBabyLeftTheRevealWinsTheLevel) {
  PlayLevel(0);
  master()->AutopCompleteOnceTarget();
  // Just past the 2.4 s after which the test above finds the cut scene over.
  Seconds(2.5f);
  EXPECT_TRUE(master()->targetList.empty());
  EXPECT_TRUE(gc()->isGameWin);
  // Winning level 0 stores 1. The default of 0 makes a key that was never written fail.
  EXPECT_EQ(PlayerPrefs::GetInt("Level", 0), 1);
}

TEST_F(LightBolt, NeverStrikesAPropAlreadyBroken) {
  PlayLevel(3);
  Ref<DestroyableObjectScript> first = master()->targetList[0], last = master()->targetList[1];
  // The last one is broken by a hit and its icon is still in flight: it is still in the list.
  last->temp = true;
  last->DestroyMainTarget();
  // No frame has run since the break, so the list still ends with the broken prop and the bolt has
  // to pass over it.
  master()->AutopCompleteOnceTarget();
  EXPECT_EQ(gc()->CutSceneBoosterCam->lookAt.get(), first->transform());
  Seconds(2.5f);
  EXPECT_TRUE(first->temp);
  // One for the hit and one for the reveal; striking the broken prop again would make it 3.
  EXPECT_EQ(PlayerPrefs::GetInt("playerScore", 0), 2) << "each baby counted once";
  EXPECT_TRUE(gc()->isGameWin);
}

TEST_F(LightBolt, WithEveryPropBrokenNothingHappens) {
  PlayLevel(0);
  Ref<DestroyableObjectScript> only = master()->targetList[0];
  only->temp = true;
  only->DestroyMainTarget();
  LogCapture log;
  master()->AutopCompleteOnceTarget();
  EXPECT_TRUE(On(gc()->cameraPlayGame));
  EXPECT_FALSE(gc()->CutSceneBooster->activeSelf());
  Seconds(1.0f);
  // The single point comes from the hit; a strike would have added another.
  EXPECT_EQ(PlayerPrefs::GetInt("playerScore", 0), 1);
}

TEST_F(CutSceneFlow, MoveByTweenStartsTheIntroOrOnABonusLevelThePlay) {
  struct Case { int level; bool bonus; };
  for (Case c : {Case{3, false}, Case{7, true}}) {
    SCOPED_TRACE(c.level);
    Launch(c.level);
    ASSERT_EQ(gc()->levelType == LevelType::BonusLevel, c.bonus);
    // Made after the launch, so the warning looked for below can only come from the starter's
    // frames.
    LogCapture log;
    GameObject* starter = GameObject::Create("Starter");
    starter->AddComponent<MoveByTween>()->y = 2;
    engine->Frame(kDt);
    EXPECT_FALSE(starter->activeSelf()) << "switched off on its first frame";
    // The starter is already inactive here, yet its tween still has to finish and start the level.
    engine->Frame(kDt);  // the sequence completes at the next tween update
    EXPECT_FLOAT_EQ(starter->transform()->localPosition().y, 12.0f);
    EXPECT_EQ(gc()->TimeLine->activeSelf(), !c.bonus);
    EXPECT_EQ(log.Contains("Is time line active", LogLevel::Warning), !c.bonus);
    EXPECT_EQ(hub()->gameplayPanel->CoutDownPanel->activeSelf(), c.bonus);
  }
}

TEST_F(CutSceneFlow, ParentsLookAtThePlayerInTheirIkPass) {
  Launch(3);
  gc()->DoneSelectRole();
  Seconds(3.5f);
  ParentController* mom = gc()->parentsController.at(0).get();
  EXPECT_FLOAT_EQ(mom->anim->lookAtWeight(), 1.0f);
  Transform* head = mom->anim->transform()->Find("Spine/Head");
  ASSERT_NE(head, nullptr);
  Vector3 to = (gc()->charactor->transform()->position() - head->position()).normalized();
  // Both vectors have length 1, so the dot product is the cosine of the angle between them: above
  // 0.8 the head points within about 37 degrees of the player.
  EXPECT_GT(Vector3::Dot(head->forward(), to), 0.8f);
}
