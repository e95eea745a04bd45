// The text label: a string with an optional rich-text subset (see rich_text.h), a font size in
// canvas units, an alignment and a colour. The front end lays the glyphs out.
#pragma once
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
  HS_COMPONENT(Text, Graphic)
 public:
  Text() = default;
  Text(const Text& o) = default;

  std::string text;
  bool supportRichText = true;  // false: tags are shown as written
  int fontSize = 14;            // canvas units [Limit: >= 1]
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;

  // The runs as drawn, in the label's own colour and size where no tag says otherwise.
  std::vector<TextSpan> Spans() const;
  // What a reader sees: the text without its tags (or as written in plain mode).
  std::string displayedText() const;

  void Populate(UIRenderer& renderer, const GraphicDrawContext& ctx) override;
};

}  // namespace engine
