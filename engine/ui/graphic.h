// Graphics of the UI tree: the base (colour, pointer-hit switch) and the image with its fills.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

class Canvas;
class Selectable;
struct Sprite;

// What a graphic draws into: its rectangle, its world matrix and the colour to use.
struct GraphicDrawContext {
  Rect rect;
  Matrix4x4 toWorld;
  Color color;  // colour with the control's tint and the groups' alpha applied
  Color tint;   // the tint with the groups' alpha, for colours other than the graphic's own
  float canvasScale = 1.0f;
};

class Graphic : public Behaviour {
  HS_COMPONENT(Graphic, Behaviour)
 public:
  Graphic() { SetUpdateMask(kWantsNone); }
  Graphic(const Graphic& o) : Behaviour(o), color(o.color), raycastTarget(o.raycastTarget) {}

  Color color = Color::white();
  bool raycastTarget = true;  // takes pointer hits

  RectTransform* rectTransform() const;
  Canvas* canvas() const;
  // The colour as drawn: colour times the control's tint times the alpha of the groups above.
  Color EffectiveColor() const;
  Color TintColor() const;
  // Draws nothing; subclasses emit meshes or text.
  virtual void Populate(UIRenderer& /*renderer*/, const GraphicDrawContext& /*ctx*/) {}

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Selectable;
  Ref<Selectable> tintSource_;  // a control whose target this is (not copied)
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
// Fill origins, by method:
//   Horizontal: 0 left, 1 right.  Vertical: 0 bottom, 1 top.
//   Radial90: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right (the corner it turns around).
//   Radial180: 0 bottom, 1 left, 2 top, 3 right (the edge it turns around).
//   Radial360: 0 bottom, 1 right, 2 top, 3 left (the edge it starts from).
// Radial fills sweep in the rectangle's normalised space (so half a Radial90 is its diagonal).

class Image : public Graphic {
  HS_COMPONENT(Image, Graphic)
 public:
  Image() = default;
  Image(const Image& o) = default;

  std::string sprite;  // by name in the sprite registry; empty: a plain colour quad
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  float fillAmount = 1.0f;  // [Limit: 0..1, clamped when drawn]
  bool fillClockwise = true;

  const Sprite* GetSprite() const;
  // Size delta := the sprite's size in pixels; without a sprite nothing changes.
  void SetNativeSize();
  void Populate(UIRenderer& renderer, const GraphicDrawContext& ctx) override;
};

// The polygon a fill covers in the unit square (a fan around its first vertex); empty when the
// amount shows nothing.
std::vector<Vector2> FillPolygon(FillMethod method, int origin, float amount, bool clockwise);

}  // namespace engine
