// IEEE 754 half-precision (16-bit) float conversion, for four-channel half render textures.
#pragma once
#include <cstdint>

namespace engine {

// Rounds to the nearest half, ties to even; values from 65520 up become infinity, NaN stays NaN.
uint16_t FloatToHalf(float value);
// Exact: every half is representable as a float.
float HalfToFloat(uint16_t half);

}  // namespace engine
