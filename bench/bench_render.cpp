// Frame time of the window front end on the software renderer (offscreen, llvmpipe) at 1080x1920:
// a map of 300 boxes, 50 view cones rebuilt every frame and a full HUD (ms_per_frame), and the
// game's own scene in play (ms_per_game_frame); each also split by phase of the drawing from the
// engine's frame profile, with the draw calls and mesh uploads of the last frame.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/art/sprite_art.h"
#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/frame_profile.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/net/http.h"
#include "engine/prefs/prefs.h"
#include "engine/platform/window.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/character.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/level_manager.h"
#include "gameplay/master_level.h"
#include "scenes/game_scene.h"
#include "screens/game_play_ui.h"
#include "screens/main_menu_panel.h"
#include "screens/ui_manager.h"
#include "services/gdpr_popup.h"
#include "tests/support/headless_sdks.h"

using namespace engine;

namespace {

constexpr int kRays = 61;
constexpr float kDt = 1.0f / 60.0f;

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

std::unique_ptr<Window> OpenOffscreen(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  WindowOptions wo;
  wo.width = 1080;
  wo.height = 1920;
  wo.hidden = true;
  wo.audio = false;
  wo.vsync = false;
  std::string why;
  std::unique_ptr<Window> window = Window::Open(wo, &why);
  if (!window) state.SkipWithError(("no offscreen OpenGL 3.3 context: " + why).c_str());
  return window;
}

// The map, its cones and the HUD; returns the cones' meshes, rebuilt by each frame.
std::vector<std::shared_ptr<Mesh>> BuildMap() {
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
    box->transform()->SetPosition({-19.0f + (i % 20) * 2.0f, 0.5f, -19.0f + (i / 20) * 2.6f});
    box->transform()->SetLocalScale({1.0f + (i % 3) * 0.3f, 1.0f + (i % 4) * 0.4f, 1.0f});
    box->GetComponent<MeshRenderer>()->SetSharedMaterial(palette[static_cast<size_t>(i) % palette.size()]);
  }
  auto skin = std::make_shared<Material>(Shader::Find(ShaderNames::ViewConeSkin));
  std::vector<std::shared_ptr<Mesh>> fans;
  for (int i = 0; i < 50; ++i) {
    GameObject* cone = GameObject::Create("Field Of View");
    cone->transform()->SetPosition({-18.0f + (i % 10) * 4.0f, 0.05f, -16.0f + (i / 10) * 7.0f});
    cone->transform()->SetEulerAngles({0, i * 37.0f, 0});
    auto mesh = std::make_shared<Mesh>("Field Of View Mesh");
    mesh->MarkDynamic();
    cone->AddComponent<MeshFilter>()->SetMesh(mesh);
    auto* r = cone->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(skin);
    std::shared_ptr<Material> own = r->material();
    own->EnableKeyword(i % 3 == 0 ? "FADE_IN_MODE" : i % 3 == 1 ? "PASSIVE_MODE" : "ACTIVE_MODE");
    own->SetFloat("_FadeInSpeed", 2.0f);
    fans.push_back(mesh);
  }
  BuildHud();
  return fans;
}

double MillisPerFrame(const FrameProfile& profile, FrameArea area) { return profile.MicrosPerFrame(area) * 1e-3; }

// The drawing's parts of the profiled frames: ms_culling, ms_ui_batching (the canvases into the
// draw list and its batches merged), ms_uploads, ms_drawing (the draw calls and the GPU's finish)
// and ms_rest (the rest of the engine's frame: behaviours, layout, physics, ...).
void PhaseCounters(benchmark::State& state, const FrameProfile& profile) {
  state.counters["ms_culling"] = MillisPerFrame(profile, FrameArea::Culling);
  state.counters["ms_ui_batching"] = MillisPerFrame(profile, FrameArea::UiBatching);
  state.counters["ms_uploads"] = MillisPerFrame(profile, FrameArea::Uploads);
  state.counters["ms_drawing"] = MillisPerFrame(profile, FrameArea::Drawing);
  double rest = 0;
  for (FrameArea a : {FrameArea::Behaviours, FrameArea::Routines, FrameArea::Physics, FrameArea::Navigation,
                      FrameArea::Animation, FrameArea::Tweens, FrameArea::UI, FrameArea::Other})
    rest += MillisPerFrame(profile, a);
  state.counters["ms_rest"] = rest;
}

// CPU seconds of every thread of the process so far (the software renderer's workers included).
double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void DrawCounters(benchmark::State& state, Window& window) {
  state.counters["draw_calls"] = window.renderer().stats().drawCalls;
  state.counters["mesh_uploads"] = window.renderer().stats().meshUploads;
}

// The map's frame as the window front end runs it, unprofiled (ms_per_frame), or with the
// engine's frame profile split by phase (`profiled`: the GPU is waited for inside the frame).
void RenderMap(benchmark::State& state, bool profiled) {
  Engine e;
  std::unique_ptr<Window> window = OpenOffscreen(state);
  if (!window) return;
  window->Attach(e);
  std::vector<std::shared_ptr<Mesh>> fans = BuildMap();
  int frame = 0;
  auto step = [&] {
    for (size_t i = 0; i < fans.size(); ++i) BuildFan(*fans[i], 6.0f, frame * 0.05f + static_cast<float>(i));
    e.Frame(1.0f / 60.0f);
    window->renderer().Finish();
    window->Present();
    ++frame;
  };
  for (int i = 0; i < 3; ++i) step();  // programs, uploads and glyphs made before timing
  FrameProfile profile;
  if (profiled) e.SetProfile(&profile);
  const double cpu0 = ProcessCpuSeconds();
  for (auto _ : state) step();
  state.counters["cpu_ms_all_threads"] = (ProcessCpuSeconds() - cpu0) * 1e3 / static_cast<double>(state.iterations());
  e.SetProfile(nullptr);
  if (profiled) {
    PhaseCounters(state, profile);
  } else {
    state.counters["ms_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
  DrawCounters(state, *window);
  if (const char* out = std::getenv(profiled ? "HS_BENCH_SCREENSHOT_PROFILED" : "HS_BENCH_SCREENSHOT"))
    window->SaveScreenshot(out);
  window->Detach();
}

void BM_RenderFrame(benchmark::State& state) { RenderMap(state, false); }
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderFrameByPhase(benchmark::State& state) { RenderMap(state, true); }
BENCHMARK(BM_RenderFrameByPhase)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game's own scene in play, drawn: "GameScene" on the busiest level (five babies, both
// parents), the babies' props at their spots, the 3-2-1 over, the player running round a circle
// while the parents chase it, the HUD up. The vendor SDKs are scripted as a headless run has them
// (no ad offered) and the network is off, so no placeholder covers the frame.
void RenderGame(benchmark::State& state, bool profiled) {
  Debug::SetConsoleEnabled(false);  // the props report their pools at error level
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("Level", 30);
  PlayerPrefs::SetInt(GDPRPopup::GDPR, 1);  // consent given before: no privacy popup over the play
  HttpClient::SetOffline(true);
  testing_support::HeadlessSdks sdks;
  {
    Engine e;
    std::unique_ptr<Window> window = OpenOffscreen(state);
    if (window) {
      window->Attach(e);
      Random::InitState(1);
      RegisterGameScene();
      e.LoadSceneNow("GameScene");
      e.Run(3, kDt);
      MasterLevel::Ins->currentLevelManager->HideGroup->SetActive(true);
      e.Frame(kDt);
      for (auto& prop : MasterLevel::Ins->targetList) {
        prop->BabyHide->SetActive(false);
        prop->part->SetActive(true);
        prop->transform()->SetPosition(prop->HidePos);
      }
      UIManager::Ins->mainMenuPanel->_SetActive(false);  // as the tap to play hides it
      UIManager::Ins->gameplayPanel->_SetActive(true);
      GameController1::Ins->DoneSelectRole();
      e.RunSeconds(3.1f, kDt);
      GameController1::Ins->charactor->_isBox = true;  // hidden in the carton: the chase never ends
      InputFeed::PointerDown(0, {540, 600});
      e.Frame(kDt);
      e.RunSeconds(2.0f, kDt);  // the parents released and on the chase
      int frame = 0;
      auto step = [&] {
        const float a = static_cast<float>(++frame) * 0.02f;
        InputFeed::PointerMove(0, {540 + 120 * std::cos(a), 600 + 120 * std::sin(a)});
        e.Frame(kDt);
        window->renderer().Finish();
        window->Present();
      };
      for (int i = 0; i < 3; ++i) step();  // the frames drawn so far finished, the programs made
      FrameProfile profile;
      if (profiled) e.SetProfile(&profile);
      const double cpu0 = ProcessCpuSeconds();
      for (auto _ : state) step();
      state.counters["cpu_ms_all_threads"] =
          (ProcessCpuSeconds() - cpu0) * 1e3 / static_cast<double>(state.iterations());
      e.SetProfile(nullptr);
      if (profiled) {
        PhaseCounters(state, profile);
      } else {
        state.counters["ms_per_game_frame"] = benchmark::Counter(
            static_cast<double>(state.iterations()) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
      }
      DrawCounters(state, *window);
      if (const char* out = std::getenv(profiled ? "HS_BENCH_GAME_SCREENSHOT_PROFILED" : "HS_BENCH_GAME_SCREENSHOT"))
        window->SaveScreenshot(out);
      window->Detach();
    }
  }
  HttpClient::SetOffline(false);
  PlayerPrefs::DeleteAll();
  Debug::SetConsoleEnabled(true);
}

void BM_GameFrame(benchmark::State& state) { RenderGame(state, false); }
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GameFrameByPhase(benchmark::State& state) { RenderGame(state, true); }
BENCHMARK(BM_GameFrameByPhase)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
