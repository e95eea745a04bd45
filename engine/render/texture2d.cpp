// 2-D texture texels, read-back from render textures and PNG encoding.
#include "engine/render/texture2d.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/core/log.h"
#include "engine/render/render_texture.h"

namespace engine {
namespace {

// Keeps a texture's texels in a CPU buffer and moves colours in and out of it: one at a time, in
// bulk, from the active render texture, and out again as PNG bytes. The constructor settles
// width_, height_ and the buffer together, and the later loops and bounds rely on those three
// agreeing. Rows are stored bottom first, so the encoder has to flip them. The methods that change
// texels here do not mark the texture as changed, so a caller finishes a group of edits with
// Apply. Saving to a file builds on the encoder and takes its empty result as the sign of failure.
int Wrap(int v, int size, TextureWrapMode mode) {
  if (mode == TextureWrapMode::Clamp) return std::clamp(v, 0, size - 1);
  // The remainder takes the sign of v in C++, so a negative coordinate needs size added: v = -1
  // with size 4 gives -1, then 3. A size of 0 must not get here.
  const int m = v % size;
  return m < 0 ? m + size : m;
}

// Callback for the PNG writer; context is the output vector. It appends, so output that arrives in
// several pieces still ends up whole and in order.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

PixelFormat ToPixelFormat(TextureFormat format) {
  switch (format) {
    case TextureFormat::RGBA32: return PixelFormat::RGBA8;
    case TextureFormat::RGBAHalf: return PixelFormat::RGBAHalf;
    case TextureFormat::RGBAFloat: return PixelFormat::RGBAFloat;
  }
  // Reached only by a value outside the enumerators; the switch has no default label, so a
  // compiler can warn when a new format is not handled.
  return PixelFormat::RGBA8;
}

// The base starts at 0x0 and takes the requested size only after the check passes, so a rejected
// size leaves a consistent empty texture.
Texture2D::Texture2D(int width, int height, TextureFormat format) : Texture(0, 0), format_(format) {
  if (CheckTextureSize("Texture2D", name, width, height)) {
    width_ = width;
    height_ = height;
  }
  // Built from the members, not the parameters: after a rejected size they are still 0, and the
  // buffer must match them.
  pixels_ = PixelBuffer(width_, height_, ToPixelFormat(format));
}

void Texture2D::SetPixel(int x, int y, Color c) {
  if (pixels_.Contains(x, y)) pixels_.Write(x, y, c);
}

Color Texture2D::GetPixel(int x, int y) const {
  // Must come before Wrap, which with a size of 0 would divide by zero or clamp to a range whose
  // upper end is below its lower end.
  if (pixels_.empty()) return Color::clear();
  return pixels_.Read(Wrap(x, width_, wrapMode), Wrap(y, height_, wrapMode));
}

bool Texture2D::SetPixels(const std::vector<Color>& colors) {
  // Widened before multiplying so that the product is not computed in int.
  const size_t expected = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  if (colors.size() != expected) {
    Debug::Errorf("Texture2D '{}': SetPixels got {} colours for a {}x{} texture ({} needed); texels left unchanged",
                  name, colors.size(), width_, height_, expected);
    return false;
  }
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) pixels_.Write(x, y, colors[static_cast<size_t>(y) * width_ + x]);
  return true;
}

std::vector<Color> Texture2D::GetPixels() const {
  std::vector<Color> out;
  out.reserve(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out.push_back(pixels_.Read(x, y));
  return out;
}

// Works in coordinates local to the rectangle: the range 0..w by 0..h is cut down to what both
// textures contain, then each remaining texel is copied with the source and destination offsets
// added.
bool Texture2D::ReadPixels(Rect source, int destX, int destY) {
  const RenderTexture* from = RenderTexture::active();
  if (!from) {
    Debug::Errorf("Texture2D '{}': ReadPixels with no active render texture; nothing read", name);
    return false;
  }
  const PixelBuffer& src = from->pixels();
  auto whole = [](float v) {  // pixel coordinates, kept in a range where the arithmetic cannot overflow
    return std::isfinite(v) ? static_cast<int64_t>(std::floor(std::clamp(v, -1e9f, 1e9f))) : int64_t{0};
  };
  const bool finite = std::isfinite(source.x) && std::isfinite(source.y) && std::isfinite(source.width) &&
                      std::isfinite(source.height);
  // Positions round down, not towards zero, so -0.5 becomes -1.
  const int64_t sx = whole(source.x), sy = whole(source.y);
  // A negative or non-finite size copies nothing; it is still reported below, because the
  // completeness test looks at the original floats.
  const int64_t w = finite ? std::max<int64_t>(whole(source.width), 0) : 0;
  const int64_t h = finite ? std::max<int64_t>(whole(source.height), 0) : 0;
  // The part of the rectangle that lies inside both textures.
  const int64_t x0 = std::max({int64_t{0}, -sx, -int64_t{destX}});
  const int64_t y0 = std::max({int64_t{0}, -sy, -int64_t{destY}});
  // Example for x: source x -4, width 16, a render texture 64 wide, destX 20 in a texture 32 wide.
  // x0 = max(0, 4, -20) = 4 and x1 = min(16, 68, 12) = 12, so source columns 0..7 land in columns
  // 24..31. With no overlap x1 <= x0 and the loop does not run.
  const int64_t x1 = std::min({w, src.width() - sx, width_ - int64_t{destX}});
  const int64_t y1 = std::min({h, src.height() - sy, height_ - int64_t{destY}});
  for (int64_t y = y0; y < y1; ++y)
    for (int64_t x = x0; x < x1; ++x)
      pixels_.Write(static_cast<int>(destX + x), static_cast<int>(destY + y),
                    src.Read(static_cast<int>(sx + x), static_cast<int>(sy + y)));
  // Complete means the cut removed nothing. A rectangle of zero width or height counts as complete
  // wherever it lies, since there was nothing to skip.
  const bool complete = finite && source.width >= 0 && source.height >= 0 &&
                        ((x0 == 0 && x1 == w && y0 == 0 && y1 == h) || w == 0 || h == 0);
  if (!complete)
    Debug::Errorf("Texture2D '{}': ReadPixels rectangle ({}, {}, {}x{}) to ({}, {}) reaches outside the "
                  "{}x{} render texture '{}' or this {}x{} texture; that part was skipped",
                  name, source.x, source.y, source.width, source.height, destX, destY, src.width(),
                  src.height(), from->name, width_, height_);
  return complete;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  std::vector<uint8_t> png;
  if (pixels_.empty()) {
    Debug::Errorf("Texture2D '{}': EncodeToPNG of an empty texture", name);
    return png;
  }
  // PNG rows run top to bottom; ours run bottom to top.
  std::vector<uint8_t> rgba(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4u);
  // A one-row RGBA8 buffer does the conversion to bytes, so the float formats take the same path
  // as RGBA32.
  PixelBuffer row8(width_, 1, PixelFormat::RGBA8);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) row8.Write(x, 0, pixels_.Read(x, y));
    // Row y goes to height_ - 1 - y: in a texture 4 high, row 0 becomes the last PNG row, 3.
    std::copy(row8.bytes().begin(), row8.bytes().end(),
              rgba.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(height_ - 1 - y) * width_ * 4u));
  }
  if (!stbi_write_png_to_func(AppendBytes, &png, width_, height_, 4, rgba.data(), width_ * 4) || png.empty()) {
    Debug::Errorf("Texture2D '{}': PNG encoding of {}x{} texels failed", name, width_, height_);
    // Drops partial output, because callers recognise failure by an empty vector.
    png.clear();
  }
  return png;
}

bool Texture2D::SaveToPNG(const std::string& path) const {
  // Encoding comes before the file is opened, so a failed encoding does not truncate a file
  // already at that path.
  const std::vector<uint8_t> png = EncodeToPNG();
  if (png.empty()) return false;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // One test serves both steps: a failed open leaves the stream in a failed state just as a failed
  // write does.
  if (!file) {
    Debug::Errorf("Texture2D '{}': cannot write PNG file '{}'", name, path);
    return false;
  }
  return true;
}

}  // namespace engine
