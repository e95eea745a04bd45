// The window front end drawn off screen and compared texel for texel with a committed picture: a
// floor, two boxes and a capsule seen by the main camera, a view cone part way through its fade-in,
// and a UI tree with a text label, a radial fill and an icon sprite.
// Regenerate after an intended change of the look with HS_UPDATE_GOLDEN=1 (then look at it).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/art/sprite_art.h"
#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/transform.h"
#include "engine/platform/window.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/golden.h"
#include "support/offscreen_window.h"

using namespace engine;

namespace {

// A sixth of the 1080 x 1920 canvas on both axes, so the UI scales evenly. The committed picture
// has this size, so a change here needs a new one.
constexpr int kWidth = 180, kHeight = 320;

// A flat fan of `rays` rays over `degrees`, as the view cone builds it: vertex 0 at the origin,
// triangles (0, k + 1, k + 2), uv measuring distance relative to the view radius.
std::shared_ptr<Mesh> ConeFan(int rays, float degrees, float radius) {
  auto mesh = std::make_shared<Mesh>("Field Of View Mesh");
  mesh->MarkDynamic();
  std::vector<Vector3> v{Vector3::zero()};
  std::vector<Vector2> uv{{0.5f, 0.5f}};
  for (int k = 0; k < rays; ++k) {
    // Spreads the rays evenly from -degrees/2 to +degrees/2, both ends included; `rays` must be at
    // least 2 because of the division. For 31 rays over 90 degrees the step is 3: k = 0 is at -45,
    // k = 15 at 0 (straight along +z) and k = 30 at +45.
    const float yaw = (-degrees / 2 + degrees * k / (rays - 1)) * Mathf::Deg2Rad;
    // With 31 rays these are k = 2, 7, 12, 17, 22 and 27; at radius 6 they end at 3.6 m.
    const float len = radius * (k % 5 == 2 ? 0.6f : 1.0f);  // a few rays stop at an obstacle
    const Vector3 p(std::sin(yaw) * len, 0, std::cos(yaw) * len);
    v.push_back(p);
    // A full ray ends 0.5 from the centre (0.5, 0.5) in uv space. Straight ahead at radius 6, z =
    // 6 gives v = 1, and a ray cut to 3.6 m gives v = 0.8.
    uv.push_back({p.x / (2 * radius) + 0.5f, p.z / (2 * radius) + 0.5f});
  }
  std::vector<int> tris;
  // Ray k is vertex k + 1, since vertex 0 is the origin. Yaw grows from -x to +x, so each triangle
  // runs clockwise seen from above and the cross product of its edges points up, towards the
  // camera. For 31 rays the last one is (0, 30, 31).
  for (int k = 0; k + 1 < rays; ++k) tris.insert(tris.end(), {0, k + 1, k + 2});
  mesh->SetVertices(v);
  mesh->SetTriangles(tris);
  mesh->SetUVs(uv);
  // Bounds and normals are worked out from the vertices and triangles, so both calls come after
  // those are set.
  mesh->RecalculateBounds();
  mesh->RecalculateNormals();
  return mesh;
}

GameObject* Box(Vector3 at, Vector3 size, Color c) {
  GameObject* go = CreatePrimitive(PrimitiveType::Cube);
  go->transform()->SetPosition(at);
  go->transform()->SetLocalScale(size);
  go->GetComponent<MeshRenderer>()->material()->SetColor(c);
  return go;
}

// One point serves as both anchors and as the pivot, so `pos` is the offset from that point of the
// parent to the same point of the node. The dial with anchor (1, 0) and pos (-60, 80) has its
// lower right corner 60 units left of and 80 above the canvas's own.
RectTransform* UiNode(const std::string& name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos) {
  auto* go = GameObject::CreateWith(std::make_unique<RectTransform>(), name, parent);
  // The cast holds because the object was created with a RectTransform as its transform one line
  // above.
  auto* rt = static_cast<RectTransform*>(go->transform());
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot(anchor);
  // With both anchors on one point the node does not stretch with its parent, so the size delta is
  // its whole size.
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

// Uses only fixed numbers, the shader times included, so that repeated runs draw the same picture.
void BuildScene() {
  GameObject* camera = GameObject::Create("Main Camera");
  camera->tag = "MainCamera";
  camera->AddComponent<Camera>();
  camera->transform()->SetPosition({0, 9, -9});
  // From (0, 9, -9) to (0, 0, 2) is 9 down and 11 forward, a view tilted about 39 degrees down.
  camera->transform()->LookAt(Vector3(0, 0, 2));

  GameObject* floor = CreatePrimitive(PrimitiveType::Plane);
  floor->GetComponent<MeshRenderer>()->material()->SetColor(Color(0.55f, 0.62f, 0.50f));
  // Each box's centre is at half its height (0.75 of 1.5, 0.5 of 1), which stands it on the floor
  // at y = 0.
  Box({-2.5f, 0.75f, 3}, {1.5f, 1.5f, 1.5f}, Color(0.85f, 0.45f, 0.25f));
  Box({2.2f, 0.5f, 5}, {1, 1, 2}, Color(0.35f, 0.45f, 0.85f));
  GameObject* seeker = CreatePrimitive(PrimitiveType::Capsule);
  seeker->transform()->SetPosition({0, 1, -1});
  seeker->GetComponent<MeshRenderer>()->material()->SetColor(Color(0.9f, 0.2f, 0.2f));

  GameObject* cone = GameObject::Create("Field Of View");
  // Lifted 2 cm so that the flat fan does not lie in the floor's plane and flicker against it in
  // the depth test. Its x and z are the capsule's, so the cone opens from the capsule's foot.
  cone->transform()->SetPosition({0, 0.02f, -1});
  cone->AddComponent<MeshFilter>()->SetMesh(ConeFan(31, 90, 6));
  auto* r = cone->AddComponent<MeshRenderer>();
  auto skin = std::make_shared<Material>(Shader::Find(ShaderNames::ViewConeSkin));
  skin->name = "FieldOfViewSkin";
  r->SetSharedMaterial(skin);
  std::shared_ptr<Material> m = r->material();
  m->EnableKeyword("FADE_IN_MODE");
  // One second has passed since the start time; at speed 2, plus the offset of 1, that fits the
  // front at 3 m. This is half the cone's 6 m radius, so the picture holds both sides of the
  // front.
  m->SetFloat("_GameTime", 2.0f);
  m->SetFloat("_ExecutionStartTime", 1.0f);
  m->SetFloat("_FadeInSpeed", 2.0f);
  m->SetFloat("_SkinsOffset", 1.0f);  // the front at 3 m

  // The UI tree in canvas units (1080 x 1920; this screen is a sixth of that).
  art::RegisterSprite(art::MakeDisc("golden_disc", 64, Color::white()));
  art::IconStyle star;
  star.shape = art::IconShape::Star;
  star.glyph = "3";
  star.fill = Color(1.0f, 0.75f, 0.1f);
  art::RegisterIcon("golden_star", star);
  auto* canvasObject = GameObject::CreateWith(std::make_unique<RectTransform>(), "Canvas");
  canvasObject->AddComponent<Canvas>();
  Transform* root = canvasObject->transform();
  auto* label = UiNode("Label", root, {0.5f, 1}, {1000, 200}, {0, -20})->gameObject()->AddComponent<Text>();
  // The tag colours only the number, so one label covers both the label's own colour and a rich
  // text run.
  label->text = "Seek <color=#ffd24a>42</color>";
  label->fontSize = 130;
  label->alignment = TextAnchor::UpperCenter;
  auto* dialBack = UiNode("Dial", root, {1, 0}, {270, 270}, {-60, 80})->gameObject()->AddComponent<Image>();
  // Images refer to sprites by name, so this must match the name registered above. The disc is
  // white, which lets the back and the fill share it and differ by tint alone.
  dialBack->sprite = "golden_disc";
  dialBack->color = Color(0, 0, 0, 0.45f);
  // A child of the back, centred on it: 230 inside 270 leaves a dark rim 20 units wide, a little
  // over 3 pixels here.
  auto* dial = UiNode("Fill", dialBack->transform(), {0.5f, 0.5f}, {230, 230}, {0, 0})->gameObject()->AddComponent<Image>();
  dial->sprite = "golden_disc";
  dial->color = Color(0.2f, 0.85f, 0.35f);
  dial->type = ImageType::Filled;
  dial->fillMethod = FillMethod::Radial360;
  dial->fillOrigin = 2;  // from the top
  // 0.65 of the full turn is 234 degrees, so the edge of the fill falls at a slant and not on an
  // axis.
  dial->fillAmount = 0.65f;
  auto* icon = UiNode("Icon", root, {0, 0}, {300, 300}, {50, 60})->gameObject()->AddComponent<Image>();
  icon->sprite = "golden_star";
}

}  // namespace

TEST(GoldenImage, SceneWithConeTextAndRadialFill) {
  std::string why;
  std::unique_ptr<Window> window = testing_support::OpenGoldenWindow(kWidth, kHeight, &why);
  if (!window) GTEST_SKIP() << why;
  ASSERT_EQ(window->width(), kWidth);
  ASSERT_EQ(window->height(), kHeight);

  Engine engine;
  window->Attach(engine);
  BuildScene();
  engine.Frame(1.0f / 60.0f);
  EXPECT_GT(window->renderer().stats().drawCalls, 5);
  testing_support::ExpectGolden(window->ReadPixels(), kWidth, kHeight, "scene_cone_text_fill.png");
}

namespace {
GameObject* SeeThrough(PrimitiveType type, Vector3 at, Vector3 size, Color c) {
  GameObject* go = CreatePrimitive(type);
  go->transform()->SetPosition(at);
  go->transform()->SetLocalScale(size);
  std::shared_ptr<Material> m = go->GetComponent<MeshRenderer>()->material();
  m->SetColor(c);
  m->SetRenderQueue(RenderQueue::Transparent);
  return go;
}

}  // namespace

// A thin white ring at 35 % over a grey floor is blended once (not opaque, not twice through its
// two caps); of two see-through boxes the nearer is drawn last, whatever the creation order.
TEST(GoldenImage, TransparentMaterialsBlendOnceBackToFront) {
  std::string why;
  std::unique_ptr<Window> window = testing_support::OpenOffscreenWindow(kWidth, kHeight, &why);
  if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3 context: " << why;
  Engine engine;
  window->Attach(engine);
  GameObject* camera = GameObject::Create("Main Camera");
  camera->tag = "MainCamera";
  camera->AddComponent<Camera>();
  camera->transform()->SetPosition({0, 10, -0.01f});
  camera->transform()->LookAt(Vector3::zero());
  GameObject* floor = CreatePrimitive(PrimitiveType::Plane);
  floor->GetComponent<MeshRenderer>()->material()->SetColor(Color(0.3f, 0.3f, 0.3f));
  // The ring at the top of the view; the two boxes below it, the near blue one made first.
  SeeThrough(PrimitiveType::Cylinder, {0, 0.02f, 2.5f}, {2.4f, 0.01f, 2.4f}, Color(1, 1, 1, 0.35f));
  SeeThrough(PrimitiveType::Cube, {0.4f, 2.0f, -2.2f}, {1.6f, 0.2f, 1.6f}, Color(0.1f, 0.3f, 1.0f, 0.6f));
  SeeThrough(PrimitiveType::Cube, {-0.4f, 1.0f, -2.2f}, {1.6f, 0.2f, 1.6f}, Color(1.0f, 0.1f, 0.1f, 0.6f));
  engine.Frame(1.0f / 60.0f);
  const std::vector<uint8_t> px = window->ReadPixels();
  ASSERT_EQ(px.size(), static_cast<size_t>(kWidth * kHeight * 3));
  Camera* cam = camera->GetComponent<Camera>();
  auto at = [&](Vector3 world) {
    const Vector3 s = cam->WorldToScreenPoint(world);
    const int x = static_cast<int>(s.x), y = kHeight - 1 - static_cast<int>(s.y);  // rows top first
    const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3;
    return Color(px[i] / 255.0f, px[i + 1] / 255.0f, px[i + 2] / 255.0f);
  };
  const Color ring = at({0, 0.03f, 2.5f});
  const Color bare = at({1.8f, 0, 2.5f});
  // Both sit under the same light, so the ring reads 0.65 floor + 0.35 lit white.
  const float white = std::min(1.0f, bare.r / 0.3f);
  EXPECT_NEAR(ring.r, bare.r * 0.65f + white * 0.35f, 0.03f) << "floor " << bare.r << ", ring " << ring.r;
  const Color overlap = at({0, 2.1f, -2.2f});
  EXPECT_GT(overlap.b, overlap.r) << "the nearer blue box is drawn over the red one";
  testing_support::ExpectGolden(px, kWidth, kHeight, "transparent_blend_order.png");
}

TEST(GoldenImage, UnchangedMeshesAreNotUploadedAgain) {
  std::string why;
  std::unique_ptr<Window> window = testing_support::OpenOffscreenWindow(64, 64, &why);
  if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3 context: " << why;
  Engine engine;
  window->Attach(engine);
  GameObject* a = CreatePrimitive(PrimitiveType::Cube);
  CreatePrimitive(PrimitiveType::Cube);  // the same shared mesh: one upload
  auto* filter = GameObject::Create("dynamic")->AddComponent<MeshFilter>();
  filter->gameObject()->AddComponent<MeshRenderer>()->SetSharedMaterial(DefaultMaterial());
  filter->SetMesh(ConeFan(5, 60, 2));
  engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(window->renderer().stats().meshUploads, 2);
  engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(window->renderer().stats().meshUploads, 0);
  filter->mesh()->SetUVs({});  // any change moves the version
  a->transform()->SetPosition({1, 0, 0});  // moving an object is no mesh change
  engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(window->renderer().stats().meshUploads, 1);
}
