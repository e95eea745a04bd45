// Reading the screens' configuration file.
#include "screens/game_config.h"

#include "engine/assets/data_assets.h"
#include "engine/net/http.h"

void ReadAsset(engine::AssetReader& r, GameConfig& c) {
  // Any other address could only fail, and the menu would tell an online player he is offline.
  std::string url;
  if (r.Read("probeUrl", url)) {
    if (engine::IsWebAddress(url)) c.probeUrl = url;
    else r.Error(r.Join("probeUrl"), "expected an http(s) address, got \"" + url + "\"");
  }
  r.Read("probeTimeout", c.probeTimeout, 1, 300);
}

GameConfig& GameConfig::Get() { return engine::DataAssets::Get<GameConfig>(kAsset); }
