// The canvas's UI builders.
#include "scenes/ui_kit.h"

#include <memory>

#include "engine/core/gameobject.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/text_effects.h"

using namespace engine;

namespace ui_kit {

// The header declares these colours extern, which gives the const definitions external linkage;
// without that include they would be private to this file.
const Color kInk(0.08f, 0.1f, 0.16f);
const Color kPlay(0.1f, 0.5f, 0.22f);
const Color kBlue(0.15f, 0.4f, 0.8f);
const Color kGold(1.0f, 0.78f, 0.2f);
const Color kRed(0.75f, 0.18f, 0.18f);
const Color kVideo(0.75f, 0.28f, 0.05f);
const Color kGrey(0.4f, 0.43f, 0.5f);
const Color kShade(0.05f, 0.06f, 0.1f, 0.85f);
const Color kPaper(0.95f, 0.96f, 0.98f);

Color TextOn(Color fill) {
  // A fully transparent fill has no colour to contrast with, so its RGB is ignored and the text is
  // white.
  if (fill.a <= 0.0f) return Color::white();
  // A tie goes to white.
  return ContrastRatio(Color::white(), fill) >= ContrastRatio(kInk, fill) ? Color::white() : kInk;
}

RectTransform* Node(const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 size,
                    Vector2 pos, bool active) {
  // The object is created with a RectTransform as its transform, which is what makes the
  // static_cast on the next line valid.
  GameObject* go = GameObject::CreateWith(std::make_unique<RectTransform>(), name, parent);
  auto* rt = static_cast<RectTransform*>(go->transform());
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  // This runs before the caller adds any component, so with active false they all land on an
  // object that is already inactive.
  go->SetActive(active);
  return rt;
}

RectTransform* At(const std::string& name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos, bool active) {
  // With both anchors on one point, the size delta is the node's own size.
  return Node(name, parent, anchor, anchor, size, pos, active);
}

RectTransform* Panel(const std::string& name, Transform* parent, bool active) {
  // Anchors on opposite corners with a zero size delta make the rect equal to the parent's and
  // keep it so when the parent is resized.
  return Node(name, parent, {0, 0}, {1, 1}, {0, 0}, {}, active);
}

Image* Fill(RectTransform* rt, Color color, bool raycast, const std::string& sprite) {
  auto* image = rt->gameObject()->AddComponent<Image>();
  image->color = color;
  image->raycastTarget = raycast;
  image->sprite = sprite;
  return image;
}

Image* ProgressBar(RectTransform* rt, Color color) {
  Image* bar = Fill(rt, color);
  bar->type = ImageType::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  bar->fillOrigin = 0;
  bar->fillAmount = 0.0f;
  return bar;
}

Text* Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos, int fontSize,
            const std::string& text, Color color) {
  auto* t = At(name, parent, anchor, size, pos)->gameObject()->AddComponent<Text>();
  t->fontSize = fontSize;
  t->alignment = TextAnchor::MiddleCenter;
  // A button's caption covers the whole button, so if it took raycasts it would stand between the
  // tap and the button's image.
  t->raycastTarget = false;
  t->text = text;
  t->color = color;
  return t;
}

Text* Outlined(Text* t) {
  // Each call adds another Outline, so call this once per text. The same text is returned, so a
  // Label call can be wrapped in it.
  auto* outline = t->gameObject()->AddComponent<Outline>();
  outline->effectColor = Color(0.05f, 0.06f, 0.1f, 1.0f);
  outline->effectDistance = {3, -3};
  return t;
}

Button* MakeButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos, Color color,
                   const std::string& caption, int fontSize, const std::string& sprite, bool active) {
  RectTransform* rt = At(name, parent, anchor, size, pos, active);
  Image* image = Fill(rt, color, true, sprite);
  auto* button = rt->gameObject()->AddComponent<Button>();
  button->targetGraphic = image;
  if (!caption.empty()) Label("Text", rt, {0.5f, 0.5f}, size, {}, fontSize, caption, TextOn(color));
  return button;
}

RectTransform* Dialog(const std::string& name, Transform* parent, Vector2 size, const std::string& title,
                      RectTransform** root, bool blocking) {
  // The box is a child of this inactive shade, so showing the dialog means activating the shade,
  // not the box.
  RectTransform* shade = Panel(name, parent, false);
  Fill(shade, blocking ? kShade : Color(0.05f, 0.06f, 0.1f, 0.45f), blocking);
  RectTransform* box = At("Box", shade, {0.5f, 0.5f}, size);
  // The paper takes no raycasts: a tap on it reaches a blocking shade, or passes through a
  // non-blocking dialog altogether.
  Fill(box, kPaper);
  // The title hangs from the box's top edge and is 60 units narrower than the box, so a 900-wide
  // box gets an 840-wide title.
  Label("Title", box, {0.5f, 1}, {size.x - 60, 140}, {0, -100}, 72, title);
  if (root) *root = shade;
  return box;
}

}  // namespace ui_kit
