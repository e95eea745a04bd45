// ParentIkController: in the parent model's IK pass, turns the head toward the player and pins the
// hands to two optional objects.
#pragma once
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

class ParentController;

class ParentIkController : public engine::Behaviour {
  HS_COMPONENT(ParentIkController, engine::Behaviour)

 public:
  engine::Ref<ParentController> parentController;
  engine::Ref<engine::Animator> animator;  // the parent's animator, taken on the first frame
  bool ikActive = false;
  engine::Ref<engine::Transform> rightHandObj;  // may be empty
  engine::Ref<engine::Transform> leftHandObj;   // may be empty
  engine::Ref<engine::Transform> lookObj;       // the player, taken on the first frame

  ParentIkController() { SetUpdateMask(engine::kWantsNone); }
  void Start() override;
  void OnAnimatorIK(int layerIndex) override;
};
