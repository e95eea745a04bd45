// The picture canvas and its shapes.
#include "engine/art/canvas.h"

#include <algorithm>
#include <cmath>

namespace engine::art {

// Builds pictures by compositing colours into a float canvas, one shape at a time. A shape is a
// function from a point to a signed distance; Shape samples it at every pixel, turns the distance
// into coverage and hands that to Blend, so later shapes land on top of earlier ones. ToSprite
// then converts the result to 8-bit RGBA.
Canvas::Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, Color::clear()) {}

void Canvas::Blend(int x, int y, Color c, float a) {
  a *= c.a;
  if (a <= 0 || x < 0 || y < 0 || x >= w || y >= h) return;
  Color& d = px[static_cast<size_t>(y) * w + x];
  // Colours are not premultiplied, so the weighted sums are divided by the new alpha: half-covered
  // white stays white at alpha 0.5 on a clear pixel, and gives grey 0.5 at alpha 1 on opaque
  // black.
  const float outA = a + d.a * (1 - a);
  if (outA <= 0) return;
  d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
  d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
  d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
  d.a = outA;
}

void Canvas::Shape(const std::function<float(Vector2)>& sdf, Color c, float inset, Vector2 offset, float soft) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float d = sdf(Vector2(x + 0.5f, y + 0.5f) - offset) - inset;
      // Coverage is 0.5 on the edge; with soft 1 it falls from 1 half a pixel inside to 0 half a
      // pixel outside.
      Blend(x, y, c, Mathf::Clamp01(0.5f - d / soft));
    }
}

Sprite Canvas::ToSprite(const std::string& name, Vector4 border) const {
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

float SdCircle(Vector2 p, Vector2 c, float r) { return (p - c).magnitude() - r; }

float SdRoundBox(Vector2 p, Vector2 c, Vector2 half, float r) {
  // Measured from the corner of the box shrunk by r. With half (10, 10) and r 2, a point 13 right
  // of the centre gives q (5, -8), hence 5 - 2 = 3 pixels outside.
  const Vector2 q(std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r);
  const Vector2 outside(std::max(q.x, 0.0f), std::max(q.y, 0.0f));
  return outside.magnitude() + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float SdPolygon(Vector2 p, const std::vector<Vector2>& v) {
  float d = Vector2::Dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const Vector2 e = v[j] - v[i], w = p - v[i];
    const float t = Mathf::Clamp01(Vector2::Dot(w, e) / Vector2::Dot(e, e));
    const Vector2 b = w - e * t;
    d = std::min(d, Vector2::Dot(b, b));
    // The sign flips at each edge that a horizontal ray from p crosses. One comparison includes
    // equality and the other doesn't, so a corner shared by two edges isn't counted twice; either
    // winding order works.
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

Sdf Union(Sdf a, Sdf b) { return [=](Vector2 p) { return std::min(a(p), b(p)); }; }
// Negating b swaps its inside and outside, so the maximum keeps what is in a but not in b.
Sdf Cut(Sdf a, Sdf b) { return [=](Vector2 p) { return std::max(a(p), -b(p)); }; }
Sdf Circle(Vector2 c, float r) { return [=](Vector2 p) { return SdCircle(p, c, r); }; }
Sdf Box(Vector2 c, Vector2 half, float r) { return [=](Vector2 p) { return SdRoundBox(p, c, half, r); }; }
Sdf Poly(std::vector<Vector2> v) { return [v = std::move(v)](Vector2 p) { return SdPolygon(p, v); }; }
Sdf Bar(Vector2 a, Vector2 b, float r) {
  return [=](Vector2 p) {
    const Vector2 pa = p - a, ba = b - a;
    const float h = Mathf::Clamp01(Vector2::Dot(pa, ba) / Vector2::Dot(ba, ba));
    return (pa - ba * h).magnitude() - r;
  };
}
Sdf Rotated(Sdf a, Vector2 c, float degrees) {
  const float k = degrees * Mathf::Deg2Rad, cs = std::cos(k), sn = std::sin(k);
  // Turns the sample point backwards, which turns the shape counter-clockwise for positive
  // degrees, as y runs up.
  return [=](Vector2 p) {
    const Vector2 d = p - c;
    return a({c.x + d.x * cs + d.y * sn, c.y - d.x * sn + d.y * cs});
  };
}

void Part(Canvas& cv, const Sdf& sdf, Color fill, float s) {
  const Color rim(0.08f, 0.10f, 0.16f, 1.0f);
  cv.Shape(sdf, rim, s * 0.03f);
  cv.Shape(sdf, fill);
}
Color Darker(Color c, float k) { return Color(c.r * k, c.g * k, c.b * k, c.a); }

}  // namespace engine::art
