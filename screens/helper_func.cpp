// The short coin text, in the current culture.
#include "screens/helper_func.h"

#include <array>
#include <vector>

#include "engine/core/culture.h"

namespace {

// Divisors as literals so that every range test uses exactly the double the literal names.
constexpr std::array<double, 30> kDivisors = {
    1e3,  1e6,  1e9,  1e12, 1e15, 1e18, 1e21, 1e24, 1e27, 1e30, 1e33, 1e36, 1e39, 1e42, 1e45,
    1e48, 1e51, 1e54, 1e57, 1e60, 1e63, 1e66, 1e69, 1e72, 1e75, 1e78, 1e81, 1e84, 1e87, 1e90};
constexpr std::array<const char*, 30> kSuffixes = {"K", "M", "B", "T", "a", "b", "c", "d", "e", "f",
                                                   "g", "h", "i", "j", "k", "l", "m", "n", "o", "p",
                                                   "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};

std::vector<std::string> Split(const std::string& text, char mark) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, from)) {
    parts.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  parts.push_back(text.substr(from));
  return parts;
}

}  // namespace

std::string HelperFunc::ConvertValue(double coin) {
  const engine::Culture& culture = engine::Culture::Current();
  if (coin < 1000) return culture.Format(coin, "N0");
  // The last row also takes what no range holds: 10^90 and more, and not-a-number.
  size_t row = kDivisors.size() - 1;
  for (size_t k = 0; k + 1 < kDivisors.size(); ++k) {
    if (coin >= kDivisors[k] && coin < kDivisors[k + 1]) {
      row = k;
      break;
    }
  }
  return Convert(culture.Format(coin / kDivisors[row], "N1")) + kSuffixes[row];
}

std::string HelperFunc::Convert(const std::string& value) {
  char mark = value.find('.') != std::string::npos ? '.' : ',';
  std::vector<std::string> parts = Split(value, mark);
  // A text without a mark has no decimal part to test (a culture with another decimal mark).
  if (parts.size() < 2) return value;
  if (parts[1] == "0" || parts[0].size() >= 3) return parts[0];
  return value;
}

std::string HelperFunc::toFixed(double number, unsigned int decimals) {
  return engine::Culture::Current().Format(number, "N" + std::to_string(decimals));
}
