// GameController1: the controller of one level attempt, single instance GameController1::Ins.
#pragma once
#include "engine/core/component.h"
#include "engine/core/gameobject.h"

class GameController1 : public engine::Behaviour {
  HS_COMPONENT(GameController1, engine::Behaviour)

 public:
  static inline engine::Ref<GameController1> Ins;

  // Parent object of every pooled copy.
  engine::Ref<engine::GameObject> poolHolder;

  void Awake() override { Ins = this; }
};
