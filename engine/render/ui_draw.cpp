// The UI draw list and image geometry.
#include "engine/render/ui_draw.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/render/draw_batching.h"
#include "engine/render/texture.h"

namespace engine {

// Collects the 2-D overlay as triangles in one shared vertex and index list, cut into batches that
// are runs of indices with one texture and one clip. AddImage chooses a sprite's geometry and
// sends it through AddQuad or AddFan, and both end in AddTriangles. That step applies the
// transform and the innermost clip in force at the time, so both must be set before drawing.
// MergeBatches then builds a regrouped index list and leaves the draw list unchanged. In a product
// of transforms the right factor acts first.
Affine2D Affine2D::operator*(const Affine2D& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
          a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2D Affine2D::Rotate(float degrees, Vector2 pivot) {
  const float r = degrees * Mathf::Deg2Rad;
  const float cs = std::cos(r), sn = std::sin(r);
  // Reads right to left: pivot to the origin, turn, move back. With 90 degrees about (1, 0), the
  // point (2, 0) goes to (1, 0), then (0, 1), then (1, 1).
  return Translate(pivot) * Affine2D{cs, sn, -sn, cs, 0, 0} * Translate(-pivot);
}

void UiDrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
  clips_.clear();
  transform_ = {};
}

// Each entry is already cut to the one below it, so the top of the stack alone describes the whole
// nesting. The rectangle is taken as given; the current transform is not applied to it.
void UiDrawList::PushClip(Rect rect) {
  if (!clips_.empty()) {
    const Rect& o = clips_.back();
    const float x0 = std::max(o.xMin(), rect.xMin()), y0 = std::max(o.yMin(), rect.yMin());
    const float x1 = std::min(o.xMax(), rect.xMax()), y1 = std::min(o.yMax(), rect.yMax());
    // Disjoint clips would give a negative size; it becomes 0, which AddTriangles treats as
    // nothing visible. An outer clip of x 0..100 and a new one of 80..150 leave x 80, width 20.
    rect = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
  }
  // Pushed even when empty, so that every PushClip still pairs with one PopClip.
  clips_.push_back(rect);
}

void UiDrawList::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

// Looks only at the last batch: joining an earlier one would move these triangles beneath whatever
// was drawn in between. The reference holds until another batch is added.
UiBatch& UiDrawList::BatchFor(const std::shared_ptr<Texture>& texture) {
  const bool clipped = !clips_.empty();
  const Rect clip = clipped ? clips_.back() : Rect();
  if (!batches_.empty()) {
    UiBatch& last = batches_.back();
    const bool sameClip = last.clipped == clipped &&
                          (!clipped || (last.clip.x == clip.x && last.clip.y == clip.y &&
                                        last.clip.width == clip.width && last.clip.height == clip.height));
    if (last.texture == texture && sameClip) return last;
  }
  UiBatch b;
  b.texture = texture;
  b.clipped = clipped;
  b.clip = clip;
  // The batch starts at the current end of the index list, so BatchFor has to run before the new
  // indices are appended.
  b.firstIndex = static_cast<uint32_t>(indices_.size());
  batches_.push_back(std::move(b));
  return batches_.back();
}

void UiDrawList::AddTriangles(const std::shared_ptr<Texture>& texture, const std::vector<UiVertex>& vertices,
                              const std::vector<uint32_t>& indices) {
  // Both early returns come before BatchFor, so no batch without indices is created here.
  if (indices.empty()) return;
  if (!clips_.empty() && (clips_.back().width <= 0 || clips_.back().height <= 0)) return;  // clipped away
  UiBatch& batch = BatchFor(texture);
  // Incoming indices count from the caller's own first vertex. With 8 vertices already in the
  // list, index 2 is stored as 10.
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  const bool identity = transform_.isIdentity();
  for (UiVertex v : vertices) {
    if (!identity) v.position = transform_.Apply(v.position);
    vertices_.push_back(v);
  }
  for (uint32_t i : indices) indices_.push_back(base + i);
  batch.indexCount += static_cast<uint32_t>(indices.size());
}

void UiDrawList::AddQuad(Rect r, Rect uv, Color color, const std::shared_ptr<Texture>& texture) {
  // Empty rectangles are dropped here, which AddSliced relies on for cells whose border is 0.
  if (r.width <= 0 || r.height <= 0) return;
  AddTriangles(texture,
               {{{r.xMin(), r.yMin()}, {uv.xMin(), uv.yMin()}, color},
                {{r.xMax(), r.yMin()}, {uv.xMax(), uv.yMin()}, color},
                {{r.xMax(), r.yMax()}, {uv.xMax(), uv.yMax()}, color},
                {{r.xMin(), r.yMax()}, {uv.xMin(), uv.yMax()}, color}},
               {0, 1, 2, 0, 2, 3});
}

void UiDrawList::AddFan(const std::shared_ptr<Texture>& texture, const std::vector<UiVertex>& vertices) {
  // Also protects the unsigned size() - 2 below from wrapping round. Five vertices give the three
  // triangles (0, 1, 2), (0, 2, 3) and (0, 3, 4).
  if (vertices.size() < 3) return;
  std::vector<uint32_t> idx;
  idx.reserve((vertices.size() - 2) * 3);
  for (uint32_t i = 1; i + 1 < vertices.size(); ++i) idx.insert(idx.end(), {0, i, i + 1});
  AddTriangles(texture, vertices, idx);
}

// Returns batches whose firstIndex refers to `indices`, not to list.indices(). The index values
// still point into list.vertices(), so the result is drawn with the list's vertices and the new
// index list.
std::vector<UiBatch> MergeBatches(const UiDrawList& list, float width, float height, std::vector<uint32_t>& indices) {
  const auto& batches = list.batches();
  const auto& vertices = list.vertices();
  const auto& source = list.indices();
  // Each batch's vertices' bounds, a pixel wider on every side than any pixel they can light.
  std::vector<ScreenBox> boxes(batches.size());
  for (size_t b = 0; b < batches.size(); ++b) {
    const UiBatch& batch = batches[b];
    // Starts inside out, so the first vertex sets all four sides.
    float x0 = Mathf::Infinity, y0 = Mathf::Infinity, x1 = -Mathf::Infinity, y1 = -Mathf::Infinity;
    for (uint32_t k = batch.firstIndex; k < batch.firstIndex + batch.indexCount; ++k) {
      const Vector2 p = vertices[source[k]].position;
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
    // With no usable position the box is still inside out and the test fails; the infinite box
    // that replaces it overlaps every other one.
    if (!(x0 <= x1 && y0 <= y1)) {  // no vertices, or NaN positions: it stays where it is
      x0 = y0 = -Mathf::Infinity;
      x1 = y1 = Mathf::Infinity;
    }
    // An x range of 10.2..20.5 becomes 9..22. Infinite sides stay infinite.
    boxes[b] = {std::floor(x0) - 1, std::floor(y0) - 1, std::ceil(x1) + 1, std::ceil(y1) + 1};
  }
  // Kinds: batches of one texture and one clip.
  std::map<std::tuple<const Texture*, bool, float, float, float, float>, uint32_t> kindOf;
  std::vector<uint32_t> kinds(batches.size());
  for (size_t b = 0; b < batches.size(); ++b) {
    const UiBatch& x = batches[b];
    const Rect clip = x.clipped ? x.clip : Rect();
    // try_emplace keeps the first entry, so a kind is the index of the first batch with that key:
    // textures A, B, A under one clip give 0, 1, 0. The clipped flag is part of the key, which
    // separates no clip from a clip equal to Rect().
    kinds[b] = kindOf.try_emplace({x.texture.get(), x.clipped, clip.x, clip.y, clip.width, clip.height},
                                  static_cast<uint32_t>(b))
                   .first->second;
  }
  const std::vector<std::vector<uint32_t>> groups = MergeDisjointDraws(boxes, kinds, width, height);
  std::vector<UiBatch> merged;
  merged.reserve(groups.size());
  indices.clear();
  indices.reserve(source.size());
  for (const auto& group : groups) {
    // Texture and clip come from the group's first batch, so a group must be non-empty and of a
    // single kind.
    UiBatch out = batches[group.front()];
    out.firstIndex = static_cast<uint32_t>(indices.size());
    out.indexCount = 0;
    for (uint32_t b : group) {
      const UiBatch& batch = batches[b];
      // Copied without an offset, since these indices already count from the start of the shared
      // vertex list.
      indices.insert(indices.end(), source.begin() + batch.firstIndex,
                     source.begin() + batch.firstIndex + batch.indexCount);
      out.indexCount += batch.indexCount;
    }
    merged.push_back(std::move(out));
  }
  return merged;
}

namespace {

// Maps a point of `rect` to the sprite's texture coordinates.
Vector2 UvAt(Rect rect, Rect uv, Vector2 p) {
  // A rectangle without width maps to the left edge instead of dividing by zero. For x 100, width
  // 200 and uv x 0.5, width 0.5, the point 150 gives u = 0.25 and so 0.625.
  const float u = rect.width > 0 ? (p.x - rect.x) / rect.width : 0;
  const float v = rect.height > 0 ? (p.y - rect.y) / rect.height : 0;
  return {uv.x + u * uv.width, uv.y + v * uv.height};
}

Rect PreserveAspect(Rect rect, const UiSprite& s) {
  // The sprite's size in texels is its share of the texture times the texture's size; without a
  // texture the uv ratio itself serves as the aspect.
  float sw = s.uv.width, sh = s.uv.height;
  if (s.texture) {
    sw *= static_cast<float>(s.texture->width());
    sh *= static_cast<float>(s.texture->height());
  }
  if (sw <= 0 || sh <= 0) return rect;
  const float aspect = sw / sh;
  // Too wide: the height is kept and the sides are trimmed equally. A 300 x 100 rectangle with
  // aspect 2 becomes 200 wide, moved right by 50. The division needs a positive height, which
  // AddImage has checked.
  if (rect.width / rect.height > aspect) {
    const float w = rect.height * aspect;
    return Rect(rect.x + (rect.width - w) * 0.5f, rect.y, w, rect.height);
  }
  const float h = rect.width / aspect;
  return Rect(rect.x, rect.y + (rect.height - h) * 0.5f, rect.width, h);
}

// Where a ray from `c` (inside or on the border of `r`) at `degrees` leaves the rectangle.
Vector2 ExitPoint(Rect r, Vector2 c, float degrees) {
  const float rad = degrees * Mathf::Deg2Rad;
  const Vector2 d(std::cos(rad), std::sin(rad));
  // Takes the distance to the edge ahead on each axis and keeps the nearer. From the centre of a
  // 100 x 50 rectangle at 45 degrees these are about 70.7 and 35.4, so the ray leaves through the
  // top at (75, 50). A nearly zero component is skipped, as its division would blow up.
  float t = Mathf::Infinity;
  if (std::fabs(d.x) > 1e-6f) t = std::min(t, ((d.x > 0 ? r.xMax() : r.xMin()) - c.x) / d.x);
  if (std::fabs(d.y) > 1e-6f) t = std::min(t, ((d.y > 0 ? r.yMax() : r.yMin()) - c.y) / d.y);
  if (!std::isfinite(t) || t < 0) t = 0;
  Vector2 p = c + d * t;
  // Rounding can put the point slightly past the border, so it is pulled back.
  p.x = Mathf::Clamp(p.x, r.xMin(), r.xMax());
  p.y = Mathf::Clamp(p.y, r.yMin(), r.yMax());
  return p;
}

// The part of `r` swept from `startDeg` through `sweepDeg` (negative: clockwise) around `c`, as
// a fan: the centre, the start on the border, the corners passed, the end on the border.
void AddSector(UiDrawList& list, Rect r, Vector2 c, float startDeg, float sweepDeg, const UiSprite& s,
               Color color) {
  const float dir = sweepDeg < 0 ? -1.0f : 1.0f;
  const float span = std::fabs(sweepDeg);
  struct Corner { float along; Vector2 p; };
  std::vector<Corner> corners;
  for (Vector2 p : {Vector2(r.xMin(), r.yMin()), Vector2(r.xMax(), r.yMin()), Vector2(r.xMax(), r.yMax()),
                    Vector2(r.xMin(), r.yMax())}) {
    const Vector2 v = p - c;
    if (v.sqrMagnitude() < 1e-8f) continue;  // the centre itself (quarter fills)
    const float angle = std::atan2(v.y, v.x) * Mathf::Rad2Deg;
    // The angle travelled from the start in the sweep's direction, brought into 0..360. Starting
    // at 90 and going clockwise, a corner at 45 lies 45 along, and one at 135 lies 315 along.
    float along = std::fmod((angle - startDeg) * dir, 360.0f);
    if (along < 0) along += 360.0f;
    // Corners at either end of the sweep are left out, because ExitPoint already supplies those
    // points and repeating them would add triangles without area.
    if (along > 1e-3f && along < span - 1e-3f) corners.push_back({along, p});
  }
  // The loop visits corners in a fixed order from the bottom left, while the fan needs them in the
  // order the sweep passes them.
  std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.along < b.along; });
  std::vector<UiVertex> fan;
  auto push = [&](Vector2 p) { fan.push_back({p, UvAt(r, s.uv, p), color}); };
  push(c);
  push(ExitPoint(r, c, startDeg));
  for (const Corner& k : corners) push(k.p);
  push(ExitPoint(r, c, startDeg + sweepDeg));
  // The winding follows the sweep's sign: a clockwise sweep gives triangles wound opposite to
  // AddQuad's.
  list.AddFan(s.texture, fan);
}

void AddFilled(UiDrawList& list, Rect r, const UiSprite& s, Color color, const UiImageStyle& st) {
  const float amount = Mathf::Clamp01(st.fillAmount);
  if (amount <= 0) return;
  const float cw = st.fillClockwise ? -1.0f : 1.0f;  // clockwise is a falling angle, y up
  switch (st.fillMethod) {
    case UiFillMethod::Horizontal: {
      // The texture is cut along with the rectangle, not squeezed into it. Filling 0.25 of x
      // 0..200 from the right covers 150..200, and with full uvs samples u from 0.75 to 1.
      const float w = r.width * amount;
      const Rect part = st.fillOrigin == UiFillOrigin::Right ? Rect(r.xMax() - w, r.y, w, r.height)
                                                              : Rect(r.x, r.y, w, r.height);
      list.AddQuad(part, Rect(UvAt(r, s.uv, {part.xMin(), part.yMin()}).x, s.uv.y,
                              s.uv.width * amount, s.uv.height), color, s.texture);
      return;
    }
    case UiFillMethod::Vertical: {
      const float h = r.height * amount;
      const Rect part = st.fillOrigin == UiFillOrigin::Top ? Rect(r.x, r.yMax() - h, r.width, h)
                                                            : Rect(r.x, r.y, r.width, h);
      list.AddQuad(part, Rect(s.uv.x, UvAt(r, s.uv, {part.xMin(), part.yMin()}).y, s.uv.width,
                              s.uv.height * amount), color, s.texture);
      return;
    }
    case UiFillMethod::Radial90: {
      // Angles from each corner into the rectangle; the 90 degree sweep is centred on them. From
      // the bottom left, clockwise starts at 45 + 45 = 90, straight up, and falls towards 0.
      static const float kDiagonal[4] = {45, -45, -135, 135};  // BottomLeft, TopLeft, TopRight, BottomRight
      // Keeps the origin within the table. The same number means different places by method: 1 is
      // top left here, left in Radial180 and right in Radial360.
      const int o = Mathf::Clamp(st.fillOrigin, 0, 3);
      const Vector2 centre(o >= 2 ? r.xMax() : r.xMin(), (o == 1 || o == 2) ? r.yMax() : r.yMin());
      AddSector(list, r, centre, kDiagonal[o] - cw * 45.0f, cw * 90.0f * amount, s, color);
      return;
    }
    case UiFillMethod::Radial180: {
      static const float kOut[4] = {-90, 180, 90, 0};  // Bottom, Left, Top, Right: towards the edge
      const int o = Mathf::Clamp(st.fillOrigin, 0, 3);
      const Vector2 mid = r.center();
      const Vector2 centre = o == 0 ? Vector2(mid.x, r.yMin()) : o == 1 ? Vector2(r.xMin(), mid.y)
                             : o == 2 ? Vector2(mid.x, r.yMax()) : Vector2(r.xMax(), mid.y);
      // The centre sits on an edge and the sweep starts along that edge. From the bottom,
      // clockwise starts at -90 - 90 = -180, pointing left, and passes through up to the right.
      AddSector(list, r, centre, kOut[o] + cw * 90.0f, cw * 180.0f * amount, s, color);
      return;
    }
    case UiFillMethod::Radial360: {
      static const float kStart[4] = {-90, 0, 90, 180};  // Bottom, Right, Top, Left
      // A quarter fill from the top, clockwise, runs from 90 to 0 and covers the upper right
      // quarter.
      AddSector(list, r, r.center(), kStart[Mathf::Clamp(st.fillOrigin, 0, 3)], cw * 360.0f * amount, s, color);
      return;
    }
  }
}

void AddSliced(UiDrawList& list, Rect r, const UiSprite& s, Color color, float scale) {
  // Texture sizes turn border texels into uv fractions; 1 keeps the division defined when there is
  // no texture.
  const float tw = s.texture ? static_cast<float>(s.texture->width()) : 1.0f;
  const float th = s.texture ? static_cast<float>(s.texture->height()) : 1.0f;
  // Borders on screen, shrunk together when the rect is smaller than both of them.
  float l = s.border.x * scale, b = s.border.y * scale, rr = s.border.z * scale, t = s.border.w * scale;
  // Both sides shrink by one factor, keeping their proportion. Borders of 30 and 10 in a width of
  // 20 become 15 and 5, and the middle column, now 0 wide, is dropped by AddQuad.
  if (l + rr > r.width && l + rr > 0) { const float k = r.width / (l + rr); l *= k; rr *= k; }
  if (b + t > r.height && b + t > 0) { const float k = r.height / (b + t); b *= k; t *= k; }
  const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
  // These cuts use the unscaled border, so a border scaled or shrunk on screen still shows its
  // whole strip of the texture.
  const float us[4] = {s.uv.xMin(), s.uv.xMin() + s.border.x / tw, s.uv.xMax() - s.border.z / tw, s.uv.xMax()};
  const float vs[4] = {s.uv.yMin(), s.uv.yMin() + s.border.y / th, s.uv.yMax() - s.border.w / th, s.uv.yMax()};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      list.AddQuad(Rect(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]),
                   Rect(us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]), color, s.texture);
}

}  // namespace

void AddImage(UiDrawList& list, Rect rect, const UiSprite& sprite, Color color, const UiImageStyle& style) {
  // Besides skipping invisible images, this guarantees the positive size that PreserveAspect
  // divides by.
  if (rect.width <= 0 || rect.height <= 0) return;
  const bool hasBorder = sprite.border.x > 0 || sprite.border.y > 0 || sprite.border.z > 0 || sprite.border.w > 0;
  // A sliced sprite without any border falls through to the plain quad at the end, stretched over
  // the whole rectangle even when preserveAspect is set.
  if (style.type == UiImageType::Sliced && hasBorder) {
    AddSliced(list, rect, sprite, color, style.borderScale);
    return;
  }
  // Fitted before filling, so the fill amount is measured on the fitted rectangle and not on the
  // space around it.
  if (style.preserveAspect && style.type != UiImageType::Sliced) rect = PreserveAspect(rect, sprite);
  if (style.type == UiImageType::Filled) {
    AddFilled(list, rect, sprite, color, style);
    return;
  }
  list.AddQuad(rect, sprite.uv, color, sprite.texture);
}

}  // namespace engine
