// The distraction sample's guard, player, coin and outcome.
#include "samples/distraction_sample.h"
#include "engine/core/app_log.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/colliders.h"

using namespace engine;

namespace DistractionSample {

// Runs a small stealth game on vision cones. Guards walk their waypoints, but a target seen by
// their own cone or reported by a camera's cone becomes the new destination, and a coin in front
// of them halts them for a while. The player carries the coin as a child object and hands it to
// the navigation surface on a throw. Guards and the outcome object register cone handlers in
// OnEnable, keep the ids in ConeSubscriptions and take them off through RemoveAll in OnDestroy.
// Winning and detection both set the time scale to 0.
void ConeSubscriptions::RemoveAll() {
  for (auto& e : list_) {
    if (Vistrel::FieldOfView* cone = e.cone.get()) {
      // The flag recorded by Add picks the removal call that matches the list the id came from.
      if (e.detected) cone->RemoveTargetDetected(e.id);
      else cone->RemoveTargetSpotted(e.id);
    }
  }
  list_.clear();
}

// ------------------------------------------------------------------ guard

Enemy::Enemy(const Enemy& o)
    : Behaviour(o),
      Cameras(o.Cameras),
      Path(o.Path),
      _currentWaypoint(o._currentWaypoint),
      _navMeshAgent(o._navMeshAgent),
      _fieldOfView(o._fieldOfView),
      _isDisctractionMode(o._isDisctractionMode) {}

void Enemy::OnEnable() {
  // The handler holds a Ref, not a bare this, so a call that arrives after the guard is gone does
  // nothing.
  Ref<Enemy> self(this);
  for (const ObjectRef& camera : Cameras) {
    GameObject* g = camera.get();
    Vistrel::FieldOfView* cone = g ? g->transform()->GetComponentInChildren<Vistrel::FieldOfView>() : nullptr;
    if (!cone) continue;
    int id = cone->AddTargetSpotted([self](Vistrel::TargetRef t) { if (self) self->OnTargetSpot(t); });
    subscriptions_.Add(cone, id, false);
  }
}

// Returns null when there is no path or it has no children, and logs that once per guard, since
// Update may ask again on later frames. Otherwise the index is clamped: with 4 waypoints, 9 gives
// the last and -1 the first.
Transform* Enemy::Waypoint(int32_t index) {
  Transform* path = Path ? Path->transform() : nullptr;
  if (!path || path->childCount() == 0) {
    if (!pathReported_) {
      pathReported_ = true;
      engine::AppLog::LogError("Enemy on '" + gameObject()->name + "': the patrol path has no waypoints");
    }
    return nullptr;
  }
  return path->GetChild(std::clamp(index, 0, path->childCount() - 1));
}

void Enemy::Start() {
  _navMeshAgent = GetComponent<NavMeshAgent>();
  if (_navMeshAgent)
    if (Transform* w = Waypoint(_currentWaypoint)) _navMeshAgent->SetDestination(w->position());
  _fieldOfView = GetComponentInChildren<Vistrel::FieldOfView>();
}

void Enemy::OnTargetSpot(Vistrel::TargetRef target) {
  if (!target) return;
  if (NavMeshAgent* agent = _navMeshAgent.get()) agent->SetDestination(target->transform()->position());
}

void Enemy::Update() {
  NavMeshAgent* agent = _navMeshAgent.get();
  if (agent && Mathf::Approximately(agent->remainingDistance(), 0.0f)) {
    // Waypoint(0) serves as the test that the path has children, which keeps the modulo from
    // dividing by 0. With 4 waypoints, 3 is followed by 0.
    if (Waypoint(0)) {
      _currentWaypoint = (_currentWaypoint + 1) % Path->transform()->childCount();
      agent->SetDestination(Waypoint(_currentWaypoint)->position());
    }
  }
  Vistrel::FieldOfView* cone = _fieldOfView.get();
  if (!cone) return;
  std::vector<Vistrel::TargetRef> visible = cone->GetAllVisibleTargets();
  std::erase_if(visible, [](const Vistrel::TargetRef& t) { return !t; });
  // This comes after the patrol step, so a visible target replaces a waypoint chosen in the same
  // frame.
  if (!visible.empty()) OnTargetSpot(visible.front());

  const Vector3 here = transform()->position();
  std::vector<Collider*> near =
      Physics::OverlapSphere(here, cone->ViewRadius(), LayerMask::GetMask({kDistractionLayerName}));
  // The mode ends only when no distraction is within the radius, so a coin left lying there causes
  // one look, not a new one each frame.
  if (near.empty()) {
    _isDisctractionMode = false;
    return;
  }
  if (_isDisctractionMode) return;
  const Vector3 coin = near.front()->transform()->position();
  const Vector3 forward = transform()->forward(), toCoin = coin - here;
  const float lengths = forward.magnitude() * toCoin.magnitude();
  // A guard standing on the coin has no direction to it; the angle then counts as 0 and the coin
  // as in front. A coin behind, say at 120 degrees, is tested again next frame.
  const float angle = lengths < 1e-15f ? 0.0f : Vector3::Angle(forward, toCoin);
  if (angle <= 90.0f) {
    _isDisctractionMode = true;
    StartCoroutine(LookAtCoin(coin, 3.0f));
  }
}

Routine Enemy::LookAtCoin(Vector3 coinPosition, float duration) {
  if (Vistrel::FieldOfView* cone = _fieldOfView.get()) {
    cone->LookAt(coinPosition, duration);
    cone->PauseRotation();
  }
  if (NavMeshAgent* agent = _navMeshAgent.get()) agent->SetSpeed(0);
  co_await WaitForSeconds(duration);
  // Cone and agent are fetched again because either may have been destroyed during the wait. The
  // speed returns to a fixed 0.5, not to the value it had before.
  if (Vistrel::FieldOfView* cone = _fieldOfView.get()) cone->ResumeRotation();
  if (NavMeshAgent* agent = _navMeshAgent.get()) agent->SetSpeed(0.5f);
}

// ------------------------------------------------------------------ player

void Player::Start() {
  _navMeshAgent = GetComponent<NavMeshAgent>();
  for (Transform* child : transform()->children()) {
    if (child->gameObject()->name == "Coin") {
      _coin = child->gameObject();
      break;
    }
  }
  if (!_coin) engine::AppLog::LogError("Player: no child named \"Coin\" to throw");
  _hasCoin = true;
}

void Player::Update() {
  Camera* camera = Camera::main();
  if (!camera) return;
  if (Input::GetMouseButtonUp(0)) {
    RaycastHit hit;
    // Only a hit on a direct child of NavigationSurface moves the player; a click on anything else
    // is ignored.
    if (Physics::Raycast(camera->ScreenPointToRay(Input::mousePosition()), hit) && hit.transform && NavigationSurface &&
        hit.transform->parent() == NavigationSurface->transform()) {
      if (NavMeshAgent* agent = _navMeshAgent.get()) agent->SetDestination(hit.point);
    }
  }
  if (Input::GetMouseButtonUp(1) && _hasCoin) {
    RaycastHit hit;
    GameObject* coin = _coin.get();
    if (coin && NavigationSurface && Physics::Raycast(camera->ScreenPointToRay(Input::mousePosition()), hit)) {
      const Vector3 me = transform()->position();
      coin->transform()->SetParent(NavigationSurface->transform(), true);
      // The height is dropped, so the throw starts flat, and its speed grows with distance: a hit
      // 3 away along x and 4 along z moves the coin 0.12 and 0.16 ahead and gives it the velocity
      // (10.5, 0, 14).
      const Vector3 d(hit.point.x - me.x, 0, hit.point.z - me.z);
      const Vector3 n = d.magnitude() > 1e-5f ? d / d.magnitude() : Vector3::zero();
      coin->transform()->SetPosition(coin->transform()->position() + n * 0.2f);
      coin->SetActive(true);
      if (auto* rb = coin->GetComponent<Rigidbody>()) {
        rb->SetVelocity(Vector3(3.5f * d.x, 0, 3.5f * d.z));
        rb->SetUseGravity(true);
      }
      _hasCoin = false;
    }
  }
}

void Player::OnCollisionEnter(const Collision& collision) {
  GameObject* other = collision.gameObject;
  if (!other || other->name != "Coin") return;
  if (auto* rb = other->GetComponent<Rigidbody>()) rb->SetUseGravity(false);
  // The parent is set first, since the zero position and angles below are relative to it.
  other->transform()->SetParent(transform(), true);
  other->transform()->SetLocalPosition(Vector3::zero());
  other->transform()->SetLocalEulerAngles(Vector3::zero());
  other->SetActive(false);
  _coin = other;
  _hasCoin = true;
}

void Coin1::OnCollisionEnter(const Collision& collision) {
  GameObject* other = collision.gameObject;
  if (!other) return;
  if (other->name == "Player") SetCanBePicked(false);
  // Everything the coin can touch is expected to have a parent; one without is no floor.
  Transform* parent = other->transform()->parent();
  if (parent && parent->gameObject()->name == "Floor") SetCanBePicked(true);
}

// ------------------------------------------------------------------ outcome

void GameStateManager::OnEnable() {
  Ref<GameStateManager> self(this);
  for (const ObjectRef& owner : fovOwners) {
    GameObject* g = owner.get();
    Vistrel::FieldOfView* cone = g ? g->transform()->GetComponentInChildren<Vistrel::FieldOfView>() : nullptr;
    if (!cone) continue;
    int id = cone->AddTargetDetected([self](Vistrel::TargetRef t) { if (self) self->TargetDetected(t); });
    subscriptions_.Add(cone, id, true);
  }
}

void GameStateManager::Update() {
  GameObject* p = Player.get();
  GameObject* t = Target.get();
  if (!p || !t) return;
  if (Vector3::Distance(p->transform()->position(), t->transform()->position()) < 0.25f) {
    Time::SetTimeScale(0);
    engine::AppLog::Log("You win!");
    // Switching itself off keeps Update from logging the win again while the two objects stay
    // close.
    SetEnabled(false);
  }
}

void GameStateManager::TargetDetected(Vistrel::TargetRef) {
  Time::SetTimeScale(0);
  engine::AppLog::Log("Game Over!");
}

}  // namespace DistractionSample
