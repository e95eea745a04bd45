// Captures log lines during a test and keeps the expected errors off the console.
#pragma once
#include "engine/core/log.h"

struct QuietLog {
  engine::LogCapture log;
  QuietLog() { engine::Debug::SetConsoleEnabled(false); }
  ~QuietLog() { engine::Debug::SetConsoleEnabled(true); }
  bool Error(std::string_view fragment) const { return log.Contains(fragment, engine::LogLevel::Error); }
  int errors() const { return log.Count(engine::LogLevel::Error); }
};
