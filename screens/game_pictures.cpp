// The game's pictures, drawn with the engine's picture canvas.
#include "screens/game_pictures.h"

#include <algorithm>
#include <cmath>

#include "engine/art/canvas.h"

namespace hideseek {

using namespace engine;
using namespace engine::art;

// Lengths are fractions of the side s, with y pointing up, so a picture keeps its proportions at
// any size: at 128 the centre is (64, 64) and 0.34 gives a radius of about 43.5. Later shapes
// cover earlier ones, so each case draws its shadow first and its details last.
Sprite MakePicture(const std::string& name, Picture picture, int size, Color main, Color accent) {
  size = std::clamp(size, 16, 1024);
  const float s = static_cast<float>(size);
  const Vector2 c(s * 0.5f, s * 0.5f);
  Canvas cv(size, size);
  const Color ink(0.08f, 0.10f, 0.16f, 1.0f);
  auto shadow = [&](const Sdf& sdf) { cv.Shape(sdf, Color(0, 0, 0, 0.3f), s * 0.03f, {0, -s * 0.035f}, s * 0.03f); };
  switch (picture) {
    case Picture::BabyFace: {
      // A round face with ears, a hat of the skin's colour, eyes, cheeks and a dummy.
      Sdf head = Union(Circle({c.x, s * 0.44f}, s * 0.34f),
                       Union(Circle({s * 0.13f, s * 0.46f}, s * 0.08f), Circle({s * 0.87f, s * 0.46f}, s * 0.08f)));
      shadow(head);
      Part(cv, head, main, s);
      // Box takes half extents: this one spans y 0 to 0.6 and cuts away the lower part of the
      // circle, leaving a cap from 0.6 to 0.9. The band drawn below, from 0.575 to 0.645, hides
      // the cut edge.
      Sdf hat = Cut(Circle({c.x, s * 0.52f}, s * 0.38f), Box({c.x, s * 0.3f}, {s * 0.5f, s * 0.3f}, 0));
      Part(cv, Union(hat, Circle({c.x, s * 0.92f}, s * 0.06f)), accent, s);
      cv.Shape(Box({c.x, s * 0.61f}, {s * 0.36f, s * 0.035f}, s * 0.03f), Darker(accent, 0.75f));
      for (float x : {s * 0.36f, s * 0.64f}) {
        cv.Shape(Circle({x, s * 0.45f}, s * 0.05f), ink);
        // The glint is shifted the same way in both eyes, while the cheeks move outwards from
        // them, to x 0.30 and 0.70.
        cv.Shape(Circle({x + s * 0.015f, s * 0.465f}, s * 0.015f), Color::white());
        cv.Shape(Circle({x + (x < c.x ? -s * 0.06f : s * 0.06f), s * 0.34f}, s * 0.05f), Color(1.0f, 0.55f, 0.55f, 0.55f));
      }
      Part(cv, Circle({c.x, s * 0.25f}, s * 0.075f), Color(0.45f, 0.75f, 1.0f), s);
      cv.Shape(Circle({c.x, s * 0.25f}, s * 0.03f), Color::white());
      break;
    }
    case Picture::Gear: {
      Sdf gear = Circle(c, s * 0.3f);
      // Eight teeth, 45 degrees apart. A tooth spans 0.68 to 0.88 before turning and the disc ends
      // at 0.8, so its root sinks into the disc and no gap shows.
      for (int i = 0; i < 8; ++i) gear = Union(gear, Rotated(Box({c.x, s * 0.78f}, {s * 0.075f, s * 0.1f}, s * 0.02f), c, 45.0f * i));
      gear = Cut(gear, Circle(c, s * 0.12f));
      shadow(gear);
      Part(cv, gear, main, s);
      break;
    }
    case Picture::Coin: {
      Sdf coin = Circle(c, s * 0.42f);
      shadow(coin);
      Part(cv, coin, main, s);
      // The darker disc of 0.32 is covered by a main-coloured one of 0.29, which leaves a ring
      // 0.03 wide.
      cv.Shape(Circle(c, s * 0.32f), Darker(main, 0.82f));
      cv.Shape(Circle(c, s * 0.29f), main);
      // A star stamped in the middle.
      cv.Shape(Poly(RegularStar({c.x, c.y - s * 0.01f}, s * 0.2f, s * 0.09f, 5)), Darker(main, 0.7f));
      break;
    }
    case Picture::Wheel: {
      Sdf wheel = Circle(c, s * 0.42f);
      shadow(wheel);
      Part(cv, wheel, ink, s);
      const Color slices[] = {main, accent, Color(0.3f, 0.8f, 0.45f), Color(1.0f, 0.8f, 0.25f)};
      for (int i = 0; i < 8; ++i) {
        // The half-slice offset puts a slice, not a border, under the pointer: slice 1 runs from
        // 67.5 to 112.5 degrees, centred on the top at 90.
        const float a0 = (22.5f + 45.0f * i) * Mathf::Deg2Rad, a1 = (22.5f + 45.0f * (i + 1)) * Mathf::Deg2Rad;
        const float r = s * 0.37f;
        // With four colours on eight slices, slices i and i + 4 match, so opposite slices share a
        // colour. The corners stop at 0.37 inside the 0.42 disc, leaving a dark rim.
        cv.Shape(Poly({c, {c.x + std::cos(a1) * r, c.y + std::sin(a1) * r}, {c.x + std::cos(a0) * r, c.y + std::sin(a0) * r}}),
                 slices[i % 4], -s * 0.005f);
      }
      Part(cv, Circle(c, s * 0.08f), Color::white(), s);
      Part(cv, Poly({{c.x - s * 0.07f, s * 0.97f}, {c.x + s * 0.07f, s * 0.97f}, {c.x, s * 0.8f}}), Color(0.95f, 0.25f, 0.25f), s);
      break;
    }
    case Picture::Shirt: {
      Sdf shirt = Poly({{s * 0.3f, s * 0.1f}, {s * 0.3f, s * 0.55f}, {s * 0.1f, s * 0.48f}, {s * 0.06f, s * 0.68f},
                        {s * 0.36f, s * 0.86f}, {s * 0.64f, s * 0.86f}, {s * 0.94f, s * 0.68f}, {s * 0.9f, s * 0.48f},
                        {s * 0.7f, s * 0.55f}, {s * 0.7f, s * 0.1f}});
      // The neck is cut before the shadow is drawn, so the shadow has the same opening.
      shirt = Cut(shirt, Circle({c.x, s * 0.88f}, s * 0.1f));
      shadow(shirt);
      Part(cv, shirt, main, s);
      cv.Shape(Box({c.x, s * 0.42f}, {s * 0.2f, s * 0.04f}, s * 0.02f), accent);
      break;
    }
    case Picture::Cup: {
      Sdf cup = Union(Poly({{s * 0.22f, s * 0.86f}, {s * 0.78f, s * 0.86f}, {s * 0.66f, s * 0.5f}, {s * 0.34f, s * 0.5f}}),
                      Circle({c.x, s * 0.6f}, s * 0.17f));
      // The rings are hollowed before they join the cup. Cutting the holes from the finished union
      // would also bite into the sides of the bowl.
      Sdf handles = Cut(Union(Circle({s * 0.22f, s * 0.7f}, s * 0.12f), Circle({s * 0.78f, s * 0.7f}, s * 0.12f)),
                        Union(Circle({s * 0.22f, s * 0.7f}, s * 0.06f), Circle({s * 0.78f, s * 0.7f}, s * 0.06f)));
      // The stem spans 0.25 to 0.45 and so reaches into the bowl's round bottom, which ends at
      // 0.43.
      Sdf foot = Union(Box({c.x, s * 0.35f}, {s * 0.06f, s * 0.1f}, 0), Box({c.x, s * 0.17f}, {s * 0.22f, s * 0.07f}, s * 0.03f));
      Sdf all = Union(Union(cup, handles), foot);
      shadow(all);
      Part(cv, all, main, s);
      cv.Shape(Poly(RegularStar({c.x, s * 0.67f}, s * 0.1f, s * 0.045f, 5)), Color::white());
      break;
    }
    case Picture::CartonBox: {
      Sdf front = Box({c.x, s * 0.4f}, {s * 0.36f, s * 0.27f}, s * 0.02f);
      Sdf flaps = Union(Poly({{s * 0.14f, s * 0.67f}, {s * 0.5f, s * 0.67f}, {s * 0.42f, s * 0.86f}, {s * 0.04f, s * 0.8f}}),
                        Poly({{s * 0.5f, s * 0.67f}, {s * 0.86f, s * 0.67f}, {s * 0.96f, s * 0.8f}, {s * 0.58f, s * 0.86f}}));
      shadow(Union(front, flaps));
      // Flaps go first, so the front covers the seam where both meet at 0.67, the front's top
      // edge.
      Part(cv, flaps, Darker(main, 0.85f), s);
      Part(cv, front, main, s);
      cv.Shape(Box({c.x, s * 0.52f}, {s * 0.08f, s * 0.15f}, 0), accent);
      break;
    }
    case Picture::Snowflake: {
      Sdf flake = Circle(c, s * 0.07f);
      // Each bar runs right through the centre, so three bars at 60 degrees make six arms; the
      // side twigs sit on one arm each and need six turns.
      for (int i = 0; i < 3; ++i) flake = Union(flake, Rotated(Bar({c.x, s * 0.1f}, {c.x, s * 0.9f}, s * 0.045f), c, 60.0f * i));
      for (int i = 0; i < 6; ++i) {
        flake = Union(flake, Rotated(Bar({c.x, s * 0.7f}, {c.x - s * 0.12f, s * 0.82f}, s * 0.035f), c, 60.0f * i));
        flake = Union(flake, Rotated(Bar({c.x, s * 0.7f}, {c.x + s * 0.12f, s * 0.82f}, s * 0.035f), c, 60.0f * i));
      }
      shadow(flake);
      Part(cv, flake, main, s);
      break;
    }
    case Picture::Bolt: {
      // The two inner corners, (0.47, 0.45) and (0.54, 0.58), make the zigzag; moving one alone
      // changes the thickness of the bolt's waist.
      Sdf bolt = Poly({{s * 0.58f, s * 0.95f}, {s * 0.22f, s * 0.45f}, {s * 0.47f, s * 0.45f}, {s * 0.38f, s * 0.05f},
                       {s * 0.8f, s * 0.58f}, {s * 0.54f, s * 0.58f}});
      shadow(bolt);
      Part(cv, bolt, main, s);
      break;
    }
  }
  // The switch has no default: a Picture value without a case comes out as a canvas with nothing
  // drawn on it.
  return cv.ToSprite(name);
}

// Draws the picture anew on each call without looking for an existing entry; a caller that may
// repeat a name checks SpriteRegistry::Find first, as the HUD does for its icons.
const Sprite* RegisterPicture(const std::string& name, Picture picture, int size, Color main, Color accent) {
  return SpriteRegistry::Register(MakePicture(name, picture, size, main, accent));
}

}  // namespace hideseek
