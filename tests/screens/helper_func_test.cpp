// The short coin text under the invariant culture, a comma-decimal culture and cultures of the
// locale data, and the decimal-dropping rule on texts that ConvertValue never produces.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/culture.h"
#include "screens/helper_func.h"

namespace {

struct CultureGuard : ::testing::Test {
  void TearDown() override { engine::Culture::SetCurrent(engine::Culture::Invariant()); }
  static void UseCommaDecimals() {
    engine::Culture c = engine::Culture::Invariant();
    c.name = "comma";
    c.decimalSeparator = ",";
    c.groupSeparator = ".";
    engine::Culture::SetCurrent(c);
  }
};

struct Case {
  double coins;
  const char* text;
};

}  // namespace

using ConvertValueTest = CultureGuard;

TEST_F(ConvertValueTest, InvariantCultureTable) {
  const Case cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1K"},
      {1050, "1.1K"},
      {1150, "1.2K"},  // 1.15 rounds up: 15 significant digits first, then halves away from zero
      {1234, "1.2K"},
      {12345, "12.3K"},
      {99999, "100K"},
      {123456, "123K"},
      {999949, "999K"},
      {999950, "1,000K"},
      {1000000, "1M"},
      {100000000, "100M"},
      {2147483647, "2.1B"},
      {1e12, "1T"},
      {1.5e15, "1.5a"},
      {1e18, "1b"},
      {2.5e87, "2.5y"},
      {1e90, "1z"},
      {4.2e95, "420,000z"},
      {-5000, "-5,000"},
  };
  for (const Case& c : cases) EXPECT_EQ(HelperFunc::ConvertValue(c.coins), c.text) << "coins " << c.coins;
}

TEST_F(ConvertValueTest, NotANumberTakesTheLastSuffix) {
  EXPECT_EQ(HelperFunc::ConvertValue(std::numeric_limits<double>::quiet_NaN()), "NaNz");
}

TEST_F(ConvertValueTest, CommaDecimalCulture) {
  UseCommaDecimals();
  const Case cases[] = {
      {999, "999"},
      {1000, "1K"},
      {1234, "1,2K"},
      {123456, "123K"},
      // The split at "." leaves a first part of one character, so the whole text stays.
      {999950, "1.000,0K"},
  };
  for (const Case& c : cases) EXPECT_EQ(HelperFunc::ConvertValue(c.coins), c.text) << "coins " << c.coins;
}

// The coin counter in cultures of the platform's locale data: their separators, Latin digits,
// and the same dropping rule, which finds "." or "," in every one of them.
TEST_F(ConvertValueTest, CulturesOfTheLocaleData) {
  const struct {
    const char* culture;
    double coins;
    const char* text;
  } cases[] = {
      {"fr-FR", 1234, "1,2K"},         {"fr-FR", 999950, "1\u202F000K"}, {"de-DE", 1234, "1,2K"},
      {"de-DE", 999950, "1.000,0K"},   {"de-CH", 999950, "1\u2019000K"}, {"sv-SE", 12345, "12,3K"},
      {"en-IN", 999950, "1,000K"},     {"ar-SA", 1234, "1.2K"},          {"fa-IR", 2147483647, "2.1B"},
  };
  for (const auto& c : cases) {
    engine::Culture::SetCurrent(engine::Culture::Find(c.culture).value());
    EXPECT_EQ(HelperFunc::ConvertValue(c.coins), c.text) << c.culture << " coins " << c.coins;
  }
  for (const std::string& name : engine::Culture::KnownNames()) {
    const engine::Culture c = engine::Culture::Find(name).value();
    EXPECT_TRUE(c.decimalSeparator == "." || c.decimalSeparator == ",") << name << ": " << c.decimalSeparator;
  }
}

TEST_F(ConvertValueTest, ConvertDropsOnlyAZeroOrAfterThreeCharacters) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"12.0", "12"},     {"12.3", "12.3"}, {"123.4", "123"}, {"1,000.0", "1,000"}, {"1,5", "1,5"},
      {"12,0", "12"},     {"1.000,0", "1.000,0"},
      // No decimal mark at all: nothing to drop, and no missing part is read.
      {"5", "5"},         {"", ""},         {"12345", "12345"},
  };
  for (const auto& c : cases) EXPECT_EQ(HelperFunc::Convert(c.in), c.out) << "text '" << c.in << "'";
}

TEST_F(ConvertValueTest, ToFixedGroupsAndPadsDecimals) {
  EXPECT_EQ(HelperFunc::toFixed(1234.5, 2), "1,234.50");
  EXPECT_EQ(HelperFunc::toFixed(0.125, 2), "0.13");
  EXPECT_EQ(HelperFunc::toFixed(1234567, 0), "1,234,567");
  UseCommaDecimals();
  EXPECT_EQ(HelperFunc::toFixed(1234.5, 1), "1.234,5");
}
