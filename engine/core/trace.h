// The headless trace: JSON lines of what happened, each with frame, time and type.
#pragma once
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

namespace engine {

class Trace {
 public:
  // Opens the trace ("-" is standard output). Returns false and logs when the file cannot be opened.
  static bool Open(const std::string& path);
  // Closes the trace; false when a line could not be written since Open (a full disk, a closed pipe).
  static bool Close();
  // True once a line could not be written since Open.
  static bool WriteFailed();
  static bool Enabled();
  // Writes one line: {"frame":..,"time":..,"type":type, ...fields}. Main thread only.
  static void Emit(const std::string& type, nlohmann::json fields = nlohmann::json::object());
  // A test hook that sees every line written (also when no file is open).
  using Listener = void (*)(const nlohmann::json& line, void* user);
  static void SetListener(Listener l, void* user);
};

}  // namespace engine
