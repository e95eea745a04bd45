// Per-frame cost of the animation and UI layers. Each benchmark reports one user counter; add new
// ones as further BENCHMARK functions above BENCHMARK_MAIN.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/animator_system.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"

using namespace engine;

namespace {
// A character-sized rig: a body with head, two arms of three bones and two legs, 12 bones.
const char* kBones[] = {"Body",           "Body/Head",          "Body/ArmL",           "Body/ArmL/ElbowL",
                        "Body/ArmL/ElbowL/LeftHand", "Body/ArmR", "Body/ArmR/ElbowR", "Body/ArmR/ElbowR/RightHand",
                        "Body/LegL",      "Body/LegL/KneeL",    "Body/LegR",           "Body/LegR/KneeR"};

std::string Curves(float amplitude) {
  std::string s;
  for (const char* b : kBones) {
    if (!s.empty()) s += ",";
    s += std::string(R"({"path": ")") + b + R"(", "position": [{"t": 0, "v": [0, 0.1, 0]}, {"t": 0.5, "v": [0, 0.2, 0]}, {"t": 1, "v": [0, 0.1, 0]}],
      "rotation": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.5, "v": [)" + std::to_string(amplitude) + R"(, 0, 0]}, {"t": 1, "v": [0, 0, 0]}]})";
  }
  return s;
}

std::shared_ptr<AnimatorController> CharacterController() {
  std::string text = R"({"parameters": [{"name": "isRunning", "type": "bool"}, {"name": "Attack", "type": "trigger"},
      {"name": "AtkSpeed", "type": "float", "default": 2}],
    "clips": [{"name": "Idle", "length": 1, "loop": true, "curves": [)" + Curves(10) + R"(]},
              {"name": "Run", "length": 0.6, "loop": true, "curves": [)" + Curves(40) + R"(],
               "events": [{"time": 0.1, "function": "FootStep"}, {"time": 0.4, "function": "FootStep"}]},
              {"name": "Attack", "length": 0.8, "curves": [)" + Curves(80) + R"(]}],
    "layers": [{"name": "Base Layer", "ikPass": true, "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Run", "clip": "Run"},
        {"name": "Attack", "clip": "Attack", "speedParameter": "AtkSpeed"}],
      "transitions": [{"from": "Idle", "to": "Run", "duration": 0.1, "conditions": [{"mode": "If", "parameter": "isRunning"}]},
        {"from": "Run", "to": "Idle", "duration": 0.1, "conditions": [{"mode": "IfNot", "parameter": "isRunning"}]},
        {"from": "Any State", "to": "Attack", "conditions": [{"mode": "If", "parameter": "Attack"}]},
        {"from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0.1}]}]})";
  return AnimatorController::Parse(text, "bench");
}

class FootSteps : public Behaviour {
  HS_COMPONENT(FootSteps, Behaviour)
 public:
  int steps = 0;
  void FootStep() { ++steps; }
  void OnAnimatorIK(int) override {}
};
HS_METHODS(FootSteps) { MethodRegistry::Add("FootStep", &FootSteps::FootStep); }
}  // namespace

static void BM_AnimatorUpdate(benchmark::State& state) {
  Engine e;
  auto controller = CharacterController();
  std::vector<Animator*> animators;
  const int count = 100;
  for (int i = 0; i < count; ++i) {
    GameObject* go = GameObject::Create("Character");
    for (const char* path : kBones) {
      std::string p = path;
      size_t cut = p.rfind('/');
      Transform* parent = cut == std::string::npos ? go->transform() : go->transform()->Find(p.substr(0, cut));
      GameObject::Create(cut == std::string::npos ? p : p.substr(cut + 1), parent);
    }
    auto* a = go->AddComponent<Animator>();
    go->AddComponent<FootSteps>();
    a->SetRuntimeAnimatorController(controller);
    animators.push_back(a);
  }
  AnimatorSystem& system = e.Service<AnimatorSystem>();
  int frame = 0;
  for (auto _ : state) {
    // Every half second of animation some start or stop running and a few attack.
    if (frame % 30 == 0)
      for (int i = 0; i < count; ++i) animators[i]->SetBool("isRunning", ((frame / 30) + i) % 2 == 0);
    if (frame % 45 == 0) animators[frame % count]->SetTrigger("Attack");
    system.UpdateAll(1.0f / 60, 1.0f / 60);
    ++frame;
  }
  state.counters["us_per_100_animators"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimatorUpdate)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
