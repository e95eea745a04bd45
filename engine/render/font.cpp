// TrueType faces through stb_truetype, rich-text parsing, line breaking and the glyph atlas.
#include "engine/render/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "engine/core/log.h"

namespace engine {

// The lead byte gives the number of continuation bytes, and each of those adds six bits. E2 82 AC:
// E2 announces two more and leaves 2, then (2 << 6) | 2 = 130, then (130 << 6) | 0x2C = 0x20AC,
// the euro sign.
std::vector<uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + static_cast<size_t>(k) >= s.size()) { ok = false; break; }
      const auto n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((n & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (n & 0x3F);
    }
    // A broken sequence consumes just its lead byte, so the bytes after it are looked at afresh
    // and valid text behind it survives: E2 41 gives U+FFFD and then 'A'.
    if (!ok || cp > 0x10FFFF) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

// info keeps a pointer into data, so data must neither change nor go away while info is in use.
// The metrics are in unscaled font units; multiply by Scale(px) to get pixels.
struct Font::Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
  float Scale(int px) const { return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(px)); }
};

struct Font::Glyph {
  int page = -1;  // -1: nothing to draw (a space)
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bitmap box from the pen, y down as stb gives it
  Rect uv;
};

struct Font::Impl {
  std::vector<Face> faces;  // FaceStyle order; missing styles copy the regular face's index
  int faceOf[4] = {0, 0, 0, 0};
  // Keyed by face, pixel size and character, as packed in Bake. Elements of an unordered_map stay
  // put when it rehashes, so the Glyph pointers Bake returns remain valid as more glyphs are
  // added.
  std::unordered_map<uint64_t, Glyph> glyphs;
  // One flag per entry of pages_, at the same index; Bake grows both together. Bake sets a flag
  // when it writes pixels, Draw clears it after Apply.
  std::vector<bool> dirty;
  int shelfX = 0, shelfY = 0, shelfH = 0;  // packing cursor in the last page
};

namespace {

constexpr int kPageSize = 1024;
constexpr int kPadding = 1;
constexpr int kMaxPixelSize = 400;

// An empty file counts as a failure, the same as one that cannot be opened.
bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !out.empty();
}

uint32_t Be32(const std::vector<unsigned char>& d, size_t at) {
  return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) | d[at + 3];
}

// stb_truetype trusts its input; check the table directory lies inside the file before it reads.
bool LooksLikeTrueType(const std::vector<unsigned char>& d) {
  if (d.size() < 12) return false;
  const uint32_t tag = Be32(d, 0);
  if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */) return false;
  // The table count is a big-endian 16-bit number at byte 4. The header takes 12 bytes and each
  // table record 16, so 10 tables need at least 172 bytes.
  const size_t tables = (size_t{d[4]} << 8) | d[5];
  if (tables == 0 || 12 + tables * 16 > d.size()) return false;
  bool head = false, cmap = false;
  for (size_t i = 0; i < tables; ++i) {
    const size_t at = 12 + i * 16;
    // Held in 64 bits so that the sum of two large 32-bit values cannot wrap around and pass the
    // size test below.
    const uint64_t offset = Be32(d, at + 8), length = Be32(d, at + 12);
    if (offset + length > d.size()) return false;
    const uint32_t t = Be32(d, at);
    head = head || t == 0x68656164u;
    cmap = cmap || t == 0x636D6170u;
  }
  return head && cmap;
}

struct RichChar {
  uint32_t cp;
  int face;
  int px;
  Color color;
};

// Takes six or eight digits, in either case, without the '#'. out is written on success only, so
// the caller can go on to try the text as a name.
bool ParseHexColor(std::string_view hex, Color& out) {
  if (hex.size() != 6 && hex.size() != 8) return false;
  uint32_t v = 0;
  for (char ch : hex) {
    int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
    if (d < 0) return false;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  // Six digits have no alpha, so an opaque one is appended: ff8000 becomes ff8000ff.
  if (hex.size() == 6) v = (v << 8) | 0xFF;
  out = Color::FromHex(v);
  return true;
}

// The original's named colours for <color=name>.
bool NamedColor(std::string_view name, Color& out) {
  static const struct { const char* name; uint32_t rgba; } kNames[] = {
      {"aqua", 0x00ffffff}, {"black", 0x000000ff}, {"blue", 0x0000ffff}, {"brown", 0xa52a2aff},
      {"cyan", 0x00ffffff}, {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},
      {"grey", 0x808080ff}, {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff}, {"magenta", 0xff00ffff},
      {"maroon", 0x800000ff}, {"navy", 0x000080ff}, {"olive", 0x808000ff}, {"orange", 0xffa500ff},
      {"purple", 0x800080ff}, {"red", 0xff0000ff}, {"silver", 0xc0c0c0ff}, {"teal", 0x008080ff},
      {"white", 0xffffffff}, {"yellow", 0xffff00ff}};
  // The comparison is exact and case-sensitive: "red" is found, "Red" is not, and Layout then
  // leaves that tag in the text.
  for (const auto& n : kNames)
    if (name == n.name) {
      out = Color::FromHex(n.rgba);
      return true;
    }
  return false;
}

// Layout, metrics and baking all work in whole pixel sizes, which keeps the number of cached glyph
// sizes small. 13.6 becomes 14, 0.2 becomes 1, and sizes above kMaxPixelSize are held to it.
int RoundPx(float size) { return std::clamp(static_cast<int>(std::lround(size)), 1, kMaxPixelSize); }

// Format characters that steer direction or joining and are never drawn (the marks some locales
// put before a minus sign, a zero-width space, a byte-order mark).
bool IsIgnorable(uint32_t cp) {
  return cp == 0x061C || cp == 0x180E || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2060 && cp <= 0x2064) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF;
}

// A character of the same look for separators and signs of number text that a face may lack;
// 0 when there is none. No-break spaces stay no-break, so a number never wraps inside.
uint32_t LookAlike(uint32_t cp) {
  // LayoutStyled applies this repeatedly until it gets 0, so the mappings may chain but must never
  // form a loop. U+2E41 leads to U+060C, then to ',', then to 0.
  switch (cp) {
    case 0x202F: case 0x2007: case 0x2008: case 0x2009: case 0x200A: return 0x00A0;
    case 0x2212: return '-';
    case 0x2019: return '\'';
    case 0x2E41: return 0x060C;  // reversed comma: the Arabic comma has its shape
    case 0x060C: return ',';
    case 0x066A: return '%';
    default: return 0;
  }
}

}  // namespace

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& regular, const std::string& bold, const std::string& italic,
                                 const std::string& boldItalic) {
  std::shared_ptr<Font> font(new Font());
  const std::string paths[4] = {regular, bold, italic, boldItalic};
  for (int style = 0; style < 4; ++style) {
    // A style without a path keeps its faceOf entry of 0, the first face loaded. With just regular
    // and italic given, faces holds two entries and faceOf is {0, 0, 1, 0}.
    if (paths[style].empty()) continue;
    Face face;
    if (!ReadFile(paths[style], face.data)) {
      Debug::Errorf("Font: cannot read the font file '{}'{}", paths[style],
                    style == 0 ? "" : "; that style uses the regular face");
      if (style == 0) return nullptr;
      continue;
    }
    if (!LooksLikeTrueType(face.data) || !stbtt_InitFont(&face.info, face.data.data(), 0)) {
      Debug::Errorf("Font: '{}' is not a TrueType font{}", paths[style],
                    style == 0 ? "" : "; that style uses the regular face");
      if (style == 0) return nullptr;
      continue;
    }
    stbtt_GetFontVMetrics(&face.info, &face.ascent, &face.descent, &face.lineGap);
    font->impl_->faces.push_back(std::move(face));
    font->impl_->faceOf[style] = static_cast<int>(font->impl_->faces.size()) - 1;
  }
  if (font->impl_->faces.empty()) {
    Debug::LogError("Font: no regular face given");
    return nullptr;
  }
  // stbtt_fontinfo points into the data; moving a face keeps its buffer, but re-point to be sure.
  for (Face& f : font->impl_->faces) stbtt_InitFont(&f.info, f.data.data(), 0);
  return font;
}

std::shared_ptr<Font> Font::Default() {
  static bool tried = false;
  static std::shared_ptr<Font> font;
  // One attempt per process: a failure is remembered too, so the error is logged once and later
  // calls return null. Callers share one font and therefore one glyph atlas.
  if (!tried) {
    tried = true;
    const std::string dir = kDefaultDirectory;
    font = Load(dir + "/DejaVuSans.ttf", dir + "/DejaVuSans-Bold.ttf", dir + "/DejaVuSans-Oblique.ttf",
                dir + "/DejaVuSans-BoldOblique.ttf");
    if (!font) Debug::LogError("Font: the default font is missing (install fonts-dejavu-core); text is not drawn");
  }
  return font;
}

float Font::LineHeight(float fontSize) const {
  const Face& f = impl_->faces[0];
  const int px = RoundPx(fontSize);
  // descent is negative for the part below the baseline, so subtracting it adds to the height.
  // With ascent 1900, descent -500, no gap and 2048 units per em, size 16 gives 2400 * 16 / 2048 =
  // 18.75 pixels.
  return static_cast<float>(f.ascent - f.descent + f.lineGap) * f.Scale(px);
}

float Font::Ascent(float fontSize) const {
  const Face& f = impl_->faces[0];
  return static_cast<float>(f.ascent) * f.Scale(RoundPx(fontSize));
}

namespace {

struct Line {
  size_t begin = 0, end = 0;  // chars [begin, end)
  float width = 0;
  float ascent = 0, height = 0;
};

}  // namespace

// Everything Layout needs, computed for one base size.
struct FontLayoutWork {
  // chars, advance and kern run in parallel, and each Line is a range of indices into them.
  // Dropped characters are missing here, so these indices do not match those of the styled input.
  std::vector<RichChar> chars;
  std::vector<float> advance;  // per char, kerning with the previous char included
  std::vector<float> kern;     // per char, the kerning with the previous char alone
  std::vector<Line> lines;
};

// The common form of both Layout overloads. sized tells whether size is an explicit pixel size;
// when it is false the base size applies, which is the one best fit varies.
struct Font::StyledChar {
  uint32_t cp;
  bool bold, italic;
  float size;
  bool sized;
  Color color;
};

TextLayout Font::Layout(const std::vector<TextRun>& runs, Rect rect, const TextSettings& st) const {
  std::vector<StyledChar> styled;
  // Run sizes are taken as pixels as they stand; sizeTagScale is applied to <size> tags alone.
  for (const TextRun& r : runs)
    for (uint32_t cp : DecodeUtf8(r.text)) styled.push_back({cp, r.bold, r.italic, r.size, r.size > 0, r.color});
  return LayoutStyled(styled, rect, st);
}

TextLayout Font::Layout(std::string_view text, Rect rect, const TextSettings& st) const {
  const std::vector<uint32_t> cps = DecodeUtf8(text);
  const bool baseBold = st.fontStyle == FaceStyle::Bold || st.fontStyle == FaceStyle::BoldAndItalic;
  const bool baseItalic = st.fontStyle == FaceStyle::Italic || st.fontStyle == FaceStyle::BoldAndItalic;

  // Rich text into styled characters; sizes are resolved per candidate size in LayoutStyled.
  std::vector<StyledChar> styled;
  styled.reserve(cps.size());
  {
    // Counters rather than flags, so nested tags work: in <b><b>x</b>y</b> the y is still bold.
    int bold = 0, italic = 0;
    // Stacks of the open colour and size tags. The top one applies, and closing it brings back the
    // one around it.
    std::vector<Color> colors;
    std::vector<float> sizes;
    for (size_t i = 0; i < cps.size(); ++i) {
      if (st.richText && cps[i] == '<') {
        // Looks for the closing '>' within 64 characters and gives up at another '<', so in "a < b
        // <i>c</i>" the first '<' stays text and the later tags still work. The limit also keeps a
        // text full of stray '<' from being scanned to its end each time.
        size_t close = i + 1;
        while (close < cps.size() && close - i < 64 && cps[close] != '>' && cps[close] != '<') ++close;
        if (close < cps.size() && cps[close] == '>') {
          std::string tag;
          bool ascii = true;
          for (size_t k = i + 1; k < close; ++k) {
            if (cps[k] > 0x7F) ascii = false;
            tag.push_back(static_cast<char>(cps[k]));
          }
          // A tag takes effect only if it is recognised in full. Otherwise used ends up false and
          // the '<' is emitted as an ordinary character, followed by the rest of the tag. A
          // closing tag with nothing open is shown as text in the same way.
          bool used = ascii;
          if (!ascii) {
          } else if (tag == "b") ++bold;
          else if (tag == "/b" && bold > 0) --bold;
          else if (tag == "i") ++italic;
          else if (tag == "/i" && italic > 0) --italic;
          else if (tag == "/color" && !colors.empty()) colors.pop_back();
          else if (tag == "/size" && !sizes.empty()) sizes.pop_back();
          else if (tag.rfind("color=", 0) == 0) {
            std::string_view v = std::string_view(tag).substr(6);
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            Color c;
            if ((!v.empty() && v[0] == '#' && ParseHexColor(v.substr(1), c)) || NamedColor(v, c)) colors.push_back(c);
            else used = false;
          } else if (tag.rfind("size=", 0) == 0) {
            char* endp = nullptr;
            const std::string v = tag.substr(5);
            const float n = std::strtof(v.c_str(), &endp);
            // The whole value must be a number above zero: "20" is accepted, "20px" stops short of
            // the end and is refused, as are 0 and negative sizes.
            if (!v.empty() && endp && *endp == '\0' && n > 0) sizes.push_back(n * st.sizeTagScale);
            else used = false;
          } else used = false;
          if (used) {
            i = close;
            continue;
          }
        }
      }
      StyledChar c{cps[i], baseBold || bold > 0, baseItalic || italic > 0, sizes.empty() ? 0.0f : sizes.back(),
                   !sizes.empty(), colors.empty() ? st.color : colors.back()};
      if (!colors.empty()) c.color.a *= st.color.a;  // a tag colour still fades with the label
      styled.push_back(c);
    }
  }
  return LayoutStyled(styled, rect, st);
}

// Resolves faces, measures and breaks lines in build, which best fit may run several times at
// different sizes. The final result is then cut to the rect's height, aligned and turned into
// glyph positions. It only reads the font; the atlas is filled later, by Draw.
TextLayout Font::LayoutStyled(const std::vector<StyledChar>& styled, Rect rect, const TextSettings& st) const {
  const Impl& im = *impl_;
  // The face and character a char is drawn with: the run's face, else the regular face (an
  // upright glyph in an italic run beats a replacement), then the same for a look-alike, and
  // only then the replacement glyph.
  auto has = [&im](int face, uint32_t cp) { return stbtt_FindGlyphIndex(&im.faces[face].info, static_cast<int>(cp)) != 0; };
  auto Resolve = [&](int& face, uint32_t& cp) {
    const int styled = face, regular = im.faceOf[0];
    for (uint32_t c = cp; c != 0; c = LookAlike(c)) {
      if (has(styled, c)) {
        cp = c;
        return;
      }
      // A regular run (or a font with no styled faces) has asked that face already.
      if (regular != styled && has(regular, c)) {
        face = regular;
        cp = c;
        return;
      }
    }
    cp = has(styled, 0xFFFD) ? 0xFFFD : '?';
  };
  // An infinite width makes the wrap test in build false for every character, so just explicit
  // line breaks remain.
  const float maxWidth = st.horizontalOverflow == HorizontalWrapMode::Wrap ? rect.width : Mathf::Infinity;
  auto build = [&](float baseSize, FontLayoutWork& w) {
    w.chars.clear();
    w.advance.clear();
    w.kern.clear();
    w.lines.clear();
    for (const StyledChar& s : styled) {
      // Bold adds 1 and italic 2, which matches the order of FaceStyle: both together give 3,
      // BoldAndItalic.
      int face = im.faceOf[(s.bold ? 1 : 0) + (s.italic ? 2 : 0)];
      uint32_t cp = s.cp;
      // Dropped before Resolve, which might otherwise put a replacement glyph in their place.
      // Dropping '\r' also makes "\r\n" a single break.
      if (cp == '\r' || IsIgnorable(cp)) continue;
      if (cp == '\t') cp = ' ';
      if (cp != '\n') Resolve(face, cp);
      // An explicit size ignores baseSize, so best fit shrinks or grows only the characters
      // without one.
      w.chars.push_back({cp, face, RoundPx(s.sized ? s.size : baseSize), s.color});
    }
    w.advance.resize(w.chars.size());
    w.kern.assign(w.chars.size(), 0.0f);
    for (size_t i = 0; i < w.chars.size(); ++i) {
      const RichChar& c = w.chars[i];
      if (c.cp == '\n') { w.advance[i] = 0; continue; }
      const Face& f = im.faces[c.face];
      int adv = 0, lsb = 0;
      stbtt_GetCodepointHMetrics(&f.info, static_cast<int>(c.cp), &adv, &lsb);
      float a = static_cast<float>(adv) * f.Scale(c.px);
      // A kerning pair is defined within one face at one scale, so there is none across a change
      // of face or size, nor after a line break.
      if (i > 0 && w.chars[i - 1].face == c.face && w.chars[i - 1].px == c.px && w.chars[i - 1].cp != '\n')
        w.kern[i] = static_cast<float>(stbtt_GetCodepointKernAdvance(&f.info, static_cast<int>(w.chars[i - 1].cp),
                                                                     static_cast<int>(c.cp))) * f.Scale(c.px);
      w.advance[i] = a + w.kern[i];
    }
    // Lines: explicit breaks, then word wrap at the last space (or inside a word longer than a line).
    size_t i = 0;
    const size_t n = w.chars.size();
    while (true) {
      Line line;
      line.begin = i;
      // A line's first char has no kerning with the last char of the line before.
      float pen = i < n ? -w.kern[i] : 0.0f;
      size_t lastSpace = SIZE_MAX;
      size_t next = n;
      size_t j = i;
      for (; j < n; ++j) {
        const uint32_t cp = w.chars[j].cp;
        if (cp == '\n') { line.end = j; next = j + 1; break; }
        // Spaces never cause a wrap and may hang over the edge. j > i puts at least one character
        // on each line, so the loop advances even when the rect is narrower than a glyph. With
        // 10-pixel characters and a width of 50, the second b of "aaa bbb" would reach 60; the
        // line ends at the space (index 3) and the next starts at 4.
        if (cp != ' ' && j > i && pen + w.advance[j] > maxWidth + 0.01f) {
          if (lastSpace != SIZE_MAX) { line.end = lastSpace; next = lastSpace + 1; }
          else { line.end = j; next = j; }
          break;
        }
        if (cp == ' ') lastSpace = j;
        pen += w.advance[j];
      }
      // n + 1 marks the end of the text. A text ending in '\n' gives next = n instead, which runs
      // the loop once more and adds the empty last line.
      if (j >= n) { line.end = n; next = n + 1; }
      // Width without trailing spaces; metrics from the largest character (or the base size).
      size_t last = line.end;
      while (last > line.begin && w.chars[last - 1].cp == ' ') --last;
      for (size_t k = line.begin; k < last; ++k) line.width += w.advance[k];
      // The first character's advance includes kerning with a character on the previous line,
      // which does not apply here.
      if (last > line.begin) line.width -= w.kern[line.begin];
      float asc = 0, h = 0;
      auto take = [&](int face, int px) {
        const Face& f = im.faces[face];
        asc = std::max(asc, static_cast<float>(f.ascent) * f.Scale(px));
        h = std::max(h, static_cast<float>(f.ascent - f.descent + f.lineGap) * f.Scale(px));
      };
      // An empty line has no characters to take metrics from, yet it must still take up height, as
      // between two '\n'. Empty text also yields one such line.
      if (line.begin == line.end) take(im.faceOf[0], RoundPx(baseSize));
      for (size_t k = line.begin; k < line.end; ++k) take(w.chars[k].face, w.chars[k].px);
      line.ascent = asc;
      line.height = h * st.lineSpacing;
      w.lines.push_back(line);
      if (next > n) break;
      i = next;
    }
  };

  FontLayoutWork work;
  float size = st.fontSize;
  if (st.resizeTextForBestFit) {
    int lo = std::max(1, static_cast<int>(std::lround(st.resizeTextMinSize)));
    int hi = std::max(lo, static_cast<int>(std::lround(st.resizeTextMaxSize)));
    auto fits = [&](int s) {
      build(static_cast<float>(s), work);
      float total = 0, widest = 0;
      for (const Line& l : work.lines) { total += l.height; widest = std::max(widest, l.width); }
      return total <= rect.height + 0.5f && widest <= rect.width + 0.5f;
    };
    // Binary search over whole sizes, on the assumption that a text which fits at one size fits at
    // smaller ones. For 10 to 40 it tries 25 first, then 33 if that fits or 17 if it does not.
    // When nothing fits, the minimum is used.
    int best = lo;
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      if (fits(mid)) { best = mid; lo = mid + 1; }
      else hi = mid - 1;
    }
    size = static_cast<float>(best);
  }
  // Needed after best fit as well: work still holds the last size tried, which may be one that did
  // not fit.
  build(size, work);

  TextLayout out;
  out.fontSize = size;
  size_t keep = work.lines.size();
  if (st.verticalOverflow == VerticalWrapMode::Truncate) {
    float total = 0;
    keep = 0;
    for (const Line& l : work.lines) {
      if (total + l.height > rect.height + 0.5f) break;
      total += l.height;
      ++keep;
    }
  }
  float blockH = 0, widest = 0;
  for (size_t k = 0; k < keep; ++k) { blockH += work.lines[k].height; widest = std::max(widest, work.lines[k].width); }
  out.lineCount = static_cast<int>(keep);
  out.size = Vector2(widest, blockH);

  const int a = static_cast<int>(st.alignment);
  // TextAlign lists three columns per row, so MiddleRight, value 5, gives column 2 and row 1.
  // Reordering that enum would break this.
  const int col = a % 3, row = a / 3;
  // y runs up, so top is the upper edge of the block and decreases line by line. For a rect from 0
  // to 100 and a block 40 high it starts at 100, 70 or 40.
  float top = row == 0 ? rect.yMax() : row == 1 ? rect.center().y + blockH * 0.5f : rect.yMin() + blockH;
  for (size_t k = 0; k < keep; ++k) {
    const Line& l = work.lines[k];
    const float x0 = col == 0 ? rect.x : col == 1 ? rect.x + (rect.width - l.width) * 0.5f : rect.xMax() - l.width;
    // Pens land on whole pixels because glyph bitmaps are baked without a subpixel offset. pen
    // itself stays fractional, so rounding errors do not add up along the line.
    const float baseline = std::round(top - l.ascent);
    float pen = 0;
    for (size_t c = l.begin; c < l.end; ++c) {
      const RichChar& ch = work.chars[c];
      // Kerning moves a char against the one before it.
      if (c > l.begin) pen += work.kern[c];
      if (ch.cp != ' ') out.glyphs.push_back({ch.cp, ch.face, ch.px, {std::round(x0 + pen), baseline}, ch.color});
      // The kerning was already applied before the glyph was placed, so it is taken out of the
      // advance here. With an advance of 9 that includes kerning of -1, the pen moves by -1, the
      // glyph is placed, then the pen moves by 10.
      pen += work.advance[c] - work.kern[c];
    }
    top -= l.height;
  }
  return out;
}

Vector2 Font::Measure(std::string_view text, const TextSettings& settings, float maxWidth) const {
  TextSettings st = settings;
  // The rect passed below has no height, so best fit and truncation must be off, or the text would
  // shrink or lose its lines.
  st.resizeTextForBestFit = false;
  st.verticalOverflow = VerticalWrapMode::Overflow;
  st.alignment = TextAlign::UpperLeft;
  st.horizontalOverflow = std::isfinite(maxWidth) ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
  return Layout(text, Rect(0, 0, std::isfinite(maxWidth) ? maxWidth : 0.0f, 0), st).size;
}

const Font::Glyph* Font::Bake(int faceIndex, int px, uint32_t cp) {
  Impl& im = *impl_;
  // The fields do not overlap: the character takes the low 32 bits, the pixel size (at most
  // kMaxPixelSize) the next 24 and the face the top 8.
  const uint64_t key = (static_cast<uint64_t>(faceIndex) << 56) | (static_cast<uint64_t>(px) << 32) | cp;
  auto it = im.glyphs.find(key);
  if (it != im.glyphs.end()) return &it->second;
  const Face& f = im.faces[faceIndex];
  const float scale = f.Scale(px);
  Glyph g;
  stbtt_GetCodepointBitmapBox(&f.info, static_cast<int>(cp), scale, scale, &g.x0, &g.y0, &g.x1, &g.y1);
  const int w = g.x1 - g.x0, h = g.y1 - g.y0;
  // A glyph that fails this test, such as a space, keeps page -1. It is cached as well, so it is
  // not measured again, and Draw skips it.
  if (w > 0 && h > 0 && w + 2 * kPadding <= kPageSize && h + 2 * kPadding <= kPageSize) {
    // Shelf packing: left to right, rows from the bottom; a new page when the last is full.
    if (pages_.empty() || im.shelfX + w + kPadding > kPageSize) {
      im.shelfX = kPadding;
      // The new row starts above the tallest glyph of the finished one. If no page exists yet, the
      // block below sets the cursor anyway.
      im.shelfY += im.shelfH;
      im.shelfH = 0;
    }
    // Earlier pages are never revisited, so a glyph's page and uv stay fixed once baked.
    if (pages_.empty() || im.shelfY + h + kPadding > kPageSize) {
      auto page = std::make_shared<Texture2D>(kPageSize, kPageSize);
      page->name = "Font Atlas " + std::to_string(pages_.size());
      page->wrapMode = TextureWrapMode::Clamp;
      page->filterMode = FilterMode::Bilinear;
      page->Fill(Color(1, 1, 1, 0));  // white everywhere, so filtering at glyph edges keeps the colour
      pages_.push_back(page);
      im.dirty.push_back(true);
      im.shelfX = kPadding;
      im.shelfY = kPadding;
      im.shelfH = 0;
    }
    std::vector<unsigned char> bitmap(static_cast<size_t>(w) * static_cast<size_t>(h));
    stbtt_MakeCodepointBitmap(&f.info, bitmap.data(), w, h, w, scale, scale, static_cast<int>(cp));
    Texture2D& page = *pages_.back();
    const int px0 = im.shelfX, py0 = im.shelfY;
    for (int y = 0; y < h; ++y)  // bitmap rows run down, texture rows up
      for (int x = 0; x < w; ++x)
        page.SetPixel(px0 + x, py0 + (h - 1 - y), Color(1, 1, 1, bitmap[static_cast<size_t>(y) * w + x] / 255.0f));
    g.page = static_cast<int>(pages_.size()) - 1;
    // The uv rect leaves out the padding, the gap that keeps bilinear filtering from picking up a
    // neighbouring glyph.
    g.uv = Rect(static_cast<float>(px0) / kPageSize, static_cast<float>(py0) / kPageSize,
                static_cast<float>(w) / kPageSize, static_cast<float>(h) / kPageSize);
    im.dirty[static_cast<size_t>(g.page)] = true;
    im.shelfX += w + kPadding;
    im.shelfH = std::max(im.shelfH, h + kPadding);
  }
  return &im.glyphs.emplace(key, g).first->second;
}

Font::Coverage Font::Rasterize(std::string_view text, int pixelSize, FaceStyle style) const {
  TextSettings st;
  st.fontSize = static_cast<float>(pixelSize);
  st.fontStyle = style;
  // Tags are not read here: "<b>" is drawn as those three characters.
  st.richText = false;
  st.horizontalOverflow = HorizontalWrapMode::Overflow;
  st.verticalOverflow = VerticalWrapMode::Overflow;
  const TextLayout layout = Layout(text, Rect(0, 0, 0, 0), st);
  // Glyph boxes in layout space (y up), then one canvas around all of them.
  struct Box { const LaidGlyph* g; int x0, y0, x1, y1; };
  std::vector<Box> boxes;
  int minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
  for (const LaidGlyph& g : layout.glyphs) {
    const Face& f = impl_->faces[static_cast<size_t>(g.face)];
    const float scale = f.Scale(g.pixelSize);
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(&f.info, static_cast<int>(g.codepoint), scale, scale, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) continue;
    const int px = static_cast<int>(g.pen.x), py = static_cast<int>(g.pen.y);
    // stb boxes have y down from the baseline, so the signs flip and the edges swap. With the pen
    // at 0, a box from y0 = -10 to y1 = 2 becomes -2 to 10.
    Box b{&g, px + x0, py - y1, px + x1, py - y0};  // y up
    minX = std::min(minX, b.x0); minY = std::min(minY, b.y0);
    maxX = std::max(maxX, b.x1); maxY = std::max(maxY, b.y1);
    boxes.push_back(b);
  }
  Coverage out;
  // Returning here also keeps the untouched INT32 limits out of the size calculation below.
  if (boxes.empty()) return out;
  out.width = maxX - minX;
  out.height = maxY - minY;
  out.alpha.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
  for (const Box& b : boxes) {
    const Face& f = impl_->faces[static_cast<size_t>(b.g->face)];
    const float scale = f.Scale(b.g->pixelSize);
    const int w = b.x1 - b.x0, h = b.y1 - b.y0;
    std::vector<unsigned char> bitmap(static_cast<size_t>(w) * static_cast<size_t>(h));
    stbtt_MakeCodepointBitmap(&f.info, bitmap.data(), w, h, w, scale, scale, static_cast<int>(b.g->codepoint));
    const int top = maxY - b.y1;  // rows of the output run down from maxY
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t& dst = out.alpha[static_cast<size_t>(top + y) * out.width + (b.x0 - minX + x)];
        // Boxes of neighbouring glyphs can overlap, through kerning or slant. Taking the larger
        // value stops the empty part of one box from erasing the ink of another.
        dst = std::max<uint8_t>(dst, bitmap[static_cast<size_t>(y) * w + x]);
      }
  }
  return out;
}

void Font::Draw(UiDrawList& list, std::string_view text, Rect rect, const TextSettings& settings) {
  Draw(list, Layout(text, rect, settings));
}

void Font::Draw(UiDrawList& list, const TextLayout& layout) {
  for (const LaidGlyph& lg : layout.glyphs) {
    // The glyph indices and sizes in a layout refer to the faces of the font that made it, so draw
    // it with that same font.
    const Glyph* g = Bake(lg.face, lg.pixelSize, lg.codepoint);
    if (!g || g->page < 0) continue;
    // The quad's lower edge is y1 below the pen, since stb's y runs down and the screen's up. Its
    // size equals the bitmap's, so each atlas texel covers one pixel.
    const Rect quad(lg.pen.x + static_cast<float>(g->x0), lg.pen.y - static_cast<float>(g->y1),
                    static_cast<float>(g->x1 - g->x0), static_cast<float>(g->y1 - g->y0));
    list.AddQuad(quad, g->uv, lg.color, pages_[static_cast<size_t>(g->page)]);
  }
  for (size_t i = 0; i < pages_.size(); ++i)
    if (impl_->dirty[i]) {
      // Done after the loop, so a page that received many new glyphs is applied once per Draw, and
      // pages without changes are not touched.
      pages_[i]->Apply();
      impl_->dirty[i] = false;
    }
}

}  // namespace engine
