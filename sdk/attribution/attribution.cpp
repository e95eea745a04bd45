// The attribution SDK's front: trace line, then the backend.
#include "sdk/attribution/attribution.h"

#include "engine/core/trace.h"

namespace sdk {
namespace {
// Writes each attribution event to the trace, then hands it to a replaceable backend that starts
// as the desktop one, which does nothing. Setting a null backend restores that default.
std::shared_ptr<AttributionBackend>& Backend() {
  static std::shared_ptr<AttributionBackend> b = std::make_shared<DesktopAttribution>();
  return b;
}
}  // namespace

void Attribution::SendEvent(const std::string& name, const AttributionValues& values) {
  // Starts as an explicit object so that an event without values is traced as {} and not null.
  nlohmann::json v = nlohmann::json::object();
  for (const auto& [k, val] : values) v[k] = val;
  engine::Trace::Emit("attribution", {{"event", name}, {"values", v}});
  Backend()->SendEvent(name, values);
}

void Attribution::SetBackend(std::shared_ptr<AttributionBackend> backend) {
  Backend() = backend ? std::move(backend) : std::make_shared<DesktopAttribution>();
}

std::shared_ptr<ScriptedAttribution> Attribution::UseScripted() {
  auto s = std::make_shared<ScriptedAttribution>();
  SetBackend(s);
  return s;
}

void Attribution::Reset() { SetBackend(nullptr); }

}  // namespace sdk
