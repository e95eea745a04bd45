// The decoration loops, in game time: 0.4 s to one side, 1.2 s across, 0.4 s back (2 s a cycle);
// the spin is one turn every 5 s.
#include "gameplay/tween_upandown.h"

#include "engine/core/transform.h"
#include "engine/tween/tween.h"

using namespace engine;

// Records the starting local position, then starts the one endless tween that the type selects.
// The bob and the slide aim at absolute points around that stored position, so Start must fill it
// before they run.
void TweenUpandown::Start() {
  Vector3 p = transform()->localPosition();
  temp = {p.x, p.y};
  temp2 = p;
  switch (type) {
    case 1: moveUpDown(); break;
    case 2: moveLeftRight(); break;
    case 3: rotateObject(); break;
    default: break;
  }
}

void TweenUpandown::moveUpDown() {
  Transform* t = transform();
  // From y = 2 the steps go to 1.5, to 2.5 and back to 2. Ending at the start height lets the loop
  // repeat without a jump.
  Tween::Sequence()
      .Append(Tween::LocalMoveY(t, temp.y - 0.5f, 0.4f).SetEase(Ease::Linear))
      .Append(Tween::LocalMoveY(t, temp.y + 0.5f, 1.2f).SetEase(Ease::Linear))
      .Append(Tween::LocalMoveY(t, temp.y, 0.4f).SetEase(Ease::Linear))
      .SetLoops(-1)
      .SetTarget(t);
}

void TweenUpandown::moveLeftRight() {
  Transform* t = transform();
  Tween::Sequence()
      .Append(Tween::LocalMoveX(t, temp.x - 0.5f, 0.4f).SetEase(Ease::Linear))
      .Append(Tween::LocalMoveX(t, temp.x + 0.5f, 1.2f).SetEase(Ease::Linear))
      .Append(Tween::LocalMoveX(t, temp.x, 0.4f).SetEase(Ease::Linear))
      .SetLoops(-1)
      .SetTarget(t);
}

void TweenUpandown::rotateObject() {
  Transform* t = transform();
  // The full turn is added to the starting rotation, and linear easing keeps 72 degrees a second
  // across the loop's seam.
  Tween::Rotate(t, {0.0f, 360.0f, 0.0f}, 5.0f, RotateMode::FastBeyond360)
      .SetRelative(true)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Restart);
}
