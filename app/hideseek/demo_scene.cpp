// The demo scene: a spinning object, a ticking routine and a reload on request.
#include "app/hideseek/demo_scene.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"

namespace hideseek {
namespace {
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
      degreesPerSecond = -degreesPerSecond;
      engine::Trace::Emit("demo", {{"reverse", degreesPerSecond}});
    }
    if (Input::GetMouseButtonUp(0)) {
      engine::Vector3 p = Input::mousePosition();
      engine::Trace::Emit("demo", {{"released", {static_cast<int>(p.x), static_cast<int>(p.y)}}});
    }
    transform()->Rotate(engine::Vector3(0, degreesPerSecond * engine::Time::deltaTime(), 0));
  }
  engine::Routine Tick() {
    for (;;) {
      co_await engine::WaitForSeconds(1.0f);
      ++ticks;
      engine::Trace::Emit("demo", {{"tick", ticks}, {"yaw", static_cast<int>(transform()->eulerAngles().y + 0.5f)}});
    }
  }
};
}  // namespace

void BuildDemoScene() {
  auto* go = engine::GameObject::Create("Spinner");
  go->AddComponent<DemoSpinner>();
}

}  // namespace hideseek
