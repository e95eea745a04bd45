// The log file: repeats written once and counted, the size cap and the files moved aside, and
// what a failed move aside leaves.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/log_file.h"
#include "support/temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The lines of a log file without their time stamps ("2026-01-04T06:16:01 ").
std::vector<std::string> Lines(const fs::path& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(line.size() > 20 ? line.substr(20) : line);
  return out;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

struct FoldCase {
  const char* name;
  std::vector<std::string> said;      // "e:" starts an error, the rest are info lines
  std::vector<std::string> written;   // what the file holds after the close
};

class LogFileFold : public ::testing::TestWithParam<FoldCase> {};

}  // namespace

TEST_P(LogFileFold, RepeatsAreWrittenOnceAndCounted) {
  testing_support::TempDir dir;
  {
    LogFile log(dir / "hideseek.log");
    ASSERT_TRUE(log.Open());
    for (const std::string& s : GetParam().said) {
      if (s.rfind("e:", 0) == 0) log.Write(LogLevel::Error, s.substr(2));
      else log.Write(LogLevel::Info, s);
    }
  }  // closed: a run still going on is counted now
  EXPECT_EQ(Joined(Lines(dir / "hideseek.log")), Joined(GetParam().written));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogFileFold,
    ::testing::Values(
        FoldCase{"NoRepeats", {"a", "b", "c"}, {"[info] a", "[info] b", "[info] c"}},
        FoldCase{"OneLineAgainAndAgainCountedAtTheClose",
                 {"a", "tick", "tick", "tick", "tick"},
                 {"[info] a", "[info] tick", "[info] (the line above repeated 3 more times)"}},
        FoldCase{"CountedWhenAnotherLineEndsTheRun",
                 {"tick", "tick", "done", "x"},
                 {"[info] tick", "[info] (the line above repeated 1 more time)", "[info] done", "[info] x"}},
        // Two lines a frame, as a parent looking around writes them.
        FoldCase{"ABlockOfLinesSaidAgain",
                 {"See Around", "0.05", "See Around", "0.05", "See Around", "0.05", "End Game"},
                 {"[info] See Around", "[info] 0.05", "[info] (the 2 lines above repeated 2 more times)",
                  "[info] End Game"}},
        // A repeat broken off half way: its lines so far are written as they were said.
        FoldCase{"ARepeatBrokenOffHalfWay",
                 {"a", "b", "a", "b", "a", "c"},
                 {"[info] a", "[info] b", "[info] (the 2 lines above repeated 1 more time)", "[info] a", "[info] c"}},
        FoldCase{"TheSameTextAtAnotherLevelIsAnotherLine",
                 {"coinGroup", "e:coinGroup", "e:coinGroup"},
                 {"[info] coinGroup", "[error] coinGroup", "[error] (the line above repeated 1 more time)"}},
        FoldCase{"ACountCarriesTheHighestLevelOfItsBlock",
                 {"e:lost", "retry", "e:lost", "retry"},
                 {"[error] lost", "[info] retry", "[error] (the 2 lines above repeated 1 more time)"}},
        // The lines above a count are the block: a block never reaches back past an earlier count.
        FoldCase{"ABlockStartsAfterACount",
                 {"a", "a", "b", "a", "b", "a", "b"},
                 {"[info] a", "[info] (the line above repeated 1 more time)", "[info] b", "[info] a",
                  "[info] (the 2 lines above repeated 1 more time)", "[info] b"}}),
    [](const ::testing::TestParamInfo<FoldCase>& i) { return std::string(i.param.name); });

// Every other sink of the debug log (the trace among them) still gets every line.
TEST(LogFile, OtherSinksStillReceiveEveryLine) {
  testing_support::TempDir dir;
  Debug::SetConsoleEnabled(false);
  LogCapture capture;
  {
    LogFile log(dir / "hideseek.log");
    ASSERT_TRUE(log.Open());
    log.Attach();
    for (int i = 0; i < 50; ++i) Debug::Log("tick");
  }
  Debug::SetConsoleEnabled(true);
  int ticks = 0;
  for (const auto& l : capture.lines()) ticks += l.text == "tick" ? 1 : 0;
  EXPECT_EQ(ticks, 50);
  EXPECT_EQ(Joined(Lines(dir / "hideseek.log")), "[info] tick\n[info] (the line above repeated 49 more times)\n");
}

// A run started earlier leaves its file beside the new one; older ones move up, the oldest goes.
TEST(LogFile, EachOpenKeepsTheFilesOfTheRunsBefore) {
  testing_support::TempDir dir;
  for (const char* run : {"first", "second", "third", "fourth"}) {
    LogFile log(dir / "hideseek.log");
    ASSERT_TRUE(log.Open());
    log.Write(LogLevel::Info, run);
  }
  EXPECT_EQ(Joined(Lines(dir / "hideseek.log")), "[info] fourth\n");
  EXPECT_EQ(Joined(Lines(dir / "hideseek.1.log")), "[info] third\n");
  EXPECT_EQ(Joined(Lines(dir / "hideseek.2.log")), "[info] second\n");
  EXPECT_FALSE(fs::exists(dir / "hideseek.3.log")) << "two older files are kept by default";
}

// A small cap: no file passes it, no line is split, and the latest lines are in the newest files.
TEST(LogFile, FilesStayUnderTheirCapAndTheLatestLinesSurvive) {
  testing_support::TempDir dir;
  LogFileOptions options;
  options.limits = {1000, 2};
  {
    LogFile log(dir / "hideseek.log", options);
    ASSERT_TRUE(log.Open());
    for (int i = 0; i < 400; ++i) log.Write(LogLevel::Info, "line " + std::to_string(i));
  }
  std::vector<std::string> all;
  for (const fs::path& p : {dir / "hideseek.2.log", dir / "hideseek.1.log", dir / "hideseek.log"}) {
    ASSERT_TRUE(fs::exists(p)) << p;
    EXPECT_LE(fs::file_size(p), 1000u) << p;
    for (const std::string& l : Lines(p)) all.push_back(l);
  }
  EXPECT_FALSE(fs::exists(dir / "hideseek.3.log"));
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back(), "[info] line 399");
  // What is kept runs on without a gap up to the last line.
  const int first = std::stoi(all.front().substr(12));
  for (size_t k = 0; k < all.size(); ++k) EXPECT_EQ(all[k], "[info] line " + std::to_string(first + static_cast<int>(k)));
  EXPECT_GT(all.size(), 60u) << "about three files' worth of lines";
}

// The place of the older file is taken by a folder of something else: the file cannot be moved
// aside. It is kept and written on, the failure is logged once, and nothing crashes.
TEST(LogFile, AFailedMoveAsideKeepsTheCurrentFile) {
  testing_support::TempDir dir;
  fs::create_directories(dir / "hideseek.1.log" / "in the way");
  fs::create_directories(dir / "hideseek.2.log" / "in the way");
  Debug::SetConsoleEnabled(false);
  LogCapture capture;
  LogFileOptions options;
  options.limits = {500, 2};
  {
    LogFile log(dir / "hideseek.log", options);
    ASSERT_TRUE(log.Open());
    log.Attach();
    for (int i = 0; i < 100; ++i) Debug::Logf("line {}", i);
  }
  Debug::SetConsoleEnabled(true);
  std::vector<std::string> lines = Lines(dir / "hideseek.log");
  std::vector<std::string> said;
  for (const std::string& l : lines)
    if (l.rfind("[info] line ", 0) == 0) said.push_back(l);
  ASSERT_EQ(said.size(), 100u) << "every line is still in the one file";
  EXPECT_EQ(said.front(), "[info] line 0");
  EXPECT_EQ(said.back(), "[info] line 99");
  EXPECT_TRUE(fs::is_directory(dir / "hideseek.1.log")) << "what was in the way is left alone";
  EXPECT_TRUE(capture.Contains("could not be moved", LogLevel::Error));
  int reports = 0;
  for (const auto& l : capture.lines()) reports += l.text.find("could not be moved") != std::string::npos ? 1 : 0;
  EXPECT_LE(reports, 5) << "retried after another quarter of the cap, not at every line";
}

// A run of repeats that ends as the file is full: its count opens the new file below the lines
// it stands for, written there again, so that each file reads on its own.
TEST(LogFile, ACountNeverOpensAFileWithoutItsLines) {
  testing_support::TempDir dir;
  LogFileOptions options;
  options.limits = {300, 9};
  {
    LogFile log(dir / "hideseek.log", options);
    ASSERT_TRUE(log.Open());
    for (int i = 0; i < 60; ++i) {
      log.Write(LogLevel::Info, "level " + std::to_string(i));
      for (int k = 0; k < 3; ++k) {
        log.Write(LogLevel::Info, "See Around");
        log.Write(LogLevel::Info, "0.05");
      }
    }
  }
  int files = 0;
  for (int n = 0; n <= 9; ++n) {
    const fs::path p = n == 0 ? dir / "hideseek.log" : dir / ("hideseek." + std::to_string(n) + ".log");
    if (!fs::exists(p)) continue;
    ++files;
    std::vector<std::string> lines = Lines(p);
    for (size_t k = 0; k < lines.size(); ++k)
      if (lines[k] == "[info] (the 2 lines above repeated 2 more times)") {
        ASSERT_GE(k, 2u) << p;
        EXPECT_EQ(lines[k - 2], "[info] See Around") << p;
        EXPECT_EQ(lines[k - 1], "[info] 0.05") << p;
      }
  }
  EXPECT_GE(files, 5);
}
