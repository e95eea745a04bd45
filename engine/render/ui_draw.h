// The 2-D draw list the UI is turned into each frame (screen pixels, origin bottom-left, y up),
// and the geometry of images: plain, nine-sliced, and filled horizontally, vertically or radially.
// Pure CPU data: the window front end uploads it, tests read it.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

struct UiVertex {
  Vector2 position;
  Vector2 uv;
  Color color;
};

// p' = (a x + c y + tx, b x + d y + ty).
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine2D operator*(const Affine2D& o) const;  // this after o
  bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
  static Affine2D Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine2D Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  // Counter-clockwise by `degrees` about `pivot` (screen y is up).
  static Affine2D Rotate(float degrees, Vector2 pivot = {});
};

// A run of triangles drawn with one texture (null: plain white) and one clip rectangle.
struct UiBatch {
  std::shared_ptr<Texture> texture;
  bool clipped = false;
  Rect clip;  // screen pixels
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class UiDrawList {
 public:
  void Clear();

  // Clips what follows to `rect` (intersected with the clip already in force) until PopClip.
  void PushClip(Rect rect);
  void PopClip();
  // Maps the positions of what follows (the rotation and scale of a rect transform).
  void SetTransform(const Affine2D& t) { transform_ = t; }
  const Affine2D& transform() const { return transform_; }

  // Triangles in the current transform; indices refer to `vertices`.
  void AddTriangles(const std::shared_ptr<Texture>& texture, const std::vector<UiVertex>& vertices,
                    const std::vector<uint32_t>& indices);
  // A rectangle with texture coordinates `uv` (0..1, bottom-left origin).
  void AddQuad(Rect rect, Rect uv, Color color, const std::shared_ptr<Texture>& texture = nullptr);
  // A triangle fan around vertices[0].
  void AddFan(const std::shared_ptr<Texture>& texture, const std::vector<UiVertex>& vertices);

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<UiBatch>& batches() const { return batches_; }
  bool empty() const { return indices_.empty(); }

 private:
  UiBatch& BatchFor(const std::shared_ptr<Texture>& texture);

  std::vector<UiVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<UiBatch> batches_;
  std::vector<Rect> clips_;
  Affine2D transform_;
};

// The list's batches with every batch that can be drawn earlier without changing the picture
// merged into an earlier one of the same texture and clip (see draw_batching.h); `indices` gets
// the list's indices in the new order, which the returned batches index. A screen of width x height.
std::vector<UiBatch> MergeBatches(const UiDrawList& list, float width, float height, std::vector<uint32_t>& indices);

// A region of a texture to draw, with nine-slice borders.
struct UiSprite {
  std::shared_ptr<Texture> texture;  // null: plain white
  Rect uv{0, 0, 1, 1};               // the region, 0..1 of the texture, bottom-left origin
  Vector4 border;                    // left, bottom, right, top, in texels of the texture
};

enum class UiImageType { Simple, Sliced, Filled };
enum class UiFillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// The original's fill origins, per method.
namespace UiFillOrigin {
enum Horizontal { Left = 0, Right = 1 };
enum Vertical { Bottom = 0, Top = 1 };
enum Radial90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
enum Radial180 { Bottom180 = 0, Left180 = 1, Top180 = 2, Right180 = 3 };
enum Radial360 { Bottom360 = 0, Right360 = 1, Top360 = 2, Left360 = 3 };
}  // namespace UiFillOrigin

struct UiImageStyle {
  UiImageType type = UiImageType::Simple;
  UiFillMethod fillMethod = UiFillMethod::Radial360;
  int fillOrigin = 0;
  float fillAmount = 1.0f;  // clamped to 0..1
  bool fillClockwise = true;
  bool preserveAspect = false;  // simple and filled images keep the sprite's aspect, centred
  float borderScale = 1.0f;     // screen pixels per border texel (sliced images)
};

// Adds the image's triangles for `rect` (in the list's current transform). Nothing for a fill
// amount of 0 or an empty rect.
void AddImage(UiDrawList& list, Rect rect, const UiSprite& sprite, Color color, const UiImageStyle& style = {});

}  // namespace engine
