// The brain on a real camera: shows the live virtual camera and blends when the live one changes.
#pragma once
#include <string>
#include <vector>

#include "engine/camera/virtual_camera.h"
#include "engine/core/events.h"

namespace engine {

struct CameraBlend {
  enum class Style { Cut, EaseInOut, Linear };
  Style style = Style::EaseInOut;
  float time = 2.0f;  // seconds. [Limit: >= 0; 0 cuts]
  // The weight of the incoming camera at `t` of 0..1.
  float Weight(float t) const;
};

// A blend for one pair of cameras, by their objects' names; "*" stands for any camera.
struct CustomBlend {
  std::string from;
  std::string to;
  CameraBlend blend;
};

class CameraBrain : public Behaviour {
  HS_COMPONENT(CameraBrain, Behaviour)

 public:
  static constexpr const char* kAnyCamera = "*";

  CameraBrain();
  CameraBrain(const CameraBrain& o);

  CameraBlend defaultBlend;
  std::vector<CustomBlend> customBlends;
  bool ignoreTimeScale = false;  // blend and damp in unscaled time (still moving at time scale 0)

  // The live virtual camera the brain shows or blends to; null before the first update or when
  // none is enabled (the camera then keeps its last pose). A change of live camera blends from
  // the previous one while that still exists (switched off is fine); from none it cuts.
  VirtualCamera* ActiveVirtualCamera() const { return active_.get(); }
  bool IsBlending() const { return blending_; }
  // Seconds into the running blend and its length (both 0 when not blending).
  float blendElapsed() const { return blending_ ? elapsed_ : 0.0f; }
  float blendDuration() const { return blending_ ? blend_.time : 0.0f; }
  // The pose put on the camera by the last update.
  const CameraState& output() const { return output_; }

  // The blend used from one camera to another: the exact pair, then any-to-this, then
  // this-to-any, then the default.
  CameraBlend BlendFor(const VirtualCamera* from, const VirtualCamera* to) const;

  // The live camera changed: (incoming, outgoing; null on the first).
  Event<VirtualCamera*, VirtualCamera*> cameraActivated;

  float DeltaTime() const;
  // One frame of the brain; the camera system calls it after LateUpdate.
  void ManualUpdate();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Apply(const CameraState& s);

  Ref<VirtualCamera> active_;
  Ref<VirtualCamera> from_;  // the outgoing camera while it is alive; else fromState_ stays
  CameraState fromState_;
  CameraBlend blend_;
  float elapsed_ = 0.0f;
  bool blending_ = false;
  CameraState output_;
};

}  // namespace engine
