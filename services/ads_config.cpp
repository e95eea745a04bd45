// Reading and checking the ad settings; a broken file is logged with its field and the defaults stay.
#include "services/ads_config.h"

#include "engine/assets/data_assets.h"

// Each value is read into a local and stored only when its check passes, so a rejected entry
// leaves the struct's default in place. The Get functions hand out the loaded assets, and Long and
// RangeOf look up a remote key's default and its limits by name.
void ReadAsset(engine::AssetReader& r, AdsConfig& c) {
  std::string key = c.appKey;
  if (r.Read("appKey", key)) {
    // Length and characters must both pass: "00000000A" has nine characters but fails on the
    // uppercase letter.
    bool hex = key.size() == 9;
    for (char ch : key) hex = hex && ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'));
    if (hex) c.appKey = key;
    else r.Error(r.Join("appKey"), "expected 9 lowercase hexadecimal digits, got \"" + key + "\"");
  }
  std::vector<std::string> units;
  if (r.Read("appOpenAdUnits", units)) {
    if (units.size() == 3) c.appOpenAdUnits = units;
    else r.Error(r.Join("appOpenAdUnits"), "expected 3 ad unit ids (tiers 1 to 3), got " + std::to_string(units.size()));
  }
  std::string privacy;
  if (r.Read("privacy", privacy)) {
    // With a start position of 0, rfind can match only at index 0, so this tests the prefix
    // without searching the rest.
    if (privacy.rfind("https://", 0) == 0 || privacy.rfind("http://", 0) == 0) c.privacy = privacy;
    else r.Error(r.Join("privacy"), "expected an http(s) address, got \"" + privacy + "\"");
  }
}

const AdsConfig& AdsConfig::Get() { return engine::DataAssets::Get<AdsConfig>("config/ads"); }

void ReadAsset(engine::AssetReader& r, RemoteDefaults& d) {
  r.Read("LevelNumberShowINT", d.LevelNumberShowINT, RemoteDefaults::kLevelNumberShowINT.min,
         RemoteDefaults::kLevelNumberShowINT.max);
  r.Read("TimeCheck", d.TimeCheck, RemoteDefaults::kTimeCheck.min, RemoteDefaults::kTimeCheck.max);
}

const RemoteDefaults& RemoteDefaults::Get() { return engine::DataAssets::Get<RemoteDefaults>("config/remote_defaults"); }

int64_t RemoteDefaults::Long(const std::string& key, int64_t fallback) {
  if (key == "LevelNumberShowINT") return Get().LevelNumberShowINT;
  if (key == "TimeCheck") return Get().TimeCheck;
  return fallback;
}

// Keep the keys in step with Long: GetLong applies no limits to a key that gets nullopt here.
std::optional<RemoteDefaults::Range> RemoteDefaults::RangeOf(const std::string& key) {
  if (key == "LevelNumberShowINT") return kLevelNumberShowINT;
  if (key == "TimeCheck") return kTimeCheck;
  return std::nullopt;
}
