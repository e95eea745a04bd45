// Small builders of UI objects for the economy screens' layouts (portrait canvas, 1080x1920).
#pragma once
#include <string>

#include "engine/core/math.h"

namespace engine {
class Transform;
class RectTransform;
class Image;
class Text;
class Button;
}  // namespace engine

namespace ui_kit {

extern const engine::Color kInk, kPlay, kBlue, kGold, kRed, kShade, kPaper;

engine::RectTransform* Node(const std::string& name, engine::Transform* parent, engine::Vector2 anchorMin,
                            engine::Vector2 anchorMax, engine::Vector2 size, engine::Vector2 pos = {}, bool active = true);
// Anchored at one point of the parent.
engine::RectTransform* At(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                          engine::Vector2 size, engine::Vector2 pos = {}, bool active = true);
// Stretched over the parent.
engine::RectTransform* Panel(const std::string& name, engine::Transform* parent, bool active);
engine::Image* Fill(engine::RectTransform* rt, engine::Color color, bool raycast = false,
                    const std::string& sprite = "");
engine::Text* Label(const std::string& name, engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 size,
                    engine::Vector2 pos, int fontSize, const std::string& text = "", engine::Color color = kInk);
// A button whose own image takes the clicks, with `caption` over it.
engine::Button* MakeButton(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                           engine::Vector2 size, engine::Vector2 pos, engine::Color color, const std::string& caption,
                           int fontSize = 56, const std::string& sprite = "", bool active = true);
// A full-screen shade that swallows clicks, with a box in the middle; the box is returned and
// the shade goes to *root.
engine::RectTransform* Dialog(const std::string& name, engine::Transform* parent, engine::Vector2 size,
                              const std::string& title, engine::RectTransform** root);

}  // namespace ui_kit
