// The application's own debug log: the same levels and sinks as engine::Debug, but marked as the
// application's, so a quiet console (a player's run without --verbose) leaves every such line out
// while the trace, the log file and the tests still receive them. Engine code logs through Debug.
#pragma once
#include "engine/core/log.h"

namespace engine {

class AppLog {
 public:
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
};

}  // namespace engine
