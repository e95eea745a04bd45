// libFuzzer target: arbitrary bytes as a headless input script. A parse either gives a script or
// an error naming the file; any crash, sanitizer report or escaping exception is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::Debug::SetConsoleEnabled(false);
    return true;
  }();
  (void)quiet;
  std::string error;
  auto script = engine::InputScript::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", &error);
  if (!script && error.find("fuzz.json") == std::string::npos) __builtin_trap();  // an error must name its file
  return 0;
}
