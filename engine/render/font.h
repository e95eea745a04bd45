// Fonts from TrueType files (stb_truetype): metrics, rich-text layout in screen pixels and glyphs
// baked on demand into shared atlas pages that the UI draw list samples.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture2d.h"
#include "engine/render/ui_draw.h"

namespace engine {

enum class FaceStyle { Normal, Bold, Italic, BoldAndItalic };
enum class TextAlign {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
  float fontSize = 14;  // pixels on screen, the em size
  FaceStyle fontStyle = FaceStyle::Normal;
  Color color = Color::white();
  TextAlign alignment = TextAlign::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;  // drops lines that do not fit
  bool richText = true;  // <b>, <i>, <color=#rrggbb[aa]|name>, <size=n>; anything else is text
  float lineSpacing = 1.0f;
  // Picks the largest whole size in [min, max] at which the text fits the rect.
  bool resizeTextForBestFit = false;
  float resizeTextMinSize = 10;
  float resizeTextMaxSize = 40;
  float sizeTagScale = 1.0f;  // screen pixels per unit of a <size=n> tag (the canvas scale)
};

// A run of text with one style, for callers that parsed rich text themselves.
struct TextRun {
  std::string text;
  Color color = Color::white();
  float size = 0;  // pixels; 0 takes the settings' font size
  bool bold = false;
  bool italic = false;
};

struct LaidGlyph {
  uint32_t codepoint = 0;
  int face = 0;        // FaceStyle as an index
  int pixelSize = 0;   // the baked size
  Vector2 pen;         // baseline origin, whole pixels
  Color color;
};

struct TextLayout {
  std::vector<LaidGlyph> glyphs;  // spaces are left out
  int lineCount = 0;              // lines kept
  Vector2 size;                   // width of the widest kept line, height of the kept lines
  float fontSize = 0;             // the size used (after best fit)
};

// Text drawn and measured with one family (regular, bold, italic, bold italic). Main thread only.
class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The bundled family (DejaVu Sans from fonts-dejavu-core); null with a logged error when the
  // regular file cannot be read. Styles whose files are missing fall back to the regular face.
  static std::shared_ptr<Font> Default();
  static std::shared_ptr<Font> Load(const std::string& regular, const std::string& bold = {},
                                    const std::string& italic = {}, const std::string& boldItalic = {});

  // Glyph positions for `text` in `rect` (screen pixels, y up).
  TextLayout Layout(std::string_view text, Rect rect, const TextSettings& settings) const;
  // The same for styled runs (no tags are read in them); the settings' style and colour are not
  // used, its size only for runs without one.
  TextLayout Layout(const std::vector<TextRun>& runs, Rect rect, const TextSettings& settings) const;
  // Width and height of the text laid out without a rect (wrapped at maxWidth when finite).
  Vector2 Measure(std::string_view text, const TextSettings& settings, float maxWidth = Mathf::Infinity) const;
  // Lays out and adds the glyph quads to the draw list.
  void Draw(UiDrawList& list, std::string_view text, Rect rect, const TextSettings& settings);
  void Draw(UiDrawList& list, const TextLayout& layout);

  // One line of plain text as coverage (0..255), rows top first, cropped to the ink; empty for
  // text without ink. For pictures made in code (icons with a letter or a number).
  struct Coverage {
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;
  };
  Coverage Rasterize(std::string_view text, int pixelSize, FaceStyle style = FaceStyle::Normal) const;

  float LineHeight(float fontSize) const;  // ascent - descent + line gap, at fontSize
  float Ascent(float fontSize) const;

  // The glyph atlas pages (RGBA, white with coverage in alpha).
  const std::vector<std::shared_ptr<Texture2D>>& pages() const { return pages_; }

  // The folder the default family is read from.
  static constexpr const char* kDefaultDirectory = "/usr/share/fonts/truetype/dejavu";

 private:
  struct Face;
  struct Glyph;
  struct Impl;
  struct StyledChar;
  Font();
  TextLayout LayoutStyled(const std::vector<StyledChar>& styled, Rect rect, const TextSettings& settings) const;
  const Glyph* Bake(int face, int pixelSize, uint32_t codepoint);

  std::unique_ptr<Impl> impl_;
  std::vector<std::shared_ptr<Texture2D>> pages_;
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace engine
