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

// Button fills take white text at 4.5:1 or more (kPlay, kBlue, kRed, kVideo, kGrey) or ink text
// (kGold); kVideo marks what a video pays for, kGrey the secondary choice ("No thanks").
extern const engine::Color kInk, kPlay, kBlue, kGold, kRed, kVideo, kGrey, kShade, kPaper;

// White or ink, whichever reads better on `fill` (engine::ContrastRatio; readable text wants
// 4.5:1 or more against what lies behind it).
engine::Color TextOn(engine::Color fill);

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
// A button whose own image takes the clicks, with a `caption` over it ("" for none) in white or
// ink, whichever reads better on `color` (white on a see-through fill).
engine::Button* MakeButton(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                           engine::Vector2 size, engine::Vector2 pos, engine::Color color, const std::string& caption,
                           int fontSize = 56, const std::string& sprite = "", bool active = true);
// A full-screen shade with a box in the middle, hidden until shown; the box is returned and the
// shade goes to *root. A blocking dialog's shade swallows the clicks meant for what is under it.
engine::RectTransform* Dialog(const std::string& name, engine::Transform* parent, engine::Vector2 size,
                              const std::string& title, engine::RectTransform** root = nullptr, bool blocking = true);

}  // namespace ui_kit
