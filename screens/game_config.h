// GameConfig: configuration values of the screens, read once from assets/config/game.json.
#pragma once
#include <string>

#include "engine/assets/asset_reader.h"

struct GameConfig {
  static inline const char* const kAsset = "config/game";

  std::string probeUrl = "https://www.example.com/";  // the public address the main menu probes [Limit: an http(s) address]
  int probeTimeout = 10;  // seconds until an unanswered probe counts as offline [Limit: 1..300]

  // The shared values (loaded on first use; a broken file logs its errors and keeps defaults).
  static GameConfig& Get();
};

void ReadAsset(engine::AssetReader& r, GameConfig& c);
