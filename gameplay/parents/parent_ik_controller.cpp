// Weights are all or nothing and set anew in every pass; with the IK off only the right hand and
// the look-at are cleared (the left hand keeps its last goal, as the game does).
#include "gameplay/parents/parent_ik_controller.h"

#include "gameplay/character.h"
#include "gameplay/game_controller1.h"
#include "gameplay/parents/parent_controller.h"

using namespace engine;

void ParentIkController::Start() {
  if (parentController) animator = parentController->anim;
  if (GameController1* gc = GameController1::Ins; gc && gc->charactor) lookObj = gc->charactor->transform();
}

void ParentIkController::OnAnimatorIK(int) {
  Animator* a = animator;
  if (!a) return;
  if (ikActive) {
    if (lookObj) {
      a->SetLookAtWeight(1.0f);
      a->SetLookAtPosition(lookObj->position());
    }
    if (rightHandObj) {
      a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
      a->SetIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
      a->SetIKPosition(AvatarIKGoal::RightHand, rightHandObj->position());
      a->SetIKRotation(AvatarIKGoal::RightHand, rightHandObj->rotation());
    }
    if (leftHandObj) {
      a->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1.0f);
      a->SetIKRotationWeight(AvatarIKGoal::LeftHand, 1.0f);
      a->SetIKPosition(AvatarIKGoal::LeftHand, leftHandObj->position());
      a->SetIKRotation(AvatarIKGoal::LeftHand, leftHandObj->rotation());
    }
  } else {
    a->SetIKPositionWeight(AvatarIKGoal::RightHand, 0.0f);
    a->SetIKRotationWeight(AvatarIKGoal::RightHand, 0.0f);
    a->SetLookAtWeight(0.0f);
  }
}
