// Trace lines go to a file or standard output, and to an optional in-process listener.
#include "engine/core/trace.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {
FILE* g_file = nullptr;
bool g_stdout = false;
Trace::Listener g_listener = nullptr;
void* g_user = nullptr;
bool g_writeFailed = false;  // a line was lost since Open
}  // namespace

bool Trace::Open(const std::string& path) {
  Close();
  g_writeFailed = false;
  if (path == "-") {
    g_stdout = true;
    return true;
  }
  g_file = std::fopen(path.c_str(), "w");
  if (!g_file) {
    Debug::Errorf("Cannot open the trace file '{}'", path);
    return false;
  }
  // Line by line, so that a crash or a killed window keeps everything that happened before it.
  std::setvbuf(g_file, nullptr, _IOLBF, 1 << 16);
  return true;
}

bool Trace::Close() {
  // A full disk often shows only when the buffer is flushed at the close.
  if (g_file && std::fclose(g_file) != 0) g_writeFailed = true;
  g_file = nullptr;
  if (g_stdout && (std::fflush(stdout) != 0 || std::ferror(stdout))) g_writeFailed = true;
  g_stdout = false;
  return !g_writeFailed;
}

bool Trace::WriteFailed() { return g_writeFailed; }

bool Trace::Enabled() { return g_file || g_stdout || g_listener; }

void Trace::Emit(const std::string& type, nlohmann::json fields) {
  if (!Enabled()) return;
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  bool has = Engine::HasCurrent();
  line["frame"] = has ? Engine::Current().frameCount : 0;
  // Rounded so that traces compare equal across runs and machines.
  double t = has ? Engine::Current().time : 0.0;
  line["time"] = std::round(t * 10000.0) / 10000.0;
  line["type"] = type;
  if (fields.is_object())
    for (auto& [k, v] : fields.items()) line[k] = v;
  if (g_listener) g_listener(nlohmann::json(line), g_user);
  if (!g_file && !g_stdout) return;
  std::string s = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  s.push_back('\n');
  FILE* out = g_file ? g_file : stdout;
  if (std::fwrite(s.data(), 1, s.size(), out) != s.size() || std::ferror(out)) g_writeFailed = true;
  if (!g_file) std::fflush(stdout);
}

void Trace::SetListener(Listener l, void* user) {
  g_listener = l;
  g_user = user;
}

}  // namespace engine
