// A fresh engine with one screen-sized canvas, helpers to build UI nodes and to feed the pointer,
// and a renderer that records what was drawn.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace uitest {

using namespace engine;

// Tests derive from the fixture, build nodes under its root and step the engine with Frame, which
// is when fed pointer input and pending layout take effect. HitAt is the exception: it lays out by
// itself and needs no frame. The fixture does not install the recording renderer, so a test that
// looks at drawing has to hand one to the engine.
struct RecordingRenderer : UIRenderer {
  struct Item { std::string what; Color color; std::vector<Vector2> points; const Sprite* sprite = nullptr; };
  std::vector<Item> items;
  int frames = 0;
  // Items hold the latest frame's draws alone, in draw order, while the frame count keeps growing.
  void BeginFrame(int, int) override { items.clear(); ++frames; }
  void DrawMesh(const UIMesh& m) override {
    Item it{"mesh", m.color, {}, m.sprite};
    for (auto& v : m.vertices) it.points.push_back(v.position);
    items.push_back(it);
  }
  void DrawText(const UITextBlock& t) override {
    std::string s;
    for (auto& span : t.spans) s += span.text;
    // One item stands for the whole block: the spans' texts are joined, but only the first span's
    // colour is kept.
    items.push_back({"text:" + s, t.spans.empty() ? Color() : t.spans[0].color,
                     {t.corners.begin(), t.corners.end()}, nullptr});
  }
};

struct UITest : ::testing::Test {
  // Declared first, so the engine exists before the constructor body creates the canvas object.
  Engine engine;
  Canvas* canvas = nullptr;
  RectTransform* root = nullptr;

  UITest() {
    auto* go = GameObject::CreateWith(std::make_unique<RectTransform>(), "Canvas");
    canvas = go->AddComponent<Canvas>();
    root = static_cast<RectTransform*>(go->transform());
  }

  // A node anchored at its parent's centre unless told otherwise.
  static RectTransform* Node(const std::string& name, Transform* parent, Vector2 size, Vector2 pos = {},
                             Vector2 anchorMin = {0.5f, 0.5f}, Vector2 anchorMax = {0.5f, 0.5f},
                             Vector2 pivot = {0.5f, 0.5f}) {
    auto* go = GameObject::CreateWith(std::make_unique<RectTransform>(), name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
  }
  // A node with an image that takes hits.
  static Image* Panel(const std::string& name, Transform* parent, Vector2 size, Vector2 pos = {}) {
    return Node(name, parent, size, pos)->gameObject()->AddComponent<Image>();
  }
  static Button* MakeButton(const std::string& name, Transform* parent, Vector2 size, Vector2 pos, int* clicks) {
    Image* img = Panel(name, parent, size, pos);
    auto* b = img->gameObject()->AddComponent<Button>();
    // The listener keeps the pointer itself, so the counter must outlive the button; null means no
    // counting.
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }

  void Frame() { engine.Frame(1.0f / 60.0f); }
  // Screen pixels (the canvas is 1080x1920 at scale 1, centre 540,960).
  void Tap(Vector2 p) {
    // Press and release are both fed before the single frame; a hold or drag needs frames between
    // them.
    InputFeed::PointerDown(0, p);
    InputFeed::PointerUp(0, p);
    Frame();
  }
  GameObject* HitAt(Vector2 p) {
    auto& ui = engine.Service<UISystem>();
    // Without this, a node moved since the last frame would be tested at its old place.
    ui.UpdateLayout();
    return ui.Raycast(p);
  }
};

inline bool Near(Vector2 a, Vector2 b, float eps = 1e-3f) {
  return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps;
}

}  // namespace uitest
