// RectTransform: a Transform with a rectangle laid out against its parent's rectangle by anchors,
// pivot, size delta and anchored position, as the original UI does.
//
// The rectangle of a node: anchors pick two points in the parent's rectangle (0..1 per axis); its
// size is the distance between them plus sizeDelta; the pivot (0..1 in its own rectangle) sits at
// the point between the anchors given by the pivot, moved by anchoredPosition. Rotation and scale
// are the Transform's. The local position is derived from these and rewritten when the parent's
// rectangle changes; moving the node through the Transform (tweens, Instantiate, SetPosition)
// updates anchoredPosition instead. Under an overlay canvas the world space is screen pixels.
#pragma once
#include <array>

#include "engine/core/transform.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;
class LayoutGroup;

class RectTransform final : public Transform {
  HS_COMPONENT(RectTransform, Transform)

 public:
  RectTransform() { tracksMoves_ = true; }
  RectTransform(const RectTransform& o);

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 anchoredPosition() const;
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetSizeDelta(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  // Width or height of the rectangle whatever the anchors (0 is x, 1 is y).
  void SetSizeWithCurrentAnchors(int axis, float size);

  // The rectangle in local space (the pivot at the origin).
  Rect rect() const;
  // Corners in world space (screen pixels under an overlay canvas): bottom-left, top-left,
  // top-right, bottom-right, as the original.
  std::array<Vector3, 4> GetWorldCorners() const;
  // The same corners in the root canvas's reference units, origin at its bottom-left corner.
  std::array<Vector2, 4> GetCanvasCorners() const;
  // The centre of the rectangle in world space.
  Vector3 WorldCenter() const;
  // True when a screen point falls inside the rectangle (rotation and scale included).
  bool ContainsScreenPoint(Vector2 screenPoint) const;
  // A screen point in this node's local space (overlay canvases: world = screen).
  Vector2 ScreenPointToLocal(Vector2 screenPoint) const;

  // Layout internals: called top-down by the layout pass with the parent's rectangle.
  Rect ComputeRect(const Rect& parentRect) const;
  void SyncWith(const Rect& parentRect);
  Canvas* canvasComponent() const { return canvas_; }
  Graphic* graphic() const { return graphic_; }
  LayoutGroup* layoutGroup() const { return group_; }
  CanvasGroup* canvasGroup() const { return canvasGroup_; }
  // Rises whenever any rect transform's anchors, pivot or size are set, a layout group places its
  // children or a canvas is resized: a rectangle may have changed, which the layout pass must
  // carry down and into layout groups. (An anchored position set is a move of the Transform.)
  static uint64_t shapeVersion() { return shapeVersion_; }
  static void ShapeChanged() { ++shapeVersion_; }

 private:
  friend class Canvas;
  friend class CanvasGroup;
  friend class Graphic;
  friend class LayoutGroup;
  Rect ParentRect() const;
  void EnsureDriven() const;   // runs the parent's layout group or the canvas first
  void Sync() const;           // SyncWith the parent's current rectangle
  void SyncSubtree();          // after a change to this rectangle
  void SyncSubtreeWith(const Rect& own);
  void Changed();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  mutable Vector2 anchoredPosition_;
  mutable Vector3 written_;  // the local position this node last derived
  // Components of the same object that shape or draw this node; set by their OnEnable.
  Canvas* canvas_ = nullptr;
  Graphic* graphic_ = nullptr;
  LayoutGroup* group_ = nullptr;
  CanvasGroup* canvasGroup_ = nullptr;
  static inline uint64_t shapeVersion_ = 1;
};

// A cheaper dynamic_cast for the layout walks (nothing derives from RectTransform).
inline RectTransform* AsRectTransform(Transform* t) {
  return t && t->DynamicType() == RectTransform::StaticType() ? static_cast<RectTransform*>(t) : nullptr;
}
inline const RectTransform* AsRectTransform(const Transform* t) {
  return t && t->DynamicType() == RectTransform::StaticType() ? static_cast<const RectTransform*>(t) : nullptr;
}

}  // namespace engine
