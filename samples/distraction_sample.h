// The distraction sample: guards patrol and go wherever their own cone or a watching camera's cone
// sees a target, and turn their cone to a coin thrown inside their radius for a few seconds; the
// player walks by left click, throws its coin by right click and picks it up by walking into it;
// reaching the goal logs "You win!", a detection by a watched cone logs "Game Over!", and both
// freeze time. Nothing of the game refers to these components.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "gameplay/vistrel/field_of_view.h"

namespace engine {
class NavMeshAgent;
struct Collision;
}  // namespace engine

namespace DistractionSample {

using ObjectRef = engine::Ref<engine::GameObject>;

// The name of the layer the guards' distraction test looks at.
inline constexpr const char* kDistractionLayerName = "DistractionObjects";

// Handlers this scene adds to cones, taken off again when their owner goes.
class ConeSubscriptions {
 public:
  void Add(Vistrel::FieldOfView* cone, int id, bool detected) { list_.push_back({cone, id, detected}); }
  void RemoveAll();

 private:
  struct Entry { engine::Ref<Vistrel::FieldOfView> cone; int id; bool detected; };
  std::vector<Entry> list_;
};

class Enemy : public engine::Behaviour {
  HS_COMPONENT(Enemy, engine::Behaviour)

 public:
  std::vector<ObjectRef> Cameras;
  ObjectRef Path;
  int32_t _currentWaypoint = 0;
  engine::Ref<engine::NavMeshAgent> _navMeshAgent;
  engine::Ref<Vistrel::FieldOfView> _fieldOfView;
  bool _isDisctractionMode = false;

  Enemy() { SetUpdateMask(engine::kWantsUpdate); }
  Enemy(const Enemy& o);
  void OnEnable() override;
  void OnDestroy() override { subscriptions_.RemoveAll(); }
  void Start() override;
  void Update() override;
  void OnTargetSpot(Vistrel::TargetRef target);
  engine::Routine LookAtCoin(engine::Vector3 coinPosition, float duration);

 private:
  engine::Transform* Waypoint(int32_t index);
  ConeSubscriptions subscriptions_;
  bool pathReported_ = false;
};

class Player : public engine::Behaviour {
  HS_COMPONENT(Player, engine::Behaviour)

 public:
  ObjectRef NavigationSurface;
  engine::Ref<engine::NavMeshAgent> _navMeshAgent;
  ObjectRef _coin;
  bool _hasCoin = false;

  Player() { SetUpdateMask(engine::kWantsUpdate); }
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
};

class Coin1 : public engine::Behaviour {
  HS_COMPONENT(Coin1, engine::Behaviour)

 public:
  Coin1() { SetUpdateMask(engine::kWantsNone); }
  bool CanBePicked() const { return canBePicked_; }
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void SetCanBePicked(bool v) { canBePicked_ = v; }
  bool canBePicked_ = false;
};

class GameStateManager : public engine::Behaviour {
  HS_COMPONENT(GameStateManager, engine::Behaviour)

 public:
  ObjectRef Player;
  ObjectRef Target;
  std::vector<ObjectRef> fovOwners;

  GameStateManager() { SetUpdateMask(engine::kWantsUpdate); }
  GameStateManager(const GameStateManager& o) : Behaviour(o), Player(o.Player), Target(o.Target), fovOwners(o.fovOwners) {}
  void OnEnable() override;
  void OnDestroy() override { subscriptions_.RemoveAll(); }
  void Update() override;
  void TargetDetected(Vistrel::TargetRef target);

 private:
  ConeSubscriptions subscriptions_;
};

}  // namespace DistractionSample
