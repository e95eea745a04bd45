// Graphics: colour and tint, and the image's simple and filled geometry.
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return AsRectTransform(transform()); }

Canvas* Graphic::canvas() const {
  Canvas* found = nullptr;
  for (Transform* t = transform(); t; t = t->parent())
    if (auto* r = AsRectTransform(t); r && r->canvasComponent()) found = r->canvasComponent();
  return found;
}

Color Graphic::TintColor() const {
  // The control that claimed this graphic, or one on the same object, while it still targets it.
  auto tints = [this](Selectable* s) { return s && s->isActiveAndEnabled() && s->target() == this; };
  Selectable* s = tintSource_.get();
  if (!tints(s)) s = GetComponent<Selectable>();
  return tints(s) ? s->CurrentTint() : Color::white();
}

Color Graphic::EffectiveColor() const {
  Color t = TintColor();
  float a = CanvasGroup::AlphaAt(transform());
  return {color.r * t.r, color.g * t.g, color.b * t.b, color.a * t.a * a};
}

void Graphic::OnEnable() {
  if (auto* rt = rectTransform()) rt->graphic_ = this;
}

void Graphic::OnDisable() {
  if (auto* rt = rectTransform(); rt && rt->graphic_ == this) rt->graphic_ = nullptr;
}

// ---------------------------------------------------------------- Image

const Sprite* Image::GetSprite() const { return SpriteRegistry::Find(sprite); }

void Image::SetNativeSize() {
  const Sprite* s = GetSprite();
  RectTransform* rt = rectTransform();
  if (!s || !rt) return;
  // With stretched anchors the rectangle's size, not the size delta, becomes the sprite's.
  rt->SetSizeWithCurrentAnchors(0, static_cast<float>(s->width));
  rt->SetSizeWithCurrentAnchors(1, static_cast<float>(s->height));
}

namespace {

Vector2 Snap(Vector2 d) {
  if (std::fabs(d.x) < 1e-6f) d.x = 0;
  if (std::fabs(d.y) < 1e-6f) d.y = 0;
  return d;
}

// Where a ray from c (inside or on the unit square) leaves the square.
Vector2 Exit(Vector2 c, float degrees) {
  float r = degrees * Mathf::Deg2Rad;
  Vector2 d = Snap({std::cos(r), std::sin(r)});
  float t = 1e30f;
  if (d.x > 0) t = std::min(t, (1 - c.x) / d.x);
  if (d.x < 0) t = std::min(t, -c.x / d.x);
  if (d.y > 0) t = std::min(t, (1 - c.y) / d.y);
  if (d.y < 0) t = std::min(t, -c.y / d.y);
  if (t > 1e29f) t = 0;
  Vector2 p = c + d * t;
  return {Mathf::Clamp01(p.x), Mathf::Clamp01(p.y)};
}

float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  return a < 0 ? a + 360.0f : a;
}

}  // namespace

namespace {

// One quarter turn around a corner of the rectangle `r` (in the unit square): the boundary points
// from where the sweep starts to where `amount` of it ends. Corners as the Radial90 origins.
void QuarterTurn(const Rect& r, int corner, float amount, bool clockwise, std::vector<Vector2>& out) {
  static const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  static const float inward[4] = {45, 315, 225, 135};
  Vector2 c = corners[corner];
  float start = clockwise ? inward[corner] + 45 : inward[corner] - 45;
  float sign = clockwise ? -1.0f : 1.0f;
  float sweep = 90 * amount;
  std::vector<Vector2> local{Exit(c, start)};
  Vector2 opposite = corners[(corner + 2) % 4];
  float ang = std::atan2(opposite.y - c.y, opposite.x - c.x) * Mathf::Rad2Deg;
  float t = Wrap360((ang - start) * sign);
  if (t > 1e-4f && t < sweep - 1e-4f) local.push_back(opposite);  // the only corner a quarter turn can pass
  local.push_back(Exit(c, start + sign * sweep));
  for (Vector2 p : local) {
    Vector2 q{r.x + p.x * r.width, r.y + p.y * r.height};
    if (out.empty() || !(out.back() == q)) out.push_back(q);
  }
}

struct Piece { Rect r; int corner; };

}  // namespace

std::vector<Vector2> FillPolygon(FillMethod method, int origin, float amount, bool clockwise) {
  amount = Mathf::Clamp01(amount);
  if (amount <= 0) return {};
  int o = ((origin % 4) + 4) % 4;
  switch (method) {
    case FillMethod::Horizontal: {
      float a = o == 1 ? 1 - amount : 0, b = o == 1 ? 1 : amount;
      return {{a, 0}, {a, 1}, {b, 1}, {b, 0}};
    }
    case FillMethod::Vertical: {
      float a = o == 1 ? 1 - amount : 0, b = o == 1 ? 1 : amount;
      return {{0, a}, {0, b}, {1, b}, {1, a}};
    }
    default: break;
  }
  // As the original, a half or full turn is made of quarter turns, each in its own part of the
  // rectangle (so a quarter of a Radial180 reaches a corner), swept one after the other.
  const Rect left{0, 0, 0.5f, 1}, right{0.5f, 0, 0.5f, 1}, bottom{0, 0, 1, 0.5f}, top{0, 0.5f, 1, 0.5f};
  std::vector<Piece> pieces;  // in clockwise order
  Vector2 c;
  if (method == FillMethod::Radial90) {
    static const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    c = corners[o];
    pieces = {{{0, 0, 1, 1}, o}};
  } else if (method == FillMethod::Radial180) {
    switch (o) {
      case 0: c = {0.5f, 0}; pieces = {{left, 3}, {right, 0}}; break;
      case 1: c = {0, 0.5f}; pieces = {{top, 0}, {bottom, 1}}; break;
      case 2: c = {0.5f, 1}; pieces = {{right, 1}, {left, 2}}; break;
      default: c = {1, 0.5f}; pieces = {{bottom, 2}, {top, 3}}; break;
    }
  } else {
    // Quadrants counter-clockwise from the right: top-right, top-left, bottom-left, bottom-right,
    // each turning around the centre (its corner facing it).
    const Piece q[4] = {{{0.5f, 0.5f, 0.5f, 0.5f}, 0}, {{0, 0.5f, 0.5f, 0.5f}, 3},
                        {{0, 0, 0.5f, 0.5f}, 2}, {{0.5f, 0, 0.5f, 0.5f}, 1}};
    static const int startQuarter[4] = {3, 0, 1, 2};  // the sweep starts at bottom, right, top, left
    c = {0.5f, 0.5f};
    int s = startQuarter[o];
    // Clockwise from the start edge the quadrant just before it comes first.
    for (int k = 0; k < 4; ++k) pieces.push_back(q[((s - 1 - k) % 4 + 4) % 4]);
  }
  // Counter-clockwise sweeps the same pieces the other way round.
  if (!clockwise) std::reverse(pieces.begin(), pieces.end());
  std::vector<Vector2> poly{c};
  float n = static_cast<float>(pieces.size());
  for (size_t k = 0; k < pieces.size(); ++k) {
    float a = Mathf::Clamp01(amount * n - static_cast<float>(k));
    if (a <= 0) break;
    QuarterTurn(pieces[k].r, pieces[k].corner, a, clockwise, poly);
  }
  return poly;
}

void Image::Populate(UIRenderer& renderer, const GraphicDrawContext& ctx) {
  std::vector<Vector2> unit;
  if (type == ImageType::Filled) unit = FillPolygon(fillMethod, fillOrigin, fillAmount, fillClockwise);
  else unit = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  if (unit.size() < 3) return;
  UIMesh mesh;
  mesh.color = ctx.color;
  mesh.sprite = GetSprite();
  for (Vector2 u : unit) {
    Vector3 local{ctx.rect.x + u.x * ctx.rect.width, ctx.rect.y + u.y * ctx.rect.height, 0};
    Vector3 w = ctx.toWorld.MultiplyPoint3x4(local);
    mesh.vertices.push_back({{w.x, w.y}, u});
  }
  for (size_t i = 1; i + 1 < unit.size(); ++i) {
    mesh.indices.push_back(0);
    mesh.indices.push_back(static_cast<uint16_t>(i));
    mesh.indices.push_back(static_cast<uint16_t>(i + 1));
  }
  renderer.DrawMesh(mesh);
}

}  // namespace engine
