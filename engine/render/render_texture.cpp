// Render texture storage and the active render target.
#include "engine/render/render_texture.h"

#include "engine/core/log.h"

namespace engine {
namespace {
// Keeps the texels of render textures on the CPU, and one process-wide pointer to the texture that
// clears go to. A texture starts without storage: Create allocates it, Release drops it, and both,
// like ClearColor, call MarkChanged so a GPU copy can follow. SetActive creates its texture on
// demand, and GL::Clear then reaches it through active().
RenderTexture* g_active = nullptr;
}  // namespace

PixelFormat ToPixelFormat(RenderTextureFormat format) {
  switch (format) {
    case RenderTextureFormat::ARGB32: return PixelFormat::RGBA8;
    case RenderTextureFormat::ARGBHalf: return PixelFormat::RGBAHalf;
    case RenderTextureFormat::ARGBFloat: return PixelFormat::RGBAFloat;
  }
  return PixelFormat::RGBA8;
}

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : Texture(width < 0 ? 0 : width, height < 0 ? 0 : height), depth_(depth < 0 ? 0 : depth), format_(format) {
  // The base already holds the clamped size: -5x64 is stored as 0x64, which Create later refuses.
  if (width < 0 || height < 0)
    Debug::Errorf("RenderTexture: negative size {}x{} requested; using {}x{}", width, height, width_, height_);
}

RenderTexture::~RenderTexture() {
  // The pointer does not own its target, so without this the next GL::Clear would use a destroyed
  // texture.
  if (g_active == this) g_active = nullptr;
}

void RenderTexture::SetEnableRandomWrite(bool value) {
  if (created_ && value != enableRandomWrite_) {
    Debug::Errorf("RenderTexture '{}': enableRandomWrite cannot change while the texture is created; "
                  "call Release first", name);
    return;
  }
  enableRandomWrite_ = value;
}

bool RenderTexture::Create() {
  if (created_) return true;
  if (!CheckTextureSize("RenderTexture", name, width_, height_)) return false;
  pixels_ = PixelBuffer(width_, height_, ToPixelFormat(format_));
  created_ = true;
  MarkChanged();
  return true;
}

void RenderTexture::Release() {
  if (!created_) return;
  // width_ and height_ stay, so a later Create allocates the same size again, zeroed.
  pixels_ = PixelBuffer();
  created_ = false;
  MarkChanged();
}

void RenderTexture::ClearColor(Color c) {
  pixels_.Fill(c);
  MarkChanged();
}

RenderTexture* RenderTexture::active() { return g_active; }

void RenderTexture::SetActive(RenderTexture* texture) {
  if (texture && !texture->IsCreated()) texture->Create();
  g_active = texture;
}

void GL::Clear(bool /*clearDepth*/, bool clearColor, Color backgroundColor) {
  RenderTexture* target = RenderTexture::active();
  if (target && clearColor) target->ClearColor(backgroundColor);
}

}  // namespace engine
