// The files a run leaves in the data directory: hideseek.log with its repeats counted, while the
// trace keeps every line; both the log and analytics.jsonl capped and moved aside from run to run;
// a log file that cannot be moved aside kept whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cctype>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

struct Said {
  std::string level, text;
  bool operator==(const Said&) const = default;
};

// The first level won from its script (a parent looking around writes two lines a frame), from a
// fresh store: the files of the runs before stay.
testing_support::ProgramRun PlayFirstLevel(const std::string& dir, const std::string& extra = "") {
  for (const char* store : {"prefs.db", "prefs.db-wal", "prefs.db-shm"}) fs::remove(fs::path(dir) / store);
  return testing_support::RunGame("--headless --seed 7 --frames 1100 --trace - --data-dir " + dir +
                                  " --pref FirstTimePlay=float:1 --pref 'DateInitialized=string:01/01/2026 00:00:00'"
                                  " --script " HS_SOURCE_DIR "/tests/flows/scripts/win_first_level.json " + extra);
}

std::vector<std::string> FileLines(const fs::path& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// "(the line above repeated 3 more times)", "(the 2 lines above repeated 1 more time)": the lines
// of the block and the repeats; false for any other text.
bool ParseCount(const std::string& text, size_t* block, long* repeats) {
  const std::string one = "(the line above repeated ";
  size_t at = 0;
  if (text.rfind(one, 0) == 0) {
    *block = 1;
    at = one.size();
  } else if (text.rfind("(the ", 0) == 0 && std::isdigit(static_cast<unsigned char>(text[5]))) {
    size_t end = 0;
    *block = std::stoul(text.substr(5), &end);
    const std::string rest = " lines above repeated ";
    if (text.compare(5 + end, rest.size(), rest) != 0) return false;
    at = 5 + end + rest.size();
  } else {
    return false;
  }
  if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return false;
  size_t end = 0;
  *repeats = std::stol(text.substr(at), &end);
  const std::string tail = text.substr(at + end);
  return tail == (*repeats == 1 ? " more time)" : " more times)");
}

// The log file read back as what was said ("2026-01-04T06:16:01 [level] text" a line), each
// count of repeats turned back into the lines it stands for.
std::vector<Said> Unfolded(const fs::path& path, int* counts) {
  std::vector<Said> said;
  *counts = 0;
  for (const std::string& l : FileLines(path)) {
    const size_t close = l.find("] ", 20);
    if (l.size() < 22 || l[10] != 'T' || l[19] != ' ' || l[20] != '[' || close == std::string::npos) {
      ADD_FAILURE() << "not a log line: " << l;
      continue;
    }
    const std::string level = l.substr(21, close - 21), text = l.substr(close + 2);
    size_t block = 0;
    long repeats = 0;
    if (!ParseCount(text, &block, &repeats)) {
      said.push_back({level, text});
      continue;
    }
    ++*counts;
    if (block > said.size()) {
      ADD_FAILURE() << "a count of more lines than stand above it: " << l;
      continue;
    }
    const std::vector<Said> lines(said.end() - static_cast<long>(block), said.end());
    for (long r = 0; r < repeats; ++r) said.insert(said.end(), lines.begin(), lines.end());
  }
  return said;
}

}  // namespace

TEST(LogFiles, TheLogFileCountsRepeatsAndTheTraceKeepsEveryLine) {
  const std::string dir = testing_support::FreshDataDir("log_files");
  testing_support::ProgramRun run = PlayFirstLevel(dir);
  ASSERT_EQ(run.code, 0);
  std::vector<Said> traced;
  for (const auto& l : run.Lines())
    if (l.value("type", "") == "log") traced.push_back({l["level"], l["text"]});
  int seeAround = 0;
  for (const Said& s : traced) seeAround += s.text == "See Around" ? 1 : 0;
  EXPECT_GT(seeAround, 300) << "the trace has every line of the parent looking around";

  int counts = 0;
  const std::vector<Said> unfolded = Unfolded(fs::path(dir) / "hideseek.log", &counts);
  EXPECT_GT(counts, 0) << "no repeat was counted";
  ASSERT_EQ(unfolded.size(), traced.size()) << "the log file, its counts unfolded, says what the trace says";
  for (size_t i = 0; i < traced.size(); ++i)
    ASSERT_EQ(unfolded[i], traced[i]) << "line " << i << ": " << traced[i].text;
  EXPECT_LT(fs::file_size(fs::path(dir) / "hideseek.log"), 4000u);
}

// A small cap for the test: four runs in one data directory.
TEST(LogFiles, TheLogAndTheAnalyticsFilesAreCappedAndMovedAside) {
  const std::string dir = testing_support::FreshDataDir("log_files");
  const fs::path d(dir);
  for (int run = 0; run < 4; ++run) ASSERT_EQ(PlayFirstLevel(dir, "--file-cap 600").code, 0) << "run " << run;
  for (const char* name : {"hideseek.log", "hideseek.1.log", "hideseek.2.log", "analytics.jsonl", "analytics.1.jsonl"}) {
    ASSERT_TRUE(fs::exists(d / name)) << name;
    EXPECT_LE(fs::file_size(d / name), 600u) << name;
  }
  EXPECT_FALSE(fs::exists(d / "hideseek.3.log"));
  EXPECT_FALSE(fs::exists(d / "analytics.2.jsonl"));
  // The newest lines are in the current files: the last run's win and the end of its log.
  const std::vector<std::string> events = FileLines(d / "analytics.jsonl");
  ASSERT_FALSE(events.empty());
  EXPECT_NE(events.back().find("\"level_win\""), std::string::npos) << events.back();
  for (const std::string& e : events) EXPECT_FALSE(nlohmann::json::parse(e, nullptr, false).is_discarded()) << e;
  // Each file reads on its own: a count has the lines it stands for above it.
  for (const char* name : {"hideseek.log", "hideseek.1.log", "hideseek.2.log"}) {
    int counts = 0;
    const std::vector<Said> said = Unfolded(d / name, &counts);
    if (std::string(name) == "hideseek.log") {
      ASSERT_FALSE(said.empty());
      EXPECT_EQ(said.back().text, "End Game");
    }
  }
}

// Something else holds the older files' names: the log cannot be moved aside, at the start nor
// at its cap. The game runs on, and this run's log is all in the one file.
TEST(LogFiles, ALogFileThatCannotBeMovedAsideIsKeptWhole) {
  const std::string dir = testing_support::FreshDataDir("log_files");
  const fs::path d(dir);
  ASSERT_EQ(PlayFirstLevel(dir).code, 0);
  fs::create_directories(d / "hideseek.1.log" / "in the way");
  fs::create_directories(d / "hideseek.2.log" / "in the way");
  testing_support::ProgramRun run = PlayFirstLevel(dir, "--file-cap 600");
  ASSERT_EQ(run.code, 0);
  int counts = 0;
  const std::vector<Said> unfolded = Unfolded(d / "hideseek.log", &counts);
  int starts = 0, ends = 0;
  for (const Said& s : unfolded) {
    starts += s.text.rfind("PlayerPrefs: ", 0) == 0 ? 1 : 0;
    ends += s.text == "100 Coin" ? 1 : 0;
  }
  EXPECT_EQ(starts, 2) << "the run before and this one, both whole";
  EXPECT_EQ(ends, 2);
  bool reported = false;
  for (const auto& l : run.Lines())
    reported = reported || (l.value("type", "") == "log" && l["text"].get<std::string>().find("could not be moved") != std::string::npos);
  EXPECT_TRUE(reported) << "the failure is in the trace";
}
