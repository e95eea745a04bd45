// GameController1: the controller of one level attempt, single instance GameController1::Ins.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"

class Character;

class GameController1 : public engine::Behaviour {
  HS_COMPONENT(GameController1, engine::Behaviour)

 public:
  static inline engine::Ref<GameController1> Ins;

  // Parent object of every pooled copy.
  engine::Ref<engine::GameObject> poolHolder;
  // Written only by the per-level LevelInfo; the UI hub's enemy check reads the count.
  std::vector<engine::Ref<Character>> enemies;
  int currentNumberEnemy = 0;

  void Awake() override { Ins = this; }
};
