// The loader scene's objects.
#include "scenes/loader_scene.h"

#include <memory>
#include <string>

#include "engine/core/gameobject.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "screens/load_opening.h"

namespace {

// Creates a named object under the parent and places its rectangle. Size is added to the span
// between the anchors: with equal anchors it is the full size, with spread anchors it is the
// difference from the anchored area, so {0, 0} fills that area exactly.
engine::RectTransform* Node(const std::string& name, engine::Transform* parent, engine::Vector2 anchorMin,
                            engine::Vector2 anchorMax, engine::Vector2 size, engine::Vector2 pos = {}) {
  auto* go = engine::GameObject::CreateWith(std::make_unique<engine::RectTransform>(), name, parent);
  // The cast holds because the object was just created with a RectTransform as its transform.
  auto* rt = static_cast<engine::RectTransform*>(go->transform());
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

}  // namespace

void BuildLoaderScene() {
  using engine::Vector2;
  auto* canvasObject = engine::GameObject::CreateWith(std::make_unique<engine::RectTransform>(), "Canvas");
  canvasObject->AddComponent<engine::Canvas>();
  engine::Transform* canvas = canvasObject->transform();

  // Created first, so the later siblings draw over it.
  auto* backdrop = Node("Background", canvas, {0, 0}, {1, 1}, {0, 0})->gameObject()->AddComponent<engine::Image>();
  backdrop->color = engine::Color(0.16f, 0.2f, 0.33f);
  backdrop->raycastTarget = false;

  auto* label = Node("LoadingText", canvas, {0.5f, 0.2f}, {0.5f, 0.2f}, {800, 120}, {0, 110})
                    ->gameObject()->AddComponent<engine::Text>();
  label->text = "LOADING";
  label->fontSize = 72;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->raycastTarget = false;

  engine::RectTransform* frame = Node("LoadingBarFrame", canvas, {0.5f, 0.2f}, {0.5f, 0.2f}, {820, 60});
  auto* frameImage = frame->gameObject()->AddComponent<engine::Image>();
  frameImage->color = engine::Color(0.08f, 0.1f, 0.16f);
  frameImage->raycastTarget = false;

  // Stretched over the 820x60 frame and 20 units smaller each way, the bar is 800x40 and leaves
  // the frame visible as a border.
  auto* bar = Node("LoadingBar", frame, {0, 0}, {1, 1}, {-20, -20})->gameObject()->AddComponent<engine::Image>();
  bar->color = engine::Color(1.0f, 0.78f, 0.2f);
  // fillAmount crops the image only in the Filled type; at 0 the bar starts out empty.
  bar->type = engine::ImageType::Filled;
  bar->fillMethod = engine::FillMethod::Horizontal;
  bar->fillOrigin = 0;
  bar->fillAmount = 0.0f;
  bar->raycastTarget = false;

  auto* loader = engine::GameObject::Create("LoadOpening")->AddComponent<LoadOpening>();
  // Set only after AddComponent has returned, so nothing LoadOpening runs during that call can use
  // the bar.
  loader->loadingBar = bar;
}
