// "GameScene" in play, driven frame by frame with scripted pointer input: the stick runs and turns
// the player, a release swings the weapon and breaks what is in reach, a found baby counts and the
// last one wins; the parents see, chase and catch, and a revive puts the player down with a
// shield. The intro that hides the babies stands in as HideBabies (what its signals do).
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input_script.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/colliders.h"
#include "engine/prefs/prefs.h"
#include "engine/timeline/playable_director.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/offscreen_indicator.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "gameplay/audio/sfx_script.h"
#include "gameplay/character.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/level_manager.h"
#include "gameplay/master_level.h"
#include "gameplay/parents/parent_controller.h"
#include "scenes/game_scene.h"
#include "screens/game_play_ui.h"
#include "screens/game_over_panel.h"
#include "screens/ui_controller.h"
#include "screens/main_menu_panel.h"
#include "screens/ui_manager.h"
#include "support/game_scene_fixture.h"

using namespace engine;
using nlohmann::json;

namespace {

// Where a finger lands for the stick: the middle of the screen, clear of the HUD's buttons.
constexpr float kStickX = 540, kStickY = 800;
constexpr float kStickRadius = 150;  // half the stick background's width

struct PlayFlow : testing_support::GameSceneFlowTest {
  // Through the first frames of the map, the props and the parents.
  void Launch(Prefs prefs = {}, int seed = 7) { GameSceneFlowTest::Launch(prefs, seed, 3); }
  // What the intro's signals leave behind: every baby's prop at its spot, the model shown.
  void HideBabies() {
    master()->currentLevelManager->HideGroup->SetActive(true);
    engine->Frame(kDt);  // the props' first frames: each takes its baby from the pool
    for (auto& prop : master()->targetList) {
      prop->BabyHide->SetActive(false);
      prop->part->SetActive(true);
      prop->transform()->SetPosition(prop->HidePos);
    }
  }
  // Pointer events at frames counted from the next one; then runs until they are all applied.
  void Input(json events) {
    int base = engine->frameCount + 1;
    int last = 0;
    for (auto& e : events) {
      last = std::max(last, e.value("frame", 0) + e.value("frames", 1));
      e["frame"] = base + e.value("frame", 0);
    }
    std::string error;
    auto script = InputScript::Parse(json{{"events", events}}.dump(), "flow", &error);
    ASSERT_TRUE(script) << error;
    InputScript::Install(std::move(script));
    engine->Run(last + 1, kDt);
  }
  // A finger down on the stick and dragged to (dx, dy) radii, held there.
  void StickDown(float dx, float dy) {
    Input(json::array({{{"frame", 0}, {"do", "down"}, {"x", kStickX}, {"y", kStickY}},
                       {{"frame", 1}, {"do", "move"}, {"x", kStickX + dx * kStickRadius}, {"y", kStickY + dy * kStickRadius}}}));
  }
  void Release() { Input(json::array({{{"frame", 0}, {"do", "up"}}})); }
  void Tap(float x = kStickX, float y = kStickY) { Input(json::array({{{"frame", 0}, {"do", "tap"}, {"x", x}, {"y", y}}})); }
  // One physics step: frames of exactly the fixed step.
  void Step() {
    uint64_t before = engine->fixedStepCount;
    while (engine->fixedStepCount == before) engine->Frame(Time::fixedDeltaTime());
  }

  Vector3 PlayerAt() const { return player()->transform()->position(); }
  float Yaw() const { return player()->transform()->eulerAngles().y; }
  void PutPlayer(Vector3 at, float yaw = 0) {
    player()->transform()->SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
  }
  // A side prop moved to `at` while the player is away (a kinematic body moved by its transform
  // pushes what it lands on with the speed of the jump).
  DestroyableObjectScript* SideProp(Vector3 at) {
    auto* prop = master()->currentLevelManager->centerAreaRandomSpawm->GetChild(0)->gameObject()->GetComponent<DestroyableObjectScript>();
    Vector3 back = PlayerAt();
    PutPlayer(Vector3(-15, 0, -16));
    prop->transform()->SetPosition(at);
    Step();
    PutPlayer(back);
    return prop;
  }
  ParentController* parent(int i = 0) const { return gc()->parentsController.at(static_cast<size_t>(i)).get(); }
};

float AngleGap(float a, float b) { return std::fabs(Mathf::DeltaAngle(a, b)); }

TEST_F(PlayFlow, TheRigsHaveEveryBoneTheirClipsAndTimelinesMove) {
  LogCapture log;
  Launch({{"Level", 30}});  // both parents
  HideBabies();
  Play();
  Tap();
  Seconds(0.6f);
  parent(0)->catchCutScene->Play();
  Seconds(0.5f);
  // The catch holds the parent's arms up and the player in its held pose.
  Transform* arm = parent(0)->anim->transform()->Find("Spine/ArmR");
  ASSERT_NE(arm, nullptr);
  EXPECT_NEAR(AngleGap(arm->localEulerAngles().x, -90.0f), 0.0f, 0.5f);
  Transform* playerArm = player()->animator->transform()->Find("Hips/ArmR");
  ASSERT_NE(playerArm, nullptr);
  EXPECT_NEAR(AngleGap(playerArm->localEulerAngles().z, 170.0f), 0.0f, 0.5f);
  for (auto& l : log.lines()) EXPECT_EQ(l.text.find("not in the rig"), std::string::npos) << l.text;
  for (auto& l : log.lines()) EXPECT_EQ(l.text.find("Animator"), std::string::npos) << l.text;
}

TEST_F(PlayFlow, AReleaseLocksThePlayerAndSwingsThroughAPropInReach) {
  Launch();
  Play();
  DestroyableObjectScript* prop = SideProp(Vector3(0, 0, -13.8f));
  PutPlayer(Vector3(0, 0, -15), 0);
  Seconds(0.1f);
  ASSERT_FALSE(prop->temp);

  Tap();
  EXPECT_TRUE(player()->frozen);
  EXPECT_TRUE(player()->rb->isKinematic());
  Seconds(0.3f);  // the clip's hit box is on from 0.1 s to 0.35 s at two attacks a second
  EXPECT_TRUE(prop->temp) << "broken by the swing";
  EXPECT_FALSE(prop->part->activeSelf());
  EXPECT_TRUE(prop->collider->isTrigger());
  ASSERT_FALSE(prop->CoinShow.empty());
  EXPECT_TRUE(prop->CoinShow[0]->activeSelf()) << "a side prop shows its first coin";
  for (size_t i = 1; i < prop->CoinShow.size(); ++i) EXPECT_FALSE(prop->CoinShow[i]->activeSelf());
  Seconds(0.3f);
  EXPECT_FALSE(player()->hitCollison->activeSelf());
  EXPECT_FALSE(player()->frozen) << "0.5 s after the release";
  EXPECT_FALSE(player()->rb->isKinematic());

  // A second swing through the broken prop changes nothing.
  prop->CoinShow[0]->SetActive(false);
  Tap();
  Seconds(0.6f);
  EXPECT_FALSE(prop->CoinShow[0]->activeSelf());
}

TEST_F(PlayFlow, BrokenHidingPropRevealsItsBabyAndTheLastFindWins) {
  Launch({{"Level", 3}, {"playerScore", 5}});  // two babies
  ASSERT_EQ(master()->targetList.size(), 2u);
  HideBabies();
  Play();
  Ref<DestroyableObjectScript> first = master()->targetList[0], last = master()->targetList[1];

  PutPlayer(first->transform()->position() + Vector3(0, 0, -1), 0);
  Tap();
  Seconds(0.3f);
  ASSERT_TRUE(first->temp);
  EXPECT_TRUE(first->BabyHide->activeSelf()) << "the baby is out";
  EXPECT_FALSE(first->part->activeSelf());
  EXPECT_FALSE(first->collider->enabled());
  EXPECT_TRUE(first->Vfx->activeSelf()) << "the smoke";
  EXPECT_TRUE(first->image->gameObject()->activeSelf()) << "the icon flies";
  EXPECT_EQ(master()->targetList.size(), 2u) << "counted when the icon arrives";
  for (auto& p : gc()->parentsController) EXPECT_FALSE(p->_isNullTarget);
  Seconds(0.5f);  // the icon's flight: 0.5 s of real time from the break
  EXPECT_EQ(master()->targetList.size(), 1u);
  EXPECT_EQ(PlayerPrefs::GetInt("playerScore", 0), 6);
  EXPECT_FALSE(first->image->gameObject()->activeSelf());
  EXPECT_FALSE(first->arrow->enabled());
  EXPECT_EQ(gc()->GameStage, GameStage::InGame);

  // The last one: every parent stops at the break, the win follows the count.
  Seconds(0.5f);
  PutPlayer(last->transform()->position() + Vector3(0, 0, -1), 0);
  Tap();
  Seconds(0.3f);
  ASSERT_TRUE(last->temp);
  for (auto& p : gc()->parentsController) EXPECT_TRUE(p->_isNullTarget);
  EXPECT_EQ(master()->targetList.size(), 1u);
  Seconds(0.5f);
  EXPECT_EQ(PlayerPrefs::GetInt("playerScore", 0), 7);
  EXPECT_EQ(gc()->GameStage, GameStage::EndGame);
  EXPECT_TRUE(gc()->isGameWin);
  EXPECT_EQ(PlayerPrefs::GetInt("Level", 0), 4);

  // The win pose holds every frame, whatever turns the player.
  player()->transform()->SetRotation(Quaternion::Euler(0, 30, 0));
  engine->Frame(kDt);
  EXPECT_NEAR(AngleGap(Yaw(), -180.0f), 0.0f, 0.01f);
  EXPECT_TRUE(player()->animator->GetBool("isWin"));
  EXPECT_TRUE(player()->frozen);
  Seconds(0.5f);
  EXPECT_EQ(player()->animator->GetCurrentAnimatorStateInfo(0).name, "Win");
  for (auto& p : gc()->parentsController) EXPECT_TRUE(p->anim->GetBool("Crying"));
}

TEST_F(PlayFlow, TwoBabiesBrokenWithinTheFlightKeepTheParentsSearchingUntilTheListEmpties) {
  Launch({{"Level", 3}});
  HideBabies();
  Play();
  Ref<DestroyableObjectScript> a = master()->targetList[0], b = master()->targetList[1];
  a->DestroyMainTarget();
  b->DestroyMainTarget();
  for (auto& p : gc()->parentsController) EXPECT_FALSE(p->_isNullTarget) << "neither break saw a list of one";
  Seconds(0.7f);
  EXPECT_TRUE(master()->targetList.empty());
  EXPECT_TRUE(gc()->isGameWin);
}

TEST_F(PlayFlow, TheFoundStepCountsInRealTimeAlsoAtTimeScaleZero) {
  Launch({{"Level", 3}});
  HideBabies();
  Play();
  master()->targetList[0]->DestroyMainTarget();
  Time::SetTimeScale(0.0f);
  Seconds(0.6f);
  EXPECT_EQ(PlayerPrefs::GetInt("playerScore", 0), 1);
  EXPECT_EQ(master()->targetList.size(), 1u);
}

TEST_F(PlayFlow, SidePropsOnABonusLevelShowEveryCoin) {
  Launch({{"Level", 7}});
  hub()->gameplayPanel->_SetActive(true);
  hub()->mainMenuPanel->_SetActive(false);  // as the tap to play hides it
  gc()->DoneSelectRole();
  Seconds(3.1f);
  DestroyableObjectScript* prop = SideProp(Vector3(0, 0, -13.8f));
  PutPlayer(Vector3(0, 0, -15), 0);
  Seconds(0.1f);
  Tap();
  Seconds(0.3f);
  ASSERT_TRUE(prop->temp);
  for (auto& c : prop->CoinShow) EXPECT_TRUE(c->activeSelf());
}

TEST_F(PlayFlow, ASidePropDroppedOnTheLobbyBeforePlayGoesElsewhere) {
  Launch();
  GameObject* lobby = GameObject::FindWithTag("LobbyPlace");
  ASSERT_NE(lobby, nullptr);
  LevelManager* lm = master()->currentLevelManager.get();
  auto props = lm->centerAreaRandomSpawm->children();
  ASSERT_GE(props.size(), 2u);
  Transform* before = props[0];
  Vector3 onLobby = lobby->transform()->position() + Vector3(2.0f, -1.0f, 0);
  before->SetPosition(onLobby);
  Step();
  Step();
  Vector3 at = before->position();
  EXPECT_GT((at - onLobby).magnitude(), 0.5f) << "moved away";
  Vector3 centre = lm->centerAreaRandomSpawm->position();
  EXPECT_LE(std::fabs(at.x - centre.x), lm->size.x / 2 + 1e-3f);
  EXPECT_LE(std::fabs(at.z - centre.z), lm->size.z / 2 + 1e-3f);

  // In play it stays where it is.
  Play();
  Transform* during = props[1];
  during->SetPosition(onLobby);
  Step();
  Step();
  EXPECT_EQ(during->position(), onLobby);
}

// ------------------------------------------------------------------ the parents

TEST_F(PlayFlow, AfterAWinAParentThatReachesTheLobbyIsSwitchedOff) {
  Launch();
  Play();
  ParentController* mom = parent();
  Vector3 lobby = GameObject::FindWithTag("LobbyPlace")->transform()->position();
  mom->transform()->SetPosition(lobby + Vector3(-2, -1, 2));
  Step();
  EXPECT_TRUE(mom->gameObject()->activeSelf()) << "not in play";
  mom->transform()->SetPosition(mom->waitPos->position());
  Step();
  gc()->GameWin(false);
  mom->transform()->SetPosition(lobby + Vector3(-2, -1, 2));
  Step();
  Step();
  EXPECT_FALSE(mom->gameObject()->activeSelf());
}

TEST_F(PlayFlow, TheSightHasABlindSpotBehindAndCountsHeightButNoWalls) {
  Launch();
  Play();
  ParentController* mom = parent();
  Seconds(0.1f);
  mom->searchTween->DOPause();
  Vector3 at = mom->transform()->position();
  mom->transform()->SetRotation(Quaternion::identity());  // facing +z
  struct Case {
    const char* name;
    Vector3 offset;
    bool seen;
  };
  const float r = 10.0f;
  const float rad44 = 44.0f * Mathf::Deg2Rad, rad46 = 46.0f * Mathf::Deg2Rad;
  for (Case c : {Case{"behind at 5", {0, 0, -5}, false},
                 Case{"44 degrees off within 15", {std::sin(rad44) * r, 0, std::cos(rad44) * r}, true},
                 Case{"46 degrees off", {std::sin(rad46) * r, 0, std::cos(rad46) * r}, false},
                 Case{"ahead but high: 50 degrees up", {0, std::sin(50 * Mathf::Deg2Rad) * 8, std::cos(50 * Mathf::Deg2Rad) * 8}, false},
                 Case{"ahead past 15", {0, 0, 16}, false}}) {
    mom->m_IsPatrol = true;
    mom->m_playerInRange = false;
    PutPlayer(at + c.offset);
    mom->EnviromentView();
    EXPECT_EQ(!mom->m_IsPatrol, c.seen) << c.name;
    EXPECT_EQ(mom->m_playerInRange, c.seen) << c.name;
  }

  // A wall between them hides nothing.
  GameObject* wall = GameObject::Create("Wall");
  wall->transform()->SetPosition(at + Vector3(0, 1, 3));
  wall->AddComponent<BoxCollider>()->SetSize(Vector3(10, 3, 0.5f));
  mom->m_IsPatrol = true;
  PutPlayer(at + Vector3(0, 0, 6));
  mom->EnviromentView();
  EXPECT_FALSE(mom->m_IsPatrol);
  EXPECT_EQ(mom->m_PlayerPosition, at + Vector3(0, 0, 6));

  // Seen once, followed by position behind the back while within 15.
  PutPlayer(at + Vector3(0, 0, -6));
  mom->EnviromentView();
  EXPECT_TRUE(mom->m_playerInRange);
  EXPECT_EQ(mom->m_PlayerPosition, at + Vector3(0, 0, -6));
}

TEST_F(PlayFlow, AParentThatSeesThePlayerChasesAndCatchesAfterFiveStepsOfContact) {
  Launch();
  Play();
  ParentController* mom = parent();
  Seconds(1.2f);  // the agent is released 1 s after the parent's first frame
  EXPECT_TRUE(mom->m_IsPatrol);

  // In sight, 10 m ahead: the parent runs at it.
  Transform* t = mom->transform();
  PutPlayer(t->position() + t->forward() * 10.0f);
  Seconds(0.2f);
  EXPECT_FALSE(mom->m_IsPatrol);
  EXPECT_FLOAT_EQ(mom->navMeshAgent->speed(), mom->speedRun);
  EXPECT_TRUE(mom->anim->GetBool("isRunning"));
  EXPECT_FALSE(mom->_isPlayTween) << "the search pauses in a chase";

  // Step by step from the first contact: the catch comes on the fifth step that stays.
  int steps = 0;
  while (mom->waitTimeToCatch == 0.0f && steps < 300) {
    Step();
    ++steps;
  }
  ASSERT_EQ(mom->waitTimeToCatch, 1.0f) << "first counted step after " << steps;
  for (int i = 2; i <= 4; ++i) {
    Step();
    ASSERT_EQ(mom->waitTimeToCatch, static_cast<float>(i));
    ASSERT_EQ(gc()->GameStage, GameStage::InGame);
  }
  Step();
  EXPECT_EQ(gc()->GameStage, GameStage::EndGame);
  EXPECT_TRUE(gc()->Catched);
  EXPECT_EQ(gc()->currentParentHoldBaby.get(), mom);
  EXPECT_EQ(player()->transform()->parent(), t) << "carried by the parent";
  EXPECT_EQ(player()->transform()->localScale(), Vector3(13, 13, 13));
  EXPECT_EQ(mom->catchCutScene->state(), PlayState::Playing);
  EXPECT_FALSE(hub()->gameplayPanel->BoostGroup->activeSelf());
  EXPECT_FALSE(player()->hitSight->activeSelf());
  EXPECT_FALSE(gc()->Weapon->activeSelf());
  EXPECT_FALSE(gc()->cameraPlayGame->gameObject()->activeSelf());
  EXPECT_TRUE(gc()->cameraEndGame->gameObject()->activeSelf());
  Seconds(1.1f);
  EXPECT_TRUE(hub()->gameOverPanel->gameObject()->activeSelf()) << "the game-over path";
  EXPECT_EQ(player()->animator->GetCurrentAnimatorStateInfo(0).name, "Lose");
  EXPECT_TRUE(mom->navMeshAgent->isStopped()) << "every parent stops at the end";

  // The revive of the game-over screen: the parents restart, the player is put down, shielded.
  for (auto& p : gc()->parentsController) p->revice();
  player()->Revive();
  gc()->currentParentHoldBaby->dropBaby();
  gc()->GameStage = GameStage::InGame;
  player()->Revice();
  EXPECT_EQ(player()->transform()->parent(), nullptr);
  EXPECT_EQ(mom->catchCutScene->state(), PlayState::Stopped);
  EXPECT_TRUE(player()->shield->activeSelf());
  EXPECT_FALSE(player()->playerBox->enabled());
  EXPECT_TRUE(player()->hitSight->activeSelf());
  EXPECT_TRUE(gc()->Weapon->activeSelf());
  EXPECT_EQ(player()->transform()->localScale(), Vector3(13, 13, 13)) << "a revive keeps the scale";
  // For a second the catching parent is harmless, whatever touches it.
  Seconds(0.5f);
  for (int i = 0; i < 10; ++i) mom->OnTriggerStay(player()->playerBox.get());
  EXPECT_EQ(mom->waitTimeToCatch, 0.0f);
  EXPECT_EQ(gc()->GameStage, GameStage::InGame);
  Seconds(0.6f);
  mom->OnTriggerStay(player()->playerBox.get());
  EXPECT_EQ(mom->waitTimeToCatch, 1.0f) << "counting again after the second";
  mom->OnTriggerExit(player()->playerBox.get());
  Seconds(2.0f);
  EXPECT_FALSE(player()->shield->activeSelf());
  EXPECT_TRUE(player()->playerBox->enabled());
}

TEST_F(PlayFlow, ContactGapsResetTheCountAndTheCartonBoxHoldsIt) {
  Launch();
  Play();
  ParentController* mom = parent();
  Collider* box = player()->playerBox.get();
  auto stay = [&](int n) {
    for (int i = 0; i < n; ++i) mom->OnTriggerStay(box);
  };
  stay(4);
  EXPECT_EQ(mom->waitTimeToCatch, 4.0f);
  mom->OnTriggerExit(box);
  stay(4);
  EXPECT_EQ(gc()->GameStage, GameStage::InGame) << "four, a gap, four: no catch";

  // In the carton box the count neither rises nor resets; it goes on after the box.
  player()->_isBox = true;
  stay(10);
  EXPECT_EQ(mom->waitTimeToCatch, 4.0f);
  EXPECT_EQ(gc()->GameStage, GameStage::InGame);
  player()->_isBox = false;
  stay(1);
  EXPECT_EQ(gc()->GameStage, GameStage::EndGame) << "the fifth consecutive step";
  EXPECT_EQ(mom->waitTimeToCatch, 0.0f);
}

TEST_F(PlayFlow, OnlyThePlayersOwnCharacterCollidersCount) {
  Launch();
  Play();
  ParentController* mom = parent();
  // Tagged "Character" but not the player's object: ignored, not dereferenced.
  GameObject* stray = GameObject::Create("Stray");
  stray->tag = "Character";
  auto* strayBox = stray->AddComponent<BoxCollider>();
  for (int i = 0; i < 10; ++i) mom->OnTriggerStay(strayBox);
  EXPECT_EQ(mom->waitTimeToCatch, 0.0f);
  // Untagged parts of the player: ignored.
  Collider* sight = player()->hitSight->GetComponent<Collider>();
  for (int i = 0; i < 10; ++i) mom->OnTriggerStay(sight);
  EXPECT_EQ(mom->waitTimeToCatch, 0.0f);
  EXPECT_EQ(gc()->GameStage, GameStage::InGame);
}

TEST_F(PlayFlow, FrozenOrPastTheLastBabyAParentStopsAndDoesNotCatch) {
  Launch({{"Level", 30}});  // both parents
  ASSERT_EQ(gc()->parentsController.size(), 2u);
  Play();
  Seconds(1.2f);
  ParentController* mom = parent(0);
  ParentController* dad = parent(1);
  dad->anim->SetFloat("Speed", 1.0f);
  mom->_isForzen = true;
  dad->_isNullTarget = true;
  dad->anim->SetFloat("Speed", 0.7f);
  Seconds(0.1f);
  for (ParentController* p : {mom, dad}) {
    EXPECT_TRUE(p->navMeshAgent->isStopped());
    EXPECT_FALSE(p->_isPlayTween);
    for (int i = 0; i < 10; ++i) p->OnTriggerStay(player()->playerBox.get());
    EXPECT_EQ(p->waitTimeToCatch, 0.0f);
  }
  EXPECT_FLOAT_EQ(mom->anim->GetFloat("Speed"), 0.0f) << "a frozen parent shows Speed 0";
  EXPECT_FLOAT_EQ(dad->anim->GetFloat("Speed"), 0.7f) << "one stopped by the last baby keeps its values";
  EXPECT_EQ(gc()->GameStage, GameStage::InGame);

  // The freeze's end restarts the parent toward its next search point.
  mom->_isForzen = false;
  int before = mom->m_CurrentWaypointIndex;
  mom->revice();
  EXPECT_EQ(mom->m_CurrentWaypointIndex, (before + 1) % static_cast<int>(mom->waypoints.size()));
  EXPECT_FALSE(mom->navMeshAgent->isStopped());
}

TEST_F(PlayFlow, SearchPointsAreTheHiddenPropsOrOnePropAndHalfTheSpotsLeft) {
  Launch({{"Level", 3}});  // two babies: both props
  ASSERT_EQ(parent()->waypoints.size(), 2u);
  EXPECT_EQ(parent()->waypoints[0].get(), master()->targetList[0]->gameObject());
  EXPECT_EQ(parent()->waypoints[1].get(), master()->targetList[1]->gameObject());

  Launch({{"Level", 0}});  // one baby: its prop, then the first half of the spots left
  LevelManager* lm = master()->currentLevelManager.get();
  size_t half = lm->hidePos.size() / 2;
  ASSERT_EQ(parent()->waypoints.size(), 1 + half);
  EXPECT_EQ(parent()->waypoints[0].get(), master()->targetList[0]->gameObject());
  for (size_t i = 0; i < half; ++i) EXPECT_EQ(parent()->waypoints[1 + i].get(), lm->hidePos[i].get());

  // Without search points a restart does nothing.
  parent()->waypoints.clear();
  parent()->revice();
  EXPECT_EQ(parent()->m_CurrentWaypointIndex, 0);
}

TEST_F(PlayFlow, AParentWalksBackToItsPostAndGivesUpAfterItsWait) {
  Launch();
  Play();
  ParentController* mom = parent();
  Seconds(1.2f);
  Transform* t = mom->transform();
  Vector3 post = mom->waitPos->position();
  // Seen, then gone far away: the parent runs to where it saw the player, waits 4 s, gives up.
  PutPlayer(t->position() + t->forward() * 6.0f);
  Seconds(0.05f);
  ASSERT_FALSE(mom->m_IsPatrol);
  Vector3 seenAt = mom->m_PlayerPosition;
  PutPlayer(Vector3(post.x > 0 ? -17 : 17, 0, post.z > 0 ? -17 : 17));
  Seconds(2.0f);
  EXPECT_LT((t->position() - seenAt).magnitude(), 1.0f) << "at the last seen point";
  EXPECT_FALSE(mom->m_IsPatrol);
  Seconds(4.0f);
  EXPECT_TRUE(mom->m_IsPatrol) << "gave up";
  EXPECT_FLOAT_EQ(mom->m_WaitTime, mom->startWaitTime);
  Seconds(6.0f);
  EXPECT_LE((t->position() - post).magnitude(), 1.1f) << "back at the post";
  EXPECT_FALSE(mom->anim->GetBool("isRunning"));
  EXPECT_TRUE(mom->_isPlayTween) << "looking around";
}

// The catch meets the catch box alone: at twice the size (the "Size" boost) the body reaches the
// parent's hands too, and the catch must still take five steps; a shielded player is not caught.
TEST_F(PlayFlow, OnlyTheCatchBoxMeetsTheCatchAtEverySize) {
  struct Case { float scale; bool shield; };
  for (Case c : {Case{13, false}, Case{26, false}, Case{26, true}}) {
    Launch();
    Play();
    ParentController* mom = parent();
    Seconds(1.2f);
    player()->transform()->SetLocalScale(Vector3::one() * c.scale);
    if (c.shield) player()->Revice();
    Transform* t = mom->transform();
    auto hold = [&] { PutPlayer(t->position() + t->forward() * 0.6f, t->eulerAngles().y + 180.0f); };
    hold();
    int steps = 0;
    std::vector<float> counts;
    while (gc()->GameStage == GameStage::InGame && steps < 120) {
      Step();
      hold();
      ++steps;
      if (mom->waitTimeToCatch > 0.0f) counts.push_back(mom->waitTimeToCatch);
    }
    if (c.shield) {
      EXPECT_EQ(gc()->GameStage, GameStage::InGame) << "shielded at scale " << c.scale;
      EXPECT_TRUE(counts.empty()) << "shielded at scale " << c.scale << ": counted " << counts.size();
    } else {
      ASSERT_EQ(gc()->GameStage, GameStage::EndGame) << "scale " << c.scale;
      EXPECT_EQ(counts, (std::vector<float>{1, 2, 3, 4})) << "scale " << c.scale;
    }
  }
}

}  // namespace
