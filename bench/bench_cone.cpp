// The view cone's cost per cone and frame on the crowd layout: guards at (4i, 1, z) with a cone on a
// child, a target 3 units ahead of each, about half the targets switched on and off every 5 s with
// a fixed seed. The pass is driven here step by step so that its three parts are timed apart:
// us_per_cone_<settings> (with us_cast, us_mesh, us_detect), rays_per_s of the cast, and
// cone_speedup: the same rays cast one all-hits query each, against the fan, in the same run.
// BM_CrowdFrame runs the crowd sample scene itself: ms_per_crowd_frame and its late pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_system.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "gameplay/vistrel/field_of_view.h"
#include "samples/sample_scenes.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kTargetLayer = 8;

struct Settings {
  const char* name;
  int angle;
  float resolution;
  float radius;
};
const Settings kSettings[] = {{"default", 45, 0.75f, 3.0f}, {"wide", 120, 1.0f, 6.0f}, {"max", 360, 2.0f, 10.0f}};

// Half the targets on, half off, drawn afresh every 5 s (first after 1 s), as the crowd scene does.
class Toggler : public Behaviour {
  HS_COMPONENT(Toggler, Behaviour)
 public:
  std::vector<Ref<GameObject>> targets;
  float next = 1.0f;
  void Update() override {
    if (Time::time() < next) return;
    for (auto& t : targets)
      if (t) t->SetActive(Random::value() > 0.5f);
    next = Time::time() + 5.0f;
  }
};

struct Crowd {
  std::vector<Vistrel::FieldOfView*> cones;
};

Crowd BuildCrowd(int count, const Settings& s) {
  Crowd c;
  auto* toggler = GameObject::Create("Spawner")->AddComponent<Toggler>();
  for (int n = 0; n < count; ++n) {
    const int i = n % 10 - 5;
    const float z = static_cast<float>(n / 10) * 4.0f;
    GameObject* guard = GameObject::Create("Guard");
    guard->transform()->SetPosition({4.0f * static_cast<float>(i), 1, z});
    guard->AddComponent<CapsuleCollider>();
    GameObject* coneObject = GameObject::Create("Cone", guard->transform());
    coneObject->AddComponent<MeshFilter>();
    coneObject->AddComponent<MeshRenderer>();
    auto* cone = coneObject->AddComponent<Vistrel::FieldOfView>();
    cone->SetupDefaultSettings();
    cone->SetupDefaultSkinMaterial();
    cone->SetViewAngle(s.angle);
    cone->SetViewResolution(s.resolution);
    cone->SetViewRadius(s.radius);
    cone->SetTargetsLayer(1u << kTargetLayer);
    c.cones.push_back(cone);
    GameObject* target = GameObject::Create("Target");
    target->layer = kTargetLayer;
    target->transform()->SetPosition({4.0f * static_cast<float>(i), 1, z + 3.0f});
    target->AddComponent<BoxCollider>();
    toggler->targets.push_back(target);
  }
  return c;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void RunCones(benchmark::State& state, const Settings& s) {
  Debug::SetConsoleEnabled(false);
  Random::InitState(1);
  Engine e;
  const int count = static_cast<int>(state.range(0));
  Crowd crowd = BuildCrowd(count, s);
  e.Frame(kDt);  // the cones' first frame makes their meshes; from here the bench runs the pass
  for (auto* c : crowd.cones) c->SetEnabled(false);
  e.RunSeconds(1.1f, kDt);  // past the first toggle

  PhysicsSystem& physics = PhysicsSystem::Get();
  std::vector<PhysicsHit> hits;
  double cast = 0, mesh = 0, detect = 0, single = 0;
  uint64_t rays = 0;
  for (auto _ : state) {
    e.Frame(kDt);
    for (auto* c : crowd.cones) {
      auto t0 = Clock::now();
      std::vector<Vistrel::FieldOfView::RayCastResult> list = c->CastFieldOfView();
      auto t1 = Clock::now();
      if (c->IsViewVisible()) c->BuildFieldOfViewMesh(list);
      auto t2 = Clock::now();
      c->DetectTargets(list);
      auto t3 = Clock::now();
      cast += Seconds(t1 - t0);
      mesh += Seconds(t2 - t1);
      detect += Seconds(t3 - t2);
      rays += list.size();
      // The same rays, one all-hits query each, sorted as the cone needs them.
      const Transform* t = c->transform();
      const Vector3 origin = t->position();
      const Quaternion rotation = t->rotation();
      auto t4 = Clock::now();
      for (const auto& r : list) {
        const float a = r.Angle * 0.017453292f;
        hits.clear();
        physics.world().RaycastAll(Ray(origin, rotation * Vector3(std::sin(a), 0, std::cos(a))), hits, s.radius);
        std::stable_sort(hits.begin(), hits.end(),
                         [](const PhysicsHit& x, const PhysicsHit& y) { return x.distance < y.distance; });
        benchmark::DoNotOptimize(hits.data());
      }
      single += Seconds(Clock::now() - t4);
    }
  }
  const double perCone = 1e6 / (static_cast<double>(state.iterations()) * count);
  state.counters[std::string("us_per_cone_") + s.name] = (cast + mesh + detect) * perCone;
  state.counters["us_cast"] = cast * perCone;
  state.counters["us_mesh"] = mesh * perCone;
  state.counters["us_detect"] = detect * perCone;
  state.counters["us_per_frame"] = (cast + mesh + detect) * 1e6 / static_cast<double>(state.iterations());
  state.counters["rays_per_s"] = cast > 0 ? static_cast<double>(rays) / cast : 0.0;
  state.counters["cone_speedup"] = cast > 0 ? single / cast : 0.0;
}

void BM_ConeDefault(benchmark::State& state) { RunCones(state, kSettings[0]); }
void BM_ConeWide(benchmark::State& state) { RunCones(state, kSettings[1]); }
void BM_ConeMax(benchmark::State& state) { RunCones(state, kSettings[2]); }

// The crowd sample scene as it runs: a whole frame, and its late pass (where the 50 cones work),
// timed from the end of the tweens to the cameras.
void BM_CrowdFrame(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  Random::InitState(1);
  Engine e;
  samples::RegisterSampleScenes();
  e.LoadSceneNow("Crowd");
  e.RunSeconds(1.5f, kDt);  // past the first toggle
  Clock::time_point lateStart;
  double late = 0;
  e.AddHook(Phase::Tweens, [&] { lateStart = Clock::now(); }, 1 << 20);
  e.AddHook(Phase::AfterLateUpdate, [&] { late += Seconds(Clock::now() - lateStart); }, -(1 << 20));
  double whole = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    e.Frame(kDt);
    whole += Seconds(Clock::now() - t0);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ms_per_crowd_frame"] = whole * 1e3 / n;
  state.counters["ms_crowd_late_pass"] = late * 1e3 / n;
}

}  // namespace

BENCHMARK(BM_CrowdFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConeDefault)->Arg(1)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConeWide)->Arg(1)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConeMax)->Arg(1)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
