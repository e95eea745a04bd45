// The debug log's file in the data directory: every line with its local time and level, in a
// few size-capped files. A line, or a short block of lines, said again and again (the per-frame
// lines of a level) is written once and then counted, "(the line above repeated 41 more times)",
// the count written when the repeats stop and when the file is closed. The trace, the console and
// the other sinks still receive every line.
#pragma once
#include <ctime>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/rotating_file.h"

namespace engine {

struct LogFileOptions {
  // Three files of 2 MiB at most: this run's and the two before it (or this run's earlier lines).
  RotatingFileLimits limits{2u << 20, 2};
  int foldSpan = 4;  ///< Longest block of lines counted as one repeat. [Limit: 1..16]
};

class LogFile {
 public:
  LogFile(std::filesystem::path path, LogFileOptions options = {});
  ~LogFile();  // detaches, writes a pending count and closes
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Moves the file of an earlier run aside and opens a fresh one. False (with the reason in
  // *why) when the file cannot be opened; a file that cannot be moved aside is written on.
  bool Open(std::string* why = nullptr);
  // Receives every line of the debug log from now until Detach (or the destruction).
  void Attach();
  void Detach();
  // One line of the log; any thread.
  void Write(LogLevel level, const std::string& text);
  // Writes the count of a run of repeats still going on, then closes the file.
  void Close();

  const std::filesystem::path& path() const { return file_.path(); }

 private:
  struct Entry {
    LogLevel level;
    std::string text;
    bool operator==(const Entry& o) const { return level == o.level && text == o.text; }
  };
  void Take(Entry e);
  void EndRun();
  void Put(Entry e);
  void PutLine(LogLevel level, const std::string& text);
  std::string_view Stamp();
  // The line as written, in line_: valid until the next call.
  std::string_view Stamped(LogLevel level, std::string_view text);

  RotatingFile file_;
  int foldSpan_;
  int sink_ = 0;
  std::mutex m_;
  std::deque<Entry> recent_;  // the last lines written, the newest at the back
  int period_ = 0;            // lines in the repeating block (the last `period_` of recent_); 0: none
  int matched_ = 0;           // lines of the block's current repeat seen so far
  long long repeats_ = 0;     // whole repeats of the block counted, not written
  std::vector<Entry> held_;   // the lines of an unfinished repeat, written if the block breaks off
  std::string lastReported_;  // the last failure of the file reported through the debug log
  std::string line_;          // the line being written, its storage kept from line to line
  std::time_t stampTime_ = 0;  // the second stamp_ tells
  char stamp_[32] = {};
  size_t stampLength_ = 0;
};

}  // namespace engine
