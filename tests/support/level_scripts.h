// The committed winning scripts of the levels (tests/flows/scripts/levels/level_<index>_seed_<seed>.json)
// and their replay by the game executable:
//   hideseek --headless --seed <seed> --pref Level=int:<index> --pref FirstTimePlay=float:1 --script FILE
// from a fresh data directory, with a trace to read the run from.
#pragma once
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/support/autoplay_levels.h"
#include "tests/support/run_program.h"

namespace testing_support {

inline constexpr const char* kRegenerateLevelScripts =
    "bash scripts/level_scripts.sh (plays every level with our player and writes its winning scripts)";

inline std::filesystem::path LevelScriptsDir() {
  return std::filesystem::path(HS_SOURCE_DIR) / "tests" / "flows" / "scripts" / "levels";
}

// The committed script of `level` and its seed, or an empty path.
inline std::filesystem::path FindLevelScript(int level, int* seed) {
  std::error_code ec;
  const std::string prefix = "level_" + std::to_string(level) + "_seed_";
  for (const auto& e : std::filesystem::directory_iterator(LevelScriptsDir(), ec)) {
    const std::string file = e.path().filename().string();
    if (file.rfind(prefix, 0) != 0 || file.size() <= prefix.size() + 5 || file.substr(file.size() - 5) != ".json") continue;
    const std::string digits = file.substr(prefix.size(), file.size() - 5 - prefix.size());
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    *seed = std::stoi(digits);
    return e.path();
  }
  return {};
}

// Replaces the committed script of `level` with `text`, written for `seed`.
inline void WriteLevelScript(int level, int seed, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(LevelScriptsDir(), ec);
  int old = 0;
  for (auto p = FindLevelScript(level, &old); !p.empty(); p = FindLevelScript(level, &old)) std::filesystem::remove(p, ec);
  std::ofstream(LevelScriptsDir() / ("level_" + std::to_string(level) + "_seed_" + std::to_string(seed) + ".json")) << text;
}

struct Replay {
  int code = -1;
  int winFrame = -1;      // the frame that stored the next level index
  int caughtFrame = -1;   // "Play timeline": a parent caught the player
  int loseFrame = -1;     // the level-lose event
  int winEventFrame = -1;  // the level-win event (2 s after the win)
  std::vector<std::string> rejected;  // script events the game could not apply
  std::string Problems() const {
    std::ostringstream o;
    if (code != 0) o << "exit code " << code << "; ";
    if (winFrame < 0) o << "not won; ";
    if (caughtFrame >= 0) o << "caught at frame " << caughtFrame << "; ";
    if (loseFrame >= 0) o << "lost at frame " << loseFrame << "; ";
    if (winFrame >= 0 && winEventFrame < 0) o << "no level-win event; ";
    for (auto& r : rejected) o << "input not applied: " << r << "; ";
    return o.str();
  }
};

// Runs the game executable on `script` for `level` and `seed` up to 3 s past `winFrame` (or the
// given frame count) and reads the run from its trace.
inline Replay ReplayScript(int level, int seed, const std::string& script, int winFrame, const std::string& dataDir,
                           int frames = -1) {
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
  std::filesystem::create_directories(dataDir, ec);
  if (frames < 0) frames = winFrame > 0 ? winFrame + 180 : 12000;
  ProgramRun run = RunGame("--headless --seed " + std::to_string(seed) + " --pref Level=int:" + std::to_string(level) +
                           " --pref FirstTimePlay=float:1 --data-dir " + dataDir + " --frames " + std::to_string(frames) +
                           " --trace - --script " + script);
  Replay r;
  r.code = run.code;
  for (const nlohmann::json& l : run.Lines()) {
    if (!l.is_object()) continue;
    const std::string type = l.value("type", "");
    const int frame = l.value("frame", -1);
    if (type == "pref" && l.value("key", "") == "Level" && l.contains("value") && l["value"].is_number_integer() &&
        l["value"].get<int>() == level + 1 && r.winFrame < 0)
      r.winFrame = frame;
    else if (type == "log" && l.value("text", "") == "Play timeline" && r.caughtFrame < 0)
      r.caughtFrame = frame;
    else if (type == "analytics" && l.value("event", "") == "level_lose" && r.loseFrame < 0)
      r.loseFrame = frame;
    else if (type == "analytics" && l.value("event", "") == "level_win" && r.winEventFrame < 0)
      r.winEventFrame = frame;
    else if (type == "input")
      r.rejected.push_back(l.dump());
  }
  return r;
}

}  // namespace testing_support
