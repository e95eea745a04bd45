// What a store holds once the first level has been played: the first items owned, the tutorial
// gift given, the rate prompt shown, the consent answered. Nothing of a first run then opens over
// the screens a flow is about. For a flow's store (GameSceneFlowTest::LaunchPlayed) and for the
// executable's command line.
#pragma once
#include <array>
#include <string>

namespace testing_support {

inline constexpr std::array<const char*, 6> kPlayedFirstLevel = {"isNull", "item0", "skin0", "finishTut",
                                                                 "ShowedRate", "gdprnew"};

// The same as the game's options: " --pref isNull=int:1 --pref item0=int:1 ...".
inline std::string PlayedFirstLevelArgs() {
  std::string args;
  for (const char* key : kPlayedFirstLevel) args += std::string(" --pref ") + key + "=int:1";
  return args;
}

}  // namespace testing_support
