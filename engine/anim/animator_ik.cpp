// The animator's IK pass: OnAnimatorIK on the object's behaviours, then look-at and limb goals
// applied on top of the animated pose.
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/anim/ik.h"
#include "engine/core/gameobject.h"
#include "engine/core/transform.h"

namespace engine {

// Blends look-at and limb goals into the animated bones, and can undo the result. RunIKPass lets
// the object's other active behaviours set targets and weights through OnAnimatorIK, then SolveIK
// applies them once, however many layers asked for the pass. SolveIK has RecordIK save a bone's
// local pose in ikRestore_ before moving it, and notes the pose it leaves once all goals are done.
// RestoreIK has to run before the next pose, or IK would build on its own earlier result.
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
  lookAt_.weight = Mathf::Clamp01(weight);
  lookAt_.body = Mathf::Clamp01(bodyWeight);
  lookAt_.head = Mathf::Clamp01(headWeight);
  lookAt_.eyes = Mathf::Clamp01(eyesWeight);
  lookAt_.clamp = Mathf::Clamp01(clampWeight);
}

// Finds all five bones at once and keeps them, misses included, until ikBonesResolved_ is cleared
// or a name in `avatar` changes. Slot 0 is the head and the others follow AvatarIKGoal plus one,
// so RightHand (3) is slot 4.
Transform* Animator::IKBone(int slot) {
  const AvatarBones& a = avatar;
  const AvatarBones& r = resolvedFor_;
  bool renamed = a.head != r.head || a.leftHand != r.leftHand || a.rightHand != r.rightHand ||
                 a.leftFoot != r.leftFoot || a.rightFoot != r.rightFoot;
  if (!ikBonesResolved_ || renamed) {
    const std::string* names[5] = {&avatar.head, &avatar.leftFoot, &avatar.rightFoot, &avatar.leftHand,
                                   &avatar.rightHand};
    for (int i = 0; i < 5; ++i) ikBones_[i] = names[i]->empty() ? nullptr : FindBone(*names[i]);
    ikBonesResolved_ = true;
    resolvedFor_ = avatar;
  }
  return ikBones_[slot].get();
}

void Animator::RestoreIK() {
  for (IKRestore& r : ikRestore_) {
    Transform* t = r.bone.get();
    if (!t) continue;
    // Rotation and position are tested apart: a bone that was only moved since the solve keeps its
    // new position but gets its animated rotation back.
    if (t->localRotation() == r.rotationWritten) t->SetLocalRotation(r.rotationBefore);
    if (t->localPosition() == r.positionWritten) t->SetLocalPosition(r.positionBefore);
  }
  ikRestore_.clear();
}

void Animator::RecordIK(Transform* bone) {
  // The first record wins, since a second one would save a pose IK has already changed.
  for (IKRestore& r : ikRestore_)
    if (r.bone.get() == bone) return;
  IKRestore r;
  r.bone = bone;
  r.rotationBefore = bone->localRotation();
  r.positionBefore = bone->localPosition();
  ikRestore_.push_back(std::move(r));
}

void Animator::RunIKPass() {
  bool any = false;
  Ref<Animator> self(this);
  for (int li = 0; li < layerCount(); ++li) {
    if (!controller_ || li >= static_cast<int>(controller_->layers.size()) || !controller_->layers[li].ikPass)
      continue;
    any = true;
    GameObject* go = gameObject();
    // By index: a handler may add components.
    for (size_t i = 0; i < go->components().size(); ++i) {
      Component* c = go->components()[i].get();
      if (c == this || !c->IsBehaviour() || c->IsDestroyed()) continue;
      auto* b = static_cast<Behaviour*>(c);
      if (!b->isActiveAndEnabled()) continue;
      b->OnAnimatorIK(li);
      // A handler may destroy or disable this animator, so `self` is tested before any member is
      // touched again.
      if (!self || !isActiveAndEnabled()) return;
    }
  }
  if (any) SolveIK();
}

void Animator::SolveIK() {
  Transform* root = transform();
  float lookWeight = lookAt_.weight * lookAt_.head;
  if (lookWeight > 0) {
    if (Transform* head = IKBone(0)) {
      RecordIK(head);
      // Clamp 0 leaves the head free; 1 holds it where the animation has it.
      SolveLookAt(*head, lookAt_.position, lookWeight, 180.0f * (1.0f - lookAt_.clamp));
    }
  }
  for (int g = 0; g < 4; ++g) {
    const IKGoalValues& goal = goals_[g];
    if (goal.positionWeight <= 0 && goal.rotationWeight <= 0) continue;
    Transform* end = IKBone(g + 1);
    if (!end) continue;
    if (goal.positionWeight > 0) {
      // The weight moves the target, not the bend: at 0.25, a goal 4 units away gives a target 1
      // unit from the animated position.
      Vector3 target = Vector3::Lerp(end->position(), goal.position, goal.positionWeight);
      Transform* lower = end->parent();
      Transform* upper = lower ? lower->parent() : nullptr;
      // The limb must lie inside the rig: bending the animator's own object would move the body.
      if (upper && upper != root && upper->IsChildOf(root)) {
        RecordIK(upper);
        RecordIK(lower);
        SolveTwoBoneIK(*upper, *lower, *end, target);
      } else {
        RecordIK(end);
        end->SetPosition(target);
      }
    }
    // Done after the position, because bending the limb also turns the end bone.
    if (goal.rotationWeight > 0) {
      RecordIK(end);
      end->SetRotation(Quaternion::Slerp(end->rotation(), goal.rotation, goal.rotationWeight));
    }
  }
  for (IKRestore& r : ikRestore_) {
    if (Transform* t = r.bone.get()) {
      r.rotationWritten = t->localRotation();
      r.positionWritten = t->localPosition();
    }
  }
}

}  // namespace engine
