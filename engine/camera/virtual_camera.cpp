// Virtual camera body (follow, orbit) and aim (look-at) with damping.
#include "engine/camera/virtual_camera.h"

#include <cmath>

#include "engine/camera/camera_system.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"

namespace engine {

namespace {
// -ln(0.01): the residual left after one damp time is 1 %.
constexpr float kDampResidualLog = 4.60517019f;
}  // namespace

// Returns the part of delta to cover in this step. The exponential makes the result independent of
// the frame rate: for delta 10 and damp time 1, one step of 1 s covers 9.9, and two of 0.5 s cover
// 9 and then 0.9.
float CameraDamp(float delta, float dampTime, float deltaTime) {
  // Tested before the time step, so an undamped value arrives at once even when time stands still.
  // It also keeps the division below away from zero.
  if (dampTime < 1e-4f) return delta;
  if (deltaTime <= 0.0f) return 0.0f;
  return delta * (1.0f - std::exp(-kDampResidualLog * deltaTime / dampTime));
}

float AxisState::Clamped(float v) const {
  float range = maxValue - minValue;
  if (wrap && range > 1e-4f) {
    // fmod keeps the sign of its first argument, so a negative rest needs one more range. For
    // -180..180, 190 leaves 10 and becomes -170, while -190 leaves -10 and becomes 170.
    v = std::fmod(v - minValue, range);
    v += minValue + (v < 0.0f ? range : 0.0f);
  }
  return Mathf::Clamp(v, minValue, maxValue);
}

VirtualCamera::VirtualCamera() { SetUpdateMask(kWantsNone); }

// The damping history belongs to this instance; a copy starts fresh.
VirtualCamera::VirtualCamera(const VirtualCamera& o)
    : Behaviour(o),
      priority(o.priority),
      follow(o.follow),
      lookAt(o.lookAt),
      body(o.body),
      followSpace(o.followSpace),
      followOffset(o.followOffset),
      followDamping(o.followDamping),
      lookAtOffset(o.lookAtOffset),
      lookAtDamping(o.lookAtDamping),
      xAxis(o.xAxis),
      fieldOfView(o.fieldOfView) {}

void VirtualCamera::OnEnable() {
  // Makes the next update snap to its target instead of gliding over from where the camera stood
  // before it was disabled.
  previousValid_ = false;
  Engine::Current().Service<CameraSystem>().AddVirtualCamera(this);
}

void VirtualCamera::OnDisable() {
  if (CameraSystem* sys = CameraSystem::Find()) sys->RemoveVirtualCamera(this);
}

bool VirtualCamera::IsLive() const {
  CameraSystem* sys = CameraSystem::Find();
  return sys && sys->LiveCamera() == this;
}

CameraState VirtualCamera::State() const {
  return {transform()->position(), transform()->rotation(), fieldOfView};
}

Quaternion VirtualCamera::FollowFrame() const {
  switch (followSpace) {
    case FollowSpace::World:
      return Quaternion::identity();
    case FollowSpace::Target:
      return follow->rotation();
    case FollowSpace::TargetYaw: {
      Vector3 f = follow->forward();
      f.y = 0.0f;
      // A target facing straight up or down has no heading once y is removed, so the world axes
      // are used instead of a zero look direction.
      return f.sqrMagnitude() < 1e-8f ? Quaternion::identity() : Quaternion::LookRotation(f);
    }
  }
  return Quaternion::identity();
}

void VirtualCamera::UpdateCameraState(float deltaTime) {
  Transform* t = transform();
  Vector3 pos = t->position();
  Quaternion rot = t->rotation();

  // Done even without a follow target, so code that turns the axis finds it in range after each
  // update.
  if (body == Body::Orbital) xAxis.value = xAxis.Clamped(xAxis.value);
  if (body != Body::None && follow) {
    // The target's motion is damped; the offset (and the orbit's turn) applies at once, so
    // turning the axis by hand is not delayed.
    Quaternion frame = FollowFrame();
    Vector3 target = follow->position();
    if (!previousValid_) {
      tracked_ = target;
    } else {
      // The gap is turned into the follow frame so that each damping component acts along that
      // frame's own axis, then the damped step is turned back to world space.
      Vector3 local = Quaternion::Inverse(frame) * (target - tracked_);
      local = {CameraDamp(local.x, followDamping.x, deltaTime), CameraDamp(local.y, followDamping.y, deltaTime),
               CameraDamp(local.z, followDamping.z, deltaTime)};
      tracked_ += frame * local;
    }
    Quaternion offsetFrame = frame;
    // The turn stands on the left, so it is about world up even when the frame is tilted. With an
    // identity frame, 180 degrees moves the offset (0, 2, -10) to (0, 2, 10).
    if (body == Body::Orbital) offsetFrame = Quaternion::AngleAxis(xAxis.value, Vector3::up()) * frame;
    pos = tracked_ + offsetFrame * followOffset;
  }

  if (lookAt) {
    Vector3 point = lookAt->position() + lookAt->rotation() * lookAtOffset;
    // Aims from the position just computed, not the transform's old one, so body movement and aim
    // agree within the frame.
    Vector3 dir = point - pos;
    // A target practically at the camera gives no direction, and the current rotation is kept.
    if (dir.sqrMagnitude() > 1e-8f) {
      Quaternion desired = Quaternion::LookRotation(dir, Vector3::up());
      // Damping a delta of 1 yields the fraction to turn: damp time 1 and a step of 0.5 s give 0.9
      // of the way.
      rot = previousValid_ ? Quaternion::Slerp(rot, desired, CameraDamp(1.0f, lookAtDamping, deltaTime)) : desired;
    }
  }

  t->SetPositionAndRotation(pos, rot);
  previousValid_ = true;
}

}  // namespace engine
