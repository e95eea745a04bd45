// The UI tree drawn into the front end's draw list: sprites become textures once, text lands in
// its label's rectangle (turned with it), colours carry over.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/render/ui_draw_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {

// The constructor body runs after all members are built, so the engine exists before any object is
// created. The renderer is shared with the UI system, and keeping a handle here lets a test read
// the draw list after a frame.
class UiDrawRendererTest : public ::testing::Test {
 protected:
  UiDrawRendererTest() {
    auto* go = GameObject::CreateWith(std::make_unique<RectTransform>(), "Canvas");
    go->AddComponent<Canvas>();
    root = go->transform();
    renderer = std::make_shared<DrawListUIRenderer>();
    engine.Service<UISystem>().SetRenderer(renderer);
  }
  RectTransform* Node(const std::string& name, Vector2 size, Vector2 pos) {
    auto* go = GameObject::CreateWith(std::make_unique<RectTransform>(), name, root);
    // The cast holds because the object was created with a RectTransform as its transform on the
    // line above.
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
  }
  Engine engine;
  Transform* root = nullptr;
  std::shared_ptr<DrawListUIRenderer> renderer;
};

}  // namespace

TEST_F(UiDrawRendererTest, ImagesBecomeTexturedTrianglesInTheirColour) {
  Sprite s;
  s.name = "draw_list_dot";
  s.width = s.height = 2;
  // Four RGBA texels, bottom row first: red and green, then blue and a white one with zero alpha.
  // Each texel is different, so a flipped row shows.
  s.pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0};
  const Sprite* sprite = SpriteRegistry::Register(s);
  auto* img = Node("Dot", {200, 100}, {0, 0})->gameObject()->AddComponent<Image>();
  img->sprite = "draw_list_dot";
  img->color = Color(1, 1, 1, 0.5f);
  // No sprite is set here, so this image is drawn without a texture. That is why it needs a batch
  // of its own, the second one.
  auto* plain = Node("Plain", {10, 10}, {300, 0})->gameObject()->AddComponent<Image>();
  plain->color = Color::red();
  engine.Frame(1.0f / 60.0f);

  const UiDrawList& l = renderer->list();
  ASSERT_EQ(l.batches().size(), 2u);
  auto tex = renderer->TextureOf(*sprite);
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(l.batches()[0].texture, tex);
  EXPECT_EQ(tex->GetPixel(0, 0), Color::red());      // rows bottom first, as the sprite's
  EXPECT_EQ(tex->GetPixel(0, 1).b, 1.0f);
  EXPECT_EQ(l.batches()[1].texture, nullptr);
  EXPECT_EQ(l.vertices()[0].color.a, 0.5f);
  // The canvas is 1080 x 1920 headless: the image is centred at 540, 960.
  float minX = 1e9f, maxX = -1e9f;
  // Walks the first batch's indices and not the whole vertex list, which also holds the corners of
  // the plain image. A width of 200 around 540 gives 440 to 640.
  for (uint32_t i = 0; i < l.batches()[0].indexCount; ++i) {
    const float x = l.vertices()[l.indices()[i]].position.x;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
  }
  EXPECT_NEAR(minX, 440, 0.01);
  EXPECT_NEAR(maxX, 640, 0.01);

  engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(renderer->TextureOf(*sprite), tex);  // made once
  s.pixels[0] = 0;
  const Sprite* replaced = SpriteRegistry::Register(s);
  // tex still holds the old texture, so its address cannot be reused and the inequality is
  // reliable. Registering the same name with other pixels has to produce a new texture and not the
  // cached one.
  EXPECT_NE(renderer->TextureOf(*replaced), tex);
  EXPECT_EQ(renderer->TextureOf(*replaced)->GetPixel(0, 0).r, 0.0f);
}

TEST_F(UiDrawRendererTest, TextIsLaidOutInsideItsTurnedRectangle) {
  if (!std::filesystem::exists(std::string(Font::kDefaultDirectory) + "/DejaVuSans.ttf"))
    GTEST_SKIP() << "fonts-dejavu-core is not installed";
  RectTransform* rt = Node("Label", {600, 120}, {0, 0});
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->text = "<color=#00ff00>Go</color> on";
  text->fontSize = 60;
  text->alignment = TextAnchor::MiddleCenter;
  engine.Frame(1.0f / 60.0f);
  const UiDrawList& flat = renderer->list();
  // Four visible letters with two triangles each make 24 indices. The space and the colour tags
  // add no geometry.
  ASSERT_EQ(flat.indices().size(), 4u * 6u);  // G, o, o, n
  for (const UiVertex& v : flat.vertices()) {
    // The label is 600 x 120 around (540, 960), so its text must stay within 240 to 840 across and
    // 900 to 1020 down.
    EXPECT_GT(v.position.x, 240);
    EXPECT_LT(v.position.x, 840);
    EXPECT_GT(v.position.y, 900);
    EXPECT_LT(v.position.y, 1020);
  }
  // The first vertex belongs to the tagged G and the last to the n after the closing tag, so the
  // pair shows that the colour ends where the tag does.
  EXPECT_EQ(flat.vertices()[0].color, Color::green());
  EXPECT_EQ(flat.vertices().back().color, Color::white());

  rt->SetLocalEulerAngles({0, 0, 90});  // turned a quarter: the line now runs up the screen
  engine.Frame(1.0f / 60.0f);
  const UiDrawList& turned = renderer->list();
  float minY = 1e9f, maxY = -1e9f, minX = 1e9f, maxX = -1e9f;
  for (const UiVertex& v : turned.vertices()) {
    minX = std::min(minX, v.position.x);
    maxX = std::max(maxX, v.position.x);
    minY = std::min(minY, v.position.y);
    maxY = std::max(maxY, v.position.y);
  }
  // Only the extents are compared, as exact glyph sizes depend on the font. The turned line must
  // be taller than wide and still lie around the label's centre.
  EXPECT_GT(maxY - minY, maxX - minX);
  // The wide tolerance is needed because glyph outlines do not fill the line evenly around its
  // centre.
  EXPECT_NEAR((minY + maxY) / 2, 960, 30);
}
