// Reading the screens' data files afresh through their own readers.
#include "screens/screen_assets_check.h"

#include "gameplay/data/asset_check.h"
#include "screens/game_config.h"
#include "screens/load_json.h"

void CheckScreenAssets(engine::ValidationResult& result) {
  CheckConfigFile<GameConfig>(GameConfig::kAsset, result);
  CheckConfigFile<LoadJson::randomNamesList>(LoadJson::kRandomNamesAsset, result);
  CheckConfigFile<LoadJson::alphabetNameList>(LoadJson::kAlphabetNamesAsset, result);
}
