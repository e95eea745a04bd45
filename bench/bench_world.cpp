// The world on a map like the game's (a 40 x 40 m floor, walls, 300 boxes): view-cone ray fans
// against one all-hits ray per ray, and navigation agents against the crowd's own update.
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "engine/nav/nav_crowd.h"
#include "engine/physics/physics_world.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct GameMap {
  PhysicsWorld physics;
  NavGeometry geometry;
  std::mt19937 rng{2024};
  float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }

  void AddBox(Vector3 center, Vector3 size, Quaternion rotation) {
    BodyDesc d;
    d.shape.size = size;
    d.position = center;
    d.rotation = rotation;
    physics.AddBody(d);
    geometry.AddBox(center, size, rotation);
  }
  GameMap() {
    AddBox({0, -0.5f, 0}, {40, 1, 40}, Quaternion::identity());
    AddBox({0, 1.5f, 20}, {40, 3, 0.5f}, Quaternion::identity());
    AddBox({0, 1.5f, -20}, {40, 3, 0.5f}, Quaternion::identity());
    AddBox({20, 1.5f, 0}, {0.5f, 3, 40}, Quaternion::identity());
    AddBox({-20, 1.5f, 0}, {0.5f, 3, 40}, Quaternion::identity());
    for (int i = 0; i < 300; ++i) {
      Vector3 size(Uniform(0.4f, 1.6f), Uniform(0.4f, 2.0f), Uniform(0.4f, 1.6f));
      AddBox({Uniform(-19, 19), size.y * 0.5f, Uniform(-19, 19)}, size, Quaternion::Euler(0, Uniform(0, 360), 0));
    }
  }
  // A spot in the open at head height.
  Vector3 FreeSpot(float y) {
    for (;;) {
      Vector3 p(Uniform(-19, 19), y, Uniform(-19, 19));
      if (physics.OverlapSphere(p, 0.35f).empty()) return p;
    }
  }
};

GameMap& Map() {
  static GameMap map;
  return map;
}

constexpr float kConeRadius = 10.0f;

// Fan directions as the view cone casts them: `rays` main rays over `angle` degrees.
std::vector<Vector3> ConeFan(int rays, float angle, float yaw) {
  std::vector<Vector3> dirs;
  float step = angle / static_cast<float>(rays - 1);
  for (int i = 0; i < rays; ++i) dirs.push_back(Quaternion::Euler(0, yaw - angle * 0.5f + step * i, 0) * Vector3::forward());
  return dirs;
}

struct Fans {
  std::vector<Vector3> origins;
  std::vector<std::vector<Vector3>> dirs;
};

Fans MakeFans(int rays) {
  GameMap& map = Map();
  float angle = rays == 34 ? 45.0f : rays == 91 ? 90.0f : 360.0f;
  Fans f;
  for (int i = 0; i < 64; ++i) {
    f.origins.push_back(map.FreeSpot(1.0f));
    f.dirs.push_back(ConeFan(rays, angle, map.Uniform(0, 360)));
  }
  return f;
}

// Rays per second of `cast(origin, dir)` over all fans, for at least 0.2 s.
template <class Cast>
double RaysPerSecond(const Fans& f, Cast cast) {
  long rays = 0;
  auto start = Clock::now();
  double elapsed = 0;
  while (elapsed < 0.2) {
    for (size_t i = 0; i < f.origins.size(); ++i) {
      cast(f.origins[i], f.dirs[i]);
      rays += static_cast<long>(f.dirs[i].size());
    }
    elapsed = Seconds(start, Clock::now());
  }
  return static_cast<double>(rays) / elapsed;
}

bool SameHits(std::vector<PhysicsHit> a, std::vector<PhysicsHit> b) {
  if (a.size() != b.size()) return false;
  auto byBody = [](const PhysicsHit& x, const PhysicsHit& y) { return x.body < y.body; };
  std::sort(a.begin(), a.end(), byBody);
  std::sort(b.begin(), b.end(), byBody);
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].body != b[i].body || std::fabs(a[i].distance - b[i].distance) > 1e-4f) return false;
  return true;
}

}  // namespace

// One view-cone fan per iteration. In the same run: Bullet's own all-hits ray test per ray
// (the baseline of fan_speedup), our all-hits ray cast per ray, and the count of rays whose
// fan answer differs from that ray cast (must be 0).
static void BM_ViewConeFan(benchmark::State& state) {
  const int rays = static_cast<int>(state.range(0));
  const PhysicsWorld& world = Map().physics;
  Fans fans = MakeFans(rays);

  std::vector<PhysicsHit> scratch;
  double bullet = RaysPerSecond(fans, [&](Vector3 o, const std::vector<Vector3>& dirs) {
    for (const Vector3& d : dirs) {
      scratch.clear();
      world.RaycastAllBullet(Ray(o, d), scratch, kConeRadius);
    }
  });
  double single = RaysPerSecond(fans, [&](Vector3 o, const std::vector<Vector3>& dirs) {
    for (const Vector3& d : dirs) {
      scratch.clear();
      world.RaycastAll(Ray(o, d), scratch, kConeRadius);
    }
  });
  RayFanHits out;
  double fan = RaysPerSecond(fans, [&](Vector3 o, const std::vector<Vector3>& dirs) {
    world.RaycastFan(o, dirs, kConeRadius, out);
  });
  long mismatches = 0, hits = 0, candidates = 0;
  for (size_t i = 0; i < fans.origins.size(); ++i) {
    world.RaycastFan(fans.origins[i], fans.dirs[i], kConeRadius, out);
    candidates += world.BeginFan(fans.origins[i], kConeRadius).candidateCount();
    for (size_t r = 0; r < fans.dirs[i].size(); ++r) {
      std::vector<PhysicsHit> one = world.RaycastAll(Ray(fans.origins[i], fans.dirs[i][r]), kConeRadius);
      std::vector<PhysicsHit> batched(out.hits.begin() + static_cast<long>(out.begin(r)),
                                      out.hits.begin() + static_cast<long>(out.end(r)));
      hits += static_cast<long>(one.size());
      if (!SameHits(one, batched)) ++mismatches;
    }
  }

  size_t next = 0;
  for (auto _ : state) {
    world.RaycastFan(fans.origins[next], fans.dirs[next], kConeRadius, out);
    benchmark::DoNotOptimize(out.hits.data());
    next = (next + 1) % fans.origins.size();
  }
  state.counters["fan_rays_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * rays, benchmark::Counter::kIsRate);
  state.counters["bullet_rays_per_s"] = bullet;
  state.counters["engine_rays_per_s"] = single;
  state.counters["fan_speedup"] = fan / bullet;
  state.counters["fan_speedup_vs_engine"] = fan / single;
  state.counters["fan_mismatches"] = static_cast<double>(mismatches);
  state.counters["hits_per_ray"] = static_cast<double>(hits) / (static_cast<double>(fans.origins.size()) * rays);
  state.counters["bodies_in_reach"] = static_cast<double>(candidates) / static_cast<double>(fans.origins.size());
}
BENCHMARK(BM_ViewConeFan)->Arg(34)->Arg(91)->Arg(721)->Unit(benchmark::kMicrosecond);

namespace {

std::shared_ptr<NavMeshData> MapMesh() {
  static std::shared_ptr<NavMeshData> mesh = NavMeshData::Bake(Map().geometry, {}, "bench map");
  return mesh;
}

// Agents walking between random points of the map.
struct Walkers {
  NavCrowd crowd{MapMesh(), 512};
  std::vector<NavAgentId> ids;
  std::mt19937 rng;
  explicit Walkers(int count, unsigned seed) : rng(seed) {
    for (int i = 0; i < count; ++i) {
      NavAgentId id = kNoAgent;
      while (id == kNoAgent) id = crowd.AddAgent(Spot());
      ids.push_back(id);
      crowd.SetDestination(id, Spot());
    }
  }
  Vector3 Spot() {
    std::uniform_real_distribution<float> u(-19, 19);
    Vector3 p;
    while (!MapMesh()->SamplePosition({u(rng), 0, u(rng)}, 0.5f, p)) {
    }
    return p;
  }
  void Retarget() {
    for (NavAgentId id : ids)
      if (crowd.remainingDistance(id) == 0.0f) crowd.SetDestination(id, Spot());
  }
};

}  // namespace

// Frames of our Update (timed as the benchmark) alternate with frames of the crowd's own
// update on the same crowd, so both see the same agents and the same caches; nav_overhead is
// our extra cost in percent of the crowd's.
static void BM_NavAgents(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const float dt = 1.0f / 60.0f;
  Walkers w(count, 7);
  for (int i = 0; i < 30; ++i) w.crowd.Update(dt);  // under way
  double oursSeconds = 0, rawSeconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    w.crowd.Update(dt);
    auto t1 = Clock::now();
    w.crowd.detourCrowd()->update(dt, nullptr);
    auto t2 = Clock::now();
    oursSeconds += Seconds(t0, t1);
    rawSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
    w.Retarget();
  }
  double frames = static_cast<double>(state.iterations());
  state.counters["us_per_agent"] = oursSeconds / frames / count * 1e6;
  state.counters["crowd_us_per_agent"] = rawSeconds / frames / count * 1e6;
  state.counters["nav_overhead"] = (oursSeconds / rawSeconds - 1.0) * 100.0;
}
BENCHMARK(BM_NavAgents)->Arg(2)->Arg(50)->Arg(500)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Planning one path at once (findPath and setCorridor) across the map.
static void BM_NavPlan(benchmark::State& state) {
  Walkers w(50, 11);
  std::vector<Vector3> goals;
  for (int k = 0; k < 256; ++k) goals.push_back(w.Spot());
  size_t i = 0;
  for (auto _ : state) {
    w.crowd.SetDestination(w.ids[i % w.ids.size()], goals[i % goals.size()]);
    ++i;
  }
  state.counters["us_per_plan"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NavPlan)->Unit(benchmark::kMicrosecond);

static void BM_NavBake(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(NavMeshData::Bake(Map().geometry, {}, "bench map"));
  state.counters["bake_ms"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NavBake)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
