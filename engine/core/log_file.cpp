// The log file: stamped lines, repeats counted instead of written, size-capped generations.
#include "engine/core/log_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <iterator>

namespace engine {
namespace {
// Set while the log file reports its own failure through the debug log, which comes back to it.
thread_local bool t_reporting = false;
}  // namespace

LogFile::LogFile(std::filesystem::path path, LogFileOptions options)
    : file_(std::move(path), options.limits), foldSpan_(std::clamp(options.foldSpan, 1, 16)) {}

LogFile::~LogFile() {
  Detach();
  Close();
}

bool LogFile::Open(std::string* why) {
  std::lock_guard<std::mutex> lock(m_);
  file_.Rotate();
  std::string error = file_.TakeError();
  if (!error.empty()) lastReported_ = error;  // the caller reports it; the same failure later is not again
  if (why) *why = error;
  return file_.isOpen();
}

void LogFile::Attach() {
  if (sink_) return;
  sink_ = Debug::AddSink([this](LogLevel level, const std::string& text) { Write(level, text); });
}

void LogFile::Detach() {
  if (!sink_) return;
  Debug::RemoveSink(sink_);
  sink_ = 0;
}

void LogFile::Close() {
  std::lock_guard<std::mutex> lock(m_);
  EndRun();
  file_.Close();
}

void LogFile::Write(LogLevel level, const std::string& text) {
  std::string failure;
  {
    std::lock_guard<std::mutex> lock(m_);
    Take({level, text});
    failure = file_.TakeError();
    // A failure that goes on (a file that cannot be moved aside is tried again and again) is
    // reported once.
    if (failure == lastReported_) failure.clear();
    else if (!failure.empty()) lastReported_ = failure;
  }
  if (!failure.empty() && !t_reporting) {
    t_reporting = true;
    Debug::Errorf("The log file: {}", failure);
    t_reporting = false;
  }
}

void LogFile::Take(Entry e) {
  if (period_ > 0) {
    if (e == recent_[recent_.size() - static_cast<size_t>(period_ - matched_)]) {
      held_.push_back(std::move(e));
      if (++matched_ == period_) {
        ++repeats_;
        matched_ = 0;
        held_.clear();
      }
      return;
    }
    EndRun();
  }
  // The shortest block that this line starts again: the line p back in the file.
  const int span = std::min(foldSpan_, static_cast<int>(recent_.size()));
  for (int p = 1; p <= span; ++p)
    if (e == recent_[recent_.size() - static_cast<size_t>(p)]) {
      period_ = p;
      repeats_ = 0;
      held_.assign(1, std::move(e));
      matched_ = 1;
      if (matched_ == period_) {
        repeats_ = 1;
        matched_ = 0;
        held_.clear();
      }
      return;
    }
  Put(std::move(e));
}

void LogFile::EndRun() {
  if (period_ == 0) return;
  if (repeats_ > 0) {
    LogLevel level = LogLevel::Info;
    for (size_t i = recent_.size() - static_cast<size_t>(period_); i < recent_.size(); ++i)
      level = std::max(level, recent_[i].level);
    const char* times = repeats_ == 1 ? "time" : "times";
    // A copy: the lines written again below take the line buffer.
    const std::string count(
        Stamped(level, period_ == 1 ? fmt::format("(the line above repeated {} more {})", repeats_, times)
                                    : fmt::format("(the {} lines above repeated {} more {})", period_, repeats_, times)));
    // A count at the top of a new file would have nothing above it: the block is written again there.
    if (file_.Full(count.size()) && file_.Rotate())
      for (size_t i = recent_.size() - static_cast<size_t>(period_); i < recent_.size(); ++i)
        PutLine(recent_[i].level, recent_[i].text);
    file_.WriteLine(count);
    // "Above" means the lines right above the count: a block never reaches back past it.
    recent_.clear();
  }
  period_ = 0;
  matched_ = 0;
  repeats_ = 0;
  std::vector<Entry> held;
  held.swap(held_);
  for (Entry& h : held) Put(std::move(h));
}

void LogFile::Put(Entry e) {
  PutLine(e.level, e.text);
  recent_.push_back(std::move(e));
  if (recent_.size() > static_cast<size_t>(foldSpan_)) recent_.pop_front();
}

std::string_view LogFile::Stamp() {
  // Lines come many to a second: the local time is worked out once a second.
  const std::time_t now = std::time(nullptr);
  if (stampLength_ == 0 || now != stampTime_) {
    std::tm local{};
    localtime_r(&now, &local);
    stampLength_ = std::strftime(stamp_, sizeof stamp_, "%Y-%m-%dT%H:%M:%S", &local);
    stampTime_ = now;
  }
  return {stamp_, stampLength_};
}

std::string_view LogFile::Stamped(LogLevel level, std::string_view text) {
  line_.clear();
  fmt::format_to(std::back_inserter(line_), "{} [{}] {}", Stamp(), LogLevelName(level), text);
  return line_;
}

void LogFile::PutLine(LogLevel level, const std::string& text) { file_.WriteLine(Stamped(level, text)); }

}  // namespace engine
