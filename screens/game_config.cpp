// Reading the screens' configuration file.
#include "screens/game_config.h"

#include "engine/assets/data_assets.h"

// Fills the struct from the asset reader by key; Get returns the shared instance for the asset.
void ReadAsset(engine::AssetReader& r, GameConfig& c) {
  r.Read("probeUrl", c.probeUrl);
  r.Read("probeTimeout", c.probeTimeout, 1, 300);
}

GameConfig& GameConfig::Get() { return engine::DataAssets::Get<GameConfig>(kAsset); }
