// The off-screen indicator: a component on a world object that, while enabled, keeps a marker at
// the screen's edge pointing at the object whenever the object is off screen (or behind the
// camera), and hides the marker when it is on screen or the component is disabled.
//
// The marker is a UI object given in `marker`, or one made on first need under the top root
// canvas (an image of `markerSprite`). Its rotation points at the target (0 degrees: to the right).
// Screen positions come from UISystem::WorldToScreen (a function set on it, else the main camera's,
// else a top-down view); a point behind the camera is mirrored through the screen centre, as the original does.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class OffScreenIndicator : public Behaviour {
  HS_COMPONENT(OffScreenIndicator, Behaviour)
 public:
  OffScreenIndicator() { SetUpdateMask(kWantsNone); }
  // A copy makes its own marker unless one was given.
  OffScreenIndicator(const OffScreenIndicator& o)
      : Behaviour(o), marker(o.ownsMarker_ ? Ref<RectTransform>() : o.marker), markerSprite(o.markerSprite),
        markerColor(o.markerColor), markerSize(o.markerSize), edgeMargin(o.edgeMargin) {}

  Ref<RectTransform> marker;
  std::string markerSprite;          // for a marker made here
  Color markerColor = Color::white();
  Vector2 markerSize{64, 64};        // canvas units, for a marker made here
  float edgeMargin = 60.0f;          // screen pixels kept between the marker and the edge [Limit: >= 0]

  // Where the marker goes for a target at `screen` (x, y pixels, z depth) on a w x h screen:
  // false when the target is on screen. `angle` is the marker's rotation in degrees.
  static bool EdgePosition(Vector3 screen, float w, float h, float margin, Vector2& position, float& angle);

  bool markerShown() const;
  // Places or hides the marker now (the UI service calls it after the cameras each frame).
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  RectTransform* EnsureMarker();
  bool ownsMarker_ = false;
};

// The per-engine list the after-cameras hook walks.
class OffScreenIndicatorSystem {
 public:
  OffScreenIndicatorSystem();
  OffScreenIndicatorSystem(const OffScreenIndicatorSystem&) = delete;
  OffScreenIndicatorSystem& operator=(const OffScreenIndicatorSystem&) = delete;
  void Add(OffScreenIndicator* i);
  void Remove(OffScreenIndicator* i);

 private:
  std::vector<Ref<OffScreenIndicator>> list_;
};

}  // namespace engine
