// Readable 2-D textures: texels on the CPU, copied to the GPU by the window front end on Apply.
#pragma once
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace engine {

// RGBA32 is 8 bits a channel (RGBA8); RGBAHalf four 16-bit floats; RGBAFloat four 32-bit floats.
enum class TextureFormat { RGBA32, RGBAHalf, RGBAFloat };
PixelFormat ToPixelFormat(TextureFormat format);

class Texture2D : public Texture {
 public:
  // A bad size logs an error and gives an empty 0x0 texture (reads give clear, writes are dropped).
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);

  TextureFormat format() const { return format_; }

  // Writes outside the texture are ignored; reads outside it wrap or clamp by wrapMode.
  void SetPixel(int x, int y, Color c);
  Color GetPixel(int x, int y) const;
  // Row by row from the bottom; the count must be width x height (else a logged error, no change).
  bool SetPixels(const std::vector<Color>& colors);
  std::vector<Color> GetPixels() const;
  // Every texel to `c` (a fresh glyph page, a cleared canvas); like SetPixel, needs Apply.
  void Fill(Color c) { pixels_.Fill(c); }
  // Marks the texels for upload; SetPixel alone does not reach the GPU copy.
  void Apply() { MarkChanged(); }

  // Copies the rectangle `source` (pixels, origin bottom-left) of the active render texture to
  // (destX, destY). A part outside either texture is skipped with a logged error; with no
  // active render texture nothing is read (error). Returns false when anything was skipped.
  bool ReadPixels(Rect source, int destX, int destY);

  // An 8-bit RGBA PNG, top row first; float formats are clamped to 0..1. Empty on failure.
  std::vector<uint8_t> EncodeToPNG() const;
  // Encodes and writes the file; false with a logged error naming the path on failure.
  bool SaveToPNG(const std::string& path) const;

  const std::vector<uint8_t>& GetRawTextureData() const { return pixels_.bytes(); }

 private:
  TextureFormat format_;
  PixelBuffer pixels_;
};

}  // namespace engine
