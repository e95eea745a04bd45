// The labels' rich-text subset.
#include <gtest/gtest.h>

#include "engine/ui/rich_text.h"

using namespace engine;

namespace {
const Color kBase{1, 1, 1, 1};
// Brackets show where one run ends and the next begins, so a wrong split or a missed merge changes
// the string.
std::string Joined(const std::vector<TextSpan>& spans) {
  std::string s;
  for (auto& x : spans) s += "[" + x.text + "]";
  return s;
}
}  // namespace

TEST(RichText, SplitsIntoStyledRuns) {
  // Runs are compared by text alone here; their styles are checked in the next test. An unclosed
  // tag holds to the end of the text, and empty input must give no spans, since one empty span
  // would read "[]".
  struct Case { const char* in; const char* runs; };
  const Case cases[] = {
      {"plain", "[plain]"},
      {"+<color=#FF0000>200</color> coins", "[+][200][ coins]"},
      {"<b>FREE</b> SPIN", "[FREE][ SPIN]"},
      {"<size=60>big</size><size=60>ger</size>", "[bigger]"},  // same style merges
      {"a<b><i>b</i></b>c", "[a][b][c]"},
      {"<b>open to the end", "[open to the end]"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Joined(ParseRichText(c.in, kBase, 40)), c.runs) << c.in;
}

TEST(RichText, TagsSetColourSizeAndWeight) {
  // The inner size tag keeps the outer colour, so y carries both. The last two hex digits are
  // alpha: 80 is 128 of 255.
  auto s = ParseRichText("x<color=#00FF0080><size=22>y</size></color><b>z</b>", kBase, 40);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].color, kBase);
  EXPECT_EQ(s[0].size, 40);
  EXPECT_NEAR(s[1].color.g, 1.0f, 1e-6f);
  EXPECT_NEAR(s[1].color.r, 0.0f, 1e-6f);
  EXPECT_NEAR(s[1].color.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(s[1].size, 22);
  EXPECT_TRUE(s[2].bold);
  EXPECT_FALSE(s[1].bold);
  // Colour names and quoted values are accepted as well. The two letters touch but differ in
  // colour, so they stay separate spans.
  auto named = ParseRichText("<color=red>r</color><color=\"#0000ff\">b</color>", kBase, 10);
  ASSERT_EQ(named.size(), 2u);
  EXPECT_EQ(named[0].color, Color(1, 0, 0, 1));
  EXPECT_EQ(named[1].color, Color(0, 0, 1, 1));
}

TEST(RichText, MalformedOrUnknownTagsStayLiteral) {
  // A tag that can't be read opens nothing and is shown as typed. That covers bad hex digits,
  // three-digit colours, sizes that are negative or not numbers, and tags outside the subset.
  struct Case { const char* in; const char* shown; };
  const Case cases[] = {
      {"<color=#GG0000>x</color>", "<color=#GG0000>x</color>"},  // the close has nothing open: literal too
      {"<size=abc>x", "<size=abc>x"},
      {"<size=-3>x", "<size=-3>x"},
      {"</b>x", "</b>x"},
      {"<u>x</u>", "<u>x</u>"},
      {"a < b and c > d", "a < b and c > d"},
      {"trailing <", "trailing <"},
      {"<color=#123>x", "<color=#123>x"},
  };
  for (const Case& c : cases) {
    std::string shown;
    // Joining the spans leaves it open how the parser divides literal text.
    for (auto& s : ParseRichText(c.in, kBase, 10)) shown += s.text;
    EXPECT_EQ(shown, c.shown) << c.in;
  }
  EXPECT_EQ(StripRichText("<b>5</b>/<color=#fff000>10</color>"), "5/10");
}
