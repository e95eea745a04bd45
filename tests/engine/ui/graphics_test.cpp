// What the UI draws: image fills, drawing order, fades and tints, native size, text runs and the
// frame animation.
#include "ui_fixture.h"

#include "engine/ui/sprite.h"
#include "engine/ui/sprite_animation.h"
#include "engine/ui/text_effects.h"

using namespace uitest;

namespace {
using GraphicsTest = UITest;

// Shoelace formula: sums the cross products of neighbouring corners, the last joined to the first,
// and halves the result. For the unit square the sum is 2 and the area 1. The points must run in
// order around the outline; either direction will do, as the sign is dropped. An empty list gives
// 0.
float Area(const std::vector<Vector2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vector2& u = p[i];
    const Vector2& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return std::fabs(a) * 0.5f;
}

// Looks for a corner within the tolerance of Near, so tests need not know where a polygon starts
// or which way it runs.
bool HasPoint(const std::vector<Vector2>& poly, Vector2 q) {
  for (auto& p : poly)
    if (Near(p, q)) return true;
  return false;
}
}  // namespace

TEST(Fill, LinearFillsCoverTheirShareFromTheOrigin) {
  // The two points lie 0.05 either side of the fill's edge. Horizontal from origin 1 at 0.25
  // covers 0.75 to 1, so 0.8 is inside and 0.7 is not; an area check alone could not tell the two
  // origins apart.
  struct Case { FillMethod m; int origin; float amount; Vector2 inside, outside; };
  const Case cases[] = {
      {FillMethod::Horizontal, 0, 0.25f, {0.2f, 0.5f}, {0.3f, 0.5f}},
      {FillMethod::Horizontal, 1, 0.25f, {0.8f, 0.5f}, {0.7f, 0.5f}},
      {FillMethod::Vertical, 0, 0.6f, {0.5f, 0.55f}, {0.5f, 0.65f}},
      {FillMethod::Vertical, 1, 0.6f, {0.5f, 0.45f}, {0.5f, 0.35f}},
  };
  for (const Case& c : cases) {
    auto p = FillPolygon(c.m, c.origin, c.amount, true);
    // Corners 0 and 2 are read below, so the count has to hold first.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_NEAR(Area(p), c.amount, 1e-5f);
    // Corners 0 and 2 are opposite each other. Taking the smaller and larger of each coordinate
    // gives the box whichever corner comes first.
    float x0 = std::min({p[0].x, p[2].x}), x1 = std::max({p[0].x, p[2].x});
    float y0 = std::min({p[0].y, p[2].y}), y1 = std::max({p[0].y, p[2].y});
    auto in = [&](Vector2 q) { return q.x >= x0 && q.x <= x1 && q.y >= y0 && q.y <= y1; };
    EXPECT_TRUE(in(c.inside)) << static_cast<int>(c.m) << "/" << c.origin;
    EXPECT_FALSE(in(c.outside)) << static_cast<int>(c.m) << "/" << c.origin;
  }
}

TEST(Fill, RadialFillsSweepFromTheirOrigin) {
  // At these amounts the swept area of the unit square equals the amount.
  for (FillMethod m : {FillMethod::Radial90, FillMethod::Radial180, FillMethod::Radial360})
    for (int origin = 0; origin < 4; ++origin)
      for (bool cw : {true, false})
        for (float amount : {0.5f, 1.0f}) {
          auto p = FillPolygon(m, origin, amount, cw);
          EXPECT_NEAR(Area(p), amount, 1e-4f) << static_cast<int>(m) << " origin " << origin << " cw " << cw;
        }
  // No fill means no polygon at all, not one with zero area, so there is nothing to draw.
  EXPECT_TRUE(FillPolygon(FillMethod::Radial360, 0, 0.0f, true).empty());
  EXPECT_NEAR(Area(FillPolygon(FillMethod::Radial360, 2, 0.25f, true)), 0.25f, 1e-4f);

  // A clock from the top, clockwise: a quarter is the top-right quadrant.
  auto q = FillPolygon(FillMethod::Radial360, 2, 0.25f, true);
  // Y points up here: the sweep starts at the middle of the top edge, passes the top-right corner
  // and stops halfway down the right edge.
  EXPECT_TRUE(HasPoint(q, {0.5f, 1}) && HasPoint(q, {1, 1}) && HasPoint(q, {1, 0.5f}));
  auto ccw = FillPolygon(FillMethod::Radial360, 2, 0.25f, false);
  // The same quarter swept the other way is the mirror image on the left.
  EXPECT_TRUE(HasPoint(ccw, {0, 1}) && HasPoint(ccw, {0, 0.5f}));
  // Around the bottom-left corner, clockwise from straight up: half is the upper-left triangle.
  auto r90 = FillPolygon(FillMethod::Radial90, 0, 0.5f, true);
  // These three corners form a triangle with an area of 0.5, matching the amount.
  EXPECT_TRUE(HasPoint(r90, {0, 0}) && HasPoint(r90, {0, 1}) && HasPoint(r90, {1, 1}));
  // Around the bottom edge, clockwise from the left: a quarter reaches the top-left corner.
  auto r180 = FillPolygon(FillMethod::Radial180, 0, 0.25f, true);
  // The sweep does not follow the true angle. A quarter of a half turn is 45 degrees, which from
  // the middle of the bottom edge would end at (0, 0.5) and cover only 0.125. It must reach the
  // corner (0, 1) instead, giving a triangle of 0.5 by 1 with an area of 0.25.
  EXPECT_TRUE(HasPoint(r180, {0, 0}) && HasPoint(r180, {0, 1}));
  EXPECT_NEAR(Area(r180), 0.25f, 1e-4f);
  // Out-of-range amounts are clamped.
  EXPECT_NEAR(Area(FillPolygon(FillMethod::Horizontal, 0, 1.7f, true)), 1.0f, 1e-5f);
}

TEST_F(GraphicsTest, SiblingOrderIsDrawingOrderAndFadesMultiply) {
  auto rec = std::make_shared<RecordingRenderer>();
  // Replaces the renderer with one that keeps what it is asked to draw. Its list holds the latest
  // frame only: the counts below do not grow from one Frame to the next.
  engine.Service<UISystem>().SetRenderer(rec);
  Image* a = Panel("A", root, {100, 100});
  Image* b = Panel("B", root, {100, 100});
  // C belongs to B, so it moves in the drawing order with B and takes part in B's fades.
  Image* c = Panel("C", b->transform(), {10, 10});
  a->color = Color::red();
  b->color = Color::green();
  c->color = Color::blue();
  Frame();
  ASSERT_EQ(rec->items.size(), 3u);
  EXPECT_EQ(rec->items[0].color, Color::red());
  EXPECT_EQ(rec->items[1].color, Color::green());
  EXPECT_EQ(rec->items[2].color, Color::blue());  // a child over its parent

  // Moving A last changes the order to B, C, A. The group on B halves the alpha of B and its
  // child, while A, outside the group, stays opaque.
  a->transform()->SetAsLastSibling();
  auto* g = b->gameObject()->AddComponent<CanvasGroup>();
  g->alpha = 0.5f;
  Frame();
  ASSERT_EQ(rec->items.size(), 3u);
  EXPECT_EQ(rec->items[0].color, Color(0, 1, 0, 0.5f));
  EXPECT_EQ(rec->items[1].color, Color(0, 0, 1, 0.5f));
  EXPECT_EQ(rec->items[2].color, Color::red());
  // The colour can be asked for without drawing and must agree with what was drawn.
  EXPECT_EQ(c->EffectiveColor(), Color(0, 0, 1, 0.5f));

  g->alpha = 0;  // nothing invisible is drawn
  b->gameObject()->SetActive(true);
  // A is outside the group and would still be drawn, so it is switched off separately.
  a->gameObject()->SetActive(false);
  Frame();
  EXPECT_TRUE(rec->items.empty());
}

TEST_F(GraphicsTest, ButtonTintsItsGraphicByState) {
  auto rec = std::make_shared<RecordingRenderer>();
  engine.Service<UISystem>().SetRenderer(rec);
  Button* b = MakeButton("B", root, {200, 200}, {}, nullptr);
  Frame();
  ASSERT_EQ(rec->items.size(), 1u);
  EXPECT_EQ(rec->items[0].color, Color::white());
  b->interactable = false;
  Frame();
  EXPECT_EQ(rec->items[0].color, b->disabledColor);
  b->interactable = true;
  // The button is 200 square around this point, so the press lands on it.
  InputFeed::PointerDown(0, {540, 960});
  Frame();
  EXPECT_EQ(rec->items[0].color, b->pressedColor);
  // A separate target graphic is tinted instead of the button's own.
  Image* icon = Panel("Icon", b->transform(), {50, 50});
  // The icon lies over the button's middle. With this off, the pointer goes on hitting the button
  // itself.
  icon->raycastTarget = false;
  b->targetGraphic = icon;
  b->SetEnabled(false);
  b->SetEnabled(true);
  InputFeed::PointerUp(0, {540, 960});
  b->interactable = false;
  Frame();
  ASSERT_EQ(rec->items.size(), 2u);
  // The button's own graphic had the pressed tint before the switch. It must return to white, or
  // it would keep a tint that nothing updates any more.
  EXPECT_EQ(rec->items[0].color, Color::white());
  EXPECT_EQ(rec->items[1].color, b->disabledColor);
}

TEST_F(GraphicsTest, FilledImageDrawsItsFillInScreenPixels) {
  auto rec = std::make_shared<RecordingRenderer>();
  engine.Service<UISystem>().SetRenderer(rec);
  Image* bar = Panel("Bar", root, {400, 40});
  bar->type = ImageType::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  bar->fillAmount = 0.25f;
  Frame();
  ASSERT_EQ(rec->items.size(), 1u);
  auto& pts = rec->items[0].points;
  ASSERT_EQ(pts.size(), 4u);
  // The bar spans 340 to 740 across and 940 to 980 up. A quarter of its 400 pixels is 100, so the
  // fill ends at 440 and keeps the full height.
  EXPECT_TRUE(Near(pts[0], {340, 940}));
  EXPECT_TRUE(Near(pts[2], {440, 980}));
  bar->fillAmount = 0;
  Frame();
  // An empty bar adds no item, so the renderer is not given a shape without points.
  EXPECT_TRUE(rec->items.empty());
}

TEST_F(GraphicsTest, NativeSizeComesFromTheSprite) {
  SpriteRegistry::Register("icon_coin", 96, 64);
  Image* img = Panel("Coin", root, {10, 10});
  img->sprite = "icon_coin";
  img->SetNativeSize();
  EXPECT_TRUE(Near(img->rectTransform()->sizeDelta(), {96, 64}));
  // With anchors spread over part of the parent, the size also depends on the distance between
  // them. That is why the checks below read the resulting rect instead of sizeDelta.
  RectTransform* stretched = Node("S", root, {0, 0}, {}, {0, 0}, {0.5f, 1});
  Image* s = stretched->gameObject()->AddComponent<Image>();
  s->sprite = "icon_coin";
  s->SetNativeSize();
  EXPECT_FLOAT_EQ(stretched->rect().width, 96);
  EXPECT_FLOAT_EQ(stretched->rect().height, 64);
  img->sprite = "missing";
  img->SetNativeSize();  // unknown sprite: unchanged
  EXPECT_TRUE(Near(img->rectTransform()->sizeDelta(), {96, 64}));

  LogCapture log;
  Debug::SetConsoleEnabled(false);
  Sprite bad;
  bad.name = "bad";
  bad.width = 2;
  bad.height = 2;
  // Two by two is four pixels, so three entries cannot describe the image in any format with at
  // least a byte for each pixel.
  bad.pixels.resize(3);
  const Sprite* reg = SpriteRegistry::Register(bad);
  Debug::SetConsoleEnabled(true);
  // The sprite is still registered and a valid pointer returned; only the pixel data is dropped,
  // and an error is logged.
  EXPECT_TRUE(reg->pixels.empty());
  EXPECT_TRUE(log.Contains("pixel bytes", LogLevel::Error));
  // The registry is shared by the whole process, so sprites left in it would be visible to later
  // tests.
  SpriteRegistry::Clear();
}

TEST_F(GraphicsTest, TextIsDrawnAsItsRuns) {
  auto rec = std::make_shared<RecordingRenderer>();
  engine.Service<UISystem>().SetRenderer(rec);
  Text* t = Node("Label", root, {400, 100})->gameObject()->AddComponent<Text>();
  t->text = "+<color=#FF0000>200</color>";
  t->color = Color::white();
  Frame();
  ASSERT_EQ(rec->items.size(), 1u);
  // The tags are gone from the drawn text, and the label stays one item although it has two
  // colours.
  EXPECT_EQ(rec->items[0].what, "text:+200");
  EXPECT_EQ(t->displayedText(), "+200");
  t->supportRichText = false;
  // With rich text off the tags are ordinary characters, shown as typed and kept in one span.
  EXPECT_EQ(t->displayedText(), "+<color=#FF0000>200</color>");
  auto spans = t->Spans();
  ASSERT_EQ(spans.size(), 1u);
  t->text = "";
  Frame();
  // A label without text adds no item.
  EXPECT_TRUE(rec->items.empty());
}

TEST_F(GraphicsTest, OutlineAndShadowDrawUnderTheGlyphsInTheirColour) {
  auto rec = std::make_shared<RecordingRenderer>();
  engine.Service<UISystem>().SetRenderer(rec);
  Text* t = Node("Label", root, {400, 100})->gameObject()->AddComponent<Text>();
  t->text = "GO";
  t->color = Color(1, 1, 1, 0.5f);
  auto* outline = t->gameObject()->AddComponent<Outline>();
  outline->effectColor = Color(0, 0, 0, 1);
  outline->effectDistance = {3, -3};
  Frame();
  // Four copies for the outline, one for each diagonal, and then the label itself.
  ASSERT_EQ(rec->items.size(), 5u);
  const auto& label = rec->items[4];
  EXPECT_EQ(label.color, Color(1, 1, 1, 0.5f)) << "the glyphs last, on top";
  std::vector<Vector2> offsets;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rec->items[static_cast<size_t>(i)].what, "text:GO");
    // The effect's alpha of 1 is multiplied by the label's 0.5, so an outline fades together with
    // its text.
    EXPECT_EQ(rec->items[static_cast<size_t>(i)].color, Color(0, 0, 0, 0.5f)) << "faded with the label";
    // Measured from the label's first point, so the check does not depend on where the label
    // stands.
    offsets.push_back(rec->items[static_cast<size_t>(i)].points[0] - label.points[0]);
  }
  // Each sign combination of the distance must appear once among the four; their order is left
  // open.
  for (Vector2 want : {Vector2(3, -3), Vector2(-3, -3), Vector2(3, 3), Vector2(-3, 3)})
    EXPECT_NE(std::find_if(offsets.begin(), offsets.end(), [&](Vector2 o) { return Near(o, want); }), offsets.end())
        << want.x << "," << want.y;
  // The outline is off, so the two items are one shadow copy and the label. The copy is drawn
  // first, at the shadow's default distance of (1, -1).
  outline->SetEnabled(false);
  t->gameObject()->AddComponent<Shadow>();
  Frame();
  ASSERT_EQ(rec->items.size(), 2u);
  EXPECT_TRUE(Near(rec->items[0].points[0] - rec->items[1].points[0], Vector2(1, -1)));
}

TEST(TextContrast, RatioOfLuminances) {
  // Luminance 1 against 0, each raised by 0.05, gives 1.05 / 0.05 = 21. The lighter colour is
  // always the one divided, so swapping the arguments gives the same ratio.
  EXPECT_NEAR(ContrastRatio(Color::white(), Color::black()), 21.0f, 1e-3f);
  EXPECT_NEAR(ContrastRatio(Color::black(), Color::white()), 21.0f, 1e-3f);
  // Equal colours give 1, the lowest possible ratio.
  EXPECT_NEAR(ContrastRatio(Color(0.5f, 0.5f, 0.5f), Color(0.5f, 0.5f, 0.5f)), 1.0f, 1e-5f);
  // White over a light floor is what made labels unreadable.
  EXPECT_LT(ContrastRatio(Color::white(), Color(0.85f, 0.82f, 0.75f)), 1.6f);
}

TEST_F(GraphicsTest, SpriteAnimationStepsWithItsTimeScale) {
  auto* anim = Node("Anim", root, {100, 100})->gameObject()->AddComponent<SpriteAnimation>();
  anim->frames = {"f0", "f1", "f2"};
  anim->frameRate = 10;
  // The frames were set after the component was added; Restart shows the first of them at once,
  // before any time has passed.
  anim->Restart();
  EXPECT_EQ(anim->sprite, "f0");
  // At 10 frames a second each picture lasts 0.1 s, so this run makes exactly one step.
  engine.Run(6, 1.0f / 60.0f);  // 0.1 s
  EXPECT_EQ(anim->sprite, "f1");
  anim->timeScale = 0;
  // A time scale of 0 freezes the animation, however long the engine runs.
  engine.Run(30, 1.0f / 60.0f);
  EXPECT_EQ(anim->sprite, "f1");
  anim->timeScale = 2;
  engine.Run(6, 1.0f / 60.0f);  // 0.2 s of animation time
  EXPECT_EQ(anim->sprite, "f0");  // looped: frame 3 is frame 0
  anim->loop = false;
  // One second at double speed is 20 steps, far past the end. Without looping it stops on the last
  // picture and does not wrap or run out of range.
  engine.Run(60, 1.0f / 60.0f);
  EXPECT_EQ(anim->sprite, "f2");
}
