// Icons and other placeholder pictures: shapes as signed distances with one-pixel antialiasing,
// glyphs from the bundled font with a dark rim so they read on any fill.
#include "engine/art/sprite_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/font.h"

namespace engine::art {
namespace {

// Straight-alpha RGBA in floats, rows bottom first (as the sprite's pixels).
struct Canvas {
  int w, h;
  std::vector<Color> px;
  Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, Color::clear()) {}
  // "Over" compositing of colour c at coverage a.
  void Blend(int x, int y, Color c, float a) {
    a *= c.a;
    if (a <= 0 || x < 0 || y < 0 || x >= w || y >= h) return;
    Color& d = px[static_cast<size_t>(y) * w + x];
    const float outA = a + d.a * (1 - a);
    if (outA <= 0) return;
    d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
  }
  // Fills where the distance is below `inset` (pixels; negative inside), antialiased.
  void Shape(const std::function<float(Vector2)>& sdf, Color c, float inset = 0, Vector2 offset = {}, float soft = 1) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float d = sdf(Vector2(x + 0.5f, y + 0.5f) - offset) - inset;
        Blend(x, y, c, Mathf::Clamp01(0.5f - d / soft));
      }
  }
  Sprite ToSprite(const std::string& name, Vector4 border = {}) const {
    Sprite s;
    s.name = name;
    s.width = w;
    s.height = h;
    s.border = border;
    s.pixels.resize(px.size() * 4);
    for (size_t i = 0; i < px.size(); ++i) {
      const Color& c = px[i];
      const float v[4] = {c.r, c.g, c.b, c.a};
      for (int k = 0; k < 4; ++k) s.pixels[i * 4 + k] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(v[k]) * 255.0f));
    }
    return s;
  }
};

float SdCircle(Vector2 p, Vector2 c, float r) { return (p - c).magnitude() - r; }

float SdRoundBox(Vector2 p, Vector2 c, Vector2 half, float r) {
  const Vector2 q(std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r);
  const Vector2 outside(std::max(q.x, 0.0f), std::max(q.y, 0.0f));
  return outside.magnitude() + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Signed distance to a simple polygon (negative inside).
float SdPolygon(Vector2 p, const std::vector<Vector2>& v) {
  float d = Vector2::Dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const Vector2 e = v[j] - v[i], w = p - v[i];
    const float t = Mathf::Clamp01(Vector2::Dot(w, e) / Vector2::Dot(e, e));
    const Vector2 b = w - e * t;
    d = std::min(d, Vector2::Dot(b, b));
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

std::vector<Vector2> RegularStar(Vector2 c, float outer, float inner, int points) {
  std::vector<Vector2> v;
  for (int i = 0; i < points * 2; ++i) {
    const float a = (90.0f + 180.0f * i / points) * Mathf::Deg2Rad;  // first point straight up
    const float r = i % 2 == 0 ? outer : inner;
    v.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
  }
  return v;
}

std::function<float(Vector2)> ShapeSdf(IconShape shape, float size, float margin) {
  const Vector2 c(size * 0.5f, size * 0.5f);
  const float r = size * 0.5f - margin;
  switch (shape) {
    case IconShape::Circle: return [=](Vector2 p) { return SdCircle(p, c, r); };
    case IconShape::RoundedBox: return [=](Vector2 p) { return SdRoundBox(p, c, {r, r}, r * 0.3f); };
    case IconShape::Star: {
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
  return [=](Vector2 p) { return SdCircle(p, c, r); };
}

// The glyph fitted into a box of at most maxW x maxH pixels and centred on `centre`, with a dark
// rim `rim` pixels wide under it.
void DrawGlyph(Canvas& cv, const std::string& glyph, Vector2 centre, float maxW, float maxH, Color color,
               Color rimColor, int rim) {
  std::shared_ptr<Font> font = Font::Default();
  if (!font || glyph.empty()) return;
  int px = std::max(4, static_cast<int>(maxH));
  Font::Coverage g = font->Rasterize(glyph, px, FaceStyle::Bold);
  if (g.width == 0) return;
  // Ink, not the em box, is fitted: size again from the first try's ink.
  const float k = std::min(maxH / static_cast<float>(g.height), maxW / static_cast<float>(g.width));
  px = std::max(4, static_cast<int>(std::floor(static_cast<float>(px) * k)));
  g = font->Rasterize(glyph, px, FaceStyle::Bold);
  if (g.width == 0) return;
  const int x0 = static_cast<int>(std::lround(centre.x - g.width * 0.5f));
  const int yTop = static_cast<int>(std::lround(centre.y + g.height * 0.5f));  // canvas rows run up
  auto at = [&](int gx, int gy) -> float {
    if (gx < 0 || gy < 0 || gx >= g.width || gy >= g.height) return 0;
    return g.alpha[static_cast<size_t>(gy) * g.width + gx] / 255.0f;
  };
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
  const float margin = size * 0.06f;
  auto sdf = ShapeSdf(st.shape, size, margin);
  if (st.shadow) cv.Shape(sdf, Color(0, 0, 0, 0.35f), 0, {0, -size * 0.03f}, size * 0.02f + 1);
  const float outline = size * st.outlineWidth;
  if (outline > 0) cv.Shape(sdf, st.outline);
  cv.Shape(sdf, st.fill, -outline);
  // A lighter upper half gives the flat shape a little depth.
  Color sheen(1, 1, 1, 0.12f);
  cv.Shape([&](Vector2 p) { return std::max(sdf(p) + outline, size * 0.5f - p.y); }, sheen);
  if (!st.glyph.empty()) {
    // Pointed shapes have less room in the middle than round ones.
    float room = 1.0f;
    if (st.shape == IconShape::Star) room = 0.62f;
    else if (st.shape == IconShape::Diamond || st.shape == IconShape::Shield) room = 0.78f;
    else if (st.shape == IconShape::Hexagon) room = 0.9f;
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
  radius = Mathf::Clamp(radius, 0.0f, std::min(width, height) * 0.5f);
  Canvas cv(width, height);
  const Vector2 c(width * 0.5f, height * 0.5f), half(width * 0.5f - 0.5f, height * 0.5f - 0.5f);
  auto sdf = [=](Vector2 p) { return SdRoundBox(p, c, half, radius); };
  if (outlineWidth > 0) cv.Shape(sdf, outline);
  cv.Shape(sdf, fill, -outlineWidth);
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
  cv.Shape(sdf, outline, s * 0.03f);
  cv.Shape(sdf, fill);
  return cv.ToSprite(name);
}

Sprite MakeDisc(const std::string& name, int size, Color fill) {
  size = std::clamp(size, 4, 1024);
  const float s = static_cast<float>(size);
  Canvas cv(size, size);
  cv.Shape([&](Vector2 p) { return SdCircle(p, {s * 0.5f, s * 0.5f}, s * 0.5f - 1); }, fill);
  return cv.ToSprite(name);
}

namespace {
using Sdf = std::function<float(Vector2)>;
Sdf Union(Sdf a, Sdf b) { return [=](Vector2 p) { return std::min(a(p), b(p)); }; }
Sdf Cut(Sdf a, Sdf b) { return [=](Vector2 p) { return std::max(a(p), -b(p)); }; }
Sdf Circle(Vector2 c, float r) { return [=](Vector2 p) { return SdCircle(p, c, r); }; }
Sdf Box(Vector2 c, Vector2 half, float r) { return [=](Vector2 p) { return SdRoundBox(p, c, half, r); }; }
Sdf Poly(std::vector<Vector2> v) { return [v = std::move(v)](Vector2 p) { return SdPolygon(p, v); }; }
// A bar from a to b, `r` thick on each side.
Sdf Bar(Vector2 a, Vector2 b, float r) {
  return [=](Vector2 p) {
    const Vector2 pa = p - a, ba = b - a;
    const float h = Mathf::Clamp01(Vector2::Dot(pa, ba) / Vector2::Dot(ba, ba));
    return (pa - ba * h).magnitude() - r;
  };
}
Sdf Rotated(Sdf a, Vector2 c, float degrees) {
  const float k = degrees * Mathf::Deg2Rad, cs = std::cos(k), sn = std::sin(k);
  return [=](Vector2 p) {
    const Vector2 d = p - c;
    return a({c.x + d.x * cs + d.y * sn, c.y - d.x * sn + d.y * cs});
  };
}

// One part: a shadow, a dark rim, then the colour.
void Part(Canvas& cv, const Sdf& sdf, Color fill, float s) {
  const Color rim(0.08f, 0.10f, 0.16f, 1.0f);
  cv.Shape(sdf, rim, s * 0.03f);
  cv.Shape(sdf, fill);
}
Color Darker(Color c, float k) { return Color(c.r * k, c.g * k, c.b * k, c.a); }
}  // namespace

Sprite MakePicture(const std::string& name, Picture picture, int size, Color main, Color accent) {
  size = std::clamp(size, 16, 1024);
  const float s = static_cast<float>(size);
  const Vector2 c(s * 0.5f, s * 0.5f);
  Canvas cv(size, size);
  const Color ink(0.08f, 0.10f, 0.16f, 1.0f);
  auto shadow = [&](const Sdf& sdf) { cv.Shape(sdf, Color(0, 0, 0, 0.3f), s * 0.03f, {0, -s * 0.035f}, s * 0.03f); };
  switch (picture) {
    case Picture::BabyFace: {
      // A round face with ears, a hat of the skin's colour, eyes, cheeks and a dummy.
      Sdf head = Union(Circle({c.x, s * 0.44f}, s * 0.34f),
                       Union(Circle({s * 0.13f, s * 0.46f}, s * 0.08f), Circle({s * 0.87f, s * 0.46f}, s * 0.08f)));
      shadow(head);
      Part(cv, head, main, s);
      Sdf hat = Cut(Circle({c.x, s * 0.52f}, s * 0.38f), Box({c.x, s * 0.3f}, {s * 0.5f, s * 0.3f}, 0));
      Part(cv, Union(hat, Circle({c.x, s * 0.92f}, s * 0.06f)), accent, s);
      cv.Shape(Box({c.x, s * 0.61f}, {s * 0.36f, s * 0.035f}, s * 0.03f), Darker(accent, 0.75f));
      for (float x : {s * 0.36f, s * 0.64f}) {
        cv.Shape(Circle({x, s * 0.45f}, s * 0.05f), ink);
        cv.Shape(Circle({x + s * 0.015f, s * 0.465f}, s * 0.015f), Color::white());
        cv.Shape(Circle({x + (x < c.x ? -s * 0.06f : s * 0.06f), s * 0.34f}, s * 0.05f), Color(1.0f, 0.55f, 0.55f, 0.55f));
      }
      Part(cv, Circle({c.x, s * 0.25f}, s * 0.075f), Color(0.45f, 0.75f, 1.0f), s);
      cv.Shape(Circle({c.x, s * 0.25f}, s * 0.03f), Color::white());
      break;
    }
    case Picture::Gear: {
      Sdf gear = Circle(c, s * 0.3f);
      for (int i = 0; i < 8; ++i) gear = Union(gear, Rotated(Box({c.x, s * 0.78f}, {s * 0.075f, s * 0.1f}, s * 0.02f), c, 45.0f * i));
      gear = Cut(gear, Circle(c, s * 0.12f));
      shadow(gear);
      Part(cv, gear, main, s);
      break;
    }
    case Picture::Coin: {
      Sdf coin = Circle(c, s * 0.42f);
      shadow(coin);
      Part(cv, coin, main, s);
      cv.Shape(Circle(c, s * 0.32f), Darker(main, 0.82f));
      cv.Shape(Circle(c, s * 0.29f), main);
      // A star stamped in the middle.
      cv.Shape(Poly(RegularStar({c.x, c.y - s * 0.01f}, s * 0.2f, s * 0.09f, 5)), Darker(main, 0.7f));
      break;
    }
    case Picture::Wheel: {
      Sdf wheel = Circle(c, s * 0.42f);
      shadow(wheel);
      Part(cv, wheel, ink, s);
      const Color slices[] = {main, accent, Color(0.3f, 0.8f, 0.45f), Color(1.0f, 0.8f, 0.25f)};
      for (int i = 0; i < 8; ++i) {
        const float a0 = (22.5f + 45.0f * i) * Mathf::Deg2Rad, a1 = (22.5f + 45.0f * (i + 1)) * Mathf::Deg2Rad;
        const float r = s * 0.37f;
        cv.Shape(Poly({c, {c.x + std::cos(a1) * r, c.y + std::sin(a1) * r}, {c.x + std::cos(a0) * r, c.y + std::sin(a0) * r}}),
                 slices[i % 4], -s * 0.005f);
      }
      Part(cv, Circle(c, s * 0.08f), Color::white(), s);
      Part(cv, Poly({{c.x - s * 0.07f, s * 0.97f}, {c.x + s * 0.07f, s * 0.97f}, {c.x, s * 0.8f}}), Color(0.95f, 0.25f, 0.25f), s);
      break;
    }
    case Picture::Shirt: {
      Sdf shirt = Poly({{s * 0.3f, s * 0.1f}, {s * 0.3f, s * 0.55f}, {s * 0.1f, s * 0.48f}, {s * 0.06f, s * 0.68f},
                        {s * 0.36f, s * 0.86f}, {s * 0.64f, s * 0.86f}, {s * 0.94f, s * 0.68f}, {s * 0.9f, s * 0.48f},
                        {s * 0.7f, s * 0.55f}, {s * 0.7f, s * 0.1f}});
      shirt = Cut(shirt, Circle({c.x, s * 0.88f}, s * 0.1f));
      shadow(shirt);
      Part(cv, shirt, main, s);
      cv.Shape(Box({c.x, s * 0.42f}, {s * 0.2f, s * 0.04f}, s * 0.02f), accent);
      break;
    }
    case Picture::Cup: {
      Sdf cup = Union(Poly({{s * 0.22f, s * 0.86f}, {s * 0.78f, s * 0.86f}, {s * 0.66f, s * 0.5f}, {s * 0.34f, s * 0.5f}}),
                      Circle({c.x, s * 0.6f}, s * 0.17f));
      Sdf handles = Cut(Union(Circle({s * 0.22f, s * 0.7f}, s * 0.12f), Circle({s * 0.78f, s * 0.7f}, s * 0.12f)),
                        Union(Circle({s * 0.22f, s * 0.7f}, s * 0.06f), Circle({s * 0.78f, s * 0.7f}, s * 0.06f)));
      Sdf foot = Union(Box({c.x, s * 0.35f}, {s * 0.06f, s * 0.1f}, 0), Box({c.x, s * 0.17f}, {s * 0.22f, s * 0.07f}, s * 0.03f));
      Sdf all = Union(Union(cup, handles), foot);
      shadow(all);
      Part(cv, all, main, s);
      cv.Shape(Poly(RegularStar({c.x, s * 0.67f}, s * 0.1f, s * 0.045f, 5)), Color::white());
      break;
    }
    case Picture::CartonBox: {
      Sdf front = Box({c.x, s * 0.4f}, {s * 0.36f, s * 0.27f}, s * 0.02f);
      Sdf flaps = Union(Poly({{s * 0.14f, s * 0.67f}, {s * 0.5f, s * 0.67f}, {s * 0.42f, s * 0.86f}, {s * 0.04f, s * 0.8f}}),
                        Poly({{s * 0.5f, s * 0.67f}, {s * 0.86f, s * 0.67f}, {s * 0.96f, s * 0.8f}, {s * 0.58f, s * 0.86f}}));
      shadow(Union(front, flaps));
      Part(cv, flaps, Darker(main, 0.85f), s);
      Part(cv, front, main, s);
      cv.Shape(Box({c.x, s * 0.52f}, {s * 0.08f, s * 0.15f}, 0), accent);
      break;
    }
    case Picture::Snowflake: {
      Sdf flake = Circle(c, s * 0.07f);
      for (int i = 0; i < 3; ++i) flake = Union(flake, Rotated(Bar({c.x, s * 0.1f}, {c.x, s * 0.9f}, s * 0.045f), c, 60.0f * i));
      for (int i = 0; i < 6; ++i) {
        flake = Union(flake, Rotated(Bar({c.x, s * 0.7f}, {c.x - s * 0.12f, s * 0.82f}, s * 0.035f), c, 60.0f * i));
        flake = Union(flake, Rotated(Bar({c.x, s * 0.7f}, {c.x + s * 0.12f, s * 0.82f}, s * 0.035f), c, 60.0f * i));
      }
      shadow(flake);
      Part(cv, flake, main, s);
      break;
    }
    case Picture::Bolt: {
      Sdf bolt = Poly({{s * 0.58f, s * 0.95f}, {s * 0.22f, s * 0.45f}, {s * 0.47f, s * 0.45f}, {s * 0.38f, s * 0.05f},
                       {s * 0.8f, s * 0.58f}, {s * 0.54f, s * 0.58f}});
      shadow(bolt);
      Part(cv, bolt, main, s);
      break;
    }
  }
  return cv.ToSprite(name);
}

const Sprite* RegisterPicture(const std::string& name, Picture picture, int size, Color main, Color accent) {
  return SpriteRegistry::Register(MakePicture(name, picture, size, main, accent));
}

const Sprite* RegisterIcon(const std::string& name, const IconStyle& style) {
  return SpriteRegistry::Register(MakeIcon(name, style));
}

const Sprite* RegisterSprite(Sprite sprite) { return SpriteRegistry::Register(std::move(sprite)); }

}  // namespace engine::art
