// ParentFieldOfViewController: a parent that lets a view cone do the seeing. While the cone sees
// a target it widens the cone and runs after the first one at a speed tied to the player's,
// announces a catch below 1.5 units through a static event, and lifts the player's pick-up object
// with both hands through the interaction kit after sustained contact in its trigger. Nothing of
// the game places it: only a scene or template that carries it.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/core/gameobject.h"
#include "engine/core/routine.h"
#include "gameplay/vistrel/field_of_view.h"
#include "sdk/ikkit/interaction.h"

namespace engine {
class Animator;
class NavMeshAgent;
class Transform;
}  // namespace engine

class ParentFieldOfViewController : public engine::Behaviour {
  HS_COMPONENT(ParentFieldOfViewController, engine::Behaviour)

 public:
  using OnTargetCaught = std::function<void(Vistrel::TargetRef)>;
  // Shared by every parent of this kind; nothing of the game listens.
  static inline engine::Event<Vistrel::TargetRef> TargetCaught;
  static int AddTargetCaught(OnTargetCaught h) { return TargetCaught.Add(std::move(h)); }
  static void RemoveTargetCaught(int id) { TargetCaught.Remove(id); }

  engine::Ref<engine::Animator> anim;
  engine::Ref<Vistrel::FieldOfView> _fieldOfView;
  engine::Ref<engine::NavMeshAgent> _navMeshAgent;
  bool _continueSearch = true;
  float _initialRadius = 0.0f;
  int32_t _initialAngle = 0;
  engine::Ref<sdk::InteractionSystem> interactionSystem;
  engine::Ref<sdk::InteractionObject> obj;
  engine::Ref<engine::Transform> holdPoint;
  bool holding = false;
  float waitTimeToCatch = 0.0f;

  ParentFieldOfViewController();
  ParentFieldOfViewController(const ParentFieldOfViewController& o);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;
  void OnTriggerStay(engine::Collider* other) override;

  // The cone's events: they only log.
  void OnTargetSpotted(Vistrel::TargetRef target);
  void OnTargetDetected(Vistrel::TargetRef target);
  void OnTargetLost(Vistrel::TargetRef target);
  // The kit's notifications.
  void OnStart(sdk::Effector effector, sdk::InteractionObject* interactionObject);
  void OnPause(sdk::Effector effector, sdk::InteractionObject* interactionObject);
  void OnDrop(sdk::Effector effector, sdk::InteractionObject* interactionObject);
  engine::Routine takeOff();

 private:
  void AddConeHandlers();
  void RemoveConeHandlers();
  void AddKitHandlers();
  void RemoveKitHandlers();

  engine::Ref<Vistrel::FieldOfView> coneWithHandlers_;
  int spottedId_ = 0, detectedId_ = 0, lostId_ = 0;
  engine::Ref<sdk::InteractionSystem> kitWithHandlers_;
  int startId_ = 0, pauseId_ = 0, resumeId_ = 0;
  bool firstFrameDone_ = false;
};
