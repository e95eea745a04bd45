// A parent's frame: stopped at the end of the attempt, when frozen or after the last find; in play
// the sight test, then back to the post and look around, or chase. The catch counts physics steps
// of contact, one per colliding collider tagged "Character"; the scene lets only the player's
// catch box meet the catch zone (gameplay/layers.h).
#include "gameplay/parents/parent_controller.h"
#include "engine/core/app_log.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/colliders.h"
#include "engine/timeline/playable_director.h"
#include "engine/timeline/timeline_asset.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_animation.h"
#include "gameplay/character.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/level_manager.h"
#include "gameplay/master_level.h"
#include "gameplay/ui_port.h"

using namespace engine;

namespace {
// Runs one parent as a two-state machine kept in m_IsPatrol: EnviromentView clears it on a
// sighting and stores m_PlayerPosition, Chasing runs there and sets it again on giving up. Update
// tests sight before it picks Patroling or Chasing, so a sighting is acted on in the same frame.
// Two clocks are in use: waitTime is a point in game time that blocks both Update and the catch,
// while m_WaitTime is a countdown spent at the last seen position. The trigger callbacks count
// contact apart from that state, and dropBaby undoes what a catch did to the player and the cut
// scene.
std::string PointText(Vector3 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }
}  // namespace

void ParentController::Start() {
  GameController1* gc = GameController1::Ins.get();
  if (gc && gc->player) {
    Target = gc->player->transform();
    playerrb = gc->player->GetComponent<Rigidbody>();
  }
  if (gc && gc->charactor) {
    pivot = gc->charactor->Pivot;
    obj = gc->charactor->pickupObject;
  }
  // The search points: the hidden babies' props, or with one baby its prop and half the spots left.
  if (MasterLevel* ml = MasterLevel::Ins.get()) {
    if (ml->targetList.size() >= 2) {
      for (auto& prop : ml->targetList)
        if (prop) waypoints.push_back(prop->gameObject());
    } else {
      if (!ml->targetList.empty() && ml->targetList.front()) waypoints.push_back(ml->targetList.front()->gameObject());
      if (LevelManager* lm = ml->currentLevelManager.get()) {
        // Integer division, taken from the front of the list: with 5 hiding spots n is 2, so one
        // baby gives at most 3 search points.
        size_t n = lm->hidePos.size() / 2;
        for (size_t i = 0; i < n; ++i) waypoints.push_back(lm->hidePos[i]);
      }
    }
  }
  m_PlayerPosition = Vector3::zero();
  m_WaitTime = startWaitTime;
  m_TimeToRotate = timeToRotate;
  m_playerInRange = false;
  m_PlayerNear = false;
  m_IsPatrol = true;
  navMeshAgent = GetComponent<NavMeshAgent>();
  // The callback runs a second later, so it holds its own Ref and tests it, not the raw member
  // through `this`.
  Ref<NavMeshAgent> agentRef = navMeshAgent;
  Tween::DelayedCall(1.0f, [agentRef] {
    if (agentRef) agentRef->SetIsStopped(false);
  }, true, this);
  if (navMeshAgent) navMeshAgent->SetSpeed(speedWalk);
  if (playableAsset) {
    for (const PlayableBinding& out : playableAsset->outputs()) {
      engine::AppLog::Log(out.streamName);
      // The track is matched by its exact stream name, capital L included; a renamed track would
      // leave the player's animator unbound.
      if (out.streamName == "PLayerTrack" && catchCutScene && gc && gc->player)
        catchCutScene->SetGenericBinding(out, gc->player->GetComponentInChildren<Animator>(true));
    }
  }
}

void ParentController::Update() {
  GameController1* gc = GameController1::Ins.get();
  if (!gc) return;
  // These checks come before the waitTime test and repeat each frame, so anything that restarts
  // the agent is stopped again on the next Update. A win takes precedence over the freeze when
  // choosing the animation.
  if (gc->GameStage == GameStage::EndGame || _isForzen || _isNullTarget) {
    engine::AppLog::Log("End Game");
    Stop();
    PauseSearch();
    if (gc->isGameWin) {
      if (anim) anim->SetBool("Crying", true);
    } else if (_isForzen) {
      if (anim) anim->SetFloat("Speed", 0.0f);
    }
    return;
  }
  if (gc->GameStage == GameStage::InGame && waitTime <= Time::time()) {
    // Must stay ahead of Chasing, which pauses the motion and clears _isPlayTween: during a chase
    // the tween is resumed here and paused again within the same frame.
    if (!_isPlayTween) PlaySearch();
    EnviromentView();
    if (m_IsPatrol) Patroling();
    else Chasing();
  }
}

void ParentController::PlaySearch() {
  if (searchTween) searchTween->DOPlay();
  _isPlayTween = true;
}

void ParentController::PauseSearch() {
  if (searchTween) searchTween->DOPause();
  _isPlayTween = false;
}

// m_playerInRange outlives the frame. Once the cone test has set it, a player who steps out of the
// angle but stays within the radius keeps updating m_PlayerPosition, so the chase follows behind
// the parent's back too.
void ParentController::EnviromentView() {
  Vector3 self = transform()->position();
  Vector3 forward = transform()->forward();
  for (Collider* c : Physics::OverlapSphere(self, viewRadius, playerMask)) {
    Vector3 other = c->transform()->position();
    Vector3 to = other - self;
    // Avoids dividing by zero when both positions coincide.
    Vector3 dir = to.magnitude() > 1e-5f ? to / to.magnitude() : Vector3::zero();
    // viewAngle is the full cone, so the default 90 accepts less than 45 degrees to either side of
    // forward.
    if (Vector3::Angle(forward, dir) < viewAngle * 0.5f) {
      m_IsPatrol = false;
      m_playerInRange = true;
    }
    // The sphere finds colliders by their volume, but this measures to the transform's origin.
    // With radius 15 and an origin at 15.4 the collider is listed, yet the stored position stays
    // as it was.
    if (Vector3::Distance(self, other) > viewRadius) m_playerInRange = false;
    else if (m_playerInRange) m_PlayerPosition = other;
  }
}

void ParentController::Patroling() {
  playerLastPosition = Vector3::zero();
  if (!waitPos) return;
  Vector3 post = waitPos->position();
  float distance = Vector3::Distance(transform()->position(), post);
  engine::AppLog::Logf("{}", distance);
  // Within 1 unit counts as being at the post, so the agent need not reach the exact point before
  // it stops to look around.
  if (distance > 1.0f) {
    engine::AppLog::Log("Back to wait pos");
    engine::AppLog::Log(PointText(post));
    if (navMeshAgent) navMeshAgent->SetDestination(post);
    Move(speedWalk);
  } else {
    if (!_isPlayTween) PlaySearch();
    Stop();
    if (anim) anim->SetBool("isRunning", false);
    engine::AppLog::Log("See Around");
  }
}

void ParentController::Chasing() {
  m_PlayerNear = false;
  playerLastPosition = Vector3::zero();
  PauseSearch();
  engine::AppLog::Log("Chasing");
  Move(speedRun);
  if (!navMeshAgent) return;
  navMeshAgent->SetDestination(m_PlayerPosition);
  // Still on the way: the give-up countdown below runs only in frames where the agent has arrived.
  if (navMeshAgent->remainingDistance() > navMeshAgent->stoppingDistance()) return;
  GameObject* player = GameObject::FindWithTag("Character");
  // With no tagged player the distance is infinite, so only the countdown delays giving up.
  float toPlayer = player ? Vector3::Distance(transform()->position(), player->transform()->position()) : Mathf::Infinity;
  // Both conditions are needed. With the defaults, that is 4 seconds spent at the spot and the
  // player at least 15.1 units away; a nearer player keeps the chase going with m_WaitTime running
  // below zero.
  if (m_WaitTime <= 0.0f && toPlayer >= viewRadius + 0.1f) {
    // Gave up: back to searching, with a full wait for the next chase.
    m_PlayerNear = false;
    m_IsPatrol = true;
    Move(speedWalk);
    m_WaitTime = startWaitTime;
    m_TimeToRotate = timeToRotate;
    // This destination is short-lived: the next Patroling replaces it with the post if the parent
    // is more than 1 unit from it.
    if (m_CurrentWaypointIndex >= 0 && m_CurrentWaypointIndex < static_cast<int>(waypoints.size()) &&
        waypoints[static_cast<size_t>(m_CurrentWaypointIndex)])
      navMeshAgent->SetDestination(waypoints[static_cast<size_t>(m_CurrentWaypointIndex)]->transform()->position());
    return;
  }
  // Holds only until the next frame, when Move(speedRun) releases the agent again. Closer than 2.5
  // units the agent is not halted at all.
  if (toPlayer >= 2.5f) Stop();
  m_WaitTime -= Time::deltaTime();
}

// Goes to a given point, waits there for m_WaitTime, then leaves for the current waypoint and
// refills the timers. The wait counts down only within 0.3 units of the point, and m_IsPatrol is
// left unchanged.
void ParentController::LookingPlayer(Vector3 player) {
  if (!navMeshAgent) return;
  navMeshAgent->SetDestination(player);
  Vector3 d = transform()->position() - player;
  double distance = std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y + static_cast<double>(d.z) * d.z);
  if (distance > 0.3) return;
  if (m_WaitTime <= 0.0f) {
    Move(speedWalk);
    if (m_CurrentWaypointIndex >= 0 && m_CurrentWaypointIndex < static_cast<int>(waypoints.size()) &&
        waypoints[static_cast<size_t>(m_CurrentWaypointIndex)])
      navMeshAgent->SetDestination(waypoints[static_cast<size_t>(m_CurrentWaypointIndex)]->transform()->position());
    m_WaitTime = startWaitTime;
    m_TimeToRotate = timeToRotate;
  } else {
    Stop();
    m_WaitTime -= Time::deltaTime();
  }
}

void ParentController::End() {}

// Reverses both halves of Stop, since clearing the stopped flag alone would leave the speed at
// zero.
void ParentController::Move(float speed) {
  if (anim) anim->SetFloat("Speed", 1.0f);
  if (navMeshAgent) {
    navMeshAgent->SetIsStopped(false);
    navMeshAgent->SetSpeed(speed);
  }
  if (anim) anim->SetBool("isRunning", true);
}

// Touches only the agent; callers that want the running animation to end clear isRunning
// themselves.
void ParentController::Stop() {
  if (!navMeshAgent) return;
  navMeshAgent->SetIsStopped(true);
  navMeshAgent->SetSpeed(0.0f);
}

void ParentController::NextPoint() {
  if (waypoints.empty()) return;
  // Advances before use, so from the initial index 0 the first call heads for point 1. With 3
  // points, index 2 wraps to (2 + 1) % 3 = 0.
  m_CurrentWaypointIndex = (m_CurrentWaypointIndex + 1) % static_cast<int>(waypoints.size());
  GameObject* point = waypoints[static_cast<size_t>(m_CurrentWaypointIndex)].get();
  if (point && navMeshAgent) navMeshAgent->SetDestination(point->transform()->position());
}

// Without search points there is nowhere to go: the restart does nothing (the original divides
// by zero here).
void ParentController::revice() {
  if (waypoints.empty()) return;
  // `agent` is a separate field from navMeshAgent, which is the one NextPoint and Move steer.
  if (agent) agent->SetObstacleAvoidanceType(ObstacleAvoidanceType::HighQualityObstacleAvoidance);
  NextPoint();
  Move(speedWalk);
}

void ParentController::dropBaby() {
  holding = false;
  // Dropped at game time 20, the parent neither acts nor catches before 21.
  waitTime = Time::time() + 1.0f;
  if (catchCutScene) {
    catchCutScene->SetTime(0.0);
    catchCutScene->Stop();
    catchCutScene->Evaluate();
  }
  // Undoes the parenting done at the catch in OnTriggerStay.
  if (GameController1* gc = GameController1::Ins.get(); gc && gc->player) gc->player->transform()->SetParent(nullptr, true);
}

void ParentController::OnTriggerStay(Collider* other) {
  GameController1* gc = GameController1::Ins.get();
  if (!gc || !other) return;
  // These early returns leave waitTimeToCatch as it is: a parent frozen at a count of 3 resumes
  // from 3 if contact was not broken.
  if (waitTime > Time::time() || _isForzen || _isNullTarget) return;
  if (!other->CompareTag("Character") || gc->GameStage != GameStage::InGame) return;
  // The character of the catch box: on its object or above it (the box is a child of the player).
  Character* character = other->GetComponentInParent<Character>();
  if (!character || character->_isBox) return;
  // From 0, four counted contacts raise it to 4, and the fifth finds 4 and catches. The reset
  // below makes another catch need a full count.
  if (waitTimeToCatch >= 4.0f) {
    if (anim) anim->SetBool("isRunning", false);
    if (gc->charactor) gc->charactor->Catch(this);
    if (gc->player) gc->player->transform()->SetParent(transform(), true);
    engine::AppLog::LogError("Play timeline");
    if (catchCutScene) catchCutScene->Play();
    waitTimeToCatch = 0.0f;
    if (UIPort::Ins) UIPort::Ins->HideBoostGroup();
  } else {
    waitTimeToCatch += 1.0f;
  }
}

// Contact has to be unbroken: a single "Character" collider leaving clears the whole count,
// whatever the stage.
void ParentController::OnTriggerExit(Collider* other) {
  if (other && other->CompareTag("Character")) waitTimeToCatch = 0.0f;
}

// After a win, a parent that reaches the lobby place is switched off.
void ParentController::OnTriggerEnter(Collider* other) {
  GameController1* gc = GameController1::Ins.get();
  if (other && gc && other->CompareTag("LobbyPlace") && gc->GameStage == GameStage::EndGame && gc->isGameWin)
    gameObject()->SetActive(false);
}

// The strings are the names these methods are registered under, so renaming a C++ method should
// leave its string alone. Move is the one entry that takes an argument.
HS_METHODS(ParentController) {
  engine::MethodRegistry::Add("revice", &ParentController::revice);
  engine::MethodRegistry::Add("dropBaby", &ParentController::dropBaby);
  engine::MethodRegistry::Add("Move", &ParentController::Move);
  engine::MethodRegistry::Add("NextPoint", &ParentController::NextPoint);
  engine::MethodRegistry::Add("Stop", &ParentController::Stop);
  engine::MethodRegistry::Add("End", &ParentController::End);
}
