// The settings of the ad services (assets/config/ads.json) and the values the game uses for remote
// keys that no fetched set gives (assets/config/remote_defaults.json).
#pragma once
#include <cstdint>
#include <optional>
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

// The local defaults of the remote values the ad facade reads. Each range holds for the remote value
// as for its default: a value outside it is no level index or cool-down of this game (a negative one,
// or one no player lives to see) and the default is used instead, with an error line. Within the
// ranges the float the facade keeps is exact.
struct RemoteDefaults {
  struct Range {
    int64_t min, max;
  };
  int64_t LevelNumberShowINT = 2;  // lowest 0-based level index for interstitials [Limit: 0 .. 100000]
  static constexpr Range kLevelNumberShowINT{0, 100000};  // as any level index of the data (loopFrom)
  int64_t TimeCheck = 30;  // interstitial cool-down, seconds of game time [Limit: 0 .. 3600]
  static constexpr Range kTimeCheck{0, 3600};  // an hour, as the longest level timer

  static const RemoteDefaults& Get();
  // The default for a remote key this game reads; `fallback` for any other key.
  static int64_t Long(const std::string& key, int64_t fallback);
  // The range of a remote key this game reads; none for any other key.
  static std::optional<Range> RangeOf(const std::string& key);
};
void ReadAsset(engine::AssetReader& r, RemoteDefaults& d);
