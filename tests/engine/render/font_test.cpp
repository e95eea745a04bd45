// Text: UTF-8 decoding, rich-text tags, wrapping, alignment, truncation, best fit and the atlas.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/culture.h"
#include "engine/render/font.h"
#include "engine/render/quiet_log.h"

using namespace engine;

namespace {

// Checks the text path from bytes to pixels: UTF-8 decoding, then Layout, which places glyphs in a
// rect under the given settings, Measure, which gives the size, and Draw, which adds quads to a
// draw list and bakes glyphs into atlas pages. The fixture holds the default font and a fresh
// TextSettings for each test, which the tests change step by step, so later checks in a test build
// on earlier settings. Where the DejaVu file is missing, the fixture skips the test instead of
// failing it. The decoder and the load errors need no installed font and run without the fixture.
class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(std::string(Font::kDefaultDirectory) + "/DejaVuSans.ttf"))
      GTEST_SKIP() << "fonts-dejavu-core is not installed";
    font = Font::Default();
    ASSERT_NE(font, nullptr);
  }
  // Narrows each codepoint to one char, so it suits ASCII text only. Spaces and line breaks at
  // which text was split do not show up in the result, as the wrapping test's "wordwordwordword"
  // shows.
  std::string Text(const TextLayout& l) const {
    std::string s;
    for (const LaidGlyph& g : l.glyphs) s.push_back(static_cast<char>(g.codepoint));
    return s;
  }
  std::shared_ptr<Font> font;
  TextSettings st;
};

}  // namespace

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  struct Case { std::string in; std::vector<uint32_t> out; };
  // As a worked case, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. Malformed input yields one U+FFFD per
  // bad byte, so the cut-short pair gives two, and decoding resumes at the next byte: the '('
  // after a lone C3 survives. The "a\xFF" "b" literal is split because a hex escape would
  // otherwise take in the b as another digit.
  const Case cases[] = {
      {"Az", {'A', 'z'}},
      {"\xC3\xA9", {0xE9}},                    // é
      {"\xE2\x82\xAC", {0x20AC}},              // €
      {"\xF0\x9F\x98\x80", {0x1F600}},         // four bytes
      {"a\xFF" "b", {'a', 0xFFFD, 'b'}},       // never a lead byte
      {"\xE2\x82", {0xFFFD, 0xFFFD}},          // cut short
      {"\xC3(", {0xFFFD, '('}},                // bad continuation
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

TEST_F(FontTest, MeasureGrowsWithTextSizeAndWeight) {
  st.fontSize = 20;
  const Vector2 one = font->Measure("Hello", st);
  const Vector2 two = font->Measure("Hello Hello", st);
  EXPECT_GT(one.x, 30);
  // Two words also contain the space between them, so the width is more than double.
  EXPECT_GT(two.x, one.x * 2);
  EXPECT_NEAR(one.y, font->LineHeight(20), 0.01);
  st.fontStyle = FaceStyle::Bold;
  EXPECT_GT(font->Measure("Hello", st).x, one.x);
  st.fontStyle = FaceStyle::Normal;
  st.fontSize = 40;
  EXPECT_NEAR(font->Measure("Hello", st).x, one.x * 2, 2.0);
  EXPECT_EQ(font->Measure("", st).x, 0);
}

TEST_F(FontTest, WrapsAtSpacesAndInsideOverlongWords) {
  st.fontSize = 20;
  const float word = font->Measure("word", st).x;
  // At 2.5 word widths, two words and their space fit but a third does not, so four words take two
  // lines.
  const Rect narrow(0, 0, word * 2.5f, 1000);
  TextLayout l = font->Layout("word word word word", narrow, st);
  EXPECT_EQ(l.lineCount, 2);
  EXPECT_EQ(Text(l), "wordwordwordword");
  for (const LaidGlyph& g : l.glyphs) EXPECT_LT(g.pen.x, narrow.xMax());
  // Sixteen letters without a space in a rect as wide as "word" force breaks inside the word.
  l = font->Layout("abcdefghijklmnop", Rect(0, 0, word, 1000), st);
  EXPECT_GE(l.lineCount, 3);
  EXPECT_EQ(Text(l), "abcdefghijklmnop");  // nothing lost
  st.horizontalOverflow = HorizontalWrapMode::Overflow;
  EXPECT_EQ(font->Layout("word word word word", narrow, st).lineCount, 1);
  EXPECT_EQ(font->Layout("a\nb\n\nc", narrow, st).lineCount, 4);  // explicit breaks, empty line kept
}

// A kerning pair moves its second char: in "Tes" the e tucks under the T, and the s follows the e
// at the e's own advance.
TEST_F(FontTest, KerningMovesTheSecondCharOfItsPair) {
  st.fontSize = 100;
  st.alignment = TextAlign::UpperLeft;
  const TextLayout l = font->Layout("Tes", Rect(0, 0, 1000, 200), st);
  ASSERT_EQ(l.glyphs.size(), 3u);
  const float te = l.glyphs[1].pen.x - l.glyphs[0].pen.x, es = l.glyphs[2].pen.x - l.glyphs[1].pen.x;
  EXPECT_LT(te, font->Measure("T", st).x - 10) << "the T-e pair is kerned tight";
  EXPECT_NEAR(es, font->Measure("e", st).x, 1.0) << "e-s has no kerning";
  EXPECT_NEAR(l.size.x, font->Measure("Tes", st).x, 0.01);
}

TEST_F(FontTest, AlignmentPlacesTheBlockInTheRect) {
  st.fontSize = 20;
  const Rect r(100, 100, 400, 200);
  const float w = font->Measure("Mid", st).x;
  struct Case { TextAlign a; float left; float baselineMin, baselineMax; };
  const float asc = font->Ascent(20), lh = font->LineHeight(20);
  // Y grows upward here: the rect spans 100 to 300, so its top is 300. The upper baseline lies one
  // ascent below the top, the middle one starts from 200 plus half a line height, and the lower
  // one from 100 plus a full line height. Horizontally the text starts at 100, at 300 - w / 2, or
  // at 500 - w.
  const Case cases[] = {
      {TextAlign::UpperLeft, 100, 300 - asc - 1, 300 - asc + 1},
      {TextAlign::MiddleCenter, 300 - w / 2, 200 + lh / 2 - asc - 1, 200 + lh / 2 - asc + 1},
      {TextAlign::LowerRight, 500 - w, 100 + lh - asc - 1, 100 + lh - asc + 1},
  };
  for (const Case& c : cases) {
    st.alignment = c.a;
    TextLayout l = font->Layout("Mid", r, st);
    ASSERT_EQ(l.glyphs.size(), 3u);
    EXPECT_NEAR(l.glyphs[0].pen.x, c.left, 1.0) << static_cast<int>(c.a);
    EXPECT_GE(l.glyphs[0].pen.y, c.baselineMin) << static_cast<int>(c.a);
    EXPECT_LE(l.glyphs[0].pen.y, c.baselineMax) << static_cast<int>(c.a);
    EXPECT_EQ(l.glyphs[0].pen.x, std::round(l.glyphs[0].pen.x));  // whole pixels: crisp glyphs
  }
}

TEST_F(FontTest, RichTextTagsStyleAndUnknownTagsStayText) {
  st.fontSize = 20;
  st.color = Color::white();
  // Scales only sizes given in tags: 80 * 0.5 = 40, while the untagged N stays at fontSize 20.
  st.sizeTagScale = 0.5f;
  TextLayout l = font->Layout("<color=#ff0000>R</color><b>B</b><i>I</i><size=80>S</size>N", Rect(0, 0, 500, 200), st);
  ASSERT_EQ(Text(l), "RBISN");
  EXPECT_EQ(l.glyphs[0].color, Color::red());
  // Glyph 4 is the untagged N and serves as the reference for the plain face.
  EXPECT_NE(l.glyphs[1].face, l.glyphs[4].face);  // bold
  EXPECT_NE(l.glyphs[2].face, l.glyphs[4].face);  // italic
  EXPECT_NE(l.glyphs[1].face, l.glyphs[2].face);
  EXPECT_EQ(l.glyphs[3].pixelSize, 40);  // the tag's size times the canvas scale
  EXPECT_EQ(l.glyphs[4].pixelSize, 20);
  EXPECT_EQ(l.glyphs[4].color, Color::white());

  EXPECT_EQ(Text(font->Layout("<color=yellow>y</color>", Rect(0, 0, 500, 200), st)), "y");
  // Here </b> has no opening tag and "nope" is no colour, so the tags are kept letter by letter as
  // text.
  EXPECT_EQ(Text(font->Layout("a<x>b</b><color=nope>c", Rect(0, 0, 500, 200), st)), "a<x>b</b><color=nope>c");
  st.richText = false;
  EXPECT_EQ(Text(font->Layout("<b>b</b>", Rect(0, 0, 500, 200), st)), "<b>b</b>");
}

TEST_F(FontTest, TruncateDropsLinesThatDoNotFitAndBestFitShrinks) {
  st.fontSize = 20;
  const float lh = font->LineHeight(20);
  // Room for two and a half lines: truncation keeps whole lines only, so two remain.
  const Rect r(0, 0, 300, lh * 2.5f);
  EXPECT_EQ(font->Layout("1\n2\n3\n4", r, st).lineCount, 2);
  st.verticalOverflow = VerticalWrapMode::Overflow;
  EXPECT_EQ(font->Layout("1\n2\n3\n4", r, st).lineCount, 4);

  st.resizeTextForBestFit = true;
  st.resizeTextMinSize = 4;
  st.resizeTextMaxSize = 60;
  // Best fit takes over from fontSize even with vertical overflow on. Four lines in the height of
  // 2.5 lines at size 20 need a size of about 12, whereas the single line below can grow to about
  // 50, still under the maximum of 60.
  TextLayout fit = font->Layout("1\n2\n3\n4", r, st);
  EXPECT_EQ(fit.lineCount, 4);
  EXPECT_LT(fit.fontSize, 20);
  EXPECT_LE(fit.size.y, r.height + 0.5f);
  TextLayout big = font->Layout("1", r, st);
  EXPECT_GT(big.fontSize, 20);
  EXPECT_LE(big.size.y, r.height + 0.5f);
}

TEST_F(FontTest, MissingGlyphsShowAReplacementAndDrawingBakesOnce) {
  st.fontSize = 18;
  TextLayout l = font->Layout("\xEE\x80\x80", Rect(0, 0, 100, 100), st);  // a private-use codepoint
  ASSERT_EQ(l.glyphs.size(), 1u);
  EXPECT_TRUE(l.glyphs[0].codepoint == 0xFFFD || l.glyphs[0].codepoint == '?');

  UiDrawList list;
  font->Draw(list, "Atlas 123", Rect(0, 0, 300, 100), st);
  // Eight visible characters, each a quad of two triangles with six indices.
  EXPECT_EQ(list.indices().size(), 8u * 6u);  // the space draws nothing
  ASSERT_FALSE(font->pages().empty());
  const auto& page = font->pages().back();
  EXPECT_EQ(list.batches().back().texture, page);
  const uint64_t v = page->version();
  font->Draw(list, "Atlas 123", Rect(0, 0, 300, 100), st);
  EXPECT_EQ(page->version(), v);  // nothing new to bake
  // Q and z do not occur in the earlier string, so they must be baked, and that moves the page
  // version.
  font->Draw(list, "Qz", Rect(0, 0, 300, 100), st);
  EXPECT_NE(page->version(), v);
  // Glyph texels: white, with coverage in alpha.
  bool inked = false;
  for (int y = 0; y < 64 && !inked; ++y)
    for (int x = 0; x < 256 && !inked; ++x) {
      // Every texel visited must have full red, even where nothing is drawn; the scan ends at the
      // first nearly opaque one.
      const Color c = page->GetPixel(x, y);
      EXPECT_EQ(c.r, 1.0f);
      inked = c.a > 0.9f;
    }
  EXPECT_TRUE(inked);
}

// Number text in any culture of the locale data draws its separators and signs: a glyph the
// face of the run lacks comes from the regular face, one no face has from a look-alike (the
// reversed comma of the Adlam group separator as the Arabic comma), and the direction marks
// that stand before a minus sign draw nothing; none of them shows the replacement glyph.
TEST_F(FontTest, EverySeparatorAndSignOfTheLocaleDataDraws) {
  const std::vector<std::string> names = Culture::KnownNames();
  ASSERT_GT(names.size(), 300u);
  const FaceStyle styles[] = {FaceStyle::Normal, FaceStyle::Bold, FaceStyle::Italic, FaceStyle::BoldAndItalic};
  for (const std::string& name : names) {
    const std::optional<Culture> c = Culture::Find(name);
    ASSERT_TRUE(c) << name;
    const std::string text = c->Format(-1234567.5, "N1") + " " + c->positiveSign + c->percentSymbol +
                             c->positiveInfinitySymbol + c->timeSeparator + c->dateSeparator;
    for (FaceStyle style : styles) {
      st.fontStyle = style;
      st.richText = false;
      const TextLayout l = font->Layout(text, Rect(0, 0, 4000, 100), st);
      for (const LaidGlyph& g : l.glyphs)
        EXPECT_TRUE(g.codepoint != 0xFFFD && g.codepoint != '?')
            << name << " style " << static_cast<int>(style) << ": \"" << text << "\"";
    }
  }
  // A narrow no-break space is a narrow gap: wider than none, narrower than a space.
  st.fontStyle = FaceStyle::Normal;
  const float tight = font->Measure("1" "2", st).x, narrow = font->Measure("1\u202F" "2", st).x,
              wide = font->Measure("1 2", st).x;
  EXPECT_GT(narrow, tight + 1);
  EXPECT_LT(narrow, wide - 1);
  // Marks of direction take no room and leave no ink.
  EXPECT_EQ(font->Measure("\u200E-1", st).x, font->Measure("-1", st).x);
  EXPECT_EQ(font->Rasterize("\u200E\u200F\u061C", 20).width, 0);
}

TEST(FontLoad, AMissingOrBrokenFileIsAnError) {
  QuietLog q;
  EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), nullptr);
  EXPECT_TRUE(q.Error("cannot read the font file '/nonexistent/font.ttf'"));
  const std::string junk = std::string(HS_BINARY_DIR) + "/junk.ttf";
  { std::FILE* f = std::fopen(junk.c_str(), "wb"); std::fputs("not a font at all", f); std::fclose(f); }
  // The file exists this time, so loading gets past the read and fails on the content instead.
  EXPECT_EQ(Font::Load(junk), nullptr);
  EXPECT_TRUE(q.Error("is not a TrueType font"));
}
