// Every data file the game reads, checked with the game's own readers and rules: shared by the game's
// check before it starts and by hideseek-assets --check, so the two report the same lines.
#pragma once
#include <string>
#include <vector>

#include "gameplay/data/asset_check.h"
#include "screens/screen_assets_check.h"

namespace hideseek {

inline std::vector<std::string> CheckEveryAsset() {
  std::vector<std::string> problems = CheckGameAssets();
  engine::ValidationResult screens;
  CheckScreenAssets(screens);
  for (const engine::AssetError& e : screens.errors()) problems.push_back(e.Text());
  return problems;
}

}  // namespace hideseek
