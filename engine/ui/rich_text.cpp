// The rich-text parser of labels.
#include "engine/ui/rich_text.h"

#include <cctype>
#include <cstdlib>

namespace engine {
namespace {

// Turns label markup into styled runs in one pass over the text. Plain characters collect in a
// run, and a recognised tag first emits that run in the current style, then changes the style.
// Colours and sizes are stacks, so closing a tag restores the enclosing value, while bold and
// italic are nesting depths. StripRichText reuses the parser, so both agree on what counts as a
// tag.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

struct Named { const char* name; uint32_t rgb; };
constexpr Named kNames[] = {
    {"aqua", 0x00ffff},  {"black", 0x000000},  {"blue", 0x0000ff},      {"brown", 0xa52a2a},  {"cyan", 0x00ffff},
    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff}, {"green", 0x008000}, {"grey", 0x808080},   {"lightblue", 0xadd8e6},
    {"lime", 0x00ff00},  {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},   {"olive", 0x808000},
    {"orange", 0xffa500}, {"purple", 0x800080}, {"red", 0xff0000},      {"silver", 0xc0c0c0}, {"teal", 0x008080},
    {"white", 0xffffff}, {"yellow", 0xffff00}};

// Strips one matching pair of quotes; a lone or mismatched quote stays and makes the value fail
// later.
std::string Unquote(std::string v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return v;
}

struct Style {
  Color color;
  float size;
  int bold = 0, italic = 0;
};

}  // namespace

// Writes out only on success, so the caller's colour survives a failed parse.
bool ParseHtmlColor(const std::string& s, Color& out) {
  if (!s.empty() && s[0] == '#') {
    size_t n = s.size() - 1;
    if (n != 6 && n != 8) return false;
    // Alpha stays 1 when only six digits are given: #ff8000 becomes 1, 128/255, 0, 1.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < n / 2; ++i) {
      int hi = Hex(s[1 + 2 * i]), lo = Hex(s[2 + 2 * i]);
      if (hi < 0 || lo < 0) return false;
      c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  std::string lower;
  for (char ch : s) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
  for (const auto& n : kNames)
    if (lower == n.name) {
      out = {static_cast<float>((n.rgb >> 16) & 0xff) / 255.0f, static_cast<float>((n.rgb >> 8) & 0xff) / 255.0f,
             static_cast<float>(n.rgb & 0xff) / 255.0f, 1.0f};
      return true;
    }
  return false;
}

std::vector<TextSpan> ParseRichText(const std::string& text, Color baseColor, float baseSize) {
  std::vector<TextSpan> out;
  std::vector<Color> colors;
  std::vector<float> sizes;
  int bold = 0, italic = 0;
  auto emit = [&](const std::string& piece) {
    if (piece.empty()) return;
    TextSpan s{piece, colors.empty() ? baseColor : colors.back(), sizes.empty() ? baseSize : sizes.back(), bold > 0,
               italic > 0};
    // Merging here also hides tags without effect: "a<b></b>c" yields the single span "ac".
    if (!out.empty()) {
      TextSpan& last = out.back();
      if (last.color == s.color && last.size == s.size && last.bold == s.bold && last.italic == s.italic) {
        last.text += piece;
        return;
      }
    }
    out.push_back(std::move(s));
  };

  size_t i = 0;
  std::string run;
  while (i < text.size()) {
    if (text[i] != '<') {
      run.push_back(text[i++]);
      continue;
    }
    // With no '>' left, no further tag can be complete, so the rest is literal.
    size_t close = text.find('>', i + 1);
    if (close == std::string::npos) {
      run += text.substr(i);
      break;
    }
    std::string tag = text.substr(i + 1, close - i - 1);
    bool handled = true;
    // Must run before the style changes, because emit reads the current stacks and depths.
    auto flush = [&] { emit(run); run.clear(); };
    // A closing tag with nothing open fails its condition and falls through to the literal case.
    if (tag == "b") { flush(); ++bold; }
    else if (tag == "/b" && bold > 0) { flush(); --bold; }
    else if (tag == "i") { flush(); ++italic; }
    else if (tag == "/i" && italic > 0) { flush(); --italic; }
    else if (tag == "/color" && !colors.empty()) { flush(); colors.pop_back(); }
    else if (tag == "/size" && !sizes.empty()) { flush(); sizes.pop_back(); }
    else if (tag.rfind("color=", 0) == 0) {
      Color c;
      if (ParseHtmlColor(Unquote(tag.substr(6)), c)) { flush(); colors.push_back(c); }
      else handled = false;
    } else if (tag.rfind("size=", 0) == 0) {
      std::string v = Unquote(tag.substr(5));
      char* end = nullptr;
      float n = v.empty() ? 0.0f : std::strtof(v.c_str(), &end);
      // The whole value must be a positive number: "20" passes, "20px" stops at 'p' and is
      // refused.
      if (!v.empty() && end && *end == '\0' && n > 0) { flush(); sizes.push_back(n); }
      else handled = false;
    } else {
      handled = false;
    }
    if (handled) {
      i = close + 1;
    } else {
      // Only the '<' becomes literal and scanning resumes right after it, so in "a < <b>c" the
      // real tag is still found and "c" is bold.
      run.push_back('<');
      ++i;
    }
  }
  emit(run);
  return out;
}

std::string StripRichText(const std::string& text) {
  std::string s;
  // Colour and size are placeholders here, since only the text is kept.
  for (auto& span : ParseRichText(text, Color::white(), 1.0f)) s += span.text;
  return s;
}

}  // namespace engine
