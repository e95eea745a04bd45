// Layout groups: rows, columns and grids of child rectangles.
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/ui/canvas.h"

namespace engine {

// Positions the active child rectangles of a group in a row, column or grid, and repeats the work
// only when its inputs or results have changed. EnsureLayout finds the group's rectangle and hands
// it to EnsureLayoutWith, which flattens everything relevant into a list of floats and compares it
// with the list kept from the last layout. On a difference the subclass's Apply computes the cells
// and Place writes each one into a child. The applying_ flag stops calls that come back in while a
// layout is running. Enabling clears the kept list, so the next check lays out.
void LayoutGroup::OnEnable() {
  if (auto* rt = AsRectTransform(transform())) rt->group_ = this;
  SetDirty();
  Engine::Current().Service<UISystem>().Register(this);
}

// The link is cleared only while it still points here, so a group that has since taken over the
// same rectangle keeps it. The system is looked up with a null check, as it may be absent by now.
void LayoutGroup::OnDisable() {
  if (auto* rt = AsRectTransform(transform()); rt && rt->group_ == this) rt->group_ = nullptr;
  if (auto* ui = Engine::Current().FindService<UISystem>()) ui->Unregister(this);
}

// Takes direct children only, in hierarchy order, which is also the order of the cells. Inactive
// children take up no cell.
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (Transform* c : transform()->children())
    if (auto* r = AsRectTransform(c); r && r->gameObject()->activeInHierarchy()) out.push_back(r);
  return out;
}

// Overwrites s with a fixed header, the subclass's settings and then a block per child. The header
// alone has eight entries, so a snapshot never equals the empty list SetDirty leaves. A new
// setting that affects Apply must be added to AppendSettings, or changing it will not trigger a
// layout.
void LayoutGroup::Snapshot(const Rect& own, const std::vector<RectTransform*>& kids, std::vector<float>& s) const {
  s.assign({own.width, own.height, padding.left, padding.right, padding.top, padding.bottom,
            static_cast<float>(childAlignment), static_cast<float>(kids.size())});
  AppendSettings(s);
  for (RectTransform* k : kids) {
    // The child's identity as two halves of its instance id keeps the floats exact.
    int id = k->GetInstanceID();
    s.push_back(static_cast<float>(id & 0xffff));
    s.push_back(static_cast<float>((id >> 16) & 0xffff));
    // Everything the layout drives: a write to any of them is undone by laying out again.
    // A move through the Transform shows in the local position.
    Vector3 lp = k->localPosition();
    s.insert(s.end(), {k->sizeDelta_.x, k->sizeDelta_.y, k->pivot_.x, k->pivot_.y, k->anchorMin_.x, k->anchorMin_.y,
                       k->anchorMax_.x, k->anchorMax_.y, k->anchoredPosition_.x, k->anchoredPosition_.y, lp.x, lp.y});
  }
}

void LayoutGroup::EnsureLayout() {
  if (applying_ || !isActiveAndEnabled()) return;
  auto* rt = AsRectTransform(transform());
  if (!rt) return;
  // Asking for the rectangle can lead back into this method, so the flag is up during the query.
  // It must be down again before EnsureLayoutWith, which returns at once when it is set.
  applying_ = true;
  Rect own = rt->rect();
  applying_ = false;
  EnsureLayoutWith(own);
}

void LayoutGroup::EnsureLayoutWith(const Rect& own) {
  if (applying_ || !isActiveAndEnabled()) return;
  applying_ = true;
  auto kids = LayoutChildren();
  Snapshot(own, kids, before_);
  if (before_ != snapshot_) {
    RectTransform::ShapeChanged();
    Apply(own, kids);
    // Taken again after Apply, because Apply changes the very child fields being recorded. Keeping
    // before_ instead would make the next check see a difference and lay out again.
    Snapshot(own, kids, snapshot_);
  }
  applying_ = false;
}

float LayoutGroup::AlignX(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter: return 0.5f;
    case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return 1.0f;
    default: return 0.0f;
  }
}

// The fraction of free height left above the content: 0 keeps it at the top, 1 pushes it to the
// bottom, matching Place's downward y.
float LayoutGroup::AlignY(TextAnchor a) {
  switch (a) {
    case TextAnchor::MiddleLeft: case TextAnchor::MiddleCenter: case TextAnchor::MiddleRight: return 0.5f;
    case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight: return 1.0f;
    default: return 0.0f;
  }
}

void LayoutGroup::Place(RectTransform* c, const Rect& own, float x, float y, float w, float h) {
  c->SyncWith(own);  // picks up a move made through the Transform first
  c->anchorMin_ = c->anchorMax_ = {0.0f, 1.0f};
  c->sizeDelta_ = {w, h};
  // The anchored position locates the pivot, with y upwards from the top-left anchor. For x 10, y
  // 20, size 100 x 50 and a centred pivot it is (60, -45).
  c->anchoredPosition_ = {x + w * c->pivot_.x, -y - h * (1.0f - c->pivot_.y)};
  c->SyncWith(own);
  // Runs last, since the descendants depend on the rectangle the child has just been given.
  c->SyncSubtreeWith(c->ComputeRect(own));
}

// ---------------------------------------------------------------- rows and columns

void HorizontalOrVerticalLayoutGroup::AppendSettings(std::vector<float>& out) const {
  out.insert(out.end(), {spacing, childControlWidth ? 1.0f : 0.0f, childControlHeight ? 1.0f : 0.0f,
                         childForceExpandWidth ? 1.0f : 0.0f, childForceExpandHeight ? 1.0f : 0.0f,
                         vertical_ ? 1.0f : 0.0f});
}

// Measures all children first, then places them, because the spare room depends on the total. With
// inner width 320, spacing 10 and three children 50 wide, gaps are 20 and spare is 150.
// Force-expand makes each slot 100, so centred children start at 25, 135 and 245; without it the
// block starts at 75.
void HorizontalOrVerticalLayoutGroup::Apply(const Rect& own, const std::vector<RectTransform*>& kids) {
  if (kids.empty()) return;
  const float innerW = own.width - padding.left - padding.right;
  const float innerH = own.height - padding.top - padding.bottom;
  // Main axis m, cross axis k; for a column the main axis is the height.
  const float innerM = vertical_ ? innerH : innerW, innerK = vertical_ ? innerW : innerH;
  const bool controlM = vertical_ ? childControlHeight : childControlWidth;
  const bool controlK = vertical_ ? childControlWidth : childControlHeight;
  const bool expandM = vertical_ ? childForceExpandHeight : childForceExpandWidth;
  const bool expandK = vertical_ ? childForceExpandWidth : childForceExpandHeight;
  const float alignM = vertical_ ? AlignY(childAlignment) : AlignX(childAlignment);
  const float alignK = vertical_ ? AlignX(childAlignment) : AlignY(childAlignment);
  const float n = static_cast<float>(kids.size());
  const float gaps = spacing * (n - 1);

  std::vector<float> sizeM, sizeK;
  float total = 0;
  for (RectTransform* k : kids) {
    // Measured against the rectangle passed in. Place then stores this size as the size delta, so
    // an uncontrolled child keeps its size on later layouts.
    Rect r = k->ComputeRect(own);
    float m = vertical_ ? r.height : r.width, c = vertical_ ? r.width : r.height;
    // Needs both flags; control alone leaves the child's own size. The clamp gives zero when gaps
    // and padding exceed the room.
    if (controlM && expandM) m = std::max(0.0f, (innerM - gaps) / n);
    if (controlK && expandK) c = innerK;
    sizeM.push_back(m);
    sizeK.push_back(c);
    total += m;
  }
  float spare = innerM - total - gaps;
  float extra = expandM && spare > 0 ? spare / n : 0.0f;
  // If the children overflow, the remainder is negative: a centred block sticks out equally at
  // both ends, and an end-aligned one sticks out at the start.
  float pos = expandM && spare > 0 ? 0.0f : (innerM - total - gaps) * alignM;
  for (size_t i = 0; i < kids.size(); ++i) {
    float slot = sizeM[i] + extra;
    float m = pos + (slot - sizeM[i]) * alignM;
    float k = (innerK - sizeK[i]) * alignK;
    if (vertical_) Place(kids[i], own, padding.left + k, padding.top + m, sizeK[i], sizeM[i]);
    else Place(kids[i], own, padding.left + m, padding.top + k, sizeM[i], sizeK[i]);
    pos += slot + spacing;
  }
}

// ---------------------------------------------------------------- grid

void GridLayoutGroup::AppendSettings(std::vector<float>& out) const {
  out.insert(out.end(), {cellSize.x, cellSize.y, spacing.x, spacing.y, static_cast<float>(startCorner),
                         static_cast<float>(startAxis), static_cast<float>(constraint),
                         static_cast<float>(constraintCount)});
}

void GridLayoutGroup::Apply(const Rect& own, const std::vector<RectTransform*>& kids) {
  if (kids.empty()) return;
  const int n = static_cast<int>(kids.size());
  const float innerW = own.width - padding.left - padding.right;
  const float innerH = own.height - padding.top - padding.bottom;
  // At least 1, because the count is used as a divisor below.
  const int fixed = std::max(1, constraintCount);
  auto fit = [](float inner, float cell, float gap) {
    // n cells need n * cell + (n - 1) * gap, hence the added gap: 320 wide with cells of 100 and
    // gap 10 gives 330 / 110 = 3. The small addend keeps rounding from losing an exact fit, and
    // the result is at least one.
    return std::max(1, static_cast<int>(std::floor((inner + gap + 0.001f) / std::max(1e-3f, cell + gap))));
  };
  int cols = 1, rows = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cols = fixed;
    // Rounds up, so 7 children in 3 columns take 3 rows.
    rows = (n + cols - 1) / cols;
  } else if (constraint == Constraint::FixedRowCount) {
    rows = fixed;
    cols = (n + rows - 1) / rows;
  } else if (startAxis == Axis::Horizontal) {
    cols = fit(innerW, cellSize.x, spacing.x);
    rows = (n + cols - 1) / cols;
  } else {
    rows = fit(innerH, cellSize.y, spacing.y);
    cols = (n + rows - 1) / rows;
  }
  // The cells in use, for the block's alignment.
  int usedCols = startAxis == Axis::Horizontal ? std::min(cols, n) : cols;
  int usedRows = startAxis == Axis::Horizontal ? rows : std::min(rows, n);
  float blockW = static_cast<float>(usedCols) * cellSize.x + static_cast<float>(usedCols - 1) * spacing.x;
  float blockH = static_cast<float>(usedRows) * cellSize.y + static_cast<float>(usedRows - 1) * spacing.y;
  float x0 = padding.left + (innerW - blockW) * AlignX(childAlignment);
  float y0 = padding.top + (innerH - blockH) * AlignY(childAlignment);
  bool flipX = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
  bool flipY = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
  for (int i = 0; i < n; ++i) {
    // With 3 per line, child 5 lands in column 2, row 1 when filling by rows, and in column 1, row
    // 2 when filling by columns.
    int cx = startAxis == Axis::Horizontal ? i % cols : i / rows;
    int cy = startAxis == Axis::Horizontal ? i / cols : i % rows;
    // Mirrors within the used cells, not the full capacity, so the block stays where the alignment
    // put it.
    if (flipX) cx = usedCols - 1 - cx;
    if (flipY) cy = usedRows - 1 - cy;
    Place(kids[static_cast<size_t>(i)], own, x0 + static_cast<float>(cx) * (cellSize.x + spacing.x),
          y0 + static_cast<float>(cy) * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
  }
}

}  // namespace engine
