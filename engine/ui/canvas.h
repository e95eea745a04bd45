// The canvas (root of a UI tree over the screen), canvas groups, and the UI service that lays
// the trees out, finds what a screen point hits and draws them through a UIRenderer.
//
// A root canvas covers the screen: its rectangle is the reference resolution (1080x1920 portrait)
// scaled to the screen, matching width and height half and half by default (the original's
// logarithmic match), so a 1080x1920 screen has scale 1 and canvas units are pixels. Its world
// space is screen pixels. A canvas inside another one is drawn as part of it.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

class GameObject;
class LayoutGroup;

enum class CanvasRenderMode { ScreenSpaceOverlay };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Behaviour {
  HS_COMPONENT(Canvas, Behaviour)
 public:
  Canvas() { SetUpdateMask(kWantsNone); }
  Canvas(const Canvas& o)
      : Behaviour(o), sortingOrder(o.sortingOrder), renderMode(o.renderMode), scaleMode(o.scaleMode),
        referenceResolution(o.referenceResolution), matchWidthOrHeight(o.matchWidthOrHeight),
        constantScaleFactor(o.constantScaleFactor) {}

  int sortingOrder = 0;  // higher draws later (on top) and is hit first
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.5f;   // 0: match width, 1: match height [Limit: 0..1]
  float constantScaleFactor = 1.0f;  // for ConstantPixelSize [Limit: > 0]

  float scaleFactor() const;
  bool isRootCanvas() const;
  RectTransform* rectTransform() const;
  // A root canvas sizes and places its rect transform over the screen; true when that changed it.
  bool Drive();

  // Lays out every canvas now (the event system and the draw pass do it each frame).
  static void ForceUpdateCanvases();

  void OnEnable() override;
  void OnDisable() override;
};

// Fades and locks a subtree: alpha multiplies, interactable and blocksRaycasts apply to every
// control and graphic below (unless a group below ignores its parents).
class CanvasGroup : public Behaviour {
  HS_COMPONENT(CanvasGroup, Behaviour)
 public:
  CanvasGroup() { SetUpdateMask(kWantsNone); }
  CanvasGroup(const CanvasGroup& o)
      : Behaviour(o), alpha(o.alpha), interactable(o.interactable), blocksRaycasts(o.blocksRaycasts),
        ignoreParentGroups(o.ignoreParentGroups) {}
  float alpha = 1.0f;  // [Limit: 0..1]
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
  void OnEnable() override;
  void OnDisable() override;

  // Walks the groups above (and on) `t`.
  static float AlphaAt(const Transform* t);
  static bool InteractableAt(const Transform* t);
  static bool BlocksRaycastsAt(const Transform* t);
};

// The per-engine UI service.
class UISystem {
 public:
  UISystem();
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  void Register(Canvas* c);
  void Unregister(Canvas* c);
  // Enabled layout groups: their settings are plain fields, so every layout pass checks them.
  void Register(LayoutGroup* g);
  void Unregister(LayoutGroup* g);
  // Enabled root canvases in drawing order (sorting order, then the order they were enabled).
  std::vector<Canvas*> RootCanvases() const;

  // Lays the root canvases out. A pass when nothing it reads changed since the last one is
  // skipped (only the layout groups check their settings), and when only some nodes moved
  // through their Transform only those are laid out again.
  void UpdateLayout();
  // The top-most raycast-target graphic's object under a screen point, or nullptr.
  GameObject* Raycast(Vector2 screenPoint);
  // Lays out and draws every canvas into the renderer (skipped for the null renderer).
  void Draw();

  void SetRenderer(std::shared_ptr<UIRenderer> renderer);
  UIRenderer& renderer() { return *renderer_; }

  // World to screen pixels (x, y) with depth in z (negative: behind the camera): this function
  // when set, else the main camera's, else a view straight down on the world origin
  // (orthographic: screen x from world x, screen y from world z, 80 px per unit on a 1920 px
  // screen).
  std::function<Vector3(Vector3)> worldToScreen;
  Vector3 WorldToScreen(Vector3 world) const;
  static Vector3 TopDownWorldToScreen(Vector3 world);

 private:
  struct Entry { Canvas* canvas; uint64_t serial; };
  // What a layout pass reads, as of the start of the last one.
  struct LayoutStamp {
    uint64_t structure = 0, activation = 0, shape = 0;
    std::vector<Canvas*> roots;
    bool operator==(const LayoutStamp&) const = default;
  };
  // Lays out again only the nodes in `moved`; false when one of them needs a whole pass.
  bool LayoutMoved(const std::vector<Transform*>& moved, const std::vector<Canvas*>& roots);
  // True when the layout pass reaches this node.
  static bool Reached(RectTransform* rt, const std::vector<Canvas*>& roots);
  std::vector<Entry> canvases_;
  std::vector<LayoutGroup*> groups_;
  LayoutStamp laidOut_;
  std::vector<Transform*> moved_;
  uint64_t serial_ = 0;
  std::shared_ptr<UIRenderer> renderer_;
};

}  // namespace engine
