// UI draw list and image geometry: batches, clipping, transforms, slices and every fill method.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/texture2d.h"
#include "engine/render/ui_draw.h"

using namespace engine;

namespace {

// Twice the signed area of the triangle a, b, c. It is positive when c lies to the left of the
// direction from a to b with y up: (0,0), (1,0), (0,1) gives 1.
float Cross(Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Adds the size of each triangle regardless of its winding. Overlapping triangles count twice, so
// a match with the expected area also shows that the geometry does not overlap itself.
float Area(const UiDrawList& l) {
  float sum = 0;
  const auto& v = l.vertices();
  const auto& idx = l.indices();
  for (size_t i = 0; i + 2 < idx.size(); i += 3)
    sum += std::fabs(Cross(v[idx[i]].position, v[idx[i + 1]].position, v[idx[i + 2]].position)) * 0.5f;
  return sum;
}

// A point is inside a triangle when it lies on the same side of all three edges. Both signs are
// accepted, so winding does not matter, and zero counts as inside, so points on an edge are
// covered.
bool Covers(const UiDrawList& l, Vector2 p) {
  const auto& v = l.vertices();
  const auto& idx = l.indices();
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const Vector2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
    const float d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
    if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
  }
  return false;
}

}  // namespace

TEST(UiDrawList, BatchesSplitOnTextureAndClipOnly) {
  auto tex = std::make_shared<Texture2D>(4, 4);
  UiDrawList l;
  l.AddQuad(Rect(0, 0, 10, 10), Rect(0, 0, 1, 1), Color::white());
  l.AddQuad(Rect(10, 0, 10, 10), Rect(0, 0, 1, 1), Color::red());  // same (no) texture: merged
  l.AddQuad(Rect(0, 0, 5, 5), Rect(0, 0, 1, 1), Color::white(), tex);
  l.PushClip(Rect(0, 0, 100, 100));
  l.PushClip(Rect(50, 50, 100, 100));  // nested clips intersect
  // Same texture as the batch before, so only the clip can cause the split. The two rectangles
  // meet in x and y from 50 to 100, which gives the origin and size of 50 checked below.
  l.AddQuad(Rect(0, 0, 5, 5), Rect(0, 0, 1, 1), Color::white(), tex);
  l.PopClip();
  l.PopClip();
  l.PushClip(Rect(200, 200, 10, 10));
  l.PushClip(Rect(0, 0, 10, 10));  // disjoint: nothing below draws
  // Three batches in the end, not four: a quad under an empty clip must add neither a batch nor
  // indices.
  l.AddQuad(Rect(0, 0, 5, 5), Rect(0, 0, 1, 1), Color::white(), tex);
  l.PopClip();
  l.PopClip();
  ASSERT_EQ(l.batches().size(), 3u);
  EXPECT_EQ(l.batches()[0].indexCount, 12u);
  EXPECT_EQ(l.batches()[0].texture, nullptr);
  EXPECT_EQ(l.batches()[1].texture, tex);
  EXPECT_FALSE(l.batches()[1].clipped);
  EXPECT_TRUE(l.batches()[2].clipped);
  EXPECT_EQ(l.batches()[2].clip.x, 50);
  EXPECT_EQ(l.batches()[2].clip.width, 50);
  // The first batch has 12 indices and the second 6, so the third starts at 18 in the one shared
  // index list.
  EXPECT_EQ(l.batches()[2].firstIndex, 18u);
  l.Clear();
  EXPECT_TRUE(l.empty());
  EXPECT_TRUE(l.batches().empty());
}

TEST(UiDrawList, TransformMapsPositionsNotTextureCoordinates) {
  UiDrawList l;
  // The turn is about the quad's own corner (10, 10), so that corner stays put and the offset (4,
  // 0) of the next one becomes (0, 4).
  l.SetTransform(Affine2D::Rotate(90, {10, 10}));
  l.AddQuad(Rect(10, 10, 4, 2), Rect(0, 0, 1, 1), Color::white());
  const auto& v = l.vertices();
  EXPECT_NEAR(v[1].position.x, 10, 1e-5);  // (14, 10) turns to (10, 14)
  EXPECT_NEAR(v[1].position.y, 14, 1e-5);
  EXPECT_EQ(v[1].uv.x, 1);
  // The right-hand factor is applied first: 1 is scaled to 2 and then moved to 7. The other order
  // would give (1 + 5) * 2 = 12.
  const Affine2D t = Affine2D::Translate({5, 0}) * Affine2D::Scale({2, 3});
  EXPECT_EQ(t.Apply({1, 1}).x, 7);
  EXPECT_EQ(t.Apply({1, 1}).y, 3);
}

TEST(UiImage, SimpleAndPreserveAspect) {
  auto tex = std::make_shared<Texture2D>(20, 10);
  UiDrawList l;
  UiImageStyle st;
  st.preserveAspect = true;
  // At full width the 20 x 10 texture needs a height of 50, which leaves y from 25 to 75. The
  // point at y = 50 is covered and the one at y = 80 is in the empty strip.
  AddImage(l, Rect(0, 0, 100, 100), {tex, Rect(0, 0, 1, 1), {}}, Color::white(), st);
  EXPECT_NEAR(Area(l), 100 * 50, 1e-2);  // 2:1 sprite centred in the square
  EXPECT_TRUE(Covers(l, {50, 50}));
  EXPECT_FALSE(Covers(l, {50, 80}));
  l.Clear();
  // A rectangle without width adds nothing at all, so no empty triangles reach the list.
  AddImage(l, Rect(0, 0, 0, 10), {}, Color::white());
  EXPECT_TRUE(l.empty());
}

TEST(UiImage, SlicedKeepsBordersAndShrinksThemInSmallRects) {
  auto tex = std::make_shared<Texture2D>(32, 32);
  UiSprite s{tex, Rect(0, 0, 1, 1), Vector4(8, 8, 8, 8)};
  UiImageStyle st;
  st.type = UiImageType::Sliced;
  UiDrawList l;
  AddImage(l, Rect(0, 0, 200, 100), s, Color::white(), st);
  // Three columns by three rows of patches, each made of two triangles. The centre patch is drawn
  // as well, which the full area checked below confirms.
  EXPECT_EQ(l.indices().size(), 9u * 6u);
  // The bottom-left quad is the border size, with the border's texels.
  EXPECT_EQ(l.vertices()[2].position.x, 8);
  EXPECT_EQ(l.vertices()[2].position.y, 8);
  // Texture coordinates come from the border in texels: 8 of 32 is 0.25, whatever the size of the
  // rectangle on screen.
  EXPECT_FLOAT_EQ(l.vertices()[2].uv.x, 0.25f);
  EXPECT_NEAR(Area(l), 200 * 100, 1e-2);
  l.Clear();
  st.borderScale = 2;  // borders scale with the canvas
  AddImage(l, Rect(0, 0, 20, 100), s, Color::white(), st);
  // Only the axis that is too small is reduced. Across, 16 + 16 does not fit into 20 and each
  // border gets 10; upwards 32 fits into 100 and the border stays at 16.
  EXPECT_EQ(l.vertices()[2].position.x, 10);  // 16 + 16 > 20: both shrink to half the width
  EXPECT_EQ(l.vertices()[2].position.y, 16);
  EXPECT_NEAR(Area(l), 20 * 100, 1e-2);
}

// One row of the fill table. The two points say which side is filled, since the area alone could
// not tell a fill from the left from one from the right.
struct FillCase {
  const char* name;
  UiFillMethod method;
  int origin;
  bool clockwise;
  float amount;
  Vector2 inside;   // in a 100 x 100 rect at the origin
  Vector2 outside;
};

class UiFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(UiFill, CoversTheFilledPartOnly) {
  const FillCase& c = GetParam();
  UiImageStyle st;
  st.type = UiImageType::Filled;
  st.fillMethod = c.method;
  st.fillOrigin = c.origin;
  st.fillClockwise = c.clockwise;
  st.fillAmount = c.amount;
  UiDrawList l;
  AddImage(l, Rect(0, 0, 100, 100), {}, Color::white(), st);
  // Each method must cover the same share of the rectangle as its amount: 0.3 means 3000 of 10000.
  // This also holds for the radial ones at the amounts listed.
  EXPECT_NEAR(Area(l), 10000 * c.amount, 1.0) << c.name;
  EXPECT_TRUE(Covers(l, c.inside)) << c.name;
  EXPECT_FALSE(Covers(l, c.outside)) << c.name;
  // Texture coordinates follow positions (the sprite is not squeezed into the filled part).
  for (const UiVertex& v : l.vertices()) {
    EXPECT_NEAR(v.uv.x, v.position.x / 100, 1e-5) << c.name;
    EXPECT_NEAR(v.uv.y, v.position.y / 100, 1e-5) << c.name;
  }
}

// The meaning of origin depends on the method: 1 is the right side for a horizontal fill but the
// left side for a half-circle one. With three quarters filled clockwise from the bottom, only the
// bottom-right quarter stays empty, so (80, 80) is covered and (80, 20) is not.
INSTANTIATE_TEST_SUITE_P(
    Methods, UiFill,
    ::testing::Values(
        FillCase{"horizontal from the left", UiFillMethod::Horizontal, 0, true, 0.3f, {10, 50}, {40, 50}},
        FillCase{"horizontal from the right", UiFillMethod::Horizontal, 1, true, 0.3f, {90, 50}, {60, 50}},
        FillCase{"vertical from the bottom", UiFillMethod::Vertical, 0, true, 0.5f, {50, 10}, {50, 60}},
        FillCase{"vertical from the top", UiFillMethod::Vertical, 1, true, 0.5f, {50, 90}, {50, 40}},
        // Clockwise from six o'clock passes nine o'clock first.
        FillCase{"radial 360 bottom clockwise", UiFillMethod::Radial360, 0, true, 0.25f, {20, 30}, {80, 30}},
        FillCase{"radial 360 bottom counter-clockwise", UiFillMethod::Radial360, 0, false, 0.25f, {80, 30}, {20, 30}},
        FillCase{"radial 360 top clockwise", UiFillMethod::Radial360, 2, true, 0.25f, {80, 70}, {20, 70}},
        FillCase{"radial 360 three quarters", UiFillMethod::Radial360, 0, true, 0.75f, {80, 80}, {80, 20}},
        FillCase{"radial 360 full", UiFillMethod::Radial360, 3, true, 1.0f, {99, 1}, {101, 50}},
        FillCase{"radial 180 bottom clockwise", UiFillMethod::Radial180, 0, true, 0.5f, {20, 60}, {80, 60}},
        FillCase{"radial 180 left clockwise", UiFillMethod::Radial180, 1, true, 0.5f, {60, 80}, {60, 20}},
        FillCase{"radial 90 bottom-left clockwise", UiFillMethod::Radial90, 0, true, 0.5f, {20, 80}, {80, 20}},
        FillCase{"radial 90 top-right counter-clockwise", UiFillMethod::Radial90, 2, false, 0.5f, {20, 80}, {80, 20}},
        FillCase{"radial 90 bottom-right clockwise", UiFillMethod::Radial90, 3, true, 0.5f, {20, 20}, {80, 80}}),
    [](const auto& info) {
      std::string n = info.param.name;
      // googletest accepts only letters, digits and underscores in these names, and they must be
      // unique. The cast is needed because isalnum is undefined for negative char values.
      for (char& ch : n) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(UiImage, EmptyFillDrawsNothingAndAmountsAreClamped) {
  UiImageStyle st;
  st.type = UiImageType::Filled;
  UiDrawList l;
  for (float amount : {0.0f, -1.0f}) {
    st.fillAmount = amount;
    // The list is not cleared between the rounds, so a single triangle from either amount would
    // make the check after the loop fail.
    AddImage(l, Rect(0, 0, 100, 100), {}, Color::white(), st);
  }
  EXPECT_TRUE(l.empty());
  // An amount of 7 is held at 1 and fills exactly the whole rectangle, not seven times its area.
  st.fillAmount = 7;
  AddImage(l, Rect(0, 0, 100, 100), {}, Color::white(), st);
  EXPECT_NEAR(Area(l), 10000, 1.0);
}
