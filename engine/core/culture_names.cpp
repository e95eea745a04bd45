// Cultures by name ("de-DE", "fr_FR.UTF-8") and the one the process's locale asks for. The table
// holds the number and date conventions the game's texts use; a language without its country
// takes the first culture of that language.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/core/culture.h"

namespace engine {
namespace {

// Resolves a locale name against a fixed table and gives a Culture filled from the matching row. A
// lookup first brings the name to the table's spelling, then tries the full name and after that
// the language alone, so row order decides which country stands for a language. Fields a row has
// no column for, such as month names and the long date pattern, keep the Culture defaults. The
// table is constant, so lookups share no changing state.
struct Entry {
  const char* name;
  const char* decimal;
  const char* group;
  const char* dateSeparator;
  const char* shortDate;   // '/' stands for the date separator
  const char* shortTime;
  const char* longTime;
  const char* am;
  const char* pm;
  bool indianGroups = false;  // 12,34,567
};

// Separators as the usual platform data gives them; U+00A0 is a no-break space.
constexpr Entry kCultures[] = {
    {"en-US", ".", ",", "/", "M/d/yyyy", "h:mm tt", "h:mm:ss tt", "AM", "PM"},
    {"en-GB", ".", ",", "/", "dd/MM/yyyy", "HH:mm", "HH:mm:ss", "am", "pm"},
    {"en-AU", ".", ",", "/", "d/MM/yyyy", "h:mm tt", "h:mm:ss tt", "am", "pm"},
    {"en-CA", ".", ",", "-", "yyyy/MM/dd", "h:mm tt", "h:mm:ss tt", "a.m.", "p.m."},
    {"en-IN", ".", ",", "-", "dd/MM/yyyy", "h:mm tt", "h:mm:ss tt", "am", "pm", true},
    {"de-DE", ",", ".", ".", "dd/MM/yyyy", "HH:mm", "HH:mm:ss", "AM", "PM"},
    {"de-AT", ",", "\u00A0", ".", "dd/MM/yyyy", "HH:mm", "HH:mm:ss", "AM", "PM"},
    {"de-CH", ".", "\u2019", ".", "dd/MM/yyyy", "HH:mm", "HH:mm:ss", "AM", "PM"},
    {"fr-FR", ",", "\u00A0", "/", "dd/MM/yyyy", "HH:mm", "HH:mm:ss", "AM", "PM"},
    {"fr-CA", ",", "\u00A0", "-", "yyyy/MM/dd", "HH:mm", "HH:mm:ss", "a.m.", "p.m."},
    {"es-ES", ",", ".", "/", "dd/MM/yyyy", "H:mm", "H:mm:ss", "a.\u00A0m.", "p.\u00A0m."},
    {"es-MX", ".", ",", "/", "dd/MM/yyyy", "HH:mm", "HH:mm:ss", "a.\u00A0m.", "p.\u00A0m."},
    {"it-IT", ",", ".", "/", "dd/MM/yyyy", "HH:mm", "HH:mm:ss", "AM", "PM"},
    {"pt-BR", ",", ".", "/", "dd/MM/yyyy", "HH:mm", "HH:mm:ss", "AM", "PM"},
    {"pt-PT", ",", "\u00A0", "/", "dd/MM/yyyy", "HH:mm", "HH:mm:ss", "da manh\u00E3", "da tarde"},
    {"nl-NL", ",", ".", "-", "dd/MM/yyyy", "HH:mm", "HH:mm:ss", "a.m.", "p.m."},
    {"sv-SE", ",", "\u00A0", "-", "yyyy/MM/dd", "HH:mm", "HH:mm:ss", "fm", "em"},
    {"pl-PL", ",", "\u00A0", ".", "dd/MM/yyyy", "HH:mm", "HH:mm:ss", "AM", "PM"},
    {"ru-RU", ",", "\u00A0", ".", "dd/MM/yyyy", "H:mm", "H:mm:ss", "AM", "PM"},
    {"uk-UA", ",", "\u00A0", ".", "dd/MM/yyyy", "HH:mm", "HH:mm:ss", "AM", "PM"},
    {"tr-TR", ",", ".", ".", "dd/MM/yyyy", "HH:mm", "HH:mm:ss", "\u00D6\u00D6", "\u00D6S"},
    {"ja-JP", ".", ",", "/", "yyyy/MM/dd", "H:mm", "H:mm:ss", "\u5348\u524D", "\u5348\u5F8C"},
    {"ko-KR", ".", ",", ".", "yyyy/MM/dd", "tt h:mm", "tt h:mm:ss", "\uC624\uC804", "\uC624\uD6C4"},
    {"zh-CN", ".", ",", "/", "yyyy/M/d", "H:mm", "H:mm:ss", "\u4E0A\u5348", "\u4E0B\u5348"},
    {"vi-VN", ",", ".", "/", "dd/MM/yyyy", "HH:mm", "HH:mm:ss", "SA", "CH"},
    {"id-ID", ",", ".", "/", "dd/MM/yyyy", "HH.mm", "HH.mm.ss", "AM", "PM"},
    {"th-TH", ".", ",", "/", "d/M/yyyy", "H:mm", "H:mm:ss", "AM", "PM"},
    {"hi-IN", ".", ",", "-", "dd/MM/yyyy", "h:mm tt", "h:mm:ss tt", "am", "pm", true},
};

// "de_DE.UTF-8@euro" -> "de-DE"; "fr" stays "fr".
std::string Normalise(std::string_view raw) {
  // Codeset and modifier are cut first; with neither present find_first_of gives npos and substr
  // keeps the whole name.
  std::string s(raw.substr(0, raw.find_first_of(".@")));
  std::replace(s.begin(), s.end(), '_', '-');
  // Searched after the underscores are replaced, so "de_DE" and "de-DE" split at the same place.
  // Without a dash the whole name counts as the language and is lowered: "POSIX" becomes "posix".
  size_t dash = s.find('-');
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<char>(dash == std::string::npos || i < dash ? std::tolower(static_cast<unsigned char>(s[i]))
                                                                     : std::toupper(static_cast<unsigned char>(s[i])));
  return s;
}

Culture Make(const Entry& e) {
  Culture c;
  c.name = e.name;
  c.decimalSeparator = e.decimal;
  c.groupSeparator = e.group;
  // Sizes run from the decimal mark leftwards and the last one repeats, so 1234567 is grouped as
  // 12,34,567. Other rows keep the default {3}.
  if (e.indianGroups) c.groupSizes = {3, 2};
  c.dateSeparator = e.dateSeparator;
  c.shortDatePattern = e.shortDate;
  c.shortTimePattern = e.shortTime;
  c.longTimePattern = e.longTime;
  c.amDesignator = e.am;
  c.pmDesignator = e.pm;
  return c;
}

}  // namespace

std::optional<Culture> Culture::Find(std::string_view name) {
  std::string n = Normalise(name);
  // Lower-case comparison is enough because Normalise has already lowered a name without a dash:
  // "C.UTF-8" arrives here as "c".
  if (n.empty() || n == "c" || n == "posix" || n == "invariant") return Invariant();
  for (const Entry& e : kCultures)
    if (n == e.name) return Make(e);
  // No row has the full name, so the country is dropped: "de-XX" becomes "de" and finds de-DE,
  // while "pt" finds pt-BR because that row stands above pt-PT. A new row placed above its
  // siblings becomes the default of its language.
  std::string language = n.substr(0, n.find('-'));
  for (const Entry& e : kCultures)
    if (std::string_view(e.name).substr(0, std::string_view(e.name).find('-')) == language) return Make(e);
  return std::nullopt;
}

std::vector<std::string> Culture::KnownNames() {
  std::vector<std::string> names;
  // Names come in table order, not sorted, and Find matches each of them exactly.
  for (const Entry& e : kCultures) names.emplace_back(e.name);
  return names;
}

std::string Culture::LocaleFromEnvironment() {
  // The POSIX order for numbers: LC_ALL overrides LC_NUMERIC, which overrides LANG.
  for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return v;
  // Find turns this empty text into the invariant culture. A value found above is returned raw,
  // with its codeset, which Find strips.
  return "";
}

}  // namespace engine
