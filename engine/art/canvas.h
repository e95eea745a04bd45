// The means to draw placeholder pictures in code: a canvas of straight-alpha colours, shapes as
// signed distances (negative inside) with one-pixel antialiasing, and their combinations. What is
// drawn with them belongs to whoever draws it; the engine's own icons are in sprite_art.h.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/sprite.h"

namespace engine::art {

// Straight-alpha RGBA in floats, rows bottom first (as the sprite's pixels).
struct Canvas {
  int w, h;
  std::vector<Color> px;
  Canvas(int width, int height);
  // "Over" compositing of colour c at coverage a.
  void Blend(int x, int y, Color c, float a);
  // Fills where the distance is below `inset` (pixels; negative inside), antialiased.
  void Shape(const std::function<float(Vector2)>& sdf, Color c, float inset = 0, Vector2 offset = {}, float soft = 1);
  Sprite ToSprite(const std::string& name, Vector4 border = {}) const;
};

float SdCircle(Vector2 p, Vector2 c, float r);
float SdRoundBox(Vector2 p, Vector2 c, Vector2 half, float r);
// Signed distance to a simple polygon (negative inside).
float SdPolygon(Vector2 p, const std::vector<Vector2>& v);
// The corners of a star of `points` points, the first straight up.
std::vector<Vector2> RegularStar(Vector2 c, float outer, float inner, int points);

// Shapes as values, to be combined.
using Sdf = std::function<float(Vector2)>;
Sdf Union(Sdf a, Sdf b);
Sdf Cut(Sdf a, Sdf b);
Sdf Circle(Vector2 c, float r);
Sdf Box(Vector2 c, Vector2 half, float r);
Sdf Poly(std::vector<Vector2> v);
// A bar from a to b, `r` thick on each side.
Sdf Bar(Vector2 a, Vector2 b, float r);
Sdf Rotated(Sdf a, Vector2 c, float degrees);

// One part of a picture of a size-`s` canvas: a dark rim, then the colour.
void Part(Canvas& cv, const Sdf& sdf, Color fill, float s);
Color Darker(Color c, float k);

}  // namespace engine::art
