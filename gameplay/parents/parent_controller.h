// ParentController: one parent's search and catch. It walks back to its post and looks around,
// sees the player within a radius and a view angle (no occlusion), runs to where it last saw the
// player, waits there, gives up, and catches the player after five physics steps of contact.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "gameplay/game_types.h"

namespace engine {
class Animator;
class Collider;
class NavMeshAgent;
class PlayableDirector;
class Rigidbody;
class TimelineAsset;
class TweenAnimation;
}  // namespace engine
namespace sdk {
class InteractionObject;
class InteractionSystem;
}  // namespace sdk

class ParentController : public engine::Behaviour {
  HS_COMPONENT(ParentController, engine::Behaviour)

 public:
  engine::Ref<engine::Transform> waitPos;  // the post, set when the parent is spawned
  ParentRole parentRole = ParentRole::Mom;
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::Animator> anim;      // the parent model's animator
  engine::Ref<engine::Transform> Target;
  engine::Ref<engine::Rigidbody> playerrb;
  bool _isForzen = false;                  // the freeze booster: stopped, no catch
  float waitTime = 0.0f;                   // game time until which the parent neither acts nor catches
  float maxWaitTime = 0.0f, waiTimePatrol = 0.0f;
  engine::Ref<engine::PlayableDirector> catchCutScene;
  engine::Ref<sdk::InteractionSystem> interactionSystem;
  engine::Ref<sdk::InteractionObject> obj;
  engine::Ref<engine::Transform> pivot;
  engine::Ref<engine::Transform> holdPoint;
  float pickUpTime = 0.3f;
  bool holding = false;
  float waitTimeToCatch = 0.0f;  // consecutive physics steps of contact: 0 .. 4
  engine::Ref<engine::GameObject> FindingCollider;
  float SpeedWalk = 0.0f;
  engine::Ref<engine::GameObject> ForzenFx;
  engine::Ref<engine::Collider> collider;
  engine::Ref<engine::NavMeshAgent> navMeshAgent;
  float startWaitTime = 4.0f;  // seconds spent where the player was last seen
  float timeToRotate = 2.0f;
  float speedWalk = 6.0f;
  float speedRun = 9.0f;
  float viewRadius = 15.0f;
  float viewAngle = 90.0f;     // full angle, degrees
  uint32_t playerMask = 0;     // layers the sight sphere tests
  uint32_t obstacleMask = 0;
  float meshResolution = 1.0f;
  int32_t edgeIterations = 4;
  float edgeDistance = 0.5f;
  std::vector<engine::Ref<engine::GameObject>> waypoints;  // the search points, filled on the first frame
  int32_t m_CurrentWaypointIndex = 0;
  engine::Vector3 playerLastPosition;
  engine::Vector3 m_PlayerPosition;  // where the player was last seen: the chase destination
  float m_WaitTime = 0.0f;
  float m_TimeToRotate = 0.0f;
  bool m_playerInRange = false;
  bool m_PlayerNear = false;
  bool m_IsPatrol = true;            // false while chasing
  bool m_CaughtPlayer = false;
  bool followSound = false;
  float waiTime = 0.0f;
  float danger = 1.0f;
  bool _isDoneTut = false;
  engine::Ref<engine::TweenAnimation> searchTween;  // the look-around motion
  bool _isPlayTween = false;
  bool _isNullTarget = false;        // the last baby was found: stopped for good, no catch
  std::shared_ptr<const engine::TimelineAsset> playableAsset;  // the catch timeline
  std::vector<engine::Ref<engine::GameObject>> trackList;

  ParentController() { SetUpdateMask(engine::kWantsUpdate); }
  void Start() override;
  void Update() override;
  void OnTriggerStay(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  void OnTriggerEnter(engine::Collider* other) override;

  // Restart after a revive, the extra time, the freeze's end or the booster cut scene.
  void revice();
  // Puts the caught player down; the parent stays idle for 1 s of game time.
  void dropBaby();
  void Move(float speed);
  void NextPoint();
  void Stop();
  void EnviromentView();
  void Patroling();
  void Chasing();
  void LookingPlayer(engine::Vector3 player);
  void End();

 private:
  void PauseSearch();
  void PlaySearch();
};
