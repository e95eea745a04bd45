// Layout groups: rows, columns and grids, laid out again on demand when something changes.
#include "ui_fixture.h"

#include "engine/ui/layout_group.h"

using namespace uitest;

namespace {
using LayoutTest = UITest;

// The child's rectangle relative to the group's top-left corner, y downwards.
Rect FromTopLeft(RectTransform* group, RectTransform* child) {
  // Corners run bottom-left, top-left, top-right, bottom-right, in world space with y upwards.
  // Reading them is also what brings the layout up to date here: the tests built on this helper
  // change a setting and measure at once, mostly with no frame in between.
  auto g = group->GetWorldCorners();
  auto c = child->GetWorldCorners();
  // The vertical offset is group minus child, which turns upward world y into a distance down from
  // the group's top edge.
  return {c[1].x - g[1].x, g[1].y - c[1].y, c[2].x - c[1].x, c[1].y - c[0].y};
}

void ExpectRect(const Rect& r, Rect want, const std::string& what) {
  EXPECT_NEAR(r.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(r.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(r.width, want.width, 1e-3f) << what;
  EXPECT_NEAR(r.height, want.height, 1e-3f) << what;
}
}  // namespace

TEST_F(LayoutTest, RowsAndColumnsPlaceChildrenBySettings) {
  // Without child control the children keep their own size and expansion only widens their slots.
  // In "row spread slots" the children and the gap take 180 of 380, so the spare 200 gives each
  // slot 100 more and b starts at 10 + 200 + 20 = 230. With control as well, the two share 380 -
  // 20 equally, 180 apiece.
  struct Case {
    const char* name;
    bool vertical, controlW, controlH, expandW, expandH;
    TextAnchor align;
    std::vector<Rect> want;  // children of sizes 100x50 and 60x80 in a 400x200 group
  };
  // Padding 10 all round, spacing 20: inner 380 x 180.
  const std::vector<Case> cases = {
      {"row packed left", false, false, false, false, false, TextAnchor::UpperLeft,
       {{10, 10, 100, 50}, {130, 10, 60, 80}}},
      {"row packed centre", false, false, false, false, false, TextAnchor::MiddleCenter,
       {{10 + 100, 10 + 65, 100, 50}, {10 + 220, 10 + 50, 60, 80}}},
      {"row spread slots", false, false, false, true, false, TextAnchor::UpperLeft,
       {{10, 10, 100, 50}, {10 + 100 + 100 + 20, 10, 60, 80}}},
      {"row controls and expands", false, true, true, true, true, TextAnchor::UpperLeft,
       {{10, 10, 180, 180}, {210, 10, 180, 180}}},
      {"column packed bottom right", true, false, false, false, false, TextAnchor::LowerRight,
       {{10 + 280, 10 + 30, 100, 50}, {10 + 320, 10 + 100, 60, 80}}},
      {"column controls width", true, true, false, true, false, TextAnchor::UpperLeft,
       {{10, 10, 380, 50}, {10, 80, 380, 80}}},
  };
  // Alignment moves the block along the main axis but places each child separately across it.
  // Centred row: half the spare 200 gives x 100, while y is (180 - 50) / 2 = 65 for a and (180 -
  // 80) / 2 = 50 for b.
  for (const Case& c : cases) {
    RectTransform* g = Node(c.name, root, {400, 200});
    HorizontalOrVerticalLayoutGroup* lg = nullptr;
    if (c.vertical) lg = g->gameObject()->AddComponent<VerticalLayoutGroup>();
    else lg = g->gameObject()->AddComponent<HorizontalLayoutGroup>();
    lg->padding = {10, 10, 10, 10};
    lg->spacing = 20;
    lg->childControlWidth = c.controlW;
    lg->childControlHeight = c.controlH;
    lg->childForceExpandWidth = c.expandW;
    lg->childForceExpandHeight = c.expandH;
    lg->childAlignment = c.align;
    RectTransform* a = Node("a", g, {100, 50});
    RectTransform* b = Node("b", g, {60, 80});
    ExpectRect(FromTopLeft(g, a), c.want[0], std::string(c.name) + " a");
    ExpectRect(FromTopLeft(g, b), c.want[1], std::string(c.name) + " b");
    // The groups all sit at the root's centre, so a measured one is switched off before the next
    // case builds its own.
    g->gameObject()->SetActive(false);
  }
}

TEST_F(LayoutTest, GridFillsRowsThenColumnsWithConstraints) {
  RectTransform* g = Node("Grid", root, {350, 400});
  auto* grid = g->gameObject()->AddComponent<GridLayoutGroup>();
  grid->cellSize = {100, 100};
  grid->spacing = {10, 20};
  std::vector<RectTransform*> kids;
  // The children ask for 1x1, so the 100x100 results below show that the cell size replaces a
  // child's own size.
  for (int i = 0; i < 5; ++i) kids.push_back(Node("c" + std::to_string(i), g, {1, 1}));
  // 350 wide fits three 100-wide cells with 10 between.
  ExpectRect(FromTopLeft(g, kids[0]), {0, 0, 100, 100}, "c0");
  ExpectRect(FromTopLeft(g, kids[2]), {220, 0, 100, 100}, "c2");
  ExpectRect(FromTopLeft(g, kids[3]), {0, 120, 100, 100}, "c3");
  // Plain field writes, with no call to mark the grid dirty; the next read must still see them.
  // Two columns are 210 wide, so the block starts at (350 - 210) / 2 = 70, and c4 opens the third
  // row at 2 * (100 + 20) = 240.
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 2;
  grid->childAlignment = TextAnchor::UpperCenter;  // the 210-wide block centred in 350
  ExpectRect(FromTopLeft(g, kids[2]), {70, 120, 100, 100}, "c2 two columns");
  ExpectRect(FromTopLeft(g, kids[4]), {70, 240, 100, 100}, "c4 two columns");
  // Filling downwards with two rows puts c0 and c1 in the first column, so c2 heads the second at
  // x = 100 + 10.
  grid->startAxis = GridLayoutGroup::Axis::Vertical;
  grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
  grid->constraintCount = 2;
  grid->childAlignment = TextAnchor::UpperLeft;
  ExpectRect(FromTopLeft(g, kids[1]), {0, 120, 100, 100}, "c1 down first");
  ExpectRect(FromTopLeft(g, kids[2]), {110, 0, 100, 100}, "c2 down first");
}

TEST_F(LayoutTest, AddingHidingOrReorderingChildrenLaysOutAgainWhenRead) {
  RectTransform* g = Node("Row", root, {1000, 100});
  auto* row = g->gameObject()->AddComponent<HorizontalLayoutGroup>();
  // With expansion on, the spare 790 units would be split between a and b, and b would start at
  // 505 instead of 110.
  row->childForceExpandWidth = false;
  row->spacing = 10;
  RectTransform* a = Node("a", g, {100, 100});
  RectTransform* b = Node("b", g, {100, 100});
  EXPECT_NEAR(FromTopLeft(g, b).x, 110, 1e-3f);
  RectTransform* c = Node("c", g, {50, 100});
  EXPECT_NEAR(FromTopLeft(g, c).x, 220, 1e-3f);
  // A hidden child gives up both its width and its gap: b moves to 0 and c to 100 + 10.
  a->gameObject()->SetActive(false);
  EXPECT_NEAR(FromTopLeft(g, b).x, 0, 1e-3f);
  EXPECT_NEAR(FromTopLeft(g, c).x, 110, 1e-3f);
  // The order is now c, hidden a, b, so b follows c's 50 units and one gap of 10.
  c->SetAsFirstSibling();
  EXPECT_NEAR(FromTopLeft(g, b).x, 60, 1e-3f);
  // The per-frame layout pass sees it too: world positions are right after a frame.
  b->SetSizeDelta({200, 100});
  Frame();
  // position() is the pivot, here the centre: 25 for the 50-wide c, and 60 plus half of b's new
  // width of 200.
  EXPECT_NEAR(c->position().x - g->GetWorldCorners()[0].x, 25, 1e-3f);
  EXPECT_NEAR(b->position().x - g->GetWorldCorners()[0].x, 60 + 100, 1e-3f);
  row->SetEnabled(false);  // a disabled group leaves its children where they are
  // Were the group still working, b would move to 0 as first sibling.
  b->SetAsFirstSibling();
  EXPECT_NEAR(FromTopLeft(g, b).x, 60, 1e-3f);
}

// The frame's layout pass runs only when something it reads changed since the last one, and for
// moves alone visits only the moved nodes. Every change after a run of still frames must still
// reach the screen by the next frame; read here through the raw local positions, which (unlike
// the rectangle getters) do not lay anything out themselves.
TEST_F(LayoutTest, AChangeAfterStillFramesIsLaidOutByTheNextFrame) {
  RectTransform* g = Node("Row", root, {1000, 100});
  auto* row = g->gameObject()->AddComponent<HorizontalLayoutGroup>();
  row->childForceExpandWidth = false;
  RectTransform* a = Node("a", g, {100, 100});
  RectTransform* b = Node("b", g, {100, 100});
  RectTransform* hidden = Node("hidden", g, {50, 100});
  hidden->gameObject()->SetActive(false);
  RectTransform* bar = Node("Bar", root, {0, 100}, {0, 0}, {0, 1}, {1, 1}, {0.5f, 1});
  RectTransform* knob = Node("Knob", root, {80, 80});
  auto still = [&] { for (int i = 0; i < 3; ++i) Frame(); };
  still();
  const float bx = b->localPosition().x;
  ASSERT_NEAR(bx - a->localPosition().x, 100, 1e-3f);

  row->spacing = 10;  // a plain field: nobody reports it
  Frame();
  EXPECT_NEAR(b->localPosition().x, bx + 10, 1e-3f) << "a group's setting";

  still();
  hidden->gameObject()->SetActive(true);
  Frame();
  EXPECT_NEAR(hidden->localPosition().x - b->localPosition().x, 50 + 10 + 25, 1e-3f) << "an activation";

  still();
  a->SetLocalPosition({-300, 40, 0});  // a child of a group moved through its Transform
  Frame();
  EXPECT_NEAR(a->localPosition().x, b->localPosition().x - 110, 1e-3f) << "the group puts it back";
  EXPECT_NEAR(a->localPosition().y, b->localPosition().y, 1e-3f);

  still();
  knob->SetPosition({700, 500, 0});  // a free node moved: it stays where it was put
  Frame();
  EXPECT_NEAR(knob->position().x, 700, 1e-3f);
  g->SetSizeDelta({1000, 300});  // then its parent-relative place survives other changes
  Frame();
  EXPECT_NEAR(knob->position().x, 700, 1e-3f);
  EXPECT_NEAR(knob->position().y, 500, 1e-3f);

  still();
  Screen::SetSize(540, 960);
  Frame();
  EXPECT_NEAR(bar->position().y, 960, 1e-3f) << "a resized screen";
  EXPECT_NEAR(knob->position().x, 350, 1e-3f) << "the knob keeps its canvas place at scale 0.5";
  Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

// A stretched child follows its parent's new size through the frame's pass, also when the size
// is written by a layout group nested in another.
TEST_F(LayoutTest, ASizeChangeAfterStillFramesReachesStretchedGrandchildren) {
  RectTransform* outer = Node("Outer", root, {600, 200});
  auto* col = outer->gameObject()->AddComponent<VerticalLayoutGroup>();
  col->childControlWidth = true;
  col->childForceExpandWidth = true;
  col->childForceExpandHeight = false;
  RectTransform* inner = Node("Inner", outer, {100, 100});
  RectTransform* fill = Node("Fill", inner, {0, 0}, {0, 0}, {0, 0}, {1, 1}, {0, 0});
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_NEAR(fill->position().x - inner->position().x, -300, 1e-3f);
  outer->SetSizeDelta({800, 200});
  Frame();
  EXPECT_NEAR(fill->position().x - inner->position().x, -400, 1e-3f);
}
