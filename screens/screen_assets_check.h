// The screens' own data files read the way the screens read them, for the asset checker and the
// game's check before it starts.
#pragma once
#include "engine/assets/asset_reader.h"

// assets/config/game.json and the two name lists; a missing file is an error.
void CheckScreenAssets(engine::ValidationResult& result);
