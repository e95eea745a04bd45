// Cultures by locale name ("de-DE", "fr_FR.UTF-8") from the platform's locale data (ICU, which
// carries CLDR): separators, group sizes, signs, date and time patterns, names of months and days
// and the AM/PM designators. The patterns are turned into the class library's pattern letters,
// so the format strings the game uses ("N1", "G", "D2") keep their meaning. Digits are always
// Latin, with the signs and separators the locale uses next to Latin digits. ICU stays in this
// file: nothing else of the tree includes its headers.
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/region.h>
#include <unicode/smpdtfmt.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <set>

#include "engine/core/culture.h"
#include "engine/core/log.h"

namespace engine {
namespace {

std::string Utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// "de_DE.UTF-8@euro" -> "de-DE"; the codeset and modifier say nothing of the conventions.
std::string LanguageTag(std::string_view raw) {
  std::string s(raw.substr(0, raw.find_first_of(".@")));
  std::replace(s.begin(), s.end(), '_', '-');
  return s;
}

const std::set<std::string>& KnownLanguages() {
  static const std::set<std::string> languages = [] {
    std::set<std::string> out;
    int32_t count = 0;
    const icu::Locale* all = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i) out.insert(all[i].getLanguage());
    return out;
  }();
  return languages;
}

bool KnownRegion(const char* code) {
  if (!*code) return false;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Region* r = icu::Region::getInstance(code, status);
  return U_SUCCESS(status) && r && r->getType() != URGN_UNKNOWN && r->getType() != URGN_DEPRECATED;
}

// ---- LDML date patterns to the class library's pattern letters ----

struct Token {
  char field = 0;  // 0: literal
  int count = 0;
  std::string text;  // the literal, UTF-8
};

std::vector<Token> Tokenize(const icu::UnicodeString& p) {
  std::vector<Token> out;
  auto literal = [&out](const std::string& t) {
    if (t.empty()) return;
    if (!out.empty() && out.back().field == 0) out.back().text += t;
    else out.push_back({0, 0, t});
  };
  for (int32_t i = 0; i < p.length();) {
    const char16_t ch = p[i];
    if (ch == u'\'') {
      if (i + 1 < p.length() && p[i + 1] == u'\'') {  // '' is one quote
        literal("'");
        i += 2;
        continue;
      }
      icu::UnicodeString quoted;
      int32_t j = i + 1;
      for (; j < p.length(); ++j) {
        if (p[j] == u'\'') {
          if (j + 1 < p.length() && p[j + 1] == u'\'') {
            quoted += u'\'';
            ++j;
            continue;
          }
          break;
        }
        quoted += p[j];
      }
      literal(Utf8(quoted));
      i = j + 1;
      continue;
    }
    if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z')) {
      int32_t run = 1;
      while (i + run < p.length() && p[i + run] == ch) ++run;
      out.push_back({static_cast<char>(ch), run, {}});
      i += run;
      continue;
    }
    const UChar32 cp = p.char32At(i);
    literal(Utf8(icu::UnicodeString(cp)));
    i += U16_LENGTH(cp);
  }
  return out;
}

// The class library's letters for one LDML field; empty for fields it has no letter for (era,
// quarter, week numbers), which are left out.
std::string Field(char f, int n) {
  switch (f) {
    case 'y': case 'u': case 'U': case 'r': return n == 2 ? "yy" : "yyyy";
    case 'M': case 'L': return std::string(n >= 5 ? 3 : n, 'M');
    case 'd': return std::string(std::min(n, 2), 'd');
    case 'E': return n == 4 ? "dddd" : "ddd";
    case 'c': case 'e': return n == 4 ? "dddd" : "ddd";
    case 'a': case 'b': case 'B': return "tt";  // noon and the day periods fall back to AM/PM
    case 'h': case 'K': return std::string(std::min(n, 2), 'h');
    case 'H': case 'k': return std::string(std::min(n, 2), 'H');
    case 'm': return std::string(std::min(n, 2), 'm');
    case 's': return std::string(std::min(n, 2), 's');
    case 'S': return std::string(std::min(n, 7), 'f');
    case 'z': case 'Z': case 'O': case 'v': case 'V': case 'X': case 'x': return "zzz";
    default: return "";
  }
}

bool IsNumericDate(const Token& t) { return t.field == 'd' || t.field == 'y' || ((t.field == 'M' || t.field == 'L') && t.count <= 2); }
bool IsTimeField(const Token& t) { return t.field == 'h' || t.field == 'H' || t.field == 'K' || t.field == 'k' || t.field == 'm' || t.field == 's'; }

// A literal as pattern text: spaces stand as they are (a parse takes any white space for them),
// everything else quoted, a quote escaped.
std::string Quote(const std::string& text) {
  std::string out, run;
  auto flush = [&] {
    if (!run.empty()) out += "'" + run + "'";
    run.clear();
  };
  for (char ch : text) {
    if (ch == ' ') {
      flush();
      out += ' ';
    } else if (ch == '\'') {
      flush();
      out += "\\'";
    } else {
      run += ch;
    }
  }
  flush();
  return out;
}

struct Converted {
  std::string pattern;
  std::string dateSeparator;  // found between numeric date fields, if any
};

// `dateSeparator`: the literal between numeric date fields becomes '/' (found when empty);
// `timeSeparator`: the literal between time fields equal to it becomes ':'.
Converted Convert(const icu::UnicodeString& ldml, std::string dateSeparator, const std::string& timeSeparator,
                  bool fourDigitYears) {
  std::vector<Token> t = Tokenize(ldml);
  Converted out;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].field) {
      std::string f = Field(t[i].field, t[i].count);
      if (fourDigitYears && f == "yy") f = "yyyy";
      // A field left out takes the space before it along.
      if (f.empty() && !out.pattern.empty() && out.pattern.back() == ' ') out.pattern.pop_back();
      out.pattern += f;
      continue;
    }
    const bool between = i > 0 && i + 1 < t.size();
    if (between && IsNumericDate(t[i - 1]) && IsNumericDate(t[i + 1])) {
      if (dateSeparator.empty()) dateSeparator = t[i].text;
      if (t[i].text == dateSeparator) {
        out.pattern += '/';
        continue;
      }
    }
    if (between && IsTimeField(t[i - 1]) && IsTimeField(t[i + 1]) && t[i].text == timeSeparator) {
      out.pattern += ':';
      continue;
    }
    out.pattern += Quote(t[i].text);
  }
  out.dateSeparator = dateSeparator;
  return out;
}

icu::UnicodeString PatternOf(icu::DateFormat* f) {
  icu::UnicodeString p;
  if (auto* s = dynamic_cast<icu::SimpleDateFormat*>(f)) s->toPattern(p);
  delete f;
  return p;
}

template <size_t N>
void Names(const icu::UnicodeString* names, int32_t count, int32_t first, std::array<std::string, N>& out) {
  for (size_t k = 0; k < N; ++k)
    if (first + static_cast<int32_t>(k) < count) out[k] = Utf8(names[first + k]);
}

// The culture `name` stands for, from the data of `locale`.
std::optional<Culture> Make(const std::string& name, const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale data(locale);
  data.setKeywordValue("numbers", "latn", status);
  data.setKeywordValue("calendar", "gregorian", status);
  icu::DecimalFormatSymbols symbols(data, status);
  std::unique_ptr<icu::NumberFormat> number(icu::NumberFormat::createInstance(data, status));
  icu::DateFormatSymbols dates(data, status);
  std::unique_ptr<icu::DateTimePatternGenerator> skeletons(icu::DateTimePatternGenerator::createInstance(data, status));
  if (U_FAILURE(status) || !number || !skeletons) {
    Debug::Errorf("Culture '{}': the locale data cannot be read ({})", name, u_errorName(status));
    return std::nullopt;
  }
  using S = icu::DecimalFormatSymbols;
  Culture c;
  c.name = name;
  c.decimalSeparator = Utf8(symbols.getSymbol(S::kDecimalSeparatorSymbol));
  c.groupSeparator = Utf8(symbols.getSymbol(S::kGroupingSeparatorSymbol));
  c.negativeSign = Utf8(symbols.getSymbol(S::kMinusSignSymbol));
  c.positiveSign = Utf8(symbols.getSymbol(S::kPlusSignSymbol));
  c.percentSymbol = Utf8(symbols.getSymbol(S::kPercentSymbol));
  c.nanSymbol = Utf8(symbols.getSymbol(S::kNaNSymbol));
  c.positiveInfinitySymbol = Utf8(symbols.getSymbol(S::kInfinitySymbol));
  c.negativeInfinitySymbol = c.negativeSign + c.positiveInfinitySymbol;
  c.groupSizes.clear();
  if (auto* d = dynamic_cast<icu::DecimalFormat*>(number.get()); d && d->isGroupingUsed() && d->getGroupingSize() > 0) {
    c.groupSizes.push_back(d->getGroupingSize());
    const int32_t secondary = d->getSecondaryGroupingSize();
    if (secondary > 0 && secondary != d->getGroupingSize()) c.groupSizes.push_back(secondary);
  }

  icu::UnicodeString timeSeparator;
  dates.getTimeSeparatorString(timeSeparator);
  c.timeSeparator = Utf8(timeSeparator);
  // The short date keeps four-digit years, as every culture's general form always did.
  Converted shortDate = Convert(PatternOf(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, data)), "",
                                c.timeSeparator, true);
  c.dateSeparator = shortDate.dateSeparator.empty() ? "/" : shortDate.dateSeparator;
  c.shortDatePattern = shortDate.pattern;
  auto convert = [&](const icu::UnicodeString& p) { return Convert(p, c.dateSeparator, c.timeSeparator, false).pattern; };
  c.longDatePattern = convert(PatternOf(icu::DateFormat::createDateInstance(icu::DateFormat::kFull, data)));
  c.shortTimePattern = convert(PatternOf(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, data)));
  // The medium time is the long time without a zone, which the general form never had.
  c.longTimePattern = convert(PatternOf(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, data)));
  c.monthDayPattern = convert(skeletons->getBestPattern("MMMMd", status));
  c.yearMonthPattern = convert(skeletons->getBestPattern("yMMMM", status));

  int32_t count = 0;
  const icu::UnicodeString* ampm = dates.getAmPmStrings(count);
  if (count >= 2) {
    c.amDesignator = Utf8(ampm[0]);
    c.pmDesignator = Utf8(ampm[1]);
  }
  using D = icu::DateFormatSymbols;
  const icu::UnicodeString* names = dates.getMonths(count, D::FORMAT, D::WIDE);
  Names(names, count, 0, c.monthNames);
  names = dates.getMonths(count, D::FORMAT, D::ABBREVIATED);
  Names(names, count, 0, c.abbreviatedMonthNames);
  names = dates.getWeekdays(count, D::FORMAT, D::WIDE);
  Names(names, count, 1, c.dayNames);  // [1] is Sunday
  names = dates.getWeekdays(count, D::FORMAT, D::ABBREVIATED);
  Names(names, count, 1, c.abbreviatedDayNames);
  if (U_FAILURE(status)) {
    Debug::Errorf("Culture '{}': the locale data cannot be read ({})", name, u_errorName(status));
    return std::nullopt;
  }
  return c;
}

}  // namespace

std::optional<Culture> Culture::Find(std::string_view raw) {
  std::string tag = LanguageTag(raw);
  std::string lower = tag;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (lower.empty() || lower == "c" || lower == "posix" || lower == "invariant") return Invariant();

  UErrorCode status = U_ZERO_ERROR;
  icu::Locale asked = icu::Locale::forLanguageTag(tag, status);
  if (U_FAILURE(status) || asked.isBogus()) return std::nullopt;
  asked.canonicalize(status);  // iw -> he, in -> id, ...
  if (U_FAILURE(status) || !KnownLanguages().count(asked.getLanguage())) return std::nullopt;

  // The name says which conventions are used: a country the data does not know is dropped, and a
  // bare language takes the country it is most likely spoken in.
  const std::string language = asked.getLanguage(), script = asked.getScript();
  std::string region = KnownRegion(asked.getCountry()) ? asked.getCountry() : "";
  const std::string bare = language + (script.empty() ? "" : "-" + script);
  icu::Locale locale = icu::Locale::forLanguageTag(bare + (region.empty() ? "" : "-" + region), status);
  if (region.empty()) {
    icu::Locale likely(locale);
    likely.addLikelySubtags(status);
    if (U_SUCCESS(status)) region = likely.getCountry();
  }
  if (U_FAILURE(status)) return std::nullopt;
  return Make(bare + (region.empty() ? "" : "-" + region), locale);
}

std::vector<std::string> Culture::KnownNames() {
  std::set<std::string> names;
  int32_t count = 0;
  const icu::Locale* all = icu::Locale::getAvailableLocales(count);
  for (int32_t i = 0; i < count; ++i) {
    const icu::Locale& l = all[i];
    if (!*l.getCountry() || *l.getVariant() || !KnownRegion(l.getCountry())) continue;
    names.insert(std::string(l.getLanguage()) + (*l.getScript() ? std::string("-") + l.getScript() : "") + "-" +
                 l.getCountry());
  }
  return {names.begin(), names.end()};
}

std::string Culture::LocaleFromEnvironment() {
  // The POSIX order for numbers: LC_ALL overrides LC_NUMERIC, which overrides LANG.
  for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return v;
  return "";
}

}  // namespace engine
