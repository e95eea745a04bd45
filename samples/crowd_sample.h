// The crowd sample: 50 cone-carrying guards and 50 targets on a field, about half of the targets
// switched on and off at random every 5 s, and the frame rate on screen. Nothing of the game
// refers to these components.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"

namespace engine {
class Text;
}

namespace CrowdSample {

class Spawner : public engine::Behaviour {
  HS_COMPONENT(Spawner, engine::Behaviour)

 public:
  engine::Ref<engine::GameObject> EnemyPrefab;
  engine::Ref<engine::GameObject> PlayerPrefab;
  float _updateInterval = 0.0f;
  std::vector<engine::Ref<engine::GameObject>> _players;

  Spawner() { SetUpdateMask(engine::kWantsUpdate); }
  void Start() override;
  void Update() override;
};

class FpsMeter : public engine::Behaviour {
  HS_COMPONENT(FpsMeter, engine::Behaviour)

 public:
  engine::Ref<engine::Text> textField;
  float updateInterval = 0.0f;

  FpsMeter() { SetUpdateMask(engine::kWantsUpdate); }
  void Start() override;
  void Update() override;
  // The label's colour at `fps`: red at 0 to dark green from 50 on.
  static engine::Color ColorFor(float fps);
};

}  // namespace CrowdSample
