// RectTransform: rectangles from anchors and pivot, and the local position derived from them.
#include "engine/ui/rect_transform.h"

#include "engine/core/gameobject.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_group.h"

namespace engine {

// The canvas, graphic and group pointers are not copied and stay null, so a copy never refers to
// the source's components; its own set them in OnEnable.
RectTransform::RectTransform(const RectTransform& o)
    : Transform(o),
      anchorMin_(o.anchorMin_),
      anchorMax_(o.anchorMax_),
      pivot_(o.pivot_),
      sizeDelta_(o.sizeDelta_),
      anchoredPosition_(o.anchoredPosition_),
      written_(o.written_) {
  tracksMoves_ = true;
}

Rect RectTransform::ComputeRect(const Rect& parentRect) const {
  // Only the parent's width and height matter here. With anchors 0 to 1 in a parent 800 wide and
  // sizeDelta -20, the width is 780, and a pivot of 0.5 puts the left edge at -390.
  Vector2 size{(anchorMax_.x - anchorMin_.x) * parentRect.width + sizeDelta_.x,
               (anchorMax_.y - anchorMin_.y) * parentRect.height + sizeDelta_.y};
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::EnsureDriven() const {
  if (canvas_) canvas_->Drive();
  if (auto* p = AsRectTransform(parent()); p && p->group_) p->group_->EnsureLayout();
}

Rect RectTransform::ParentRect() const {
  auto* p = AsRectTransform(parent());
  return p ? p->rect() : Rect{};
}

// Nothing is cached: ParentRect calls rect() on the parent, so each call climbs the chain of rect
// transforms, running canvases and layout groups on the way.
Rect RectTransform::rect() const {
  EnsureDriven();
  return ComputeRect(ParentRect());
}

void RectTransform::SyncWith(const Rect& parentRect) {
  Vector2 aMin{parentRect.x + anchorMin_.x * parentRect.width, parentRect.y + anchorMin_.y * parentRect.height};
  Vector2 aMax{parentRect.x + anchorMax_.x * parentRect.width, parentRect.y + anchorMax_.y * parentRect.height};
  // For a parent from -400 to 400 with anchors 0 and 1 and pivot 0.25, the reference x is -200. An
  // anchored x of 10 then gives a local x of -190; if a tween has since set -150, the anchored x
  // becomes 50.
  Vector2 ref{aMin.x + (aMax.x - aMin.x) * pivot_.x, aMin.y + (aMax.y - aMin.y) * pivot_.y};
  Vector3 lp = localPosition();
  // Moved through the Transform since we last wrote it: that move is the new anchored position.
  if (lp.x != written_.x || lp.y != written_.y) anchoredPosition_ = {lp.x - ref.x, lp.y - ref.y};
  Vector3 want{ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, lp.z};
  // Writing only on a difference spares the Transform a move when nothing changed. z is taken over
  // from the Transform, as anchors have no say in it.
  if (want.x != lp.x || want.y != lp.y) SetLocalPosition(want);
  // Storing the derived value itself lets the exact comparison above work next time; rounding in
  // the sum is not mistaken for a move.
  written_ = want;
}

void RectTransform::Sync() const {
  auto* self = const_cast<RectTransform*>(this);
  self->EnsureDriven();
  self->SyncWith(ParentRect());
}

void RectTransform::SyncSubtree() { SyncSubtreeWith(rect()); }

// Hands each rectangle down instead of calling rect(), which would climb to the top again for
// every node. The descent ends at a child that is a plain Transform.
void RectTransform::SyncSubtreeWith(const Rect& own) {
  for (Transform* c : children())
    if (auto* rc = AsRectTransform(c)) {
      rc->SyncWith(own);
      rc->SyncSubtreeWith(rc->ComputeRect(own));
    }
}

Vector2 RectTransform::anchoredPosition() const {
  Sync();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  Sync();  // picks up a move made through the Transform first
  anchoredPosition_ = v;
  // The first Sync left written_ equal to the local position, so this one sees no outside move,
  // keeps v and derives the position from it.
  Sync();
}

void RectTransform::Changed() {
  ShapeChanged();
  // This node goes first, as its reference point may have shifted; the children follow because
  // their parent rectangle may differ.
  Sync();
  SyncSubtree();
}

void RectTransform::SetAnchorMin(Vector2 v) {
  if (v == anchorMin_) return;
  // A pending move must be measured against the old anchors. If the reference goes from 0 to 100
  // and a tween left the node at 30, syncing now records 30, while syncing afterwards would record
  // -70. The other shape setters sync first for the same reason.
  Sync();
  anchorMin_ = v;
  Changed();
}

void RectTransform::SetAnchorMax(Vector2 v) {
  if (v == anchorMax_) return;
  Sync();
  anchorMax_ = v;
  Changed();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  if (min == anchorMin_ && max == anchorMax_) return;
  Sync();
  anchorMin_ = min;
  anchorMax_ = max;
  Changed();
}

void RectTransform::SetPivot(Vector2 v) {
  if (v == pivot_) return;
  Sync();
  pivot_ = v;
  Changed();
}

void RectTransform::SetSizeDelta(Vector2 v) {
  if (v.x == sizeDelta_.x && v.y == sizeDelta_.y) return;
  Sync();
  sizeDelta_ = v;
  Changed();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Rect parentRect = ParentRect();
  Vector2 d = sizeDelta_;
  // Subtracts the part the anchors already span: for size 300 in a parent 800 wide with anchors
  // 0.25 and 0.75, the delta is 300 - 400 = -100.
  if (axis == 0) d.x = size - (anchorMax_.x - anchorMin_.x) * parentRect.width;
  else d.y = size - (anchorMax_.y - anchorMin_.y) * parentRect.height;
  SetSizeDelta(d);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  // Every ancestor's derived position must be current before the matrix is read.
  std::vector<const RectTransform*> chain;
  for (const Transform* t = this; t; t = t->parent())
    if (auto* r = AsRectTransform(t)) chain.push_back(r);
  // The chain was gathered from this node upwards, so the reverse walk settles parents before
  // their children.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Sync();
  Rect r = rect();
  const Matrix4x4& m = localToWorldMatrix();
  return {m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0}), m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0}),
          m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0}), m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0})};
}

std::array<Vector2, 4> RectTransform::GetCanvasCorners() const {
  auto world = GetWorldCorners();
  const RectTransform* root = this;
  for (const Transform* t = this; t; t = t->parent())
    if (auto* r = AsRectTransform(t)) root = r;
  Rect rr = root->rect();
  std::array<Vector2, 4> out;
  for (int i = 0; i < 4; ++i) {
    Vector3 l = root->InverseTransformPoint(world[static_cast<size_t>(i)]);
    // Shifts the origin from the root's pivot to its bottom-left corner: with a width of 1920 and
    // pivot 0.5, rr.x is -960, so a local x of -960 becomes 0.
    out[static_cast<size_t>(i)] = {l.x - rr.x, l.y - rr.y};
  }
  return out;
}

Vector3 RectTransform::WorldCenter() const {
  auto c = GetWorldCorners();
  return (c[0] + c[2]) * 0.5f;
}

Vector2 RectTransform::ScreenPointToLocal(Vector2 screenPoint) const {
  GetWorldCorners();  // brings the derived positions up to date
  // The point takes this node's own world depth, since a screen point has none.
  Vector3 l = InverseTransformPoint({screenPoint.x, screenPoint.y, position().z});
  return {l.x, l.y};
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
  Vector2 l = ScreenPointToLocal(screenPoint);
  Rect r = rect();
  return l.x >= r.xMin() && l.x <= r.xMax() && l.y >= r.yMin() && l.y <= r.yMax();
}

}  // namespace engine
