// The escape sample's guard, player, outcome and route drawing.
#include "samples/escape_sample.h"
#include "engine/core/app_log.h"

#include <algorithm>

#include "engine/camera/camera.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/colliders.h"
#include "engine/render/debug_draw.h"
#include "engine/ui/text.h"

using namespace engine;

namespace EscapeSample {

bool TapThisFrame(Vector3& screen) {
  if (Input::GetMouseButtonUp(0)) {
    screen = Input::mousePosition();
    return true;
  }
  // Exactly one touch is required, so lifting one of two fingers is no tap. On false, screen is
  // left unwritten, and callers read it only after true.
  if (Input::touchCount() == 1) {
    Touch t = Input::GetTouch(0);
    if (t.phase == TouchPhase::Ended) {
      screen = Vector3(t.position.x, t.position.y, 0);
      return true;
    }
  }
  return false;
}

// ------------------------------------------------------------------ guard

EnemyController::EnemyController(const EnemyController& o)
    : Behaviour(o),
      Path(o.Path),
      _fieldOfView(o._fieldOfView),
      _navMeshAgent(o._navMeshAgent),
      _nextWaypointIndex(o._nextWaypointIndex),
      _continueSearch(o._continueSearch),
      _initialRadius(o._initialRadius),
      _initialAngle(o._initialAngle) {}

// Records the cone's own radius and angle as the baseline that Update widens from and returns to,
// so the cone must be configured before this runs.
void EnemyController::Awake() {
  _fieldOfView = GetComponentInChildren<Vistrel::FieldOfView>();
  // Without a cone the guard stays alive, but OnEnable subscribes to nothing and Update skips its
  // whole chase and patrol branch. Start still sends it to its first waypoint.
  if (!_fieldOfView) {
    engine::AppLog::LogError("EnemyController on '" + gameObject()->name + "': no view cone on the guard or its children");
    return;
  }
  _initialRadius = _fieldOfView->ViewRadius();
  _initialAngle = _fieldOfView->ViewAngle();
}

void EnemyController::OnEnable() {
  Vistrel::FieldOfView* cone = _fieldOfView.get();
  if (!cone || subscribed_) return;
  ids_[0] = cone->AddTargetSpotted([](Vistrel::TargetRef t) { if (t) engine::AppLog::Log("I guess I spot " + t->name); });
  ids_[1] = cone->AddTargetDetected([](Vistrel::TargetRef t) { if (t) engine::AppLog::Log("Now I can see " + t->name); });
  ids_[2] = cone->AddTargetLost([](Vistrel::TargetRef t) { if (t) engine::AppLog::Log("I cannot see " + t->name + " anymore"); });
  // Remembering the cone itself, not just a flag, lets OnDisable hand the ids back to the cone
  // that issued them even if _fieldOfView has been changed since.
  subscribed_ = cone;
}

void EnemyController::OnDisable() {
  if (Vistrel::FieldOfView* cone = subscribed_.get()) {
    cone->RemoveTargetSpotted(ids_[0]);
    cone->RemoveTargetDetected(ids_[1]);
    cone->RemoveTargetLost(ids_[2]);
  }
  // Clearing this makes a second call harmless, which matters because OnDestroy also calls
  // OnDisable, and it lets OnEnable subscribe again.
  subscribed_ = nullptr;
}

Transform* EnemyController::Waypoint(int32_t index) {
  Transform* path = Path.get();
  if (!path || path->childCount() == 0) {
    // Update asks for a waypoint on every frame without a visible target, so the flag keeps an
    // empty route from filling the log.
    if (!pathReported_) {
      pathReported_ = true;
      engine::AppLog::LogError("EnemyController on '" + gameObject()->name + "': the patrol path has no waypoints");
    }
    return nullptr;
  }
  // An index outside the route is pulled to its nearest end: with two waypoints, 5 gives child 1
  // and -1 gives child 0.
  return path->GetChild(std::clamp(index, 0, path->childCount() - 1));
}

void EnemyController::Start() {
  _navMeshAgent = GetComponent<NavMeshAgent>();
  if (_navMeshAgent)
    if (Transform* w = Waypoint(_nextWaypointIndex)) _navMeshAgent->SetDestination(w->position());
}

void EnemyController::Update() {
  // Once this guard has caught someone it stops chasing, patrolling and answering taps.
  if (!_continueSearch) return;
  Vistrel::FieldOfView* cone = _fieldOfView.get();
  NavMeshAgent* agent = _navMeshAgent.get();
  if (cone) {
    std::vector<Vistrel::TargetRef> visible = cone->GetAllVisibleTargets();
    // Empty references must go first, because both the distance loop and front() below dereference
    // what remains.
    std::erase_if(visible, [](const Vistrel::TargetRef& t) { return !t; });
    if (!visible.empty()) {
      // The wider cone is computed from the stored baseline, not the current values, so it does
      // not grow frame by frame: a guard built with radius 5 and angle 60 holds at 6 and 80 while
      // it sees a target.
      cone->SetViewRadius(_initialRadius + 1.0f);
      cone->SetViewAngle(_initialAngle + 20);
      const Vector3 here = transform()->position();
      GameObject* nearest = nullptr;
      float best = 0.0f;
      for (const auto& t : visible) {
        float d = Vector3::Distance(t->transform()->position(), here);
        // The first target is taken whatever its distance, so the starting 0 in best is never
        // compared as if it were a real distance.
        if (!nearest || d < best) {
          nearest = t.get();
          best = d;
        }
      }
      // At least one target is left here, so nearest is set. Clearing _continueSearch afterwards
      // makes each guard report a catch once.
      if (best < 1.5f) {
        TargetCaught(ObjectRef(nearest));
        _continueSearch = false;
      }
      if (agent) agent->SetDestination(visible.front()->transform()->position());
    } else {
      // With nobody in sight the cone shrinks back and the patrol resumes at the waypoint it was
      // heading for, since a chase leaves the index alone.
      cone->SetViewRadius(_initialRadius);
      cone->SetViewAngle(_initialAngle);
      Transform* w = Waypoint(_nextWaypointIndex);
      if (agent && w) {
        agent->SetDestination(w->position());
        // Arrival needs a distance of about zero and no path still pending, so a distance read
        // before the new path is ready does not skip a waypoint. The index wraps: on a route of
        // three it goes 0, 1, 2, 0. Waypoint returned non-null, so the count is not zero.
        if (Mathf::Approximately(agent->remainingDistance(), 0.0f) && !agent->pathPending())
          _nextWaypointIndex = (_nextWaypointIndex + 1) % Path->childCount();
      }
    }
  }
  // The catch above may have just cleared the flag, so it is tested again before input is read.
  if (!_continueSearch) return;
  Vector3 tap;
  if (TapThisFrame(tap)) CheckToggle(tap);
}

void EnemyController::CheckToggle(Vector3 screenPosition) {
  Camera* camera = Camera::main();
  Vistrel::FieldOfView* cone = _fieldOfView.get();
  if (!camera || !cone) return;
  RaycastHit hit;
  if (!Physics::Raycast(camera->ScreenPointToRay(screenPosition), hit)) return;
  // Every searching guard checks the same tap, and only the one whose own BoxCollider was hit goes
  // on. A guard without a BoxCollider never reacts.
  if (!hit.collider || hit.collider != GetComponent<BoxCollider>()) return;
  using Rule = Vistrel::FieldOfView::VisibilityRules;
  if (cone->IsVisibilityRuleEnabled(Rule::AlwaysVisible)) cone->DisableVisibilityRule(Rule::AlwaysVisible);
  else cone->EnableVisibilityRule(Rule::AlwaysVisible);
}

// ------------------------------------------------------------------ player

void PlayerController::Start() { _navMeshAgent = GetComponent<NavMeshAgent>(); }

void PlayerController::Update() {
  if (_gameFinished) return;
  if (GameObject* exit = Target.get()) {
    // PlayerExit is tested along with the distance, so while it tests false the game is not marked
    // finished and the check repeats next frame.
    if (Vector3::Distance(exit->transform()->position(), transform()->position()) < 2.0f && PlayerExit) {
      PlayerExit(ObjectRef(gameObject()));
      _gameFinished = true;
    }
  }
  Vector3 tap;
  if (TapThisFrame(tap)) MovePlayerTo(tap);
}

void PlayerController::MovePlayerTo(Vector3 screenPosition) {
  Camera* camera = Camera::main();
  if (!camera) return;
  RaycastHit hit;
  if (!Physics::Raycast(camera->ScreenPointToRay(screenPosition), hit)) return;
  // The hit object must be NavigationSurface itself. In the escape scene that is the ground box,
  // so tapping a wall leaves the current destination unchanged.
  if (!hit.transform || !NavigationSurface || hit.transform->gameObject() != NavigationSurface.get()) return;
  if (NavMeshAgent* agent = _navMeshAgent.get()) agent->SetDestination(hit.point);
}

// ------------------------------------------------------------------ outcome

void GameManager::OnEnable() {
  if (subscribed_) return;
  // The events are static and can outlive this component, so the handlers hold a Ref and do
  // nothing once it no longer resolves.
  Ref<GameManager> self(this);
  caughtId_ = EnemyController::AddTargetCaught([self](ObjectRef t) { if (self) self->OnTargetCaught(t); });
  exitId_ = PlayerController::AddPlayerExit([self](ObjectRef p) { if (self) self->OnPlayerEscape(p); });
  subscribed_ = true;
}

void GameManager::OnDisable() {
  // OnDestroy calls this as well. The flag makes the second pass do nothing, so ids already given
  // back are not removed twice.
  if (!subscribed_) return;
  EnemyController::RemoveTargetCaught(caughtId_);
  PlayerController::RemovePlayerExit(exitId_);
  subscribed_ = false;
}

void GameManager::Start() {
  if (GameObject* g = TextDisplay.get()) _text = g->GetComponent<Text>();
  if (!_text) engine::AppLog::LogError("GameManager: the text display has no text label");
}

void GameManager::OnTargetCaught(ObjectRef) {
  // Time stays stopped until Update handles Escape, even when there is no label to show the
  // result.
  Time::SetTimeScale(0);
  if (Text* t = _text.get()) {
    t->color = Color(1, 0, 0, 1);
    t->text = "You lose. Escape to restart.";
  }
}

void GameManager::OnPlayerEscape(ObjectRef) {
  Time::SetTimeScale(0);
  if (Text* t = _text.get()) {
    t->color = Color(0, 1, 0, 1);
    t->text = "You win. Escape to restart.";
  }
}

void GameManager::Update() {
  if (!Input::GetKeyUp(KeyCode::Escape)) return;
  SceneManager::LoadScene("Main");
  // The time scale is global and does not belong to the scene, so without this a restart after a
  // win or loss would begin frozen.
  Time::SetTimeScale(1);
  if (Text* t = _text.get()) t->text = "";
}

// ------------------------------------------------------------------ route drawing

void PathVisualizer::Update() {
  if (!DebugDraw::enabled()) return;
  Transform* t = transform();
  const int n = t->childCount();
  if (n == 0) return;
  for (int i = 0; i < n; ++i) {
    Vector3 p = t->GetChild(i)->position();
    DebugDraw::DrawWireSphere(p, 0.1f, PathColor);
    // Each waypoint after the first is joined to the one before it. Three waypoints give two lines
    // here, and the line after the loop closes the route from the last to the first.
    if (i > 0) DebugDraw::DrawLine(t->GetChild(i - 1)->position(), p, PathColor);
  }
  DebugDraw::DrawLine(t->GetChild(n - 1)->position(), t->GetChild(0)->position(), PathColor);
}

}  // namespace EscapeSample
