// A player's press of a UI control in a flow test: a scripted click at the control's centre in
// the next frame, hit-tested like any tap. A press that cannot land (the control is covered,
// hidden or locked) presses nothing and comes back with the runner's reason.
#pragma once
#include <nlohmann/json.hpp>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_script.h"
#include "engine/ui/event_system.h"

namespace testing_support {

// Runs the frame in which the press lands; returns why it did not land ("" when it did).
inline std::string PressByPointer(engine::Engine& engine, const engine::GameObject* control,
                                  float dt = 1.0f / 60.0f) {
  if (!control) return "no control";
  const std::string path = engine::UIPath(control);
  nlohmann::json events =
      nlohmann::json::array({{{"frame", engine.frameCount + 1}, {"do", "click"}, {"target", path}}});
  std::string error;
  auto script = engine::InputScript::Parse(nlohmann::json{{"events", events}}.dump(), "press", &error);
  if (!script) return error;
  engine::InputScript* s = engine::InputScript::Install(std::move(script));
  engine::LogCapture log;  // a rejected click is logged as skipped
  engine.Frame(dt);
  if (s->failed()) return s->failReason();
  for (const auto& line : log.lines())
    if (line.text.find("Input script 'press'") != std::string::npos) return line.text;
  return "";
}

}  // namespace testing_support
