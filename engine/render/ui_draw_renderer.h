// The UI module's renderer interface turned into a UI draw list: image meshes with their sprites
// as textures, text blocks laid out with the bundled font. CPU only; the window front end draws
// the list after the 3-D scene.
#pragma once
#include <memory>
#include <unordered_map>

#include "engine/render/font.h"
#include "engine/render/texture2d.h"
#include "engine/render/ui_draw.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

class DrawListUIRenderer final : public UIRenderer {
 public:
  // A null font (missing file) draws no text.
  explicit DrawListUIRenderer(std::shared_ptr<Font> font = Font::Default());

  void BeginFrame(int screenWidth, int screenHeight) override;
  void DrawMesh(const UIMesh& mesh) override;
  void DrawText(const UITextBlock& text) override;

  // What the last frame drew, in drawing order.
  const UiDrawList& list() const { return list_; }

  // The texture made for a sprite's pixels (null for a sprite without pixels); made once per
  // sprite object.
  std::shared_ptr<Texture2D> TextureOf(const Sprite& sprite);

 private:
  struct SpriteTexture {
    const uint8_t* data = nullptr;  // the pixels it was made from, to notice a new sprite at an old address
    size_t size = 0;
    std::shared_ptr<Texture2D> texture;
  };
  std::shared_ptr<Font> font_;
  UiDrawList list_;
  std::unordered_map<const Sprite*, SpriteTexture> sprites_;
};

}  // namespace engine
