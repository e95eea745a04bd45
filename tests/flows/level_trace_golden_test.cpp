// One whole level played by the game executable and compared line for line with a committed trace:
// the first level won by its committed route (seed 7, a zone without the consent popup), the reward
// collected, the rank list's continue, up to the next level's lobby. It tells whether a change
// altered what the game does, between commits and machines, not only between two runs of one build.
// A change of gameplay that alters the trace on purpose regenerates it with HS_UPDATE_GOLDEN=1 in
// the same commit, after reading the diff of the committed trace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/golden_trace.h"
#include "support/run_program.h"
#include "support/trace_lines.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

const char* kGolden = "first_level_won";

// What may differ between machines leaves the line: the data directory's path, and the values the
// wall clock gives (the first-start date stored on the first start, the days counted from it).
std::string Normalised(const std::string& raw, const std::string& dataDir) {
  ordered_json line = ordered_json::parse(raw, nullptr, false);
  if (line.is_discarded()) return raw;
  const std::string type = line.value("type", "");
  if ((type == "pref" && line.value("key", "") == "DateInitialized") ||
      (type == "property" && line.value("name", "") == "days_playing"))
    line["value"] = "(wall clock)";
  std::string text = line.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
  for (size_t at; (at = text.find(dataDir)) != std::string::npos;) text.replace(at, dataDir.size(), "(data dir)");
  return text;
}

// Today's date as the culture conventions may write it, in the local zone and in UTC.
std::vector<std::string> TodayAsText() {
  std::vector<std::string> forms;
  const std::time_t now = std::time(nullptr);
  std::tm parts[2];
  localtime_r(&now, &parts[0]);
  gmtime_r(&now, &parts[1]);
  for (const std::tm& t : parts)
    for (const char* format : {"%Y-%m-%d", "%m/%d/%Y", "%d/%m/%Y", "%d.%m.%Y"}) {
      char text[32];
      std::strftime(text, sizeof text, format, &t);
      forms.push_back(text);
    }
  return forms;
}

}  // namespace

TEST(LevelTraceGolden, TheFirstLevelWonByItsRouteWritesTheCommittedTrace) {
  const std::string dir = testing_support::FreshDataDir("level_trace_golden");
  json script = testing_support::CommittedScript("win_first_level.json");
  ASSERT_TRUE(script.contains("events"));
  // The win comes at 930 and its screen 2 s later; the rank list fills 0.9 s after the collect.
  script["events"].push_back({{"frame", 1080}, {"do", "click"}, {"target", "Canvas/gameWinUI/CollectCoinBtn"}});
  script["events"].push_back({{"frame", 1160}, {"do", "click"}, {"target", "Canvas/rankController/Box/backBtn"}});
  std::ofstream(dir + "/script.json") << script.dump();
  // The zone and the culture are the run's own, not the machine's.
  testing_support::ProgramRun run = testing_support::RunProgramWith(
      "TZ=EST5", "hideseek",
      "--headless --culture invariant --seed 7 --frames 1220 --pref Level=int:0 --pref FirstTimePlay=float:1 "
      "--data-dir " + dir + " --script " + dir + "/script.json --trace -");
  ASSERT_EQ(run.code, 0);

  std::vector<std::string> lines;
  bool won = false, nextLobby = false;
  int scenes = 0;
  for (const std::string& raw : testing_support::SplitLines(run.out)) {
    const json l = json::parse(raw, nullptr, false);
    ASSERT_FALSE(l.is_discarded()) << "not a trace line: " << raw;
    const std::string type = l.value("type", "");
    won = won || (type == "analytics" && l.value("event", "") == "level_win");
    scenes += type == "scene" && l.value("name", "") == "GameScene";
    nextLobby = nextLobby || (scenes == 2 && type == "stage" && l.value("value", "") == "Lobby");
    lines.push_back(Normalised(raw, dir));
  }
  testing_support::ExpectEveryInputApplied(run.Lines());
  ASSERT_TRUE(won) << "the route no longer wins the first level";
  ASSERT_TRUE(nextLobby) << "the next level's lobby was not reached";

  // Nothing of this machine or this day is left in what is compared.
  std::vector<std::string> local = {dir, HS_BINARY_DIR, HS_SOURCE_DIR};
  if (const char* home = std::getenv("HOME"); home && std::string(home).size() > 1) local.push_back(home);
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0 && std::string(host).size() > 3) local.push_back(host);
  for (const std::string& date : TodayAsText()) local.push_back(date);
  for (const std::string& l : lines)
    for (const std::string& s : local)
      if (l.find(s) != std::string::npos) ADD_FAILURE() << "\"" << s << "\" of this machine or day is in: " << l;

  testing_support::ExpectGoldenTrace(lines, kGolden);
}
