// The text label.
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/ui/text_effects.h"

namespace engine {

std::vector<TextSpan> Text::Spans() const {
  bool b = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
  bool it = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
  // A font size of 0 or less is raised to 1.
  float size = static_cast<float>(std::max(1, fontSize));
  std::vector<TextSpan> spans;
  if (supportRichText) spans = ParseRichText(text, color, size);
  else if (!text.empty()) spans.push_back({text, color, size});
  for (auto& s : spans) {
    // Tags can add bold or italic to the label's style but cannot take it away, so closing a bold
    // tag in a bold label leaves the text bold.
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
  Vector3 c[4] = {{r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
  for (int i = 0; i < 4; ++i) {
    Vector3 w = ctx.toWorld.MultiplyPoint3x4(c[i]);
    block.corners[static_cast<size_t>(i)] = {w.x, w.y};
  }
  block.alignment = alignment;
  block.scale = ctx.canvasScale;
  // The shadow or outline first, under the glyphs.
  for (Shadow* fx : gameObject()->GetComponents<Shadow>()) {
    if (!fx || !fx->enabled()) continue;
    // Each effect starts from the label's block, so several effects do not build on each other.
    // Every span takes the effect's colour, which hides colour tags in the copies.
    UITextBlock copy = block;
    for (auto& s : copy.spans) {
      Color c = fx->effectColor;
      // The span's alpha already includes the tint. With label alpha 0.5, tint alpha 0.8 and
      // effect alpha 0.5, the copy gets 0.2; without useGraphicAlpha it gets 0.4, so group fades
      // still apply.
      c.a *= fx->useGraphicAlpha ? s.color.a : tint.a;
      s.color = c;
    }
    for (int i = 0; i < fx->CopyCount(); ++i) {
      const Vector2 d = fx->CopyOffset(i);
      // Transformed as a direction, without translation, so the offset turns and scales with the
      // label.
      const Vector3 w = ctx.toWorld.MultiplyVector(Vector3(d.x, d.y, 0));
      UITextBlock moved = copy;
      for (auto& corner : moved.corners) corner = {corner.x + w.x, corner.y + w.y};
      renderer.DrawText(moved);
    }
  }
  renderer.DrawText(block);
}

namespace {
// Undoes the sRGB curve, which is a straight line near black and a power above it.
float Linear(float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(Color c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }
}  // namespace

float ContrastRatio(Color a, Color b) {
  float la = Luminance(a), lb = Luminance(b);
  // Putting the lighter colour on top makes the argument order irrelevant. White and black give
  // 1.05 / 0.05 = 21, equal colours give 1, and alpha is ignored.
  if (la < lb) std::swap(la, lb);
  return (la + 0.05f) / (lb + 0.05f);
}

}  // namespace engine
