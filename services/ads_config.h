// The settings of the ad services (assets/config/ads.json) and the values the game uses for remote
// keys that no fetched set gives (assets/config/remote_defaults.json).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/asset_reader.h"

struct AdsConfig {
  std::string appKey = "000000000";        // the mediation application key [Limit: 9 lowercase hex digits]
  std::vector<std::string> appOpenAdUnits;  // app-open ad unit ids, tiers 1 to 3 [Limit: exactly 3]
  std::string privacy;                      // the privacy-policy page [Limit: an http(s) address]

  static const AdsConfig& Get();
};
void ReadAsset(engine::AssetReader& r, AdsConfig& c);

struct RemoteDefaults {
  int64_t LevelNumberShowINT = 2;  // lowest 0-based level index for interstitials [Limit: >= 0]
  int64_t TimeCheck = 30;          // interstitial cool-down, seconds of game time [Limit: >= 0]

  static const RemoteDefaults& Get();
  // The default for a remote key this game reads; `fallback` for any other key.
  static int64_t Long(const std::string& key, int64_t fallback);
};
void ReadAsset(engine::AssetReader& r, RemoteDefaults& d);
