// Components the game declares with no behaviour of their own.
#pragma once
#include "engine/core/component.h"
#include "gameplay/game_types.h"

// Defines empty component types that ask for no update callbacks and hold no logic, so adding one
// to an object only marks it or, for Clip, attaches a character type.
class AudioClipManager : public engine::Behaviour {
  HS_COMPONENT(AudioClipManager, engine::Behaviour)
 public:
  AudioClipManager() { SetUpdateMask(engine::kWantsNone); }
};

class Clip : public engine::Behaviour {
  HS_COMPONENT(Clip, engine::Behaviour)
 public:
  // Stays Player unless set from outside, as nothing in the class changes it.
  CharacterType type = CharacterType::Player;
  Clip() { SetUpdateMask(engine::kWantsNone); }
};

class GameController : public engine::Behaviour {
  HS_COMPONENT(GameController, engine::Behaviour)
 public:
  static inline engine::Ref<GameController> Ins;  // nothing sets or reads it
  GameController() { SetUpdateMask(engine::kWantsNone); }
};

class DataController : public engine::Behaviour {
  HS_COMPONENT(DataController, engine::Behaviour)
 public:
  DataController() { SetUpdateMask(engine::kWantsNone); }
};
