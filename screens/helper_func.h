// HelperFunc: the short coin text of the coin counter ("12.3K", "2.1B") and its number helpers.
#pragma once
#include <string>

class HelperFunc {
 public:
  // Below 1,000 the whole number; from 1,000 on the value over the largest power of 1,000 not
  // above it, with one decimal and the suffix K, M, B, T, then a to z (z from 10^90 on, and for
  // not-a-number). The decimal goes when it is 0 or when three or more characters precede it.
  static std::string ConvertValue(double coin);
  // Drops the decimal part of `value` when it is "0" or when the part before the mark has three
  // or more characters. The mark is "." when the text has one, else ",".
  static std::string Convert(const std::string& value);
  // `number` with group separators and exactly `decimals` decimals.
  static std::string toFixed(double number, unsigned int decimals);
};
