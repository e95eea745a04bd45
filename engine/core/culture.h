// Number and date text of one culture with the original class library's format strings;
// invariant English unless another culture is set.
//
// Rounding of doubles: fixed-point, number, exponent, percent and custom formats ("F2", "N1",
// "0.00", ...) first take the value to 15 significant digits (the nearest such decimal) and then
// round that decimal at the wanted place with halves away from zero. So 1.15 ("N1") gives "1.2",
// 2.5 ("F0") gives "3" and 0.125 ("F2") gives "0.13", as the original's custom formats and its
// older standard formats do. "G" and "R" give the shortest text that reads back as the same
// double ("0.30000000000000004" for 0.1 + 0.2); "G" with a precision of 15 or less rounds the
// 15-digit form. Integers are always formatted exactly. A value that rounds to zero is written
// without a minus sign.
#pragma once
#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/datetime.h"

namespace engine {

class Culture {
 public:
  std::string name;  // empty for the invariant culture

  // Numbers.
  std::string decimalSeparator = ".";
  std::string groupSeparator = ",";
  std::vector<int> groupSizes = {3};  // from the decimal mark leftwards; the last size repeats
  std::string negativeSign = "-";
  std::string positiveSign = "+";
  std::string percentSymbol = "%";
  std::string nanSymbol = "NaN";
  std::string positiveInfinitySymbol = "Infinity";
  std::string negativeInfinitySymbol = "-Infinity";
  int numberDecimalDigits = 2;  // "N" and "F" without a precision

  // Dates. '/' and ':' in patterns stand for the separators below.
  std::string dateSeparator = "/";
  std::string timeSeparator = ":";
  std::string shortDatePattern = "MM/dd/yyyy";
  std::string longDatePattern = "dddd, dd MMMM yyyy";
  std::string shortTimePattern = "HH:mm";
  std::string longTimePattern = "HH:mm:ss";
  std::string monthDayPattern = "MMMM dd";
  std::string yearMonthPattern = "yyyy MMMM";
  std::string amDesignator = "AM";
  std::string pmDesignator = "PM";
  std::array<std::string, 12> monthNames = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
  std::array<std::string, 12> abbreviatedMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 7> dayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  std::array<std::string, 7> abbreviatedDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

  static const Culture& Invariant();
  // The culture number and date text uses when none is named. Set it at start-up, before other
  // threads run; the reference stays valid until the next SetCurrent.
  static const Culture& Current();
  static void SetCurrent(Culture culture);
  // A culture by locale name, from the platform's locale data: "de-DE", "de_DE.UTF-8", a bare
  // language ("de" gives "de-DE"), a country the data does not know ("de-XX" gives "de-DE"), or
  // "C", "POSIX", "invariant" and "" for the invariant one. nullopt for a language the data does
  // not have.
  static std::optional<Culture> Find(std::string_view name);
  // Every language-and-country name the locale data has ("en-US", "zh-Hant-TW", ...).
  static std::vector<std::string> KnownNames();
  // The locale the process was started with for numbers: LC_ALL, else LC_NUMERIC, else LANG
  // (the first that is set and not empty); "" when none is.
  static std::string LocaleFromEnvironment();

  // Standard formats: "D"/"d" (integers), "E", "F", "G", "N", "P", "R", "X"/"x" (integers), each
  // with an optional precision ("N0", "D2", "F1"); an empty format is "G". Anything else is a
  // custom format: '0' and '#' digit places, '.', ',' (grouping, or dividing by 1000 when it
  // stands just before the decimal mark or the end), '%', ';' sections (positive;negative;zero),
  // quoted literals and '\' escapes. An unusable format ("D" for a double, a precision above 99)
  // logs an error and gives the "G" text.
  std::string Format(double value, std::string_view format = "G") const;
  template <std::integral T>
  std::string Format(T value, std::string_view format = "G") const {
    if constexpr (std::is_signed_v<T>) {
      int64_t v = value;
      return FormatInteger(v < 0, v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v), format);
    } else {
      return FormatInteger(false, static_cast<uint64_t>(value), format);
    }
  }

  // Standard date formats: "d", "D", "f", "F", "g", "G" (the general form, "MM/dd/yyyy HH:mm:ss"
  // in the invariant culture), "M"/"m", "o"/"O", "s", "t", "T", "u", "Y"/"y". Anything else is a
  // custom pattern of d, dd, ddd, dddd, M, MM, MMM, MMMM, y, yy, yyyy, h, hh, H, HH, m, mm, s, ss,
  // f to fffffff, F to FFFFFFF, t, tt, K, z, zz, zzz (the offset through the current clock),
  // '/', ':', quoted literals and '\' escapes.
  std::string Format(const DateTime& value, std::string_view format = "G") const;
  // Reads the general form of this culture and its variants (without seconds, with a fraction of
  // a second, a date alone) with one- or two-digit numbers, and ISO 8601. False on anything else.
  bool TryParse(std::string_view text, DateTime& out) const;
  // Reads text written with exactly this custom pattern in this culture: names and AM/PM
  // designators as written (case counts), numbers of one or two digits (up to four for a year).
  bool TryParseExact(std::string_view text, std::string_view pattern, DateTime& out) const;
  // ISO 8601 alone, the same in every culture: "yyyy-MM-dd[(T| )HH:mm[:ss[.fffffff]]]" with an
  // optional "Z" (a Utc value) or "+hh:mm" offset (the local time of that instant, through the
  // current clock); without either the value is Unspecified.
  static bool TryParseIso(std::string_view text, DateTime& out);

  // The rounding the fixed formats use, as a number: `value` to 15 significant digits, then to
  // `decimals` places with halves away from zero (1.15 gives 1.2; 1.149 gives 1.1). Not-a-number
  // and infinities pass through.
  static double RoundHalfAwayFromZero15(double value, int decimals);

 private:
  std::string FormatInteger(bool negative, uint64_t magnitude, std::string_view format) const;
};

}  // namespace engine
