// Coins: `Coin` (revealed by a broken side prop, worth 10), `CoinFake` (a magnet coin that flies to
// the magnet whose zone it entered) and `namChamXu` (the magnet's marker, no behaviour).
#pragma once
#include "engine/core/component.h"
#include "engine/core/gameobject.h"

class Coin : public engine::Behaviour {
  HS_COMPONENT(Coin, engine::Behaviour)

 public:
  static constexpr int kValue = 10;

  Coin() { SetUpdateMask(engine::kWantsNone); }
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;
};

class CoinFake : public engine::Behaviour {
  HS_COMPONENT(CoinFake, engine::Behaviour)

 public:
  bool check = false;                     // pulled by a magnet
  engine::Ref<engine::GameObject> temp;   // the magnet that pulls it

  CoinFake() { SetUpdateMask(engine::kWantsUpdate); }
  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void turnOnBox();
};

class namChamXu : public engine::Behaviour {
  HS_COMPONENT(namChamXu, engine::Behaviour)

 public:
  namChamXu() { SetUpdateMask(engine::kWantsNone); }
};
