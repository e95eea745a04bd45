// The brain: picks up the live virtual camera each frame and blends the real camera toward it.
#include "engine/camera/camera_brain.h"

#include "engine/camera/camera.h"
#include "engine/camera/camera_system.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"

namespace engine {

float CameraBlend::Weight(float t) const {
  t = Mathf::Clamp01(t);
  switch (style) {
    case Style::Cut:
      return 1.0f;
    case Style::Linear:
      return t;
    case Style::EaseInOut:
      return t * t * (3.0f - 2.0f * t);
  }
  return 1.0f;
}

CameraBrain::CameraBrain() { SetUpdateMask(kWantsNone); }

// The running blend belongs to this instance; a copy starts with none.
CameraBrain::CameraBrain(const CameraBrain& o)
    : Behaviour(o), defaultBlend(o.defaultBlend), customBlends(o.customBlends), ignoreTimeScale(o.ignoreTimeScale) {}

void CameraBrain::OnEnable() { Engine::Current().Service<CameraSystem>().AddBrain(this); }
void CameraBrain::OnDisable() {
  if (CameraSystem* sys = CameraSystem::Find()) sys->RemoveBrain(this);
}

float CameraBrain::DeltaTime() const {
  const Engine& e = Engine::Current();
  return ignoreTimeScale ? e.unscaledDeltaTime : e.deltaTime;
}

CameraBlend CameraBrain::BlendFor(const VirtualCamera* from, const VirtualCamera* to) const {
  std::string fromName = from ? from->gameObject()->name : std::string();
  std::string toName = to ? to->gameObject()->name : std::string();
  const CustomBlend* anyToThis = nullptr;
  const CustomBlend* thisToAny = nullptr;
  for (const CustomBlend& c : customBlends) {
    bool fromAny = c.from == kAnyCamera, toAny = c.to == kAnyCamera;
    if (c.from == fromName && c.to == toName && from && to) return c.blend;
    if (fromAny && c.to == toName && to && !anyToThis) anyToThis = &c;
    if (c.from == fromName && from && toAny && !thisToAny) thisToAny = &c;
  }
  if (anyToThis) return anyToThis->blend;
  if (thisToAny) return thisToAny->blend;
  return defaultBlend;
}

void CameraBrain::ManualUpdate() {
  CameraSystem* sys = CameraSystem::Find();
  if (!sys) return;
  VirtualCamera* live = sys->LiveCamera();
  VirtualCamera* previous = active_.get();

  if (live != previous) {
    CameraBlend b = live && previous ? BlendFor(previous, live) : CameraBlend{CameraBlend::Style::Cut, 0.0f};
    if (b.style != CameraBlend::Style::Cut && b.time > 0.0f) {
      if (blending_) {
        // A change during a blend starts from the mix on screen, frozen.
        from_ = nullptr;
        fromState_ = output_;
      } else {
        from_ = previous;
        fromState_ = previous->State();
      }
      blend_ = b;
      elapsed_ = 0.0f;
      blending_ = true;
    } else {
      blending_ = false;
      from_ = nullptr;
    }
    active_ = live;
    if (live) cameraActivated.Invoke(live, previous);
  } else if (blending_) {
    elapsed_ += DeltaTime();
    // Frame steps add up a hair short of a round length; within this the blend is over.
    if (elapsed_ >= blend_.time - 1e-5f) {
      blending_ = false;
      from_ = nullptr;
    }
  }

  if (!active_) return;
  CameraState to = active_->State();
  if (!blending_) {
    Apply(to);
    return;
  }
  // The outgoing camera keeps moving while it exists; once gone its last pose stays.
  if (from_) fromState_ = from_->State();
  float w = blend_.Weight(elapsed_ / blend_.time);
  CameraState mix;
  mix.position = Vector3::LerpUnclamped(fromState_.position, to.position, w);
  mix.rotation = Quaternion::Slerp(fromState_.rotation, to.rotation, w);
  mix.fieldOfView = Mathf::LerpUnclamped(fromState_.fieldOfView, to.fieldOfView, w);
  Apply(mix);
}

void CameraBrain::Apply(const CameraState& s) {
  output_ = s;
  transform()->SetPositionAndRotation(s.position, s.rotation);
  if (Camera* cam = GetComponent<Camera>()) cam->fieldOfView = s.fieldOfView;
}

}  // namespace engine
