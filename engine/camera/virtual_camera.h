// Virtual cameras: a priority, a body that follows a target (plain offset or orbit) and an aim
// that looks at one, with damping. The brain on the real camera shows the live one.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Transform;

// A pose a camera can take; what brains blend between.
struct CameraState {
  Vector3 position;
  Quaternion rotation;
  float fieldOfView = 60.0f;
};

// An axis the game turns by hand (an orbit's heading), in degrees.
struct AxisState {
  float value = 0.0f;
  float minValue = -180.0f;
  float maxValue = 180.0f;
  bool wrap = true;  // past one end comes back at the other; otherwise clamped
  // Applied to `value` by every update of the camera that owns the axis.
  float Clamped(float v) const;
};

// Damped share of `delta` to apply this step: after `dampTime` seconds about 1 % is left. A damp
// time near 0 moves all the way; a zero step moves nothing.
float CameraDamp(float delta, float dampTime, float deltaTime);

class VirtualCamera : public Behaviour {
  HS_COMPONENT(VirtualCamera, Behaviour)

 public:
  // How the camera's position follows `follow`.
  enum class Body {
    None,        // stays where its transform is
    Transposer,  // at the target plus `followOffset`
    Orbital,     // as Transposer, the offset turned about world up by `xAxis.value` degrees
  };
  // The frame `followOffset` is given in.
  enum class FollowSpace {
    World,      // world axes
    Target,     // the target's full rotation
    TargetYaw,  // the target's heading only (stays level when the target pitches or rolls)
  };

  VirtualCamera();
  VirtualCamera(const VirtualCamera& o);

  int priority = 10;
  Ref<Transform> follow;
  Ref<Transform> lookAt;
  Body body = Body::Transposer;
  FollowSpace followSpace = FollowSpace::World;
  Vector3 followOffset{0.0f, 0.0f, -10.0f};
  Vector3 followDamping{1.0f, 1.0f, 1.0f};  // seconds per axis of the follow frame. [Limit: >= 0]
  Vector3 lookAtOffset;                     // in the look-at target's space
  float lookAtDamping = 0.0f;               // seconds. [Limit: >= 0]
  AxisState xAxis;                          // the orbit's heading (Body::Orbital)
  float fieldOfView = 60.0f;                // the lens given to the real camera

  // The highest-priority enabled one, ties to the most recently enabled.
  bool IsLive() const;
  // The pose this camera shows: its own transform, which every update moves.
  CameraState State() const;
  // Forgets the damping history: the next update goes straight to the target pose.
  void PreviousStateIsInvalid() { previousValid_ = false; }

  // One step of body and aim; the camera system calls it once a frame while enabled.
  void UpdateCameraState(float deltaTime);

  void OnEnable() override;
  void OnDisable() override;

 private:
  Quaternion FollowFrame() const;
  Vector3 tracked_;  // the follow target's damped position
  bool previousValid_ = false;
};

}  // namespace engine
