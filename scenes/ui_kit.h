// Small builders of UI objects for the game's canvas (portrait, 1080x1920 canvas units), shared by
// the game scene's panels, the reward screens and the economy screens.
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
                            engine::Vector2 anchorMax, engine::Vector2 size, engine::Vector2 pos = {},
                            bool active = true);
// Anchored at one point of the parent.
engine::RectTransform* At(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                          engine::Vector2 size, engine::Vector2 pos = {}, bool active = true);
// Stretched over the parent.
engine::RectTransform* Panel(const std::string& name, engine::Transform* parent, bool active);
engine::Image* Fill(engine::RectTransform* rt, engine::Color color, bool raycast = false,
                    const std::string& sprite = "");
// A bar that fills from left to right, empty for now: its fillAmount is the progress.
engine::Image* ProgressBar(engine::RectTransform* rt, engine::Color color);
// Centred text that lets clicks through to what lies under it; ink unless told otherwise.
engine::Text* Label(const std::string& name, engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 size,
                    engine::Vector2 pos, int fontSize, const std::string& text = "", engine::Color color = kInk);
// A white label over the 3D view: a dark outline keeps it readable on any floor (21:1 at its rim).
engine::Text* Outlined(engine::Text* t);
// A button whose own image takes the clicks, with a white `caption` over it ("" for none).
engine::Button* MakeButton(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                           engine::Vector2 size, engine::Vector2 pos, engine::Color color, const std::string& caption,
                           int fontSize = 56, const std::string& sprite = "", bool active = true);
// A full-screen shade with a box in the middle, hidden until shown; the box is returned and the
// shade goes to *root. A blocking dialog's shade swallows the clicks meant for what is under it.
engine::RectTransform* Dialog(const std::string& name, engine::Transform* parent, engine::Vector2 size,
                              const std::string& title, engine::RectTransform** root = nullptr, bool blocking = true);

}  // namespace ui_kit
