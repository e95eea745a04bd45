// Frame time of the window front end on the software renderer (offscreen, llvmpipe): a map of
// 300 boxes, 50 view cones rebuilt every frame and a full HUD, at 1080x1920.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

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

using namespace engine;

namespace {

// Times whole frames of a synthetic game scene in a hidden window, from mesh rebuild to
// presentation. BM_RenderFrame opens the window and attaches the engine, then creates the map and
// the cones and calls BuildHud for the interface. Each step refills the cones' meshes through
// BuildFan, runs an engine frame, finishes the renderer and presents. The meshes stay in one list
// from set-up to the last step, so the same objects are refilled rather than replaced.
constexpr int kRays = 61;

// A cone's fan for this frame: rays over 90 degrees, some cut short by obstacles.
void BuildFan(Mesh& mesh, float radius, float phase) {
  // Vertex 0 is the tip of the cone and sits at the centre of the texture; each triangle starts
  // from it.
  std::vector<Vector3> v{Vector3::zero()};
  std::vector<Vector2> uv{{0.5f, 0.5f}};
  for (int k = 0; k < kRays; ++k) {
    // Dividing by kRays - 1 puts the first ray at -45 and the last at exactly +45 degrees, 1.5
    // degrees apart; ray 30 points straight ahead.
    const float yaw = (-45.0f + 90.0f * k / (kRays - 1)) * Mathf::Deg2Rad;
    // Lengths stay between 0.6 and 1 times the radius, so 3.6 to 6 for a radius of 6. The phase
    // moves them every frame, so the vertices really change.
    const float len = radius * (0.6f + 0.4f * std::fabs(std::sin(phase + k * 0.3f)));
    const Vector3 p(std::sin(yaw) * len, 0, std::cos(yaw) * len);
    v.push_back(p);
    // Maps -radius..radius to 0..1: with a radius of 6, x = 3 becomes 0.75.
    uv.push_back({p.x / (2 * radius) + 0.5f, p.z / (2 * radius) + 0.5f});
  }
  std::vector<int> tris;
  // Ray k is vertex k + 1, so 61 rays make 60 triangles and the last one is 0, 60, 61.
  for (int k = 0; k + 1 < kRays; ++k) tris.insert(tris.end(), {0, k + 1, k + 2});
  // The old geometry goes first, and vertices are set before the indices that refer to them.
  // Bounds and normals are derived from the new data, so they come last.
  mesh.Clear();
  mesh.SetVertices(std::move(v));
  mesh.SetTriangles(std::move(tris));
  mesh.SetUVs(std::move(uv));
  mesh.RecalculateBounds();
  mesh.RecalculateNormals();
}

// Creates a node of fixed size pinned to one point of its parent. Anchors and pivot are the same
// point, so pos is the offset from it and a negative y moves down from a top edge. The cast holds
// because the object was created with a RectTransform.
RectTransform* UiNode(Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos) {
  auto* go = GameObject::CreateWith(std::make_unique<RectTransform>(), "Node", parent);
  auto* rt = static_cast<RectTransform*>(go->transform());
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot(anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

// A HUD as busy as the game's: a top bar with labels and icons, a timer dial, a row of booster
// buttons with counts, an off-screen style marker column and a bottom banner.
void BuildHud() {
  // Sprites and icons are registered under names that the images below repeat as text, so a
  // renamed one must change in both places.
  art::RegisterSprite(art::MakeDisc("bench_disc", 128, Color::white()));
  art::RegisterSprite(art::MakePanel("bench_panel", 96, 96, 28, Color(1, 1, 1, 1), Color(0, 0, 0, 0.6f), 4));
  for (int i = 0; i < 6; ++i) {
    art::IconStyle st;
    // The loop casts 0 to 5 straight to the enum, so IconShape needs a shape for each of those
    // values.
    st.shape = static_cast<art::IconShape>(i);
    st.glyph = std::to_string(i + 1);
    st.fill = Color(0.2f + 0.13f * i, 0.5f, 0.9f - 0.12f * i);
    art::RegisterIcon("bench_icon_" + std::to_string(i), st);
  }
  auto* canvasObject = GameObject::CreateWith(std::make_unique<RectTransform>(), "Canvas");
  canvasObject->AddComponent<Canvas>();
  Transform* root = canvasObject->transform();
  auto label = [&](Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos, const std::string& s, int font) {
    auto* t = UiNode(parent, anchor, size, pos)->gameObject()->AddComponent<Text>();
    t->text = s;
    t->fontSize = font;
    t->alignment = TextAnchor::MiddleCenter;
  };
  auto image = [&](Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos, const std::string& sprite, Color c) {
    auto* img = UiNode(parent, anchor, size, pos)->gameObject()->AddComponent<Image>();
    img->sprite = sprite;
    img->color = c;
    return img;
  };
  Image* bar = image(root, {0.5f, 1}, {1080, 220}, {0, 0}, "bench_panel", Color(0, 0, 0, 0.4f));
  for (int i = 0; i < 3; ++i) {
    image(bar->transform(), {0, 0.5f}, {120, 120}, {40 + 350.0f * i, 0}, "bench_icon_" + std::to_string(i), Color::white());
    label(bar->transform(), {0, 0.5f}, {200, 100}, {170 + 350.0f * i, 0}, std::to_string(1200 + 37 * i), 64);
  }
  label(root, {0, 1}, {360, 120}, {20, -260}, "LEVEL <color=#ffd24a>12</color>", 72);
  // The 220 dial is centred on a 260 disc, which leaves a dark rim 20 units wide around it.
  Image* dialBack = image(root, {0.5f, 1}, {260, 260}, {0, -260}, "bench_disc", Color(0, 0, 0, 0.5f));
  Image* dial = image(dialBack->transform(), {0.5f, 0.5f}, {220, 220}, {0, 0}, "bench_disc", Color(0.2f, 0.9f, 0.3f));
  dial->type = ImageType::Filled;
  dial->fillMethod = FillMethod::Radial360;
  dial->fillOrigin = 2;
  dial->fillAmount = 0.7f;
  label(dialBack->transform(), {0.5f, 0.5f}, {200, 120}, {0, 0}, "0:42", 70);
  for (int i = 0; i < 4; ++i) {
    Image* b = image(root, {0, 0}, {220, 220}, {40 + 255.0f * i, 260}, "bench_panel", Color(0.95f, 0.95f, 1.0f));
    // 3 + i % 3 picks icons 3, 4, 5 and 3 again; the top bar uses 0 to 2.
    image(b->transform(), {0.5f, 0.5f}, {150, 150}, {0, 10}, "bench_icon_" + std::to_string(3 + i % 3), Color::white());
    auto* count = UiNode(b->transform(), {0.5f, 0}, {200, 70}, {0, 5})->gameObject()->AddComponent<Text>();
    count->text = "x" + std::to_string(i + 1);
    count->fontSize = 54;
    count->color = Color(0.1f, 0.1f, 0.2f);
    count->alignment = TextAnchor::MiddleCenter;
    Image* fill = image(b->transform(), {0.5f, 1}, {180, 24}, {0, -10}, "", Color(1, 0.6f, 0.1f));
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    // The four bars are a quarter, half, three quarters and completely full.
    fill->fillAmount = 0.25f * (i + 1);
  }
  for (int i = 0; i < 5; ++i)
    image(root, {1, 0.5f}, {100, 100}, {-30, 300 - 150.0f * i}, "bench_icon_" + std::to_string(i), Color::white());
  Image* banner = image(root, {0.5f, 0}, {1080, 160}, {0, 0}, "", Color(0.1f, 0.1f, 0.15f, 0.9f));
  label(banner->transform(), {0.5f, 0.5f}, {1000, 120}, {0, 0},
        "Find everyone before the time runs out! <b>Tap</b> to move, <i>hold</i> to run.", 44);
}

void BM_RenderFrame(benchmark::State& state) {
  // Must be set before the window opens, since SDL reads it when its video part starts. The final
  // 1 replaces a value already in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  WindowOptions wo;
  wo.width = 1080;
  wo.height = 1920;
  wo.hidden = true;
  wo.audio = false;
  wo.vsync = false;
  Engine e;
  std::string why;
  std::unique_ptr<Window> window = Window::Open(wo, &why);
  if (!window) {
    // Without a context the benchmark is marked as skipped with the reason, and returns before the
    // scene is built.
    state.SkipWithError(("no offscreen OpenGL 3.3 context: " + why).c_str());
    return;
  }
  window->Attach(e);

  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  cam->transform()->SetPosition({0, 28, -22});
  cam->transform()->LookAt(Vector3(0, 0, 2));
  GameObject* floor = CreatePrimitive(PrimitiveType::Plane);
  floor->transform()->SetLocalScale({4, 1, 4});
  floor->GetComponent<MeshRenderer>()->material()->SetColor(Color(0.55f, 0.62f, 0.5f));
  // 300 boxes on a 40 x 40 m map, in a handful of colours (shared materials, as a map has).
  std::vector<std::shared_ptr<Material>> palette;
  for (int i = 0; i < 6; ++i) {
    auto m = std::make_shared<Material>(Shader::Find(ShaderNames::Standard));
    m->SetColor(Color(0.3f + 0.1f * i, 0.7f - 0.08f * i, 0.4f + 0.05f * i));
    palette.push_back(m);
  }
  for (int i = 0; i < 300; ++i) {
    GameObject* box = CreatePrimitive(PrimitiveType::Cube);
    // Boxes stand 20 to a row in 15 rows: box 299 is column 19, row 14, at x = 19 and z = 17.4.
    box->transform()->SetPosition({-19.0f + (i % 20) * 2.0f, 0.5f, -19.0f + (i / 20) * 2.6f});
    // Widths repeat every 3 boxes and heights every 4, which gives 12 different sizes.
    box->transform()->SetLocalScale({1.0f + (i % 3) * 0.3f, 1.0f + (i % 4) * 0.4f, 1.0f});
    box->GetComponent<MeshRenderer>()->SetSharedMaterial(palette[static_cast<size_t>(i) % palette.size()]);
  }
  auto skin = std::make_shared<Material>(Shader::Find(ShaderNames::ViewConeSkin));
  std::vector<std::shared_ptr<Mesh>> fans;
  for (int i = 0; i < 50; ++i) {
    GameObject* cone = GameObject::Create("Field Of View");
    // Ten cones to a row in five rows, from x = -18 to 18 and z = -16 to 12.
    cone->transform()->SetPosition({-18.0f + (i % 10) * 4.0f, 0.05f, -16.0f + (i / 10) * 7.0f});
    cone->transform()->SetEulerAngles({0, i * 37.0f, 0});
    auto mesh = std::make_shared<Mesh>("Field Of View Mesh");
    mesh->MarkDynamic();
    cone->AddComponent<MeshFilter>()->SetMesh(mesh);
    auto* r = cone->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(skin);
    std::shared_ptr<Material> own = r->material();
    // The mode is set through the renderer's material rather than on skin, because it differs from
    // cone to cone: i = 0, 1, 2 take the three keywords in turn.
    own->EnableKeyword(i % 3 == 0 ? "FADE_IN_MODE" : i % 3 == 1 ? "PASSIVE_MODE" : "ACTIVE_MODE");
    own->SetFloat("_FadeInSpeed", 2.0f);
    fans.push_back(mesh);
  }
  BuildHud();

  int frame = 0;
  auto step = [&] {
    // Adding i to the phase gives each cone its own outline within a frame, while frame * 0.05
    // moves them all on.
    for (size_t i = 0; i < fans.size(); ++i) BuildFan(*fans[i], 6.0f, frame * 0.05f + static_cast<float>(i));
    e.Frame(1.0f / 60.0f);
    window->renderer().Finish();
    window->Present();
    ++frame;
  };
  for (int i = 0; i < 3; ++i) step();  // programs, uploads and glyphs made before timing
  for (auto _ : state) step();
  // The 1e-3 makes the inverted rate milliseconds per frame: 50 frames in one second report 20.
  state.counters["ms_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["draw_calls"] = window->renderer().stats().drawCalls;
  // Saved after the loop, so writing the picture is not part of the timing.
  if (const char* out = std::getenv("HS_BENCH_SCREENSHOT")) window->SaveScreenshot(out);
}
// Wall-clock time is used because llvmpipe draws on worker threads, whose work the main thread's
// CPU time would miss.
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
