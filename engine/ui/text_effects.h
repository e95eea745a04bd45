// Text effects: a drop shadow or an outline of a label, drawn under its glyphs in a colour of
// their own, so that a label stays readable over any picture behind it. On the label's object.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Shadow : public Behaviour {
  HS_COMPONENT(Shadow, Behaviour)
 public:
  Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
  Vector2 effectDistance{1.0f, -1.0f};  // canvas units
  bool useGraphicAlpha = true;          // the label's own alpha fades the effect with it
  // The offsets of the copies drawn under the label: one for a shadow.
  virtual int CopyCount() const { return 1; }
  virtual Vector2 CopyOffset(int) const { return effectDistance; }
};

// Four copies at the corners of the distance: a rim all round the glyphs.
class Outline : public Shadow {
  HS_COMPONENT(Outline, Shadow)
 public:
  int CopyCount() const override { return 4; }
  Vector2 CopyOffset(int i) const override {
    return {i % 2 == 0 ? effectDistance.x : -effectDistance.x, i < 2 ? effectDistance.y : -effectDistance.y};
  }
};

// The contrast ratio of two opaque colours as the web's accessibility rules measure it
// (relative luminance of the sRGB values, (L1 + 0.05) / (L2 + 0.05)), from 1 to 21.
float ContrastRatio(Color a, Color b);

}  // namespace engine
