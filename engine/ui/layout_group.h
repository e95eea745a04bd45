// Layout groups: they place their active children (anchored to the top-left corner, as the
// original does) in a row, a column or a grid. A group lays out again only when something it reads
// changed: its rectangle, its settings, or its children (which, their sizes and pivots); the check
// runs when the layout pass or a child's rectangle asks for it.
//
// Sizes, kept simple: a row (column) gives each child its own size delta, unless it controls the
// child's width (height) with force-expand, which splits the inner width (height) equally; on the
// cross axis, control with force-expand stretches the child to the inner height (width).
// Force-expand without control spreads the spare room over the children's slots; a child sits in
// its slot, and the whole block in the padded rectangle, by the child alignment.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Behaviour {
  HS_COMPONENT(LayoutGroup, Behaviour)
 public:
  LayoutGroup() { SetUpdateMask(kWantsNone); }
  LayoutGroup(const LayoutGroup& o) : Behaviour(o), padding(o.padding), childAlignment(o.childAlignment) {}

  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Lays the children out if anything they depend on changed since the last time.
  void EnsureLayout();
  // The same when the caller knows this group's rectangle (the layout pass).
  void EnsureLayoutWith(const Rect& own);
  void SetDirty() { snapshot_.clear(); }
  std::vector<RectTransform*> LayoutChildren() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // What the layout depends on besides the children and the rectangle.
  virtual void AppendSettings(std::vector<float>& /*out*/) const {}
  virtual void Apply(const Rect& /*own*/, const std::vector<RectTransform*>& /*kids*/) {}
  // Child at (x, y) from the rectangle's top-left corner (y downwards) with size (w, h).
  static void Place(RectTransform* child, const Rect& own, float x, float y, float w, float h);
  static float AlignX(TextAnchor a);
  static float AlignY(TextAnchor a);  // from the top

 private:
  void Snapshot(const Rect& own, const std::vector<RectTransform*>& kids, std::vector<float>& out) const;
  std::vector<float> snapshot_;
  std::vector<float> before_;  // scratch of EnsureLayoutWith, which runs every layout pass
  bool applying_ = false;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  HS_COMPONENT(HorizontalOrVerticalLayoutGroup, LayoutGroup)
 public:
  HorizontalOrVerticalLayoutGroup() = default;
  HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup& o) = default;
  float spacing = 0;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
  void AppendSettings(std::vector<float>& out) const override;
  void Apply(const Rect& own, const std::vector<RectTransform*>& kids) override;

 private:
  bool vertical_ = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  HS_COMPONENT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
  HorizontalLayoutGroup(const HorizontalLayoutGroup& o) = default;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  HS_COMPONENT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
  VerticalLayoutGroup(const VerticalLayoutGroup& o) = default;
};

class GridLayoutGroup : public LayoutGroup {
  HS_COMPONENT(GridLayoutGroup, LayoutGroup)
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  GridLayoutGroup() = default;
  GridLayoutGroup(const GridLayoutGroup& o) = default;
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;  // [Limit: >= 1]

 protected:
  void AppendSettings(std::vector<float>& out) const override;
  void Apply(const Rect& own, const std::vector<RectTransform*>& kids) override;
};

}  // namespace engine
