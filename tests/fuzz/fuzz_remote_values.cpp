// libFuzzer target: arbitrary bytes as the remote configuration values file the desktop stand-in
// reads after its simulated fetch. A malformed file fails the fetch; nothing may crash or throw.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "sdk/remoteconfig/remote_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = [] {
    engine::Debug::SetConsoleEnabled(false);
    return "/tmp/hideseek-fuzz-remote-" + std::to_string(getpid()) + ".json";
  }();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  sdk::FetchOutcome outcome = sdk::DesktopRemoteConfig::ReadFile(path);
  volatile std::size_t sink = outcome.values.size();
  (void)sink;
  return 0;
}
