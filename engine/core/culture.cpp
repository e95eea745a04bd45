// Number formatting on decimal digit strings, date patterns, and date parsing for a culture.
#include "engine/core/culture.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "engine/core/clock.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// A decimal number as significant digits: value = 0.d1d2d3... x 10^scale. No leading or trailing
// zeros in `digits`; empty digits is zero.
struct Decimal {
  bool negative = false;
  // For 123.45 the digits are "12345" and the scale is 3; for 0.00123 they are "123" and -2. A
  // positive scale is thus the number of digits before the decimal mark.
  std::string digits;
  int scale = 0;
  bool IsZero() const { return digits.empty(); }
};

// Restores the form the other helpers index into. Trailing zeros can go without touching the scale
// because the digits are read as a fraction, while each leading zero removed lowers it by one:
// "00120" with scale 3 becomes "12" with scale 1, still 1.2.
void Trim(Decimal& n) {
  while (!n.digits.empty() && n.digits.back() == '0') n.digits.pop_back();
  size_t lead = 0;
  while (lead < n.digits.size() && n.digits[lead] == '0') ++lead;
  if (lead) {
    n.digits.erase(0, lead);
    n.scale -= static_cast<int>(lead);
  }
  // Zero gets one fixed form, so a scale left over from the input cannot lead later position sums
  // astray.
  if (n.digits.empty()) n.scale = 0;
}

// Reads printf/to_chars scientific text "d[.ddd]e[+-]xx".
Decimal FromScientific(std::string_view s, bool negative) {
  Decimal n;
  n.negative = negative;
  size_t e = s.find_first_of("eE");
  int exp = 0;
  if (e != std::string_view::npos) {
    std::string_view ex = s.substr(e + 1);
    // std::from_chars rejects a leading plus sign, which both printf and to_chars write for
    // exponents of zero or more.
    if (!ex.empty() && ex[0] == '+') ex.remove_prefix(1);
    std::from_chars(ex.data(), ex.data() + ex.size(), exp);
  }
  // Picking out only digit characters skips the decimal mark, whatever character the C locale uses
  // for it.
  for (char c : s.substr(0, e))
    if (c >= '0' && c <= '9') n.digits += c;
  // The text has one digit before its mark and Decimal has none, hence the extra one: "1.25e+03"
  // gives "125" with scale 4.
  n.scale = exp + 1;
  Trim(n);
  return n;
}

// `count` significant digits, correctly rounded from the double's exact value.
Decimal FromDoubleDigits(double v, int count) {
  char buf[64];
  // Precision in %e counts the digits after the first, so one is subtracted. The clamp to 40
  // digits keeps the text well inside the 64-byte buffer, and the sign is left out here and taken
  // from signbit.
  std::snprintf(buf, sizeof buf, "%.*e", std::clamp(count, 1, 40) - 1, std::fabs(v));
  return FromScientific(buf, std::signbit(v));
}

// Uses to_chars without a precision, which yields the fewest digits that read back as the same
// double: 0.1 gives "1", not its long binary expansion.
Decimal FromDoubleShortest(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  return FromScientific(std::string_view(buf, r.ptr - buf), std::signbit(v));
}

Decimal FromInteger(bool negative, uint64_t magnitude) {
  Decimal n;
  n.negative = negative;
  n.digits = std::to_string(magnitude);
  // The scale is taken before Trim drops trailing zeros, so 1200 ends as "12" with scale 4 and
  // keeps its size.
  n.scale = static_cast<int>(n.digits.size());
  Trim(n);
  return n;
}

// Keeps the digits before `pos` (counted from the first significant digit), halves away from zero.
void RoundAt(Decimal& n, int pos) {
  int len = static_cast<int>(n.digits.size());
  // All existing digits lie before the cut, so there is nothing to round; callers pad with zeros
  // when they write.
  if (pos >= len) return;
  // A negative position means the first digit is at least one place below the rounding place, as
  // with 0.05 rounded to a whole number, so the result is zero.
  if (pos < 0) {
    n.digits.clear();
    n.scale = 0;
    return;
  }
  // Position 0 is valid here: 0.5 to no decimals has no digits kept, yet its '5' rounds up and the
  // carry below creates the digit 1.
  bool up = n.digits[pos] >= '5';
  n.digits.resize(pos);
  if (up) {
    int i = pos - 1;
    while (i >= 0 && n.digits[i] == '9') n.digits[i--] = '0';
    // The carry ran past the first digit. Rounding 9.96 to one decimal keeps "99", turns it into
    // "00", then "100" with the scale raised from 1 to 2, and Trim leaves "1", which is 10.
    if (i < 0) {
      n.digits.insert(n.digits.begin(), '1');
      n.scale += 1;
    } else {
      n.digits[i]++;
    }
  }
  Trim(n);
}

// Where digits come from: a double (15-digit, shortest or any count) or an exact integer.
struct Source {
  // Selects which fields count: `value` when true, `negative` and `magnitude` when false. Sign and
  // magnitude are separate so that the full uint64_t range fits.
  bool isDouble = false;
  double value = 0;
  bool negative = false;
  uint64_t magnitude = 0;

  Decimal Base() const { return isDouble ? FromDoubleDigits(value, 15) : FromInteger(negative, magnitude); }
  Decimal Shortest() const { return isDouble ? FromDoubleShortest(value) : FromInteger(negative, magnitude); }
  Decimal Significant(int count) const {
    // Base() holds only 15 digits of a double, so a longer request goes back to the value itself.
    // Up to 15, rounding works on the 15-digit decimal: 2.675 to three digits gives 2.68, although
    // the stored binary value lies slightly below 2.675.
    if (isDouble && count > 15) return FromDoubleDigits(value, count);
    Decimal n = Base();
    RoundAt(n, count);
    return n;
  }
};

// Returns an empty string when the value is below one, leaving it to the caller whether to show a
// "0". Zeros removed by Trim are put back: "12" with scale 4 gives "1200".
std::string IntegerDigits(const Decimal& n) {
  if (n.scale <= 0) return "";
  std::string s = n.digits.substr(0, std::min<size_t>(n.digits.size(), n.scale));
  s.append(n.scale - s.size(), '0');
  return s;
}

// The digit at place `j` after the decimal mark.
char FractionDigit(const Decimal& n, int j) {
  // With "12345" and scale 3, place 0 is index 3, the '4'. For 0.05 the scale is -1, so place 0
  // falls before the digits and reads as '0', and place 1 reads the '5'.
  int i = n.scale + j;
  return i < 0 || i >= static_cast<int>(n.digits.size()) ? '0' : n.digits[i];
}

// Tells whether a separator belongs where this many integer digits still follow. Sizes are counted
// from the right and the last one repeats, so {3, 2} gives boundaries at 3, 5, 7 and so on.
bool IsGroupBoundary(const std::vector<int>& sizes, size_t digitsToTheRight) {
  if (sizes.empty() || digitsToTheRight == 0) return false;
  size_t sum = 0;
  for (size_t i = 0;; ++i) {
    int size = sizes[std::min(i, sizes.size() - 1)];
    // A size of zero or less ends grouping: {3, 0} separates only the last three digits. The check
    // also guarantees that the sum grows, so the loop ends.
    if (size <= 0) return false;
    sum += size;
    if (sum == digitsToTheRight) return true;
    if (sum > digitsToTheRight) return false;
  }
}

std::string Grouped(const std::string& intDigits, const Culture& c) {
  std::string out;
  for (size_t i = 0; i < intDigits.size(); ++i) {
    out += intDigits[i];
    if (IsGroupBoundary(c.groupSizes, intDigits.size() - 1 - i)) out += c.groupSeparator;
  }
  return out;
}

// Tests the already rounded number, so -0.4 written without decimals becomes "0" and not "-0".
std::string Sign(const Decimal& n, const Culture& c) { return n.negative && !n.IsZero() ? c.negativeSign : ""; }

// Expects a number already rounded to `precision` places; further digits would simply be cut off.
// Missing places are filled with zeros by FractionDigit.
std::string Fixed(const Decimal& n, int precision, bool grouping, const Culture& c) {
  std::string i = IntegerDigits(n);
  if (i.empty()) i = "0";
  std::string out = Sign(n, c) + (grouping ? Grouped(i, c) : i);
  if (precision > 0) {
    out += c.decimalSeparator;
    for (int j = 0; j < precision; ++j) out += FractionDigit(n, j);
  }
  return out;
}

// Writes a sign for positive exponents as well, and the padding counts digits only: 5 with a
// minimum of three gives "E+005".
std::string Exponent(int exp, char e, int minDigits, const Culture& c) {
  std::string digits = std::to_string(std::abs(exp));
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
  return std::string(1, e) + (exp < 0 ? c.negativeSign : c.positiveSign) + digits;
}

// Needs digits already rounded to `fractionDigits` + 1, since it only copies them and pads with
// zeros.
std::string Scientific(const Decimal& n, int fractionDigits, bool trimZeros, char e, int minExpDigits,
                       const Culture& c) {
  std::string out = Sign(n, c);
  out += n.IsZero() ? '0' : n.digits[0];
  std::string frac;
  for (int j = 1; j <= fractionDigits; ++j) frac += j < static_cast<int>(n.digits.size()) ? n.digits[j] : '0';
  // When all are zeros the search returns npos, and npos + 1 wraps to 0, so the whole fraction is
  // erased and the decimal mark is left out below.
  if (trimZeros) frac.erase(frac.find_last_not_of('0') + 1);
  if (!frac.empty()) out += c.decimalSeparator + frac;
  // Moving the mark behind the first digit lowers the exponent by one: 1250 is "125" with scale 4
  // and is written with exponent 3. Zero has no first digit, so its exponent is set to 0.
  return out + Exponent(n.IsZero() ? 0 : n.scale - 1, e, minExpDigits, c);
}

// The general form: plain digits unless the exponent is beyond `maxDigits` or below -4.
std::string General(const Decimal& n, int maxDigits, bool allowScientific, char e, const Culture& c) {
  // The exponent shown is scale - 1, so the lower limit of -4 appears here as scale -3: 0.0001
  // stays plain and 0.00001 becomes "1E-05".
  if (allowScientific && !n.IsZero() && (n.scale > maxDigits || n.scale < -3))
    return Scientific(n, static_cast<int>(n.digits.size()) - 1, true, e, 2, c);
  std::string i = IntegerDigits(n);
  std::string out = Sign(n, c) + (i.empty() ? "0" : i);
  // Counts the significant digits after the mark. For 0.05 that is one, and the loop below adds
  // one more place for the zero before it; for 1200 it is negative and no mark is written.
  int fracCount = static_cast<int>(n.digits.size()) - std::max(n.scale, 0);
  if (fracCount > 0) {
    out += c.decimalSeparator;
    for (int j = 0; j < std::max(0, -n.scale) + fracCount; ++j) out += FractionDigit(n, j);
  }
  return out;
}

struct StandardFormat {
  char letter = 'G';
  int precision = -1;  // -1: none given
};

// "X" or "Xnn": a standard format; nullopt: a custom format. `bad` is set for a precision > 99.
std::optional<StandardFormat> ParseStandard(std::string_view f, bool& bad) {
  bad = false;
  if (f.empty()) return StandardFormat{};
  if (!std::isalpha(static_cast<unsigned char>(f[0]))) return std::nullopt;
  for (char ch : f.substr(1))
    if (!std::isdigit(static_cast<unsigned char>(ch))) return std::nullopt;
  StandardFormat s;
  s.letter = f[0];
  if (f.size() > 1) {
    // The check is on length, one letter and at most two digits, and it comes before atoi so that
    // a long run of digits is not converted.
    if (f.size() > 3) {
      bad = true;
      return s;
    }
    s.precision = std::atoi(std::string(f.substr(1)).c_str());
  }
  return s;
}

// ---- custom numeric formats ----

struct Section {
  // A view into the caller's format string, which must outlive the Section.
  std::string_view text;
  // For "#,##0.00#" these are intPlaces 4, minInt 1, fracPlaces 3 and minFrac 2, with grouping on.
  // The minimums are the digits written even when they are zeros.
  int intPlaces = 0, minInt = 0, fracPlaces = 0, minFrac = 0, scaleCommas = 0, percents = 0;
  bool grouping = false;
};

// Calls `literal(text)` for quoted or escaped text and `other(ch)` for every other character.
template <class Lit, class Other>
void WalkFormat(std::string_view f, Lit&& literal, Other&& other) {
  for (size_t i = 0; i < f.size(); ++i) {
    char ch = f[i];
    // A backslash at the very end has nothing to escape and goes to `other` as an ordinary
    // character.
    if (ch == '\\' && i + 1 < f.size()) {
      literal(f.substr(++i, 1));
    } else if (ch == '\'' || ch == '"') {
      size_t end = f.find(ch, i + 1);
      // An unclosed quote makes the rest of the format literal.
      if (end == std::string_view::npos) end = f.size();
      literal(f.substr(i + 1, end - i - 1));
      i = end;
    } else {
      other(ch);
    }
  }
}

// Splits at semicolons outside quotes and escapes, into three sections at most; a further
// semicolon stays in the third as text. The result has at least one entry, even for an empty
// format.
std::vector<std::string_view> SplitSections(std::string_view f) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    char ch = f[i];
    if (ch == '\\') {
      ++i;
    } else if (ch == '\'' || ch == '"') {
      size_t end = f.find(ch, i + 1);
      i = end == std::string_view::npos ? f.size() : end;
    } else if (ch == ';' && out.size() < 2) {
      out.push_back(f.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(f.substr(start));
  return out;
}

// Gathers the counts before anything is written, because rounding and digit alignment depend on
// the whole section.
Section Analyse(std::string_view text) {
  Section s;
  s.text = text;
  bool fraction = false;
  // What a comma means depends on what follows, so commas are held back: another integer place
  // makes them grouping, the decimal mark or the end of the section makes them scaling by 1000
  // each.
  int firstZero = -1, pendingCommas = 0;
  WalkFormat(
      text, [](std::string_view) {},
      [&](char ch) {
        if (ch == '0' || ch == '#') {
          if (fraction) {
            s.fracPlaces++;
            // Overwritten at each '0', so it ends at the last one: "#.0#0" needs three decimals.
            if (ch == '0') s.minFrac = s.fracPlaces;
          } else {
            if (pendingCommas && s.intPlaces) s.grouping = true;
            pendingCommas = 0;
            // The first '0' makes all places to its right required, including any '#' among them.
            if (ch == '0' && firstZero < 0) firstZero = s.intPlaces;
            s.intPlaces++;
          }
        } else if (ch == '.' && !fraction) {
          fraction = true;
          if (s.intPlaces) s.scaleCommas += pendingCommas;
          pendingCommas = 0;
        } else if (ch == ',' && !fraction) {
          pendingCommas++;
        } else if (ch == '%') {
          s.percents++;
        }
      });
  // Without a decimal mark the pending commas are settled here: "0,," shows 12000000 as "12".
  if (!fraction && s.intPlaces) s.scaleCommas += pendingCommas;
  s.minInt = firstZero < 0 ? 0 : s.intPlaces - firstZero;
  return s;
}

// Rounds after scaling, so the places refer to the number as shown: 0.256 under "0.0%" becomes
// 25.6. Shifting the scale multiplies by powers of ten without floating-point error.
Decimal RoundForSection(const Source& src, const Section& s) {
  Decimal n = src.Base();
  if (!n.IsZero()) n.scale += 2 * s.percents - 3 * s.scaleCommas;
  RoundAt(n, n.scale + s.fracPlaces);
  return n;
}

// Lays rounded digits over the section's text. The number must come from RoundForSection with the
// same section, or the scaling and the count of decimals will not fit.
std::string ApplySection(const Decimal& n, const Section& s, bool withSign, const Culture& c) {
  std::string intDigits = IntegerDigits(n);
  if (static_cast<int>(intDigits.size()) < s.minInt) intDigits.insert(0, s.minInt - intDigits.size(), '0');
  std::string frac;
  // Takes all the places first; the loop after it removes trailing zeros down to minFrac, so
  // "0.0##" shows 1.5 as "1.5" and 2 as "2.0".
  for (int j = 0; j < s.fracPlaces; ++j) frac += FractionDigit(n, j);
  while (static_cast<int>(frac.size()) > s.minFrac && frac.back() == '0') frac.pop_back();

  std::string out = withSign ? Sign(n, c) : "";
  int len = static_cast<int>(intDigits.size());
  int intSeen = 0, fracSeen = 0;
  bool fraction = false, intWritten = false;
  auto writeInt = [&](int from, int to) {
    // `from` can be negative when the number has fewer digits than the format has places; such
    // places write nothing.
    for (int i = std::max(from, 0); i < to; ++i) {
      out += intDigits[i];
      // Grouping depends on the digits still to come, not on where the comma stood in the format.
      if (s.grouping && IsGroupBoundary(c.groupSizes, len - 1 - i)) out += c.groupSeparator;
    }
  };
  WalkFormat(
      s.text, [&](std::string_view lit) { out += lit; },
      [&](char ch) {
        if ((ch == '0' || ch == '#') && !fraction) {
          // Digits right-aligned over the places; any surplus goes in front of the first place.
          int idx = len - s.intPlaces + intSeen;
          // The first place also writes the surplus digits: 12345 under "0-00" has its first place
          // at index 2, so it writes "123", and the rest follow to give "123-45".
          writeInt(intSeen == 0 ? 0 : idx, idx + 1);
          intSeen++;
          intWritten = true;
        } else if (ch == '0' || ch == '#') {
          if (fracSeen < static_cast<int>(frac.size())) out += frac[fracSeen];
          fracSeen++;
        } else if (ch == '.' && !fraction) {
          fraction = true;
          // With no integer place before the mark, the integer digits would be lost, so they are
          // all written here: ".00" shows 12.5 as "12.50".
          if (!intWritten) writeInt(0, len);
          intWritten = true;
          // The mark depends on remaining decimals, so "0.##" shows 3 as "3".
          if (!frac.empty()) out += c.decimalSeparator;
        } else if (ch == ',' && !fraction) {
          // Grouping or scaling, already accounted for.
        } else if (ch == '%') {
          out += c.percentSymbol;
        } else {
          // Other characters are copied as they stand, among them a second '.' and any comma after
          // the decimal mark.
          out += ch;
        }
      });
  return out;
}

// Sections are read as positive, negative, zero. A missing or empty negative section falls back to
// the first one.
std::string FormatCustom(const Source& src, std::string_view format, const Culture& c) {
  std::vector<std::string_view> sections = SplitSections(format);
  // Negative zero has its sign bit set but is not treated as negative.
  bool negative = src.isDouble ? std::signbit(src.value) && src.value != 0 : src.negative;
  size_t pick = 0;
  if (negative && sections.size() >= 2 && !sections[1].empty()) pick = 1;
  Section s = Analyse(sections[pick]);
  Decimal n = RoundForSection(src, s);
  // The test is on the rounded number, so 0.004 under "0.00;-0.00;none" gives "none". The zero
  // section then rounds the source afresh, as it has its own places and scaling.
  if (n.IsZero() && sections.size() == 3 && !sections[2].empty()) {
    Section zero = Analyse(sections[2]);
    return ApplySection(RoundForSection(src, zero), zero, false, c);
  }
  // Only the first section gets an automatic minus; the negative section has to contain its own
  // sign text.
  return ApplySection(n, s, pick == 0, c);
}

// Common path for doubles and integers. A format that cannot be applied is logged and the number
// is still written, so callers get text in every case.
std::string FormatNumber(const Source& src, std::string_view format, const Culture& c) {
  bool bad = false;
  std::optional<StandardFormat> sf = ParseStandard(format, bad);
  if (!sf) return FormatCustom(src, format, c);
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(sf->letter)));
  int p = sf->precision;
  auto general = [&] {
    Decimal n = src.Shortest();
    // A shortest double can have 17 digits, so the limit rises with the digit count:
    // 1234567890123456 stays plain, while 1e15 with its single digit becomes "1E+15". Integers are
    // kept out of the exponent form.
    return General(n, std::max(static_cast<int>(n.digits.size()), 15), src.isDouble, 'E', c);
  };
  if (bad || (letter == 'D' && src.isDouble) || std::string_view("DEFGNPR").find(letter) == std::string_view::npos) {
    Debug::Errorf("number format \"{}\" cannot be used for {}; writing it in the general form", format,
                  src.isDouble ? "a fractional number" : "an integer");
    return general();
  }
  switch (letter) {
    case 'D': {
      Decimal n = src.Base();
      std::string digits = IntegerDigits(n);
      if (digits.empty()) digits = "0";
      // Zeros are added before the sign is put in front, so the precision counts digits only: -5
      // with D3 gives "-005".
      if (static_cast<int>(digits.size()) < p) digits.insert(0, p - digits.size(), '0');
      return Sign(n, c) + digits;
    }
    case 'F':
    case 'N': {
      if (p < 0) p = c.numberDecimalDigits;
      Decimal n = src.Base();
      // The scale is the digits before the mark and p those after: 1234.567 with F2 rounds at
      // position 6 to "123457", which is 1234.57.
      RoundAt(n, n.scale + p);
      return Fixed(n, p, letter == 'N', c);
    }
    case 'P': {
      if (p < 0) p = c.numberDecimalDigits;
      Decimal n = src.Base();
      // Multiplies by 100 exactly through the scale; in double arithmetic 0.07 * 100 would not be
      // exactly 7. It must precede the rounding so that p counts decimals of the percentage.
      if (!n.IsZero()) n.scale += 2;
      RoundAt(n, n.scale + p);
      return Fixed(n, p, true, c) + " " + c.percentSymbol;
    }
    case 'E': {
      if (p < 0) p = 6;
      // p decimals plus the digit before the mark make p + 1 significant digits. The letter is
      // passed as typed, so "e2" writes a small e.
      return Scientific(src.Significant(p + 1), p, false, sf->letter, 3, c);
    }
    case 'G': {
      // G0 is handled like G without a precision.
      if (p <= 0) {
        Decimal n = src.Shortest();
        return General(n, std::max(static_cast<int>(n.digits.size()), 15), src.isDouble, sf->letter == 'g' ? 'e' : 'E',
                       c);
      }
      // Here the precision is also the limit for plain digits, for integers too: 12345 with G3
      // becomes "1.23E+04".
      return General(src.Significant(p), p, true, sf->letter == 'g' ? 'e' : 'E', c);
    }
    default:  // 'R'
      return general();
  }
}

// ---- dates ----

std::string Pad(int64_t v, int width) { return fmt::format("{:0{}}", v, width); }

std::string OffsetText(TimeSpan off, int form, const Culture& c) {
  int64_t minutes = off.Ticks() / TicksPerMinute;
  std::string sign = minutes < 0 ? "-" : "+";
  // The sign is taken off first so that the division and remainder below work on a positive count:
  // -330 minutes gives "-05:30".
  minutes = std::abs(minutes);
  if (form == 1) return sign + std::to_string(minutes / 60);
  if (form == 2) return sign + Pad(minutes / 60, 2);
  return sign + Pad(minutes / 60, 2) + c.timeSeparator + Pad(minutes % 60, 2);
}

std::string FormatDatePattern(const DateTime& v, std::string_view pattern, const Culture& c) {
  std::string out;
  int year = v.Year(), month = v.Month(), day = v.Day(), hour = v.Hour();
  // Ticks within the current second, which the 'f' and 'F' cases write as a seven-digit decimal
  // fraction.
  int64_t fraction = v.Ticks() % TicksPerSecond;
  for (size_t i = 0; i < pattern.size();) {
    char ch = pattern[i];
    // The length of a run of equal letters selects the form, so "d", "dd", "ddd" and "dddd" are
    // four different fields.
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == ch) ++run;
    int n = static_cast<int>(run);
    switch (ch) {
      case 'd':
        if (n <= 2) out += Pad(day, n);
        else out += n == 3 ? c.abbreviatedDayNames[static_cast<int>(v.DayOfWeek())] : c.dayNames[static_cast<int>(v.DayOfWeek())];
        break;
      case 'M':
        if (n <= 2) out += Pad(month, n);
        else out += n == 3 ? c.abbreviatedMonthNames[month - 1] : c.monthNames[month - 1];
        break;
      case 'y':
        out += n <= 2 ? Pad(year % 100, n) : Pad(year, n);
        break;
      case 'h':
        // On a 12-hour clock both midnight and noon are written as 12, and 15 becomes 3.
        out += Pad(hour % 12 == 0 ? 12 : hour % 12, std::min(n, 2));
        break;
      case 'H':
        out += Pad(hour, std::min(n, 2));
        break;
      case 'm':
        out += Pad(v.Minute(), std::min(n, 2));
        break;
      case 's':
        out += Pad(v.Second(), std::min(n, 2));
        break;
      case 'f':
      case 'F': {
        int count = std::min(n, 7);
        // The fraction is cut, not rounded, so 0.129 seconds under "ff" gives "12" and cannot
        // spill over into the seconds already written.
        std::string digits = Pad(fraction, 7).substr(0, count);
        if (ch == 'F') {
          digits.erase(digits.find_last_not_of('0') + 1);
          // An empty fraction takes its decimal mark with it.
          if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += digits;
        break;
      }
      case 't': {
        const std::string& d = hour < 12 ? c.amDesignator : c.pmDesignator;
        out += n == 1 ? d.substr(0, 1) : d;
        break;
      }
      case 'K':
        // An unspecified kind writes nothing for 'K'.
        if (v.Kind() == DateTimeKind::Utc) out += "Z";
        else if (v.Kind() == DateTimeKind::Local) out += OffsetText(Clocks::Get()->LocalUtcOffset(v), 3, c);
        break;
      case 'z':
        out += OffsetText(Clocks::Get()->LocalUtcOffset(v), std::min(n, 3), c);
        break;
      case '/':
        for (int k = 0; k < n; ++k) out += c.dateSeparator;
        break;
      case ':':
        for (int k = 0; k < n; ++k) out += c.timeSeparator;
        break;
      case '\\':
        if (i + 1 < pattern.size()) out += pattern[i + 1];
        // Escapes and quotes advance by their own length and skip the `i += run` below; with two
        // backslashes in a row the run is 2 but only one escaped character is meant.
        i += 2;
        continue;
      case '\'':
      case '"': {
        size_t end = pattern.find(ch, i + 1);
        if (end == std::string_view::npos) end = pattern.size();
        out += pattern.substr(i + 1, end - i - 1);
        // Continues after the closing quote. For an unclosed one this passes the end of the
        // pattern, which ends the loop.
        i = end + 1;
        continue;
      }
      case '%':
        i += 1;  // "%d": a one-letter custom pattern
        continue;
      default:
        out.append(run, ch);
        break;
    }
    i += run;
  }
  return out;
}

// Case matters for d, f, g and t but not for M, O and Y. An unknown letter returns nullopt, and
// the caller picks the fallback.
std::optional<std::string> StandardDatePattern(char letter, const Culture& c) {
  switch (letter) {
    case 'd': return c.shortDatePattern;
    case 'D': return c.longDatePattern;
    case 'f': return c.longDatePattern + " " + c.shortTimePattern;
    case 'F': return c.longDatePattern + " " + c.longTimePattern;
    case 'g': return c.shortDatePattern + " " + c.shortTimePattern;
    case 'G': return c.shortDatePattern + " " + c.longTimePattern;
    case 'M': case 'm': return c.monthDayPattern;
    // The quotes keep ':' literal; unquoted it would be replaced by the culture's time separator,
    // and this form must not vary with the culture.
    case 'o': case 'O': return std::string("yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK");
    case 's': return std::string("yyyy'-'MM'-'dd'T'HH':'mm':'ss");
    case 'u': return std::string("yyyy'-'MM'-'dd HH':'mm':'ss'Z'");
    case 't': return c.shortTimePattern;
    case 'T': return c.longTimePattern;
    case 'Y': case 'y': return c.yearMonthPattern;
    default: return std::nullopt;
  }
}

// ---- date parsing ----

struct Fields {
  // Parts that the pattern does not mention keep these defaults, so a pattern with only a time
  // yields the first day of year 1.
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int64_t fraction = 0;  // ticks
  int designator = -1;   // 0 AM, 1 PM
};

// Reads as many digits as allowed and leaves the rest for the next field. `pos` moves even when
// too few were found, so callers give up on failure instead of retrying from there.
bool ReadNumber(std::string_view s, size_t& pos, int minDigits, int maxDigits, int64_t& value, int* count = nullptr) {
  size_t start = pos;
  value = 0;
  while (pos < s.size() && pos - start < static_cast<size_t>(maxDigits) && std::isdigit(static_cast<unsigned char>(s[pos])))
    value = value * 10 + (s[pos++] - '0');
  if (count) *count = static_cast<int>(pos - start);
  return pos - start >= static_cast<size_t>(minDigits);
}

bool StartsWithNoCase(std::string_view s, size_t pos, std::string_view word) {
  // `pos` must not exceed the text length, since the subtraction is unsigned. An empty word is
  // refused, so a culture without a designator text does not match everywhere.
  if (word.empty() || s.size() - pos < word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(s[pos + k])) != std::tolower(static_cast<unsigned char>(word[k])))
      return false;
  return true;
}

template <size_t N, class Starts>
int ReadName(std::string_view s, size_t& pos, const std::array<std::string, N>& full, const std::array<std::string, N>& abbr,
             Starts&& starts) {
  // Full names come before abbreviations: if "Mar" were tried first on "March", the letters "ch"
  // would be left over and the match would fail.
  for (size_t k = 0; k < N; ++k)
    if (starts(s, pos, full[k])) { pos += full[k].size(); return static_cast<int>(k); }
  for (size_t k = 0; k < N; ++k)
    if (starts(s, pos, abbr[k])) { pos += abbr[k].size(); return static_cast<int>(k); }
  return -1;
}

// Leaves `pos` alone on a mismatch, which lets ParseIso use it to probe for optional parts. An
// empty literal matches.
bool MatchLiteral(std::string_view s, size_t& pos, std::string_view lit) {
  if (s.substr(pos, lit.size()) != lit) return false;
  pos += lit.size();
  return true;
}

// `exact`: names and designators must stand as the culture writes them (no case folding).
bool MatchPattern(std::string_view pattern, std::string_view s, const Culture& c, Fields& f, bool exact = false) {
  auto starts = [exact](std::string_view text, size_t pos, std::string_view word) {
    return exact ? !word.empty() && text.substr(pos, word.size()) == word : StartsWithNoCase(text, pos, word);
  };
  size_t pos = 0;
  for (size_t i = 0; i < pattern.size();) {
    char ch = pattern[i];
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == ch) ++run;
    int n = static_cast<int>(run);
    int64_t v = 0;
    switch (ch) {
      case 'd':
        if (n <= 2) {
          if (!ReadNumber(s, pos, 1, 2, v)) return false;
          f.day = static_cast<int>(v);
        } else if (ReadName(s, pos, c.dayNames, c.abbreviatedDayNames, starts) < 0) {
          return false;
        }
        break;
      case 'M':
        if (n <= 2) {
          if (!ReadNumber(s, pos, 1, 2, v)) return false;
          f.month = static_cast<int>(v);
        } else {
          int m = ReadName(s, pos, c.monthNames, c.abbreviatedMonthNames, starts);
          if (m < 0) return false;
          f.month = m + 1;
        }
        break;
      case 'y': {
        int digits = 0;
        if (!ReadNumber(s, pos, 1, 4, v, &digits)) return false;
        // Two-digit years fall in 1930..2029, the original's default window.
        f.year = digits <= 2 ? static_cast<int>(v < 30 ? 2000 + v : 1900 + v) : static_cast<int>(v);
        break;
      }
      case 'h':
      case 'H':
        if (!ReadNumber(s, pos, 1, 2, v)) return false;
        // 'h' and 'H' read alike; Build turns a 12-hour value into 24 hours if a designator was
        // found.
        f.hour = static_cast<int>(v);
        break;
      case 'm':
        if (!ReadNumber(s, pos, 1, 2, v)) return false;
        f.minute = static_cast<int>(v);
        break;
      case 's':
        if (!ReadNumber(s, pos, 1, 2, v)) return false;
        f.second = static_cast<int>(v);
        break;
      case 'f':
      case 'F': {
        int digits = 0;
        // At least one digit is required, even for 'F', so a text without a fraction needs a
        // pattern without one.
        if (!ReadNumber(s, pos, 1, 7, v, &digits)) return false;
        // Scales to seven places: ".25" is read as 25 and becomes 2500000 ticks.
        for (int k = digits; k < 7; ++k) v *= 10;
        f.fraction = v;
        break;
      }
      case 't':
        if (starts(s, pos, c.amDesignator)) { pos += c.amDesignator.size(); f.designator = 0; }
        else if (starts(s, pos, c.pmDesignator)) { pos += c.pmDesignator.size(); f.designator = 1; }
        else return false;
        break;
      case '/':
        for (int k = 0; k < n; ++k)
          if (!MatchLiteral(s, pos, c.dateSeparator)) return false;
        break;
      case ':':
        for (int k = 0; k < n; ++k)
          if (!MatchLiteral(s, pos, c.timeSeparator)) return false;
        break;
      case ' ':
        // One or more spaces in the pattern match one or more whitespace characters in the text.
        if (pos >= s.size() || !std::isspace(static_cast<unsigned char>(s[pos]))) return false;
        while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
        break;
      case '\'':
      case '"': {
        size_t end = pattern.find(ch, i + 1);
        if (end == std::string_view::npos) end = pattern.size();
        if (!MatchLiteral(s, pos, pattern.substr(i + 1, end - i - 1))) return false;
        i = end + 1;
        continue;
      }
      case '\\':
        if (i + 1 >= pattern.size() || !MatchLiteral(s, pos, pattern.substr(i + 1, 1))) return false;
        i += 2;
        continue;
      default:
        for (int k = 0; k < n; ++k)
          if (!MatchLiteral(s, pos, std::string_view(&ch, 1))) return false;
        break;
    }
    i += run;
  }
  // Text left over after the pattern means no match.
  return pos == s.size();
}

std::optional<DateTime> Build(const Fields& f, DateTimeKind kind) {
  int hour = f.hour;
  if (f.designator >= 0) {
    // With a designator the hour must be 1 to 12. The modulo then maps 12 AM to 0, 12 PM to 12 and
    // 3 PM to 15.
    if (hour < 1 || hour > 12) return std::nullopt;
    hour = hour % 12 + (f.designator == 1 ? 12 : 0);
  }
  // Validated before a DateTime is built; the fraction is added afterwards as ticks.
  if (!DateTime::IsValid(f.year, f.month, f.day, hour, f.minute, f.second)) return std::nullopt;
  return DateTime(DateTime(f.year, f.month, f.day, hour, f.minute, f.second, kind).Ticks() + f.fraction, kind);
}

// yyyy-MM-dd[(T| )HH:mm[:ss[.f{1,7}]]][Z|(+|-)hh[:]mm]
std::optional<DateTime> ParseIso(std::string_view s) {
  Fields f;
  size_t pos = 0;
  int64_t v;
  if (!ReadNumber(s, pos, 4, 4, v)) return std::nullopt;
  f.year = static_cast<int>(v);
  if (!MatchLiteral(s, pos, "-") || !ReadNumber(s, pos, 2, 2, v)) return std::nullopt;
  f.month = static_cast<int>(v);
  if (!MatchLiteral(s, pos, "-") || !ReadNumber(s, pos, 2, 2, v)) return std::nullopt;
  f.day = static_cast<int>(v);
  if (pos < s.size() && (s[pos] == 'T' || s[pos] == ' ')) {
    ++pos;
    if (!ReadNumber(s, pos, 2, 2, v)) return std::nullopt;
    f.hour = static_cast<int>(v);
    if (!MatchLiteral(s, pos, ":") || !ReadNumber(s, pos, 2, 2, v)) return std::nullopt;
    f.minute = static_cast<int>(v);
    // Seconds are optional, and a fraction is only looked for after seconds.
    if (MatchLiteral(s, pos, ":")) {
      if (!ReadNumber(s, pos, 2, 2, v)) return std::nullopt;
      f.second = static_cast<int>(v);
      if (MatchLiteral(s, pos, ".")) {
        int digits = 0;
        if (!ReadNumber(s, pos, 1, 7, v, &digits)) return std::nullopt;
        for (int k = digits; k < 7; ++k) v *= 10;
        f.fraction = v;
      }
    }
  }
  // Text without a zone keeps its clock time with kind Unspecified, "Z" gives Utc, and a numeric
  // offset is converted to local time. This return also ensures that s[pos] below exists.
  if (pos == s.size()) return Build(f, DateTimeKind::Unspecified);
  if (MatchLiteral(s, pos, "Z")) return pos == s.size() ? Build(f, DateTimeKind::Utc) : std::nullopt;
  if (s[pos] != '+' && s[pos] != '-') return std::nullopt;
  int sign = s[pos++] == '-' ? -1 : 1;
  int64_t oh, om;
  if (!ReadNumber(s, pos, 2, 2, oh)) return std::nullopt;
  // The result is ignored on purpose, as the colon is optional: "+0200" and "+02:00" both pass.
  MatchLiteral(s, pos, ":");
  if (!ReadNumber(s, pos, 2, 2, om) || pos != s.size() || oh > 14 || om > 59) return std::nullopt;
  auto wall = Build(f, DateTimeKind::Unspecified);
  if (!wall) return std::nullopt;
  // Local time minus offset gives UTC: 10:00+02:00 is 08:00.
  int64_t utc = wall->Ticks() - sign * (oh * TicksPerHour + om * TicksPerMinute);
  // An offset can push a date near either end of the range outside it, as with
  // 0001-01-01T00:00+02:00.
  if (utc < DateTime::MinTicks || utc > DateTime::MaxTicks) return std::nullopt;
  return DateTime(utc, DateTimeKind::Utc).ToLocalTime();
}

// Owns the current culture. It is created on first use, so code that runs during static
// initialisation also gets a valid one.
std::unique_ptr<Culture>& CurrentSlot() {
  static std::unique_ptr<Culture> current = std::make_unique<Culture>();
  return current;
}

}  // namespace

const Culture& Culture::Invariant() {
  static const Culture invariant;
  return invariant;
}

const Culture& Culture::Current() { return *CurrentSlot(); }

// The previous Culture is destroyed here, so a reference obtained from Current() must not be kept
// across this call.
void Culture::SetCurrent(Culture culture) { CurrentSlot() = std::make_unique<Culture>(std::move(culture)); }

std::string Culture::Format(double value, std::string_view format) const {
  // Digit extraction works only for finite values, so these return their symbols first and the
  // format is not looked at.
  if (std::isnan(value)) return nanSymbol;
  if (std::isinf(value)) return value > 0 ? positiveInfinitySymbol : negativeInfinitySymbol;
  Source src;
  src.isDouble = true;
  src.value = value;
  return FormatNumber(src, format, *this);
}

std::string Culture::FormatInteger(bool negative, uint64_t magnitude, std::string_view format) const {
  Source src;
  src.negative = negative;
  src.magnitude = magnitude;
  return FormatNumber(src, format, *this);
}

double Culture::RoundHalfAwayFromZero15(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  Decimal n = FromDoubleDigits(value, 15);
  // Rounds the 15-digit decimal: 1.005 to two decimals has digits "1005", cuts at position 3 and
  // gives 1.01. Negative `decimals` round before the mark: 1250 with -2 gives 1300.
  RoundAt(n, n.scale + decimals);
  // Returns positive zero, also when a small negative value rounds away.
  if (n.IsZero()) return 0.0;
  std::string text = (n.negative ? "-0." : "0.") + n.digits + "e" + std::to_string(n.scale);
  return std::strtod(text.c_str(), nullptr);
}

std::string Culture::Format(const DateTime& value, std::string_view format) const {
  if (format.empty()) format = "G";
  // One character is looked up as a standard format and anything longer is a custom pattern, which
  // is why a single custom letter is written as "%d".
  if (format.size() == 1) {
    std::optional<std::string> pattern = StandardDatePattern(format[0], *this);
    if (!pattern) {
      Debug::Errorf("date format \"{}\" is not a standard date format; writing the general form", format);
      pattern = StandardDatePattern('G', *this);
    }
    return FormatDatePattern(value, *pattern, *this);
  }
  return FormatDatePattern(value, format, *this);
}

// Tries the ISO form first, then the culture's own patterns without regard to case. `out` is
// written only on success.
bool Culture::TryParse(std::string_view text, DateTime& out) const {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (text.empty()) return false;
  if (auto iso = ParseIso(text)) {
    out = *iso;
    return true;
  }
  const std::string date = shortDatePattern;
  // Each pattern must consume the whole text, so the variants with a fraction, without seconds or
  // with a designator are listed separately.
  const std::string patterns[] = {
      date + " " + longTimePattern + ".FFFFFFF",
      date + " " + longTimePattern,
      date + " " + shortTimePattern,
      date + " " + longTimePattern + " tt",
      date + " " + shortTimePattern + " tt",
      date,
  };
  for (const std::string& p : patterns) {
    // Fresh fields for each attempt, so values from a failed pattern cannot leak into the next.
    Fields f;
    if (!MatchPattern(p, text, *this, f)) continue;
    // A match with impossible values, such as month 13, moves on to the next pattern.
    if (auto d = Build(f, DateTimeKind::Unspecified)) {
      out = *d;
      return true;
    }
  }
  return false;
}

// Unlike TryParse it does not trim the text, and a single letter is taken as a pattern field, not
// as a standard format.
bool Culture::TryParseExact(std::string_view text, std::string_view pattern, DateTime& out) const {
  Fields f;
  if (!MatchPattern(pattern, text, *this, f, true)) return false;
  auto d = Build(f, DateTimeKind::Unspecified);
  if (!d) return false;
  out = *d;
  return true;
}

bool Culture::TryParseIso(std::string_view text, DateTime& out) {
  auto d = ParseIso(text);
  if (!d) return false;
  out = *d;
  return true;
}

}  // namespace engine
