// The window front end's savings keep the picture: props of one material drawn in one call still
// draw over and under their neighbours as before, a mesh whose vertices change is drawn as it now
// is (also when it was out of view or its bounds were not recomputed), and a lit mesh whose
// normals vanish still takes the face normal.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <tuple>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/transform.h"
#include "engine/platform/window.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_object.h"
#include "gl_driver_pin.h"

using namespace engine;

namespace {

constexpr int kSize = 128;
using Rgb = std::array<int, 3>;

class RenderBatching : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    PinGlDriver();
    WindowOptions o;
    o.width = kSize;
    o.height = kSize;
    o.hidden = true;
    o.audio = false;
    o.vsync = false;
    std::string why;
    window = Window::Open(o, &why);
    if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3 context: " << why;
    engine = std::make_unique<Engine>();
    window->Attach(*engine);
    GameObject* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    camera = go->AddComponent<Camera>();
    go->transform()->SetPosition({0, 10, -0.01f});  // straight down, the +z axis up the screen
    go->transform()->LookAt(Vector3::zero());
  }
  void TearDown() override {
    if (window) window->Detach();
    engine.reset();
  }

  void Frame() {
    engine->Frame(1.0f / 60.0f);
    pixels = window->ReadPixels();
  }
  // The colour drawn where `world` is seen, as 0..255 per channel.
  Rgb At(Vector3 world) const {
    const Vector3 s = camera->WorldToScreenPoint(world);
    const int x = static_cast<int>(s.x), y = kSize - 1 - static_cast<int>(s.y);  // rows top first
    const size_t i = (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  const gl::FrameStats& stats() const { return window->renderer().stats(); }

  std::unique_ptr<Window> window;
  std::unique_ptr<Engine> engine;
  Camera* camera = nullptr;
  std::vector<uint8_t> pixels;
};

// A flat square facing up from x0..x1, z0..z1, with `normals` (none when empty).
std::shared_ptr<Mesh> Square(float x0, float x1, float z0, float z1, std::vector<Vector3> normals = {}) {
  auto m = std::make_shared<Mesh>("square");
  m->SetVertices({{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}});
  m->SetTriangles({0, 1, 2, 0, 2, 3});
  m->SetNormals(std::move(normals));
  return m;
}

GameObject* Draw(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
  GameObject* go = GameObject::Create("square");
  go->AddComponent<MeshFilter>()->SetMesh(std::move(mesh));
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
  return go;
}

std::shared_ptr<Material> Flat(Color c, int queue) {
  auto m = std::make_shared<Material>(Shader::Find(ShaderNames::UnlitColor));
  m->SetColor(c);
  m->SetRenderQueue(queue);
  return m;
}

}  // namespace

// Four squares of one mesh at one height: red A, blue B over A's right edge, red C over B's right
// edge, red D apart. See-through (depth never decides), fully opaque colours: each overlap shows
// the later square. D may share A's draw call; C may not, it would pass under B.
TEST_F(RenderBatching, OneMaterialInOneDrawCallKeepsWhatIsOverWhat) {
  auto red = Flat(Color(1, 0, 0, 1), RenderQueue::Transparent);
  auto blue = Flat(Color(0, 0, 1, 1), RenderQueue::Transparent);
  std::shared_ptr<Mesh> square = Square(-1, 1, -1, 1);
  for (auto [x, z, material] : {std::tuple{-2.0f, 0.0f, red}, {-0.5f, 0.0f, blue}, {1.0f, 0.0f, red}, {0.0f, 3.0f, red}})
    Draw(square, material)->transform()->SetPosition({x, 0, z});
  Frame();
  EXPECT_EQ(At({-1.25f, 0, 0}), (Rgb{0, 0, 255})) << "B over A";
  EXPECT_EQ(At({0.25f, 0, 0}), (Rgb{255, 0, 0})) << "C over B";
  EXPECT_EQ(At({-2.5f, 0, 0}), (Rgb{255, 0, 0}));
  EXPECT_EQ(At({0, 0, 3}), (Rgb{255, 0, 0}));
  EXPECT_EQ(stats().drawCalls, 3) << "A and D together, B, C";
}

TEST_F(RenderBatching, AChangedMeshIsDrawnAsItNowIsEvenFromOutOfView) {
  auto red = Flat(Color(1, 0, 0, 1), RenderQueue::Geometry);
  std::shared_ptr<Mesh> square = Square(50, 52, -1, 1);  // far off to the right
  Draw(square, red);
  Frame();
  EXPECT_EQ(stats().culled, 1);
  EXPECT_EQ(stats().meshUploads, 0) << "nothing uploaded for what is not seen";
  const Rgb background = At({0, 0, 0});

  // New vertices under the eye; the mesh's own bounds are left as they were (far away).
  square->SetVertices({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}});
  Frame();
  EXPECT_EQ(stats().culled, 0);
  EXPECT_EQ(stats().meshUploads, 1);
  EXPECT_EQ(At({0, 0, 0}), (Rgb{255, 0, 0}));

  square->SetVertices({{2, 0, -1}, {2, 0, 1}, {3, 0, 1}, {3, 0, -1}});
  Frame();
  EXPECT_EQ(stats().meshUploads, 1);
  EXPECT_EQ(At({0, 0, 0}), background) << "not the old copy";
  EXPECT_EQ(At({2.5f, 0, 0}), (Rgb{255, 0, 0}));

  Frame();
  EXPECT_EQ(stats().meshUploads, 0);
  EXPECT_EQ(At({2.5f, 0, 0}), (Rgb{255, 0, 0}));
}

TEST_F(RenderBatching, VanishingNormalsStillTakeTheFaceNormal) {
  auto lit = std::make_shared<Material>(Shader::Find(ShaderNames::Standard));
  lit->SetColor(Color(0.8f, 0.8f, 0.8f));
  Draw(Square(-3, -1, -1, 1), lit);                                   // no normals
  Draw(Square(1, 3, -1, 1, std::vector<Vector3>(4, Vector3::zero())), lit);  // normals of length 0
  Frame();
  const Rgb face = At({-2, 0, 0});
  EXPECT_GT(face[0], 60) << "lit, not black";
  EXPECT_EQ(At({2, 0, 0}), face);
}
