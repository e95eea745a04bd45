// Debug log: console through spdlog plus any number of in-process sinks.
#include "engine/core/log.h"
#include "engine/core/app_log.h"
#include "engine/core/log_console.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace engine {
namespace {
// Sends a log line to the stderr console, if the console flags let it through, then to the
// registered sinks, all on the calling thread. The flags are atomics, while the sink list and the
// id counter share one mutex. AppLog goes through the same path but marks its lines with a
// thread-local flag. LogCapture is itself a sink, storing lines under its own mutex from
// construction to destruction.
struct SinkEntry { int id; Debug::Sink sink; };
std::mutex& SinkMutex() { static std::mutex m; return m; }
std::vector<SinkEntry>& Sinks() { static std::vector<SinkEntry> s; return s; }
std::atomic<bool> g_console{true};
std::atomic<bool> g_quiet{false};
// Set while an application line is written: a quiet console shows only the engine's own warnings and errors.
thread_local bool t_appLine = false;
int g_nextId = 1;

spdlog::logger& Console() {
  // Built once, on first use: spdlog throws if the same logger name is registered twice.
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = spdlog::stderr_color_mt("hideseek");
    l->set_pattern("[%l] %v");
    return l;
  }();
  return *logger;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Debug::Write(LogLevel level, std::string_view text) {
  if (g_console.load(std::memory_order_relaxed) &&
      !((level == LogLevel::Info || t_appLine) && g_quiet.load(std::memory_order_relaxed))) {
    switch (level) {
      // The text goes in as an argument, so braces inside it are printed, not parsed as a format.
      case LogLevel::Info: Console().info("{}", text); break;
      case LogLevel::Warning: Console().warn("{}", text); break;
      case LogLevel::Error: Console().error("{}", text); break;
    }
  }
  std::vector<SinkEntry> copy;
  {
    // The lock covers only the copy. Sinks run after it is released, so one may log or add and
    // remove sinks without deadlocking on this non-recursive mutex.
    std::lock_guard<std::mutex> lock(SinkMutex());
    if (Sinks().empty()) return;
    copy = Sinks();
  }
  std::string s(text);
  for (auto& e : copy) e.sink(level, s);
}

void AppLog::Write(LogLevel level, std::string_view text) {
  // Restoring the earlier value, not false, keeps the mark when a sink calls AppLog during an
  // outer AppLog line.
  const bool outer = t_appLine;
  t_appLine = true;
  Debug::Write(level, text);
  t_appLine = outer;
}

int Debug::AddSink(Sink sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  // Ids count up from 1, which leaves 0 free for LogFile to mean "not attached".
  int id = g_nextId++;
  Sinks().push_back({id, std::move(sink)});
  return id;
}

// An unknown id changes nothing.
void Debug::RemoveSink(int id) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  auto& s = Sinks();
  for (auto it = s.begin(); it != s.end(); ++it)
    if (it->id == id) { s.erase(it); return; }
}

void Debug::SetConsoleEnabled(bool enabled) { g_console = enabled; }

void SetConsoleQuiet(bool quiet) { g_quiet = quiet; }

LogCapture::LogCapture() {
  id_ = Debug::AddSink([this](LogLevel l, const std::string& t) {
    std::lock_guard<std::mutex> lock(m_);
    lines_.push_back({l, t});
  });
}
LogCapture::~LogCapture() { Debug::RemoveSink(id_); }

std::vector<LogCapture::Line> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(m_);
  return lines_;
}
void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(m_);
  lines_.clear();
}

// The level must match exactly, and an empty fragment matches any line of that level.
bool LogCapture::Contains(std::string_view fragment, LogLevel level) const {
  std::lock_guard<std::mutex> lock(m_);
  for (auto& l : lines_)
    if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
  return false;
}
bool LogCapture::Contains(std::string_view fragment) const {
  std::lock_guard<std::mutex> lock(m_);
  for (auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}
// Not a threshold: after one warning and two errors, Count(Warning) is 1.
int LogCapture::Count(LogLevel level) const {
  std::lock_guard<std::mutex> lock(m_);
  int n = 0;
  for (auto& l : lines_) n += l.level == level ? 1 : 0;
  return n;
}

}  // namespace engine
