// Icons and other placeholder pictures: shapes as signed distances with one-pixel antialiasing,
// glyphs from the bundled font with a dark rim so they read on any fill.
#include "engine/art/sprite_art.h"

#include "engine/art/canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/font.h"

namespace engine::art {
namespace {

// Draws each picture by stacking shapes on a canvas, from the back layer to the front, and
// converts it to a sprite at the end. An icon takes one distance function for its outer form and
// reuses it at different insets and offsets for shadow, outline, fill and sheen, then puts the
// glyph on top. Panels, arrows and discs follow the same pattern with fewer layers. Sizes are
// clamped before a canvas is allocated, and the Register functions pass finished sprites to the
// registry.
std::function<float(Vector2)> ShapeSdf(IconShape shape, float size, float margin) {
  const Vector2 c(size * 0.5f, size * 0.5f);
  const float r = size * 0.5f - margin;
  switch (shape) {
    case IconShape::Circle: return [=](Vector2 p) { return SdCircle(p, c, r); };
    case IconShape::RoundedBox: return [=](Vector2 p) { return SdRoundBox(p, c, {r, r}, r * 0.3f); };
    case IconShape::Star: {
      // The star reaches further up than down from its centre, so it is lowered and slightly
      // enlarged: its tips end about 0.99 r above and 0.91 r below the icon's centre.
      auto v = RegularStar({c.x, c.y - r * 0.06f}, r * 1.05f, r * 0.5f, 5);
      return [v](Vector2 p) { return SdPolygon(p, v); };
    }
    case IconShape::Diamond: {
      std::vector<Vector2> v{{c.x, c.y + r}, {c.x + r, c.y}, {c.x, c.y - r}, {c.x - r, c.y}};
      return [v](Vector2 p) { return SdPolygon(p, v); };
    }
    case IconShape::Hexagon: {
      std::vector<Vector2> v;
      for (int i = 0; i < 6; ++i) {
        const float a = (90.0f + 60.0f * i) * Mathf::Deg2Rad;
        v.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
      }
      return [v](Vector2 p) { return SdPolygon(p, v); };
    }
    case IconShape::Shield: {
      std::vector<Vector2> v{{c.x - r * 0.85f, c.y + r * 0.8f}, {c.x, c.y + r},       {c.x + r * 0.85f, c.y + r * 0.8f},
                             {c.x + r * 0.75f, c.y - r * 0.1f}, {c.x, c.y - r},       {c.x - r * 0.75f, c.y - r * 0.1f}};
      return [v](Vector2 p) { return SdPolygon(p, v); };
    }
  }
  // Reached only by a value outside the enum, which is drawn as a circle.
  return [=](Vector2 p) { return SdCircle(p, c, r); };
}

// The glyph fitted into a box of at most maxW x maxH pixels and centred on `centre`, with a dark
// rim `rim` pixels wide under it.
void DrawGlyph(Canvas& cv, const std::string& glyph, Vector2 centre, float maxW, float maxH, Color color,
               Color rimColor, int rim) {
  std::shared_ptr<Font> font = Font::Default();
  if (!font || glyph.empty()) return;
  // The first rasterisation only measures the ink. If maxH is 64 and size 64 gives ink 45 high,
  // with width to spare, k is about 1.42 and the second try uses size 91.
  int px = std::max(4, static_cast<int>(maxH));
  Font::Coverage g = font->Rasterize(glyph, px, FaceStyle::Bold);
  if (g.width == 0) return;
  // Ink, not the em box, is fitted: size again from the first try's ink.
  const float k = std::min(maxH / static_cast<float>(g.height), maxW / static_cast<float>(g.width));
  px = std::max(4, static_cast<int>(std::floor(static_cast<float>(px) * k)));
  g = font->Rasterize(glyph, px, FaceStyle::Bold);
  if (g.width == 0) return;
  const int x0 = static_cast<int>(std::lround(centre.x - g.width * 0.5f));
  // The bitmap's rows run down while the canvas's run up, so row gy lands on yTop - 1 - gy. A
  // glyph 10 high centred at 50 has yTop 55 and fills rows 54 down to 45.
  const int yTop = static_cast<int>(std::lround(centre.y + g.height * 0.5f));  // canvas rows run up
  // Reads as zero outside the bitmap, which lets the loops below run `rim` pixels past its edges.
  auto at = [&](int gx, int gy) -> float {
    if (gx < 0 || gy < 0 || gx >= g.width || gy >= g.height) return 0;
    return g.alpha[static_cast<size_t>(gy) * g.width + gx] / 255.0f;
  };
  // Pass 0 lays the rim and pass 1 the glyph; the rim also covers the area under the letter, so it
  // has to come first.
  for (int pass = 0; pass < 2; ++pass)
    for (int gy = -rim; gy < g.height + rim; ++gy)
      for (int gx = -rim; gx < g.width + rim; ++gx) {
        float a = at(gx, gy);
        if (pass == 0) {  // the rim: the coverage spread by `rim` pixels
          for (int dy = -rim; dy <= rim; ++dy)
            for (int dx = -rim; dx <= rim; ++dx)
              if (dx * dx + dy * dy <= rim * rim) a = std::max(a, at(gx + dx, gy + dy));
        }
        cv.Blend(x0 + gx, yTop - 1 - gy, pass == 0 ? rimColor : color, a);
      }
}

}  // namespace

Sprite MakeIcon(const std::string& name, const IconStyle& in) {
  IconStyle st = in;
  auto clampField = [&](const char* field, float& v, float lo, float hi) {
    // NaN fails both comparisons, so it is reported too and then becomes the lower limit.
    if (v >= lo && v <= hi) return;
    Debug::Errorf("MakeIcon '{}': {} {} is outside {}..{}; clamped", name, field, v, lo, hi);
    v = std::isnan(v) ? lo : Mathf::Clamp(v, lo, hi);
  };
  if (st.size < 8 || st.size > 1024) {
    Debug::Errorf("MakeIcon '{}': size {} is outside 8..1024; clamped", name, st.size);
    st.size = std::clamp(st.size, 8, 1024);
  }
  clampField("outlineWidth", st.outlineWidth, 0.0f, 0.25f);
  clampField("glyphHeight", st.glyphHeight, 0.1f, 0.9f);

  const float size = static_cast<float>(st.size);
  Canvas cv(st.size, st.size);
  // Keeps the shape off the canvas edge, leaving space for the shadow. At size 128 the margin is
  // 7.68 and the shape's radius 56.32.
  const float margin = size * 0.06f;
  auto sdf = ShapeSdf(st.shape, size, margin);
  // Drawn first to lie beneath everything else, shifted down by 3% of the size, with an edge about
  // 3.6 pixels wide at size 128.
  if (st.shadow) cv.Shape(sdf, Color(0, 0, 0, 0.35f), 0, {0, -size * 0.03f}, size * 0.02f + 1);
  const float outline = size * st.outlineWidth;
  if (outline > 0) cv.Shape(sdf, st.outline);
  // The outline was filled as a whole shape; the fill, shrunk by its width, leaves only a ring of
  // it uncovered. A translucent fill lets the outline colour show through.
  cv.Shape(sdf, st.fill, -outline);
  // A lighter upper half gives the flat shape a little depth.
  Color sheen(1, 1, 1, 0.12f);
  // The maximum intersects two regions: the shape inside its outline, and the half-plane above the
  // middle, where size / 2 - p.y is negative.
  cv.Shape([&](Vector2 p) { return std::max(sdf(p) + outline, size * 0.5f - p.y); }, sheen);
  if (!st.glyph.empty()) {
    // Pointed shapes have less room in the middle than round ones.
    float room = 1.0f;
    if (st.shape == IconShape::Star) room = 0.62f;
    else if (st.shape == IconShape::Diamond || st.shape == IconShape::Shield) room = 0.78f;
    else if (st.shape == IconShape::Hexagon) room = 0.9f;
    // With the defaults at size 128, inner is 99.84, so a circle's glyph may be 64 high and about
    // 79.9 wide.
    const float inner = size - 2 * (margin + outline);
    const float maxH = size * st.glyphHeight * room;
    const float maxW = inner * 0.8f * room;
    const float lift = st.shape == IconShape::Shield ? size * 0.04f : 0.0f;
    DrawGlyph(cv, st.glyph, {size * 0.5f, size * 0.5f + lift}, maxW, maxH, st.glyphColor, Color(0, 0, 0, 0.55f),
              std::max(1, st.size / 40));
  }
  return cv.ToSprite(name);
}

Sprite MakePanel(const std::string& name, int width, int height, float radius, Color fill, Color outline,
                 float outlineWidth) {
  width = std::clamp(width, 4, 2048);
  height = std::clamp(height, 4, 2048);
  // A corner can't be rounder than half the shorter side; at that limit the panel's ends become
  // semicircles.
  radius = Mathf::Clamp(radius, 0.0f, std::min(width, height) * 0.5f);
  Canvas cv(width, height);
  // The box ends half a pixel inside the canvas, so its edge passes through the centres of the
  // outermost pixels, which get half coverage along the straight sides.
  const Vector2 c(width * 0.5f, height * 0.5f), half(width * 0.5f - 0.5f, height * 0.5f - 0.5f);
  auto sdf = [=](Vector2 p) { return SdRoundBox(p, c, half, radius); };
  if (outlineWidth > 0) cv.Shape(sdf, outline);
  cv.Shape(sdf, fill, -outlineWidth);
  // Rounded up to whole pixels: radius 12 with outline 2.5 gives a border of 15 on all four sides.
  const float b = std::ceil(radius + outlineWidth);
  return cv.ToSprite(name, Vector4(b, b, b, b));
}

Sprite MakeArrow(const std::string& name, int size, Color fill, Color outline) {
  size = std::clamp(size, 8, 1024);
  const float s = static_cast<float>(size);
  std::vector<Vector2> v{{s * 0.92f, s * 0.5f}, {s * 0.38f, s * 0.88f}, {s * 0.38f, s * 0.64f}, {s * 0.1f, s * 0.64f},
                         {s * 0.1f, s * 0.36f}, {s * 0.38f, s * 0.36f}, {s * 0.38f, s * 0.12f}};
  Canvas cv(size, size);
  auto sdf = [&](Vector2 p) { return SdPolygon(p, v); };
  // The outline grows outward from the arrow, unlike an icon's. The tip at 0.92 of the size leaves
  // space for the extra 0.03.
  cv.Shape(sdf, outline, s * 0.03f);
  cv.Shape(sdf, fill);
  return cv.ToSprite(name);
}

Sprite MakeDisc(const std::string& name, int size, Color fill) {
  size = std::clamp(size, 4, 1024);
  const float s = static_cast<float>(size);
  Canvas cv(size, size);
  // The radius stops one pixel short of the canvas edge, so the outermost pixel centres lie at
  // least half a pixel outside the disc and stay clear.
  cv.Shape([&](Vector2 p) { return SdCircle(p, {s * 0.5f, s * 0.5f}, s * 0.5f - 1); }, fill);
  return cv.ToSprite(name);
}

const Sprite* RegisterIcon(const std::string& name, const IconStyle& style) {
  return SpriteRegistry::Register(MakeIcon(name, style));
}

const Sprite* RegisterSprite(Sprite sprite) { return SpriteRegistry::Register(std::move(sprite)); }

}  // namespace engine::art
