// BossFightPanel: the boss offer over the lobby's menu: play the boss fight (the first one free,
// later ones by the "levelBoss" video) or decline and play the normal level. It opens in the lobby
// of every fifth level (OpensOnLevel).
#pragma once
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/ui/selectable.h"

class BossFightPanel : public engine::Behaviour {
  HS_COMPONENT(BossFightPanel, engine::Behaviour)

 public:
  engine::Ref<engine::Button> playBtn;     // the free play
  engine::Ref<engine::Button> adsPLayBtn;  // the same play, marked with the video
  engine::Ref<engine::Button> noThanksBtn;

  BossFightPanel() { SetUpdateMask(engine::kWantsNone); }
  void Awake() override;
  void OnEnable() override;

  void _SetActive(bool isOn) { gameObject()->SetActive(isOn); }
  void OnClickPlay();
  void OnClickNoThanks();

  // The level indexes (0-based) whose lobby offers the fight: 4, 9, 14, ...
  static bool OpensOnLevel(int level) { return level % 5 == 4; }
};
