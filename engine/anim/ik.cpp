// Analytic two-bone IK (law of cosines) and a clamped look-at rotation.
#include "engine/anim/ik.h"

#include <cmath>

#include "engine/core/transform.h"

namespace engine {
namespace {
// The angle is in radians. Rounding can push the dot product of two unit vectors just past 1,
// where acos gives NaN, hence the clamp.
float AngleBetween(Vector3 a, Vector3 b) {
  return std::acos(Mathf::Clamp(Vector3::Dot(a.normalized(), b.normalized()), -1.0f, 1.0f));
}
}  // namespace

void SolveTwoBoneIK(Transform& upper, Transform& lower, const Transform& end, Vector3 target) {
  Vector3 a = upper.position(), b = lower.position(), c = end.position();
  float lab = (b - a).magnitude(), lcb = (c - b).magnitude();
  if (lab < 1e-6f || lcb < 1e-6f) return;
  float eps = 1e-4f * (lab + lcb);
  // Keeps the reach strictly between zero and full stretch: lat is a divisor below, and bones of
  // length 1 and 1 allow 0.0002 to 1.9998.
  float lat = Mathf::Clamp((target - a).magnitude(), eps, lab + lcb - eps);

  Vector3 ac = c - a, ab = b - a, at = target - a;
  float acAb0 = AngleBetween(ac, ab);
  float baBc0 = AngleBetween(a - b, c - b);
  float acAt0 = AngleBetween(ac, at);
  // Law of cosines for the wanted angles at the upper and lower joints. With lab, lcb and lat all
  // 1, both cosines are 0.5, so both angles are 60 degrees.
  float acAb1 = std::acos(Mathf::Clamp((lcb * lcb - lab * lab - lat * lat) / (-2.0f * lab * lat), -1.0f, 1.0f));
  float baBc1 = std::acos(Mathf::Clamp((lat * lat - lab * lab - lcb * lcb) / (-2.0f * lab * lcb), -1.0f, 1.0f));

  Vector3 bend = Vector3::Cross(ac, ab);
  if (bend.sqrMagnitude() < 1e-10f) bend = upper.rotation() * Vector3::right();
  bend.Normalize();
  // A positive turn about `bend` widens either joint angle, so wanted minus current is the turn
  // each bone needs.
  Quaternion r0 = Quaternion::AngleAxis((acAb1 - acAb0) * Mathf::Rad2Deg, bend);
  Quaternion r1 = Quaternion::AngleAxis((baBc1 - baBc0) * Mathf::Rad2Deg, bend);
  Vector3 swing = Vector3::Cross(ac, at);
  Quaternion r2 = swing.sqrMagnitude() < 1e-10f ? Quaternion::identity()
                                                : Quaternion::AngleAxis(acAt0 * Mathf::Rad2Deg, swing);
  // The lower bone first, while the upper one still has its old rotation; the upper turn carries it.
  lower.SetRotation((r1 * lower.rotation()).normalized());
  // r0 acts first because its axis belongs to the plane before the swing; r2 then carries the
  // corrected limb round to the target.
  upper.SetRotation((r2 * r0 * upper.rotation()).normalized());
}

void SolveLookAt(Transform& bone, Vector3 target, float weight, float maxAngle) {
  if (weight <= 0) return;
  Vector3 dir = target - bone.position();
  if (dir.sqrMagnitude() < 1e-10f) return;
  Quaternion current = bone.rotation();
  Quaternion turn = Quaternion::FromToRotation(current * Vector3::forward(), dir);
  float angle = Quaternion::Angle(Quaternion::identity(), turn);
  // Takes only the allowed share of the turn: 90 degrees with a limit of 60 gives two thirds of
  // it.
  if (angle > maxAngle && angle > 0) turn = Quaternion::Slerp(Quaternion::identity(), turn, maxAngle / angle);
  bone.SetRotation(Quaternion::Slerp(current, (turn * current).normalized(), weight));
}

}  // namespace engine
