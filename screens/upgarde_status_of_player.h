// UpgardeStatusOfPlayer: one stat upgrade button of the stats panel ("MoveSpeed", "Size",
// "AttackSpeed"). The first upgrade of a scene life is bought with coins when the player has
// enough; every other one asks for a rewarded video. An upgrade lasts for the attempt only.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"

namespace engine {
class Text;
}  // namespace engine
class GameController1;

class UpgardeStatusOfPlayer : public engine::Behaviour {
  HS_COMPONENT(UpgardeStatusOfPlayer, engine::Behaviour)

 public:
  std::string statName;  // "MoveSpeed", "Size" or "AttackSpeed"
  int price = 0;         // coins [Limit: >= 0]
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::GameObject> coinBar;      // the coin offer
  engine::Ref<engine::GameObject> adsBar;       // the video offer
  engine::Ref<engine::GameObject> levelMaxBar;  // upgraded; its parent carries the button
  engine::Ref<GameController1> gameController;
  int level = 0;     // not used
  float delay = 0;   // not used

  UpgardeStatusOfPlayer();
  void Start() override;
  void OnCLickUpgrade();
  void ResetBtn();
  void ActiveAnmim();
};
