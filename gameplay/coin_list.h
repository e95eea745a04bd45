// CoinList: the coins of one pooled coin group, in order (a side prop shows the first one).
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"

class CoinList : public engine::Behaviour {
  HS_COMPONENT(CoinList, engine::Behaviour)

 public:
  std::vector<engine::Ref<engine::GameObject>> coin;

  CoinList() { SetUpdateMask(engine::kWantsNone); }
};
