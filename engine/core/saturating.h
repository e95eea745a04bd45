// Int arithmetic that stops at the ends of the int range instead of wrapping. Values read back from
// the store can be anything a file held, so a sum or a product of one never overflows.
#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>

namespace engine {

inline int SaturatedInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
inline int SaturatedSum(int a, int b) { return SaturatedInt(static_cast<int64_t>(a) + b); }
inline int SaturatedProduct(int a, int b) { return SaturatedInt(static_cast<int64_t>(a) * b); }

}  // namespace engine
