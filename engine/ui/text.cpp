// The text label.
#include "engine/ui/text.h"

#include <algorithm>

namespace engine {

// Turns the label into styled spans and a world-space text block for the renderer. Spans resolves
// markup and font style, and Populate then applies the tint, places the corners and submits the
// block. An empty label submits nothing.
std::vector<TextSpan> Text::Spans() const {
  bool b = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
  bool it = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
  float size = static_cast<float>(std::max(1, fontSize));
  std::vector<TextSpan> spans;
  if (supportRichText) spans = ParseRichText(text, color, size);
  else if (!text.empty()) spans.push_back({text, color, size});
  for (auto& s : spans) {
    // The label's style adds to the tags, so no tag can switch it off.
    s.bold = s.bold || b;
    s.italic = s.italic || it;
  }
  return spans;
}

std::string Text::displayedText() const { return supportRichText ? StripRichText(text) : text; }

void Text::Populate(UIRenderer& renderer, const GraphicDrawContext& ctx) {
  UITextBlock block;
  block.spans = Spans();
  if (block.spans.empty()) return;
  // Tag colours replace the label's colour; the tint and the groups' alpha still apply.
  const Color& tint = ctx.tint;
  for (auto& s : block.spans) s.color = {s.color.r * tint.r, s.color.g * tint.g, s.color.b * tint.b, s.color.a * tint.a};
  const Rect& r = ctx.rect;
  // Same corner order as UITextBlock: bottom-left, top-left, top-right, bottom-right.
  Vector3 c[4] = {{r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
  for (int i = 0; i < 4; ++i) {
    Vector3 w = ctx.toWorld.MultiplyPoint3x4(c[i]);
    block.corners[static_cast<size_t>(i)] = {w.x, w.y};
  }
  block.alignment = alignment;
  // Span sizes stay in canvas units; the scale travels separately.
  block.scale = ctx.canvasScale;
  renderer.DrawText(block);
}

}  // namespace engine
