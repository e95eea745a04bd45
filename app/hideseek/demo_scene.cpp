// The demo scene: a spinning object, a ticking routine and a reload on request.
#include "app/hideseek/demo_scene.h"

#include "engine/art/sprite_art.h"
#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace hideseek {
namespace {
// Builds a small scene by hand and puts one behaviour on its cube. BuildDemoScene makes the
// camera, floor, cube and title UI, then DemoSpinner lives on engine callbacks: Start launches the
// Tick routine, while Update polls input and turns the cube. Update and Tick both report to the
// trace under "demo", so a run can be followed from its trace alone. The yaw that Tick reports is
// the rotation Update has built up.
class DemoSpinner : public engine::Behaviour {
  HS_COMPONENT(DemoSpinner, engine::Behaviour)
 public:
  float degreesPerSecond = 90.0f;
  int ticks = 0;
  void Start() override {
    engine::Debug::Log("Demo started");
    StartCoroutine(Tick());
  }
  void Update() override {
    using engine::Input;
    // Space reverses the spin; a finger lifted anywhere reports where.
    if (Input::GetKeyDown(engine::KeyCode::Space)) {
      // Only the sign changes, so a second press restores the first direction: 90, -90, 90.
      degreesPerSecond = -degreesPerSecond;
      engine::Trace::Emit("demo", {{"reverse", degreesPerSecond}});
    }
    if (Input::GetMouseButtonUp(0)) {
      engine::Vector3 p = Input::mousePosition();
      // The casts drop the fraction, so a release at x = 300.9 is traced as 300.
      engine::Trace::Emit("demo", {{"released", {static_cast<int>(p.x), static_cast<int>(p.y)}}});
    }
    // Scaling by the frame time keeps the speed independent of the frame rate: at 1/60 s and 90
    // degrees per second a frame turns 1.5 degrees.
    transform()->Rotate(engine::Vector3(0, degreesPerSecond * engine::Time::deltaTime(), 0));
  }
  engine::Routine Tick() {
    // The loop has no end of its own; the co_await is what hands control back to the frame loop on
    // each pass.
    for (;;) {
      co_await engine::WaitForSeconds(1.0f);
      ++ticks;
      // Adding 0.5 before the cast rounds to the nearest degree, so 89.6 is traced as 90.
      engine::Trace::Emit("demo", {{"tick", ticks}, {"yaw", static_cast<int>(transform()->eulerAngles().y + 0.5f)}});
    }
  }
};
}  // namespace

void BuildDemoScene() {
  // Something to look at in the window: a floor and the spinner as a box, seen from above.
  auto* camera = engine::GameObject::Create("Main Camera");
  camera->tag = "MainCamera";
  camera->AddComponent<engine::Camera>();
  camera->transform()->SetPosition({0, 5, -6});
  camera->transform()->LookAt(engine::Vector3(0, 0.5f, 0));
  auto* floor = engine::CreatePrimitive(engine::PrimitiveType::Plane);
  floor->GetComponent<engine::MeshRenderer>()->material()->SetColor(engine::Color(0.55f, 0.62f, 0.5f));
  auto* go = engine::CreatePrimitive(engine::PrimitiveType::Cube);
  go->name = "Spinner";
  go->transform()->SetPosition({0, 0.75f, 0});
  go->transform()->SetLocalScale({1.5f, 1.5f, 1.5f});
  go->GetComponent<engine::MeshRenderer>()->material()->SetColor(engine::Color(0.9f, 0.5f, 0.2f));
  go->AddComponent<DemoSpinner>();

  // A title and an icon over the scene.
  engine::art::IconStyle star;
  star.shape = engine::art::IconShape::Star;
  star.glyph = "1";
  star.fill = engine::Color(1.0f, 0.75f, 0.1f);
  // The Image at the end finds this icon by name, so both strings must stay equal.
  engine::art::RegisterIcon("demo_star", star);
  auto* canvas = engine::GameObject::CreateWith(std::make_unique<engine::RectTransform>(), "Canvas");
  canvas->AddComponent<engine::Canvas>();
  // Anchors and pivot share one point, so size is the literal size and pos the offset from that
  // point: {0.5, 1} with {0, -60} hangs the title 60 units below the canvas top.
  auto node = [&](const char* name, engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 pos) {
    auto* o = engine::GameObject::CreateWith(std::make_unique<engine::RectTransform>(), name, canvas->transform());
    auto* rt = static_cast<engine::RectTransform*>(o->transform());
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return o;
  };
  auto* title = node("Title", {0.5f, 1}, {1000, 160}, {0, -60})->AddComponent<engine::Text>();
  title->text = "Hide <color=#ffd24a>and</color> Seek";
  title->fontSize = 96;
  title->alignment = engine::TextAnchor::UpperCenter;
  node("Star", {0.5f, 0}, {240, 240}, {0, 120})->AddComponent<engine::Image>()->sprite = "demo_star";
}

}  // namespace hideseek
