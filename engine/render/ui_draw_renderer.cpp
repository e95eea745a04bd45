// UI meshes and text blocks into the draw list.
#include "engine/render/ui_draw_renderer.h"

#include <cmath>

#include "engine/ui/sprite.h"

namespace engine {

// Converts the UI's meshes and text blocks into one draw list, which BeginFrame empties and the
// draw calls fill in the order they arrive. Sprites become textures that are cached across frames
// under the sprite's address. Text is laid out in an upright frame of the block's own size and
// carried to the screen by the list's transform.
DrawListUIRenderer::DrawListUIRenderer(std::shared_ptr<Font> font) : font_(std::move(font)) {}

void DrawListUIRenderer::BeginFrame(int, int) { list_.Clear(); }

std::shared_ptr<Texture2D> DrawListUIRenderer::TextureOf(const Sprite& sprite) {
  if (sprite.pixels.empty() || sprite.width <= 0 || sprite.height <= 0) return nullptr;
  SpriteTexture& slot = sprites_[&sprite];
  // A hit needs the same pixel pointer and size as before; the contents are not compared.
  if (slot.texture && slot.data == sprite.pixels.data() && slot.size == sprite.pixels.size()) return slot.texture;
  auto t = std::make_shared<Texture2D>(sprite.width, sprite.height);
  t->name = sprite.name;
  t->wrapMode = TextureWrapMode::Clamp;
  std::vector<Color> colors(static_cast<size_t>(sprite.width) * static_cast<size_t>(sprite.height));
  for (size_t i = 0; i < colors.size(); ++i) {
    // Four bytes a texel, so the sprite must hold width * height * 4 bytes.
    const uint8_t* p = &sprite.pixels[i * 4];
    colors[i] = Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
  }
  t->SetPixels(colors);
  t->Apply();
  slot = {sprite.pixels.data(), sprite.pixels.size(), t};
  return t;
}

void DrawListUIRenderer::DrawMesh(const UIMesh& mesh) {
  if (mesh.indices.empty()) return;
  std::shared_ptr<Texture2D> texture = mesh.sprite ? TextureOf(*mesh.sprite) : nullptr;
  std::vector<UiVertex> v;
  v.reserve(mesh.vertices.size());
  for (const UIVertex& u : mesh.vertices) v.push_back({u.position, u.uv, mesh.color});
  std::vector<uint32_t> idx;
  idx.reserve(mesh.indices.size());
  // Indices beyond the vertices are left out, since the draw list does not check them.
  for (uint16_t i : mesh.indices)
    if (i < mesh.vertices.size()) idx.push_back(i);
  if (idx.size() % 3 != 0) idx.resize(idx.size() - idx.size() % 3);  // a bad index drops its triangle's tail
  list_.AddTriangles(texture, v, idx);
}

void DrawListUIRenderer::DrawText(const UITextBlock& block) {
  if (!font_ || block.spans.empty()) return;
  // The block's own frame: x along the bottom edge, y up the left edge.
  const Vector2 origin = block.corners[0];
  const Vector2 xAxis = block.corners[3] - block.corners[0];
  const Vector2 yAxis = block.corners[1] - block.corners[0];
  const float width = xAxis.magnitude(), height = yAxis.magnitude();
  if (width <= 0 || height <= 0) return;
  // Dividing by the lengths leaves unit axes, so this turns and moves but does not scale; size
  // comes from width, height and block.scale. A block turned by 90 degrees with xAxis (0, 100)
  // gives a = 0, b = 1.
  Affine2D toScreen{xAxis.x / width, xAxis.y / width, yAxis.x / height, yAxis.y / height, origin.x, origin.y};
  if (toScreen.b == 0 && toScreen.c == 0 && toScreen.a == 1 && toScreen.d == 1) {
    toScreen.tx = std::round(toScreen.tx);  // an unturned label stays on whole pixels
    toScreen.ty = std::round(toScreen.ty);
  }
  std::vector<TextRun> runs;
  runs.reserve(block.spans.size());
  for (const TextSpan& s : block.spans) runs.push_back({s.text, s.color, s.size * block.scale, s.bold, s.italic});
  TextSettings st;
  st.fontSize = 14 * block.scale;
  // Casting through int relies on both enums numbering the alignments alike.
  st.alignment = static_cast<TextAlign>(static_cast<int>(block.alignment));
  st.horizontalOverflow = HorizontalWrapMode::Wrap;
  st.verticalOverflow = VerticalWrapMode::Overflow;  // a label a little short of its text still shows it
  // The rect starts at (0, 0) because the transform already adds the origin.
  const TextLayout layout = font_->Layout(runs, Rect(0, 0, width, height), st);
  const Affine2D saved = list_.transform();
  list_.SetTransform(toScreen);
  font_->Draw(list_, layout);
  // Puts back the earlier transform, so later meshes are not drawn in this block's frame.
  list_.SetTransform(saved);
}

}  // namespace engine
