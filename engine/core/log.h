// The debug log (info, warning, error) over spdlog, with sinks that tests and the trace read.
#pragma once
#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <vector>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);

class Debug {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  static void Log(std::string_view text) { Write(LogLevel::Info, text); }
  static void LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void LogError(std::string_view text) { Write(LogLevel::Error, text); }

  template <class... A>
  static void Logf(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  static void Warnf(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  static void Errorf(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...)); }

  static void Write(LogLevel level, std::string_view text);

  // Sinks are called on the thread that logged; they return an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  // Silences the console copy (tests that expect errors keep their output readable).
  static void SetConsoleEnabled(bool enabled);
};

// Collects log lines while alive; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  struct Line { LogLevel level; std::string text; };
  // A copy: lines may arrive from other threads.
  std::vector<Line> lines() const;
  bool Contains(std::string_view fragment, LogLevel level) const;
  bool Contains(std::string_view fragment) const;
  int Count(LogLevel level) const;
  void Clear();

 private:
  int id_;
  mutable std::mutex m_;
  std::vector<Line> lines_;
};

}  // namespace engine
