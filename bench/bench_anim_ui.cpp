// Per-frame cost of the animation and UI layers. Each benchmark reports one user counter; add new
// ones as further BENCHMARK functions above BENCHMARK_MAIN.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/animator_system.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {
// A character-sized rig: a body with head, two arms of three bones and two legs, 12 bones.
const char* kBones[] = {"Body",           "Body/Head",          "Body/ArmL",           "Body/ArmL/ElbowL",
                        "Body/ArmL/ElbowL/LeftHand", "Body/ArmR", "Body/ArmR/ElbowR", "Body/ArmR/ElbowR/RightHand",
                        "Body/LegL",      "Body/LegL/KneeL",    "Body/LegR",           "Body/LegR/KneeR"};

// Returns one JSON curve object per bone, without the enclosing brackets, which the caller's text
// supplies. The amplitude is the x rotation of the middle key; the first and last keys are equal,
// so a looping clip has no jump where it wraps.
std::string Curves(float amplitude) {
  std::string s;
  for (const char* b : kBones) {
    // The comma goes before each entry but the first, because JSON allows none after the last.
    if (!s.empty()) s += ",";
    s += std::string(R"({"path": ")") + b + R"(", "position": [{"t": 0, "v": [0, 0.1, 0]}, {"t": 0.5, "v": [0, 0.2, 0]}, {"t": 1, "v": [0, 0.1, 0]}],
      "rotation": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.5, "v": [)" + std::to_string(amplitude) + R"(, 0, 0]}, {"t": 1, "v": [0, 0, 0]}]})";
  }
  return s;
}

// Builds the controller as JSON text and parses it. The three clips share one curve shape and
// differ in amplitude: 10, 40 and 80 degrees. The isRunning bool moves between Idle and Run, the
// Attack trigger enters from any state, and Attack returns to Idle by exit time without a
// condition.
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

// Receives the "FootStep" events of the Run clip. OnAnimatorIK is overridden with an empty body to
// go with the layer's "ikPass" flag.
class FootSteps : public Behaviour {
  HS_COMPONENT(FootSteps, Behaviour)
 public:
  int steps = 0;
  void FootStep() { ++steps; }
  void OnAnimatorIK(int) override {}
};
// The string must match the "function" of the clip's events, which name the method by text.
HS_METHODS(FootSteps) { MethodRegistry::Add("FootStep", &FootSteps::FootStep); }
}  // namespace

// Builds 100 rigs before the timed loop, then times the animator system alone rather than whole
// engine frames. The parameter changes that cause transitions fall inside the timed part.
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
      // kBones lists each parent before its children, so Find looks for a bone that was already
      // created. "Body/ArmL/ElbowL" is cut into the parent path "Body/ArmL" and the name "ElbowL";
      // a path without a slash hangs under the character itself.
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
  // At frame 0 the even-numbered animators are set running, at frame 30 the odd ones, so half of
  // them run at a time.
  for (auto _ : state) {
    // Every half second of animation some start or stop running and a few attack.
    if (frame % 30 == 0)
      for (int i = 0; i < count; ++i) animators[i]->SetBool("isRunning", ((frame / 30) + i) % 2 == 0);
    // One animator is triggered at a time; at multiples of 45 the index goes 0, 45, 90, 35, 80 and
    // so on.
    if (frame % 45 == 0) animators[frame % count]->SetTrigger("Attack");
    system.UpdateAll(1.0f / 60, 1.0f / 60);
    ++frame;
  }
  // A rate that is then inverted is time divided by value, so the 1e-6 gives microseconds per
  // iteration: 1,000 iterations in 0.5 s report 500.
  state.counters["us_per_100_animators"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimatorUpdate)->Unit(benchmark::kMicrosecond);

// A HUD-sized tree of 2,000 nodes: 40 columns (a vertical group each) of 25 rows, every row an
// image with a label. Each iteration the screen size changes, so every rectangle and group is laid
// out again, and one press point is hit-tested: the worst frame of the event system.
static void BM_UILayoutAndHitTest(benchmark::State& state) {
  Engine e;
  auto* canvasGo = GameObject::CreateWith(std::make_unique<RectTransform>(), "Canvas");
  canvasGo->AddComponent<Canvas>();
  auto* root = static_cast<RectTransform*>(canvasGo->transform());
  // Starts at 1 for the canvas and grows in make. Full columns would come to 1 + 40 * 51 = 2,041
  // nodes, so the loops test it and stop at 2,000: the last column gets five rows, the fifth
  // without a label.
  int nodes = 1;
  auto make = [&](const std::string& name, Transform* parent, Vector2 amin, Vector2 amax, Vector2 size) {
    auto* go = GameObject::CreateWith(std::make_unique<RectTransform>(), name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchors(amin, amax);
    rt->SetSizeDelta(size);
    ++nodes;
    return rt;
  };
  for (int c = 0; c < 40 && nodes < 2000; ++c) {
    // Columns fill a grid of 8 by 5: c = 10 gives x0 = 0.25 and y0 = 0.2. Spread anchors with a
    // zero size delta make each column stretch with the canvas.
    float x0 = static_cast<float>(c % 8) / 8.0f, y0 = static_cast<float>(c / 8) / 5.0f;
    RectTransform* col = make("Column", root, {x0, y0}, {x0 + 0.125f, y0 + 0.2f}, {0, 0});
    auto* group = col->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->childControlWidth = true;
    group->spacing = 2;
    for (int r = 0; r < 25 && nodes < 2000; ++r) {
      RectTransform* row = make("Row", col, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 14});
      row->gameObject()->AddComponent<Image>();
      if (r % 3 == 0) row->gameObject()->AddComponent<Button>();
      if (nodes < 2000) {
        RectTransform* label = make("Label", row, {0, 0}, {1, 1}, {-4, -2});
        label->gameObject()->AddComponent<Text>()->text = "<b>12</b> coins";
      }
    }
  }
  UISystem& ui = e.Service<UISystem>();
  // One layout before the loop keeps the first pass over the new tree out of the timing.
  ui.UpdateLayout();
  int i = 0;
  int hits = 0;
  for (auto _ : state) {
    // The two sizes also differ in aspect ratio. Repeating a single size would not give the layout
    // a change to react to.
    Screen::SetSize(i % 2 ? 1080 : 1170, i % 2 ? 1920 : 2532);
    ui.UpdateLayout();
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // The remainders keep the point inside the screen, and as 97 and 89 are both prime, the pair
    // repeats only after 8,633 iterations.
    if (ui.Raycast({w * static_cast<float>(i % 97) / 97.0f, h * static_cast<float>(i % 89) / 89.0f})) ++hits;
    ++i;
  }
  // Marks the count as used, so the compiler cannot discard it.
  benchmark::DoNotOptimize(hits);
  state.counters["nodes"] = nodes;
  // The figure covers the whole iteration: the size change, the layout and the hit test.
  state.counters["us_per_layout"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UILayoutAndHitTest)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
