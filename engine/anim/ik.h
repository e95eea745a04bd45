// Small inverse-kinematics solvers the animator's IK pass uses on our simple rigs.
#pragma once
#include "engine/core/math.h"

namespace engine {

class Transform;

// Turns `upper` and `lower` (world rotations) so that `end`, a child of `lower`, reaches `target`;
// out of reach, the limb stretches straight toward it. The limb keeps bending in the plane it
// already bends in; a straight limb bends about the upper bone's local X axis.
void SolveTwoBoneIK(Transform& upper, Transform& lower, const Transform& end, Vector3 target);

// Turns `bone` so that its forward (+Z) points at `target`, by at most `maxAngle` degrees, then
// blends that with its current rotation by `weight`.
void SolveLookAt(Transform& bone, Vector3 target, float weight, float maxAngle);

}  // namespace engine
