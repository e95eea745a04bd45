// TweenUpandown: a map decoration that bobs, slides or spins for ever from its first frame.
#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

class TweenUpandown : public engine::Behaviour {
  HS_COMPONENT(TweenUpandown, engine::Behaviour)

 public:
  // 1 bob up and down, 2 slide left and right, 3 spin about the vertical; anything else: still.
  int32_t type = 0;
  engine::Vector2 temp;   // local x and y on the first frame: the centre of the bob and the slide
  engine::Vector3 temp2;  // local position on the first frame

  TweenUpandown() { SetUpdateMask(engine::kWantsNone); }
  void Start() override;

  void moveUpDown();
  void moveLeftRight();
  void rotateObject();
};
