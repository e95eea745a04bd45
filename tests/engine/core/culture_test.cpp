// Number text: the format strings the game uses, the rounding rule, and a plugged-in culture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "engine/core/culture.h"
#include "engine/core/log.h"

using namespace engine;

namespace {
struct DoubleCase { double value; const char* format; const char* text; };
// Integers have cases of their own so that they reach the integer overload of Format; as doubles,
// values past 2^53 would lose their last digits.
struct IntCase { int64_t value; const char* format; const char* text; };
}  // namespace

// Two roundings follow each other: first to 15 significant digits, which removes the error of
// binary storage, then to the wanted decimals with halves going away from zero. So 1.005, stored
// slightly below its written value, still gives 1.01, and 2.5 gives 3 where rounding to even would
// give 2. A carry may add a digit and with it a group separator: 999.95 becomes 1,000.0.
TEST(Culture, FixedAndNumberFormatsRoundThe15DigitValueHalfAwayFromZero) {
  // A format letter without a number takes its default: two decimals for N and F, six for E. The
  // case of the letter e carries over into the output.
  const DoubleCase cases[] = {
      {0, "N0", "0"},
      {999, "N0", "999"},
      {1234.5, "N0", "1,235"},
      {-1234.5, "N0", "-1,235"},
      {1234567.891, "N2", "1,234,567.89"},
      {1234.5, "N", "1,234.50"},
      // 1.15 is stored as 1.1499999999999999; its 15-digit form 1.15000000000000 rounds up.
      {1.15, "N1", "1.2"},
      {1150 / 1000.0, "N1", "1.2"},
      {1.149, "N1", "1.1"},
      {12.345, "N1", "12.3"},
      {999.95, "N1", "1,000.0"},
      {999.949, "N1", "999.9"},
      {2147483647 / 1e9, "N1", "2.1"},
      {0.125, "F2", "0.13"},
      {1.005, "F2", "1.01"},
      {2.5, "F0", "3"},
      {-2.5, "F0", "-3"},
      {0.05, "F1", "0.1"},
      {3.14159, "F1", "3.1"},
      {7, "F", "7.00"},
      {-0.001, "F2", "0.00"},  // rounds to zero: no minus sign
      {1e20, "F0", "100000000000000000000"},
      {123456789.123456789, "F2", "123456789.12"},
      {0.256, "P1", "25.6 %"},
      {1234.5678, "E2", "1.23E+003"},
      {-1234.5678, "e3", "-1.235e+003"},
      {0, "E", "0.000000E+000"},
  };
  // The value and format are added to the message because the loop has no trace, and a failure
  // would otherwise not say which row it came from.
  for (const DoubleCase& c : cases) EXPECT_EQ(Culture::Invariant().Format(c.value, c.format), c.text) << c.value << " " << c.format;
}

// Without a precision, the fewest digits are written that read back as the same double. The
// exponent form starts at 1E+15 and again below 0.0001, which itself is still written plainly.
// With a precision, the form depends on it: 12345.678 has five digits before the point, too many
// for G3 but not for G7.
TEST(Culture, GeneralFormatIsTheShortestRoundTrip) {
  // NaN and the infinities are written as words whatever the format asks for, so "N2" and "0.00"
  // have no effect on them.
  const DoubleCase cases[] = {
      {0.1 + 0.2, "G", "0.30000000000000004"},
      {1.0 / 3, "G", "0.3333333333333333"},
      {100, "G", "100"},
      {0.5, "", "0.5"},
      {-0.0, "G", "0"},
      {123456789012345.0, "G", "123456789012345"},
      {1e15, "G", "1E+15"},
      {1.2345678901234568e20, "G", "1.2345678901234568E+20"},
      {0.0001, "G", "0.0001"},
      {0.00001, "G", "1E-05"},
      {1.5e-7, "g", "1.5e-07"},
      {12345.678, "G3", "1.23E+04"},
      {12345.678, "G7", "12345.68"},
      {2.5, "R", "2.5"},
      {std::nan(""), "N2", "NaN"},
      {std::numeric_limits<double>::infinity(), "0.00", "Infinity"},
      {-std::numeric_limits<double>::infinity(), "G", "-Infinity"},
  };
  for (const DoubleCase& c : cases) EXPECT_EQ(Culture::Invariant().Format(c.value, c.format), c.text) << c.value << " " << c.format;
}

// A 0 always writes a digit and a # only one that is there, so 0.5 as "#.##" loses its leading
// zero. Rounding follows the same 15-digit rule as the standard formats: 2.675 gives 2.68.
TEST(Culture, CustomFormats) {
  // Commas directly before the point, or at the end, divide by a thousand each: 1500000 with
  // "0,,.0" is 1.5, and with "0,," it rounds to 2. Between digits, a comma asks for grouping
  // instead. Semicolons separate the forms for positive, negative and zero, and the negative form
  // brings its own marks, so -1.5 becomes (1.5) with no minus sign.
  const DoubleCase cases[] = {
      {3.14159, "0.00", "3.14"},
      {2.675, "0.00", "2.68"},
      {7, "0.00", "7.00"},
      {-7.5, "0.0", "-7.5"},
      {0.05, "0.0", "0.1"},
      {-0.04, "0.0", "0.0"},
      {42.5, "0", "43"},
      {1234.5, "#,##0.00", "1,234.50"},
      {5, "#,##0", "5"},
      {1234567, "#,##0", "1,234,567"},
      {0.5, "#.##", ".5"},
      {1.5, ".00", "1.50"},
      {1.2, "0.0#", "1.2"},
      {1.234, "0.0#", "1.23"},
      {5, "00", "05"},
      {0.1234, "0.0%", "12.3%"},
      {1500000, "0,,.0", "1.5"},
      {1500000, "0,,", "2"},
      {-1.5, "0.0;(0.0)", "(1.5)"},
      {0, "0.0;(0.0);'zero'", "zero"},
      {12, "0 'pts'", "12 pts"},
      {12, "\\#0", "#12"},
      {5551234, "###-####", "555-1234"},
  };
  for (const DoubleCase& c : cases) EXPECT_EQ(Culture::Invariant().Format(c.value, c.format), c.text) << c.value << " " << c.format;
}

// The rows include 2^53 + 1, the first whole number that a double cannot hold, and INT64_MIN,
// whose positive counterpart does not fit in int64_t, so it cannot simply be negated before its
// digits are written.
TEST(Culture, IntegersAreExact) {
  const IntCase cases[] = {
      {5, "D2", "05"},
      {123, "D2", "123"},
      {-7, "D2", "-07"},
      {0, "D2", "00"},
      {59, "D2", "59"},
      {1234567, "N0", "1,234,567"},
      {1234567, "N", "1,234,567.00"},
      {42, "F1", "42.0"},
      {1234, "0.00", "1234.00"},
      {12345, "G3", "1.23E+04"},
      {12345, "G", "12345"},
      {9007199254740993, "N0", "9,007,199,254,740,993"},  // beyond double precision
      {INT64_MIN, "N0", "-9,223,372,036,854,775,808"},
  };
  for (const IntCase& c : cases) EXPECT_EQ(Culture::Invariant().Format(c.value, c.format), c.text) << c.value << " " << c.format;
  // Plain int, uint64_t and short must each find an overload that keeps their value; UINT64_MAX
  // would not fit in a signed 64-bit integer.
  EXPECT_EQ(Culture::Invariant().Format(7, "D2"), "07");
  EXPECT_EQ(Culture::Invariant().Format(UINT64_MAX, "G"), "18446744073709551615");
  // The precision of D counts digits only, so the minus sign comes on top of the three.
  EXPECT_EQ(Culture::Invariant().Format(short{-3}, "D3"), "-003");
}

// D is for integers and is refused for a double, Q is not a format, and N100 asks for more
// decimals than are accepted. The text still has to be usable, so the value is written in its
// general form and the error goes to the log.
TEST(Culture, UnusableFormatsLogAndWriteTheGeneralForm) {
  Debug::SetConsoleEnabled(false);
  struct Case { double value; const char* format; const char* text; };
  const Case cases[] = {{1.5, "D2", "1.5"}, {1.5, "Q", "1.5"}, {2.25, "N100", "2.25"}};
  for (const Case& c : cases) {
    // Made anew for each case, so an error from the format before cannot satisfy this check.
    LogCapture log;
    EXPECT_EQ(Culture::Invariant().Format(c.value, c.format), c.text) << c.format;
    // The message has to quote the format, which is how its place in the game can be found.
    EXPECT_TRUE(log.Contains(std::string("\"") + c.format + "\"", LogLevel::Error)) << c.format;
  }
  LogCapture log;
  // The integer overload has the same fallback, and must report the problem once and not again on
  // the way to the general form.
  EXPECT_EQ(Culture::Invariant().Format(12, "Z1"), "12");
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  Debug::SetConsoleEnabled(true);
}

TEST(Culture, RoundHalfAwayFromZero15) {
  struct Case { double value; int decimals; double expected; };
  const Case cases[] = {
      {1.15, 1, 1.2},   {1.05, 1, 1.1},    {1.149, 1, 1.1}, {999.95, 1, 1000.0}, {999.949, 1, 999.9},
      {-1.15, 1, -1.2}, {2.5, 0, 3},       {-2.5, 0, -3},   {0.125, 2, 0.13},    {1234.5, 0, 1235},
      {0.04, 1, 0},     {1e300, 2, 1e300}, {0, 3, 0},
  };
  // Compared exactly: the result must be the very double that the expected literal gives, not one
  // near it. 1e300 has no decimals to round and must come back unchanged, without overflowing on
  // the way.
  for (const Case& c : cases) EXPECT_EQ(Culture::RoundHalfAwayFromZero15(c.value, c.decimals), c.expected) << c.value;
  // NaN is not equal to itself, so it cannot be a row of the table.
  EXPECT_TRUE(std::isnan(Culture::RoundHalfAwayFromZero15(std::nan(""), 1)));
}

// Builds one culture by hand and checks that numbers, dates and parsing all follow its fields,
// then that making it current changes Current and leaves Invariant alone.
TEST(Culture, AnotherCultureCanBePluggedIn) {
  Culture german;
  german.name = "de";
  german.decimalSeparator = ",";
  german.groupSeparator = ".";
  german.dateSeparator = ".";
  // The slash stands for the date separator and is not written as it is: with "." set above, the
  // pattern gives 02.01.2020.
  german.shortDatePattern = "dd/MM/yyyy";
  const DoubleCase cases[] = {
      {1234.5, "N1", "1.234,5"}, {999.95, "N1", "1.000,0"}, {3.14159, "0.00", "3,14"},
      {0.5, "G", "0,5"},         {1234567, "#,##0", "1.234.567"},
  };
  for (const DoubleCase& c : cases) EXPECT_EQ(german.Format(c.value, c.format), c.text) << c.value << " " << c.format;

  DateTime when(2020, 1, 2, 3, 4, 5);
  EXPECT_EQ(german.Format(when), "02.01.2020 03:04:05");
  DateTime back;
  ASSERT_TRUE(german.TryParse("02.01.2020 03:04:05", back));
  EXPECT_EQ(back, when);
  // Slashes are not this culture's separator, so the text is refused and not read with day and
  // month swapped.
  EXPECT_FALSE(german.TryParse("01/02/2020 03:04:05", back));

  Culture indian;
  // Sizes count from the decimal point outwards and the last one repeats: 789 first, then 56, 34
  // and 12 in twos.
  indian.groupSizes = {3, 2};
  EXPECT_EQ(indian.Format(123456789, "N0"), "12,34,56,789");

  EXPECT_EQ(Culture::Current().Format(1234.5, "N1"), "1,234.5");
  Culture::SetCurrent(german);
  EXPECT_EQ(Culture::Current().Format(1234.5, "N1"), "1.234,5");
  EXPECT_EQ(Culture::Invariant().Format(1234.5, "N1"), "1,234.5");
  // The current culture is shared state; left in place, it would give later tests in the same
  // process German separators.
  Culture::SetCurrent(Culture::Invariant());
  EXPECT_EQ(Culture::Current().Format(1234.5, "N1"), "1,234.5");
}

// Find takes the names that systems report: it drops the encoding and the modifier, accepts an
// underscore for the hyphen and ignores case. The culture found carries the full name, so a bare
// "pt" comes back as pt-BR.
TEST(Culture, FoundByLocaleNameOrLanguage) {
  struct Case { const char* name; const char* culture; const char* n1; };
  const Case cases[] = {{"de_DE.UTF-8", "de-DE", "1.234,5"}, {"de-DE", "de-DE", "1.234,5"},
                        {"fr_FR.utf8@euro", "fr-FR", "1\u202F234,5"}, {"en_US.UTF-8", "en-US", "1,234.5"},
                        {"pt", "pt-BR", "1.234,5"},                 {"C", "", "1,234.5"},
                        {"POSIX", "", "1,234.5"},                  {"C.UTF-8", "", "1,234.5"},
                        {"invariant", "", "1,234.5"},              {"DE_de", "de-DE", "1.234,5"},
                        // A country the locale data does not know takes its language's own.
                        {"de_XX.UTF-8", "de-DE", "1.234,5"},      {"es", "es-ES", "1.234,5"},
                        // The old language codes some platforms still report.
                        {"iw_IL", "he-IL", "1,234.5"},             {"in_ID", "id-ID", "1.234,5"}};
  for (const Case& c : cases) {
    auto culture = Culture::Find(c.name);
    // Stops here on a name that was not found, since the lines below dereference the result.
    ASSERT_TRUE(culture) << c.name;
    EXPECT_EQ(culture->name, c.culture) << c.name;
    EXPECT_EQ(culture->Format(1234.5, "N1"), c.n1) << c.name;
  }
  // No locale data at all: the caller falls back to the invariant culture.
  EXPECT_FALSE(Culture::Find("xx_YY"));
  // Neither an unknown word nor digits in the shape of a name may match something by accident.
  EXPECT_FALSE(Culture::Find("klingon"));
  EXPECT_FALSE(Culture::Find("12-34"));
}

// Separators, group sizes, signs and date and time patterns come from the platform's locale data
// (CLDR), the format strings stay the game's own, and digits stay ASCII in every culture: the
// game's texts are built and split around them ("1,2K"), as the class library it was written
// against writes them.
TEST(Culture, ConventionsComeFromTheLocaleData) {
  struct Case {
    const char* name;
    const char* n1;        // 1234567.5 as "N1"
    const char* negative;  // -1234.5 as "N1"
    const char* general;   // 2026-12-29 18:07:09 as "G"
  };
  const Case cases[] = {
      {"en-US", "1,234,567.5", "-1,234.5", "12/29/2026 6:07:09\u202FPM"},
      {"en-GB", "1,234,567.5", "-1,234.5", "29/12/2026 18:07:09"},
      {"en-IN", "12,34,567.5", "-1,234.5", "29/12/2026 6:07:09\u202Fpm"},
      {"de-DE", "1.234.567,5", "-1.234,5", "29.12.2026 18:07:09"},
      {"de-AT", "1\u00A0234\u00A0567,5", "-1\u00A0234,5", "29.12.2026 18:07:09"},
      {"de-CH", "1\u2019234\u2019567.5", "-1\u2019234.5", "29.12.2026 18:07:09"},
      {"fr-FR", "1\u202F234\u202F567,5", "-1\u202F234,5", "29/12/2026 18:07:09"},
      {"sv-SE", "1\u00A0234\u00A0567,5", "\u22121\u00A0234,5", "2026-12-29 18:07:09"},
      {"nl-NL", "1.234.567,5", "-1.234,5", "29-12-2026 18:07:09"},
      {"ja-JP", "1,234,567.5", "-1,234.5", "2026/12/29 18:07:09"},
      {"ko-KR", "1,234,567.5", "-1,234.5", "2026. 12. 29. \uC624\uD6C4 6:07:09"},
      // Not in the table the game carried before.
      {"da-DK", "1.234.567,5", "-1.234,5", "29.12.2026 18.07.09"},
      {"fi-FI", "1\u00A0234\u00A0567,5", "\u22121\u00A0234,5", "29.12.2026 18.07.09"},
      {"nb-NO", "1\u00A0234\u00A0567,5", "\u22121\u00A0234,5", "29.12.2026 18:07:09"},
      {"cs-CZ", "1\u00A0234\u00A0567,5", "-1\u00A0234,5", "29.12.2026 18:07:09"},
      {"ar-SA", "1,234,567.5", "\u200E-1,234.5", "29\u200F/12\u200F/2026 6:07:09 \u0645"},
      {"fa-IR", "1,234,567.5", "\u200E\u22121,234.5", "2026/12/29 18:07:09"},
  };
  // Chosen so that mistakes show: day 29 cannot be taken for a month, hour 18 tells a 12-hour
  // clock from a 24-hour one, and the single-digit minute and second show whether they are padded.
  const DateTime when(2026, 12, 29, 18, 7, 9);
  for (const Case& c : cases) {
    auto culture = Culture::Find(c.name);
    ASSERT_TRUE(culture) << c.name;
    // A full name must find exactly itself and not a relative with the same language, such as
    // de-DE for de-AT.
    EXPECT_EQ(culture->name, c.name);
    EXPECT_EQ(culture->Format(1234567.5, "N1"), c.n1) << c.name;
    EXPECT_EQ(culture->Format(-1234.5, "N1"), c.negative) << c.name;
    EXPECT_EQ(culture->Format(when), c.general) << c.name;
    // The game's own format strings are kept: "0" has no grouping, "D2" pads with ASCII zeros.
    EXPECT_EQ(culture->Format(1234.5, "0"), "1235") << c.name;
    EXPECT_EQ(culture->Format(7, "D2"), "07") << c.name;
  }
  // Group sizes other than threes, and an infinity from the data.
  EXPECT_EQ(Culture::Find("hi-IN")->Format(123456789, "N0"), "12,34,56,789");
  // With no format given, an infinity is written with the culture's own symbol, while the
  // invariant culture keeps the word.
  EXPECT_EQ(Culture::Find("de-DE")->Format(std::numeric_limits<double>::infinity()), "\u221E");
  EXPECT_EQ(Culture::Find("de-DE")->Format(-std::numeric_limits<double>::infinity()), "-\u221E");
  EXPECT_EQ(Culture::Invariant().Format(std::numeric_limits<double>::infinity()), "Infinity");
}

TEST(Culture, EveryKnownCultureReadsBackItsOwnDates) {
  // Stored dates are written in the current culture's general form and read back with it.
  const DateTime when(2026, 12, 29, 18, 7, 9);
  // Goes through every name the library reports, not a chosen list, so a culture whose pattern can
  // be written but not parsed is found here.
  for (const std::string& name : Culture::KnownNames()) {
    auto culture = Culture::Find(name);
    ASSERT_TRUE(culture) << name;
    DateTime back;
    const std::string text = culture->Format(when);
    // Stops at the first culture that fails; the message holds its name and the text it could not
    // read.
    ASSERT_TRUE(culture->TryParse(text, back)) << name << ": " << text;
    EXPECT_EQ(back, when) << name << ": " << text;
  }
}

// Works on the real environment of the process, so the three variables are saved first and put
// back at the end, whatever the cases did to them.
TEST(Culture, EnvironmentOrderIsLcAllThenLcNumericThenLang) {
  const char* vars[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(vars[i]);
    had[i] = v != nullptr;
    // Copied at once, because a later setenv or unsetenv may invalidate the pointer from getenv.
    if (v) saved[i] = v;
  }
  struct Case { const char* all; const char* numeric; const char* lang; const char* want; };
  const Case cases[] = {{"de_DE.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"},
                        {"", "fr_FR.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8"},
                        {nullptr, nullptr, "en_GB.UTF-8", "en_GB.UTF-8"},
                        {nullptr, nullptr, nullptr, ""}};
  for (const Case& c : cases) {
    const char* values[] = {c.all, c.numeric, c.lang};
    for (int i = 0; i < 3; ++i) {
      // A null in the table means that the variable is not set at all, which setenv cannot
      // express.
      if (values[i]) setenv(vars[i], values[i], 1);
      else unsetenv(vars[i]);
    }
    EXPECT_EQ(Culture::LocaleFromEnvironment(), c.want);
  }
  for (int i = 0; i < 3; ++i) {
    // The flag tells a variable that was not set from one that was set to nothing, so both are
    // restored as they were.
    if (had[i]) setenv(vars[i], saved[i].c_str(), 1);
    else unsetenv(vars[i]);
  }
}
