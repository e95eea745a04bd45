// What the UI asks of a front end: coloured, optionally textured triangles and text blocks, in
// screen pixels (origin bottom-left, y up), in drawing order. Headless, a null one draws nothing.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rich_text.h"

namespace engine {

struct Sprite;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                        LowerCenter, LowerRight };

struct UIVertex {
  Vector2 position;  // screen pixels
  Vector2 uv;        // 0..1 over the sprite
};

struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<uint16_t> indices;  // triangles
  Color color = Color::white();   // the graphic's colour with tints and group alpha applied
  const Sprite* sprite = nullptr; // nullptr: a plain colour
};

struct UITextBlock {
  std::array<Vector2, 4> corners;  // bottom-left, top-left, top-right, bottom-right
  std::vector<TextSpan> spans;     // parsed runs with their colour (alpha applied), size and style
  TextAnchor alignment = TextAnchor::UpperLeft;
  float scale = 1.0f;              // canvas units to pixels: font sizes are in canvas units
};

class UIRenderer {
 public:
  virtual ~UIRenderer() = default;
  // False for the null renderer: the draw pass then builds nothing.
  virtual bool drawsAnything() const { return true; }
  virtual void BeginFrame(int /*screenWidth*/, int /*screenHeight*/) {}
  virtual void DrawMesh(const UIMesh& mesh) = 0;
  virtual void DrawText(const UITextBlock& text) = 0;
  virtual void EndFrame() {}
};

class NullUIRenderer final : public UIRenderer {
 public:
  bool drawsAnything() const override { return false; }
  void DrawMesh(const UIMesh&) override {}
  void DrawText(const UITextBlock&) override {}
};

}  // namespace engine
