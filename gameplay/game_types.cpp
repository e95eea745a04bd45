// Names of the enums as they appear in data files and the trace.
#include "gameplay/game_types.h"

const char* GameStageName(GameStage s) {
  switch (s) {
    case GameStage::Lobby: return "Lobby";
    case GameStage::InGame: return "InGame";
    case GameStage::Pause: return "Pause";
    case GameStage::EndGame: return "EndGame";
  }
  return "Lobby";
}

const char* LevelTypeName(LevelType t) {
  switch (t) {
    case LevelType::NormalLevel: return "NormalLevel";
    case LevelType::HardLevel: return "HardLevel";
    case LevelType::BonusLevel: return "BonusLevel";
    case LevelType::BossLevel: return "BossLevel";
  }
  return "NormalLevel";
}
