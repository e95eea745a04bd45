// Render textures (GPU render targets and compute outputs) with a CPU copy of their texels.
#pragma once
#include "engine/render/texture.h"

namespace engine {

// ARGB32 is 8 bits a channel, ARGBHalf four 16-bit floats, ARGBFloat four 32-bit floats; all are
// stored R, G, B, A in memory.
enum class RenderTextureFormat { ARGB32, ARGBHalf, ARGBFloat, Default = ARGB32 };
PixelFormat ToPixelFormat(RenderTextureFormat format);

class RenderTexture : public Texture {
 public:
  // depth: bits of the depth buffer (0 for none); kept for the window front end's targets.
  RenderTexture(int width, int height, int depth, RenderTextureFormat format = RenderTextureFormat::Default);
  ~RenderTexture() override;
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int depth() const { return depth_; }
  RenderTextureFormat format() const { return format_; }

  // Needed for compute kernels to write texels; like the original it can only change while the
  // texture is not created (an error is logged otherwise).
  bool enableRandomWrite() const { return enableRandomWrite_; }
  void SetEnableRandomWrite(bool value);

  // Allocates the texels, cleared to (0, 0, 0, 0). False with a logged error for an empty or
  // oversized texture. Creating a created texture keeps its contents.
  bool Create();
  void Release();
  bool IsCreated() const { return created_; }

  // Texel access as a kernel sees a read-write texture: reads outside the texture (or of a
  // texture not created) give (0, 0, 0, 0), writes there are dropped, as on a GPU.
  Color ReadTexel(int x, int y) const { return pixels_.Contains(x, y) ? pixels_.Read(x, y) : Color::clear(); }
  void WriteTexel(int x, int y, Color c) { if (pixels_.Contains(x, y)) pixels_.Write(x, y, c); }
  void ClearColor(Color c);
  const PixelBuffer& pixels() const { return pixels_; }

  // The target that drawing, clearing and Texture2D::ReadPixels use; null is the screen.
  // Making a texture active creates it when needed, as the original does.
  static RenderTexture* active();
  static void SetActive(RenderTexture* texture);

 private:
  int depth_;
  RenderTextureFormat format_;
  bool enableRandomWrite_ = false;
  bool created_ = false;
  PixelBuffer pixels_;
};

struct GL {
  // Clears the active render texture. Depth lives only in the window front end's GPU targets,
  // so clearDepth has no CPU-side effect; with no active texture (the screen) headless, nothing.
  static void Clear(bool clearDepth, bool clearColor, Color backgroundColor);
};

}  // namespace engine
