// Texture base and the CPU copy of texels shared by 2-D textures and render textures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TextureWrapMode { Repeat, Clamp };
enum class FilterMode { Point, Bilinear };

// How texels are stored; every format has four channels, in R, G, B, A order in memory.
enum class PixelFormat { RGBA8, RGBAHalf, RGBAFloat };
int BytesPerPixel(PixelFormat format);

// Largest width or height a texture accepts, as the original's desktop limit.
inline constexpr int kMaxTextureSize = 16384;

// Texels with (0, 0) at the bottom-left, rows bottom to top, as the original's texture space.
// Reads and writes of distinct texels may run on different threads at once.
class PixelBuffer {
 public:
  PixelBuffer() = default;
  PixelBuffer(int width, int height, PixelFormat format);

  int width() const { return width_; }
  int height() const { return height_; }
  PixelFormat format() const { return format_; }
  bool empty() const { return bytes_.empty(); }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Callers check Contains first. Writes to 8-bit storage clamp to 0..1 (NaN becomes 0).
  Color Read(int x, int y) const;
  void Write(int x, int y, Color c);
  void Fill(Color c);

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  int width_ = 0;
  int height_ = 0;
  PixelFormat format_ = PixelFormat::RGBA8;
  std::vector<uint8_t> bytes_;
};

class Texture {
 public:
  virtual ~Texture() = default;

  std::string name;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
  FilterMode filterMode = FilterMode::Bilinear;

  int width() const { return width_; }
  int height() const { return height_; }
  // Bumped whenever the contents change in a way a GPU copy must follow (upload when it moved).
  uint64_t version() const { return version_; }
  void MarkChanged() { ++version_; }

 protected:
  Texture(int width, int height) : width_(width), height_(height) {}
  Texture(const Texture&) = default;
  Texture& operator=(const Texture&) = default;

  int width_ = 0;
  int height_ = 0;
  uint64_t version_ = 0;
};

// Checks a requested texture size; logs an error naming the texture and returns false when it
// is negative, zero or above kMaxTextureSize.
bool CheckTextureSize(const char* kind, const std::string& name, int width, int height);

}  // namespace engine
