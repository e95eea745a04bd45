// Rect transforms on the canvas: anchors, pivot, size, scaling to the screen, and moves through
// the plain Transform interface.
#include "ui_fixture.h"

using namespace uitest;

namespace {
using RectTransformTest = UITest;

// Drops z and keeps the corner order, so index 0 is bottom-left and index 2 top-right, as the
// table's bl and tr expect.
std::array<Vector2, 4> Corners2(const RectTransform* rt) {
  auto c = rt->GetWorldCorners();
  return {Vector2{c[0].x, c[0].y}, Vector2{c[1].x, c[1].y}, Vector2{c[2].x, c[2].y}, Vector2{c[3].x, c[3].y}};
}
}  // namespace

// The scale is the geometric mean of the width and height ratios to 1080x1920. At 1080x2400 that
// is sqrt(1 * 1.25), about 1.118; turning the screen on its side gives 1.778 * 0.5625 = 1, so the
// scale stays 1.
TEST(CanvasScale, ReferenceResolutionMatchesHalfWidthHalfHeight) {
  struct Case { int w, h; float scale; };
  const Case cases[] = {{1080, 1920, 1.0f}, {540, 960, 0.5f}, {2160, 3840, 2.0f},
                        {1080, 2400, std::sqrt(1.25f)}, {1920, 1080, std::sqrt((1920.0f / 1080) * (1080.0f / 1920))}};
  for (const Case& c : cases) {
    // A new engine per case, with the screen sized before the canvas is made, so no case depends
    // on a resize being noticed.
    Engine engine;
    Screen::SetSize(c.w, c.h);
    auto* go = GameObject::CreateWith(std::make_unique<RectTransform>(), "Canvas");
    auto* canvas = go->AddComponent<Canvas>();
    auto* rt = canvas->rectTransform();
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h;
    // rect() is in canvas units and the corners further down are in pixels. At 540x960 the canvas
    // is still 1080 units wide, and 1080 * 0.5 gives back the 540 pixels.
    Rect r = rt->rect();
    EXPECT_NEAR(r.width * c.scale, static_cast<float>(c.w), 0.01f);
    EXPECT_NEAR(r.height * c.scale, static_cast<float>(c.h), 0.01f);
    auto corners = rt->GetWorldCorners();  // the canvas covers the screen in pixels
    EXPECT_TRUE(Near({corners[0].x, corners[0].y}, {0, 0}, 0.01f));
    EXPECT_TRUE(Near({corners[2].x, corners[2].y}, {static_cast<float>(c.w), static_cast<float>(c.h)}, 0.01f));
  }
}

TEST_F(RectTransformTest, AnchorsPivotAndPositionPlaceTheRectangle) {
  // The pivot lands at the anchor point plus pos, and the size extends around it. "centre moved"
  // has its pivot at (550, 940), so half of 200x100 either way gives (450, 890) to (650, 990).
  // Where the anchors are apart, size is added to the span between them: 1080 - 100 = 980 wide for
  // "stretch all".
  struct Case {
    const char* name;
    Vector2 amin, amax, pivot, size, pos;
    Vector2 bl, tr;  // expected corners, screen pixels
  };
  const Case cases[] = {
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {440, 910}, {640, 1010}},
      {"centre moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {10, -20}, {450, 890}, {650, 990}},
      {"top-left, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {100, 50}, {20, -30}, {20, 1840}, {120, 1890}},
      {"bottom-right, pivot bottom-right", {1, 0}, {1, 0}, {1, 0}, {300, 200}, {-10, 10}, {770, 10}, {1070, 210}},
      {"stretch all, inset by size delta", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -200}, {0, 0}, {50, 100}, {1030, 1820}},
      {"stretch width, bottom band", {0, 0}, {1, 0}, {0.5f, 0}, {0, 150}, {0, 40}, {0, 40}, {1080, 190}},
  };
  for (const Case& c : cases) {
    RectTransform* rt = Node(c.name, root, c.size, c.pos, c.amin, c.amax, c.pivot);
    auto k = Corners2(rt);
    EXPECT_TRUE(Near(k[0], c.bl)) << c.name << ": " << k[0].x << "," << k[0].y;
    EXPECT_TRUE(Near(k[2], c.tr)) << c.name << ": " << k[2].x << "," << k[2].y;
    // The position must read back as it was set, whatever the anchors and pivot.
    EXPECT_TRUE(Near(rt->anchoredPosition(), c.pos)) << c.name;
  }
}

TEST_F(RectTransformTest, ChildrenFollowTheirParentsRectangle) {
  RectTransform* parent = Node("Panel", root, {400, 400});
  // Anchored to opposite corners of the panel, so its size is the panel's plus the delta: 400 - 20
  // = 380 at first, then 580x180.
  RectTransform* stretched = Node("Fill", parent, {-20, -20}, {}, {0, 0}, {1, 1});
  // Anchors and pivot all sit at the panel's top-right corner, which makes position() report that
  // corner directly.
  RectTransform* corner = Node("Badge", parent, {50, 50}, {0, 0}, {1, 1}, {1, 1}, {1, 1});
  EXPECT_FLOAT_EQ(stretched->rect().width, 380);
  parent->SetSizeDelta({600, 200});
  EXPECT_FLOAT_EQ(stretched->rect().width, 580);
  EXPECT_FLOAT_EQ(stretched->rect().height, 180);
  // World positions are current at once, not only after the next layout pass.
  EXPECT_FLOAT_EQ(corner->position().x, 540 + 300);
  EXPECT_FLOAT_EQ(corner->position().y, 960 + 100);
  parent->SetPivot({0, 0});  // the anchored position is kept: the panel's rectangle moves
  // With its pivot at the bottom-left, the panel starts at the screen's centre and its right edge
  // lies the full 600 to the right.
  EXPECT_FLOAT_EQ(corner->position().x, 540 + 600);
}

TEST_F(RectTransformTest, ScreenResizeReflowsTheCanvas) {
  // Stretched along the top edge with its pivot there, so the bar should stay attached to the top
  // at any screen size.
  RectTransform* bar = Node("Bar", root, {0, 100}, {0, 0}, {0, 1}, {1, 1}, {0.5f, 1});
  Frame();
  EXPECT_FLOAT_EQ(bar->GetWorldCorners()[1].y, 1920);
  Screen::SetSize(540, 960);
  Frame();
  auto c = bar->GetWorldCorners();
  EXPECT_NEAR(c[1].y, 960, 1e-3f);
  EXPECT_NEAR(c[2].x, 540, 1e-3f);
  EXPECT_NEAR(c[1].y - c[0].y, 50, 1e-3f);  // 100 canvas units at scale 0.5
  auto cc = bar->GetCanvasCorners();  // canvas units keep the reference layout
  EXPECT_NEAR(cc[1].y, 1920, 1e-2f);
  EXPECT_NEAR(cc[1].y - cc[0].y, 100, 1e-2f);
}

TEST_F(RectTransformTest, MovesThroughTheTransformBecomeTheAnchoredPosition) {
  // Anchors and pivot at the bottom-left make the anchored position equal to the screen position
  // at scale 1, so the two can be compared directly.
  RectTransform* rt = Node("Icon", root, {100, 100}, {0, 0}, {0, 0}, {0, 0}, {0, 0});
  rt->SetPosition({300, 400, 0});  // what a tween or a world-space placement does
  EXPECT_TRUE(Near(rt->anchoredPosition(), {300, 400}));
  // The holder's centre is at (640, 960) and its bottom-left corner at (390, 710). The icon is
  // anchored to that corner, so an unchanged (300, 400) puts it at (690, 1110).
  RectTransform* holder = Node("Holder", root, {500, 500}, {100, 0});
  // Keeping local values keeps the anchored position: the icon lands relative to its new parent.
  rt->SetParent(holder, false);
  EXPECT_TRUE(Near(rt->anchoredPosition(), {300, 400}));
  auto c = rt->GetWorldCorners();
  EXPECT_TRUE(Near({c[0].x, c[0].y}, {640 - 250 + 300, 960 - 250 + 400})) << c[0].x << "," << c[0].y;
  // Keeping the world pose keeps where it is on screen.
  Vector3 before = rt->position();
  rt->SetParent(root, true);
  EXPECT_TRUE(Near({rt->position().x, rt->position().y}, {before.x, before.y}));
}

TEST_F(RectTransformTest, InstantiatedCopyKeepsItsLayoutValues) {
  RectTransform* tpl = Node("Card", root, {120, 80}, {15, 25}, {0, 1}, {0, 1}, {0, 1});
  GameObject* copy = Instantiate(tpl->gameObject(), root, false);
  // The cast checks that the copy has a rect transform too, not a plain one.
  auto* rt = dynamic_cast<RectTransform*>(copy->transform());
  ASSERT_NE(rt, nullptr);
  EXPECT_TRUE(Near(rt->sizeDelta(), {120, 80}));
  EXPECT_TRUE(Near(rt->anchoredPosition(), {15, 25}));
  EXPECT_TRUE(Near(rt->anchorMin(), {0, 1}));
  EXPECT_TRUE(Near(rt->pivot(), {0, 1}));
  // The pivot is the top-left corner and the anchor is at y 1920, so a positive offset of 25 puts
  // the top edge above the screen, at 1945.
  EXPECT_TRUE(Near({rt->GetWorldCorners()[1].x, rt->GetWorldCorners()[1].y}, {15, 1945}));
}

TEST_F(RectTransformTest, ScreenPointContainmentFollowsRotationAndScale) {
  // Unrotated, the bar covers x 340 to 740 and y 940 to 980. Turned by 90 degrees it covers x 520
  // to 560 and y 760 to 1160, which swaps the answers for the two points 190 from the centre.
  RectTransform* rt = Node("Bar", root, {400, 40});
  EXPECT_TRUE(rt->ContainsScreenPoint({540 + 190, 960}));
  EXPECT_FALSE(rt->ContainsScreenPoint({540, 960 + 100}));
  rt->SetLocalEulerAngles({0, 0, 90});
  EXPECT_FALSE(rt->ContainsScreenPoint({540 + 190, 960}));
  EXPECT_TRUE(rt->ContainsScreenPoint({540, 960 + 190}));
  // Scale acts along the bar's own axes. Its local y now lies along screen x, so the half
  // thickness there drops from 20 to 10: 9 is inside and 15 outside.
  rt->SetLocalScale({1, 0.5f, 1});  // now 400 x 20, still upright along y
  EXPECT_TRUE(rt->ContainsScreenPoint({540 - 9, 960}));
  EXPECT_FALSE(rt->ContainsScreenPoint({540 - 15, 960}));
}
