// Texel storage and conversion between the stored formats and colours.
#include "engine/render/texture.h"

#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/half.h"

namespace engine {
namespace {

// Stores texels as raw bytes in one of three formats and converts them to and from Color. Read and
// Write locate a texel by the same row-by-row offset and then switch on the format, with ToByte
// clamping values for 8-bit storage. BytesPerPixel gives the stride that allocation, access and
// Fill share, so it has to agree with the bytes each format's case copies.
uint8_t ToByte(float v) {
  if (!(v > 0.0f)) return 0;  // also NaN
  if (v >= 1.0f) return 255;
  return static_cast<uint8_t>(std::nearbyint(v * 255.0f));
}

}  // namespace

int BytesPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::RGBA8: return 4;
    case PixelFormat::RGBAHalf: return 8;
    case PixelFormat::RGBAFloat: return 16;
  }
  return 4;
}

bool CheckTextureSize(const char* kind, const std::string& name, int width, int height) {
  if (width > 0 && height > 0 && width <= kMaxTextureSize && height <= kMaxTextureSize) return true;
  Debug::Errorf("{} '{}': size {}x{} is out of range (1 to {} on each side)", kind, name, width, height,
                kMaxTextureSize);
  return false;
}

PixelBuffer::PixelBuffer(int width, int height, PixelFormat format)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0), format_(format) {
  // Widened before multiplying: 16384 x 16384 x 16 bytes is 2^32, too large for an int. Zero bytes
  // read back as (0, 0, 0, 0) in each format.
  bytes_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) *
                    static_cast<size_t>(BytesPerPixel(format_)),
                0);
}

Color PixelBuffer::Read(int x, int y) const {
  // With width 4, texel (1, 2) has index 9, which is byte 72 in RGBAHalf.
  const size_t index = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  const uint8_t* p = bytes_.data() + index * static_cast<size_t>(BytesPerPixel(format_));
  switch (format_) {
    case PixelFormat::RGBA8:
      return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    case PixelFormat::RGBAHalf: {
      uint16_t h[4];
      // memcpy avoids reading the byte array through a pointer of another type, which C++ does not
      // allow.
      std::memcpy(h, p, sizeof h);
      return {HalfToFloat(h[0]), HalfToFloat(h[1]), HalfToFloat(h[2]), HalfToFloat(h[3])};
    }
    case PixelFormat::RGBAFloat: {
      float f[4];
      std::memcpy(f, p, sizeof f);
      return {f[0], f[1], f[2], f[3]};
    }
  }
  return Color::clear();
}

void PixelBuffer::Write(int x, int y, Color c) {
  const size_t index = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  uint8_t* p = bytes_.data() + index * static_cast<size_t>(BytesPerPixel(format_));
  switch (format_) {
    case PixelFormat::RGBA8:
      // Rounding loses precision: 0.5 becomes 127.5, stored as 128 in the default rounding mode,
      // and reads back as about 0.502.
      p[0] = ToByte(c.r); p[1] = ToByte(c.g); p[2] = ToByte(c.b); p[3] = ToByte(c.a);
      return;
    case PixelFormat::RGBAHalf: {
      const uint16_t h[4] = {FloatToHalf(c.r), FloatToHalf(c.g), FloatToHalf(c.b), FloatToHalf(c.a)};
      std::memcpy(p, h, sizeof h);
      return;
    }
    case PixelFormat::RGBAFloat: {
      const float f[4] = {c.r, c.g, c.b, c.a};
      std::memcpy(p, f, sizeof f);
      return;
    }
  }
}

void PixelBuffer::Fill(Color c) {
  // An empty buffer has no first texel for the Write below.
  if (empty()) return;
  Write(0, 0, c);
  const size_t stride = static_cast<size_t>(BytesPerPixel(format_));
  // The colour is converted once; the other texels are byte copies of the first.
  for (size_t i = stride; i < bytes_.size(); i += stride) std::memcpy(bytes_.data() + i, bytes_.data(), stride);
}

}  // namespace engine
