// The escape sample: guards walk closed routes and chase what their view cone shows, the player
// walks where the ground is tapped and wins at the exit, a guard that comes within 1.5 of a visible
// target catches it and the player loses; tapping a guard switches its cone's always-visible rule;
// Escape reloads "Main". Nothing of the game refers to these components.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/core/gameobject.h"
#include "engine/core/math.h"
#include "gameplay/vistrel/field_of_view.h"

namespace engine {
class NavMeshAgent;
class Text;
class Transform;
}  // namespace engine

namespace EscapeSample {

using ObjectRef = engine::Ref<engine::GameObject>;

// The screen point of this frame's tap: a released primary mouse button, else one touch that has
// just ended. False when there is none.
bool TapThisFrame(engine::Vector3& screen);

class EnemyController : public engine::Behaviour {
  HS_COMPONENT(EnemyController, engine::Behaviour)

 public:
  using OnTargetCaught = std::function<void(ObjectRef)>;
  static inline engine::Event<ObjectRef> TargetCaught;
  static int AddTargetCaught(OnTargetCaught h) { return TargetCaught.Add(std::move(h)); }
  static void RemoveTargetCaught(int id) { TargetCaught.Remove(id); }

  engine::Ref<engine::Transform> Path;
  engine::Ref<Vistrel::FieldOfView> _fieldOfView;
  engine::Ref<engine::NavMeshAgent> _navMeshAgent;
  int32_t _nextWaypointIndex = 0;
  bool _continueSearch = true;
  float _initialRadius = 0.0f;
  int32_t _initialAngle = 0;

  EnemyController() { SetUpdateMask(engine::kWantsUpdate); }
  EnemyController(const EnemyController& o);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }
  void Start() override;
  void Update() override;
  void CheckToggle(engine::Vector3 screenPosition);

 private:
  // The waypoint at `index`, or null (and a message once) when the route has none.
  engine::Transform* Waypoint(int32_t index);
  engine::Ref<Vistrel::FieldOfView> subscribed_;
  int ids_[3] = {};
  bool pathReported_ = false;
};

class PlayerController : public engine::Behaviour {
  HS_COMPONENT(PlayerController, engine::Behaviour)

 public:
  using OnPlayerExit = std::function<void(ObjectRef)>;
  static inline engine::Event<ObjectRef> PlayerExit;
  static int AddPlayerExit(OnPlayerExit h) { return PlayerExit.Add(std::move(h)); }
  static void RemovePlayerExit(int id) { PlayerExit.Remove(id); }

  ObjectRef NavigationSurface;
  ObjectRef Target;
  engine::Ref<engine::NavMeshAgent> _navMeshAgent;
  bool _gameFinished = false;

  PlayerController() { SetUpdateMask(engine::kWantsUpdate); }
  void Start() override;
  void Update() override;
  void MovePlayerTo(engine::Vector3 screenPosition);
};

class GameManager : public engine::Behaviour {
  HS_COMPONENT(GameManager, engine::Behaviour)

 public:
  ObjectRef TextDisplay;
  engine::Ref<engine::Text> _text;

  GameManager() { SetUpdateMask(engine::kWantsUpdate); }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }
  void Start() override;
  void Update() override;
  void OnTargetCaught(ObjectRef target);
  void OnPlayerEscape(ObjectRef player);

 private:
  int caughtId_ = 0, exitId_ = 0;
  bool subscribed_ = false;
};

// Draws a route in the debug view: a dot on each waypoint and the closed line through them.
class PathVisualizer : public engine::Behaviour {
  HS_COMPONENT(PathVisualizer, engine::Behaviour)

 public:
  engine::Color PathColor = engine::Color(1, 0, 0, 1);
  PathVisualizer() { SetUpdateMask(engine::kWantsUpdate); }
  void Update() override;
};

}  // namespace EscapeSample
