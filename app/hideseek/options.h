// Command-line options of the game executable.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace hideseek {

inline constexpr double kMaxSeconds = 86400;  // --seconds [Limit: 0 .. a day]
inline constexpr long long kMinFileCap = 256, kMaxFileCap = 1LL << 30;  // --file-cap [Limit: 256 B .. 1 GiB]

struct PrefArg {
  std::string key;
  std::string type;  // int, float or string
  std::string value;
};

struct Options {
  bool headless = false;
  bool online = false;           // headless runs keep off the network unless asked
  bool help = false;
  std::string scene;            // empty: the game's first scene
  int frames = -1;              // -1: until quit (or --seconds)
  double seconds = -1;          // -1: until quit (or --frames) [Limit: 0 .. kMaxSeconds]
  std::optional<int> seed;
  std::string dataDir;
  std::vector<PrefArg> prefs;
  std::string script;
  std::string trace;
  std::string screenshot;
  int atFrame = -1;
  int width = 540, height = 960;  // window size
  int fps = 0;                  // window frame-rate cap; 0: the display's rate
  bool offscreen = false;       // without a display, draw off screen instead of stopping
  bool verbose = false;         // the console also shows the info lines of the debug log
  bool dev = false;             // the developer controls: debug keys and the cheat button
  std::optional<std::string> culture;  // number and date text; unset: the process's locale
  std::string ads;               // outcome of every full-screen ad (reward|close|unavailable|fail|late|slow); empty: the platform's own
  std::string remote;            // remote configuration values for this run (a JSON file)
  long long fileCap = 0;         // bytes at which hideseek.log and analytics.jsonl move aside; 0: their own caps
};

// Parses argv; on failure returns false with a message naming the bad option.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* UsageText();

}  // namespace hideseek
