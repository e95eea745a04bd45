// The rich-text subset of labels: <color=#RRGGBB[AA]> (or a colour name), <size=N>, <b>, <i> and
// their closing tags. Anything else, including a malformed tag or a closing tag with nothing open,
// stays as literal text; a tag left open styles the text up to the end.
#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct TextSpan {
  std::string text;
  Color color;
  float size = 0;
  bool bold = false;
  bool italic = false;
};

// Runs of text with their style; neighbouring runs of the same style are merged.
std::vector<TextSpan> ParseRichText(const std::string& text, Color baseColor, float baseSize);
// The text without its tags (what a plain-text reader sees).
std::string StripRichText(const std::string& text);
// "#RRGGBB", "#RRGGBBAA" or one of the original's colour names (aqua, black, blue, brown, cyan,
// darkblue, fuchsia, green, grey, lightblue, lime, magenta, maroon, navy, olive, orange, purple, red,
// silver, teal, white, yellow); false when it is neither.
bool ParseHtmlColor(const std::string& s, Color& out);

}  // namespace engine
