// The table of level runs that the level sweep plays: every level index of the level table on
// every map, each with the first seed from 1 on that builds that map for that level. The level
// sweep test and BM_LevelSweep share it. No gtest here.
#pragma once
#include <filesystem>
#include <fstream>
#include <ostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/autoplayer.h"

namespace testing_support {

constexpr int kSeedSearch = 60;

struct LevelCase {
  int level = 0;
  std::string map;
  int mapIndex = 0;
  bool writesScript = false;  // its winning script is the one kept for the level index
  std::string knownFailing;   // why our player cannot win it yet (empty: it wins)
  std::string Name() const {
    std::string n = "Level" + std::string(level < 10 ? "0" : "") + std::to_string(level) + "_" + map;
    for (char& ch : n)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
  }
};

// For test names and messages: "level 7 on Map_Garden".
inline void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.level << " on " << c.map; }

inline nlohmann::json ReadSourceJson(const std::string& path) {
  std::ifstream in(std::string(HS_SOURCE_DIR) + "/" + path);
  return nlohmann::json::parse(in, nullptr, false);
}

// Runs our player does not win yet, with the reason.
struct KnownFailing {
  int level;
  const char* map;
  const char* why;
};
inline constexpr KnownFailing kKnownFailing[] = {
    // Seed 2 hides the last two babies at the north-west spots 0 and 5, Dad watches them from
    // post 4 and Mom from post 6, both looking round in step: no way there and out unseen.
    {18, "Map_Nursery", "both parents keep the north-west spots in sight"},
    {24, "Map_Nursery", "both parents keep the north-west spots in sight"},
    {27, "Map_Nursery", "both parents keep the north-west spots in sight"},
    {30, "Map_Nursery", "both parents keep the north-west spots in sight"},
    {36, "Map_Nursery", "both parents keep the north-west spots in sight"},
    {42, "Map_Nursery", "both parents keep the north-west spots in sight"},
};

// The level table's size and the scene's maps, read from the game's own data files.
inline std::vector<LevelCase> LevelCases() {
  std::vector<LevelCase> cases;
  nlohmann::json levels = ReadSourceJson("assets/data/levels.json");
  nlohmann::json scene = ReadSourceJson("assets/config/game_scene.json");
  if (!levels.is_object() || !scene.is_object() || !levels.contains("levels") || !scene.contains("levelPerfabs")) return cases;
  const int count = static_cast<int>(levels["levels"].size());
  const auto& maps = scene["levelPerfabs"];
  const int mapCount = static_cast<int>(maps.size());
  for (int level = 0; level < count; ++level) {
    const size_t first = cases.size();
    for (int m = 0; m < mapCount; ++m) {
      LevelCase c{level, maps[static_cast<size_t>(m)].get<std::string>(), m, false, ""};
      for (const KnownFailing& k : kKnownFailing)
        if (k.level == level && c.map == k.map) c.knownFailing = k.why;
      cases.push_back(c);
    }
    // The kept script: from the map level % map count, or the next one our player wins.
    for (int k = 0; k < mapCount; ++k) {
      LevelCase& c = cases[first + static_cast<size_t>((level + k) % mapCount)];
      if (c.knownFailing.empty()) {
        c.writesScript = true;
        break;
      }
    }
  }
  return cases;
}

// The first seed from 1 on whose start of play is on `map` for `level`, or 0.
inline int SeedForMap(int level, const std::string& map, const std::filesystem::path& dataDir) {
  for (int seed = 1; seed <= kSeedSearch; ++seed)
    if (autoplay::MapOfSeed(level, seed, dataDir / "probe") == map) return seed;
  return 0;
}

}  // namespace testing_support
