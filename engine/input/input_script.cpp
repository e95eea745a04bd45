// Loading and feeding the headless input script.
#include "engine/input/input_script.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"

namespace engine {
namespace {

using json = nlohmann::json;

constexpr float kCanvasWidth = 1080.0f;
constexpr float kCanvasHeight = 1920.0f;

Vector2 CanvasToScreen(Vector2 p) {
  return {p.x * static_cast<float>(Screen::width()) / kCanvasWidth,
          p.y * static_cast<float>(Screen::height()) / kCanvasHeight};
}

// Field readers that say which event and which field is wrong.
struct Reader {
  const json& ev;
  std::string where;  // "file: event 3 (\"tap\")"
  std::string* error;

  bool Fail(const std::string& msg) {
    if (error) *error = where + ": " + msg;
    return false;
  }
  bool Has(const char* f) const { return ev.contains(f) && !ev[f].is_null(); }
  bool Int(const char* f, int& out, int min) {
    if (!Has(f)) return Fail(std::string("missing field \"") + f + "\"");
    const json& v = ev[f];
    if (!v.is_number_integer()) return Fail(std::string("field \"") + f + "\" must be an integer, got " + v.dump());
    long long n = v.get<long long>();
    if (n < min || n > 100000000) return Fail(std::string("field \"") + f + "\" out of range: " + v.dump());
    out = static_cast<int>(n);
    return true;
  }
  bool Number(const char* f, float& out) {
    if (!Has(f)) return Fail(std::string("missing field \"") + f + "\"");
    const json& v = ev[f];
    if (!v.is_number()) return Fail(std::string("field \"") + f + "\" must be a number, got " + v.dump());
    out = v.get<float>();
    return true;
  }
  bool String(const char* f, std::string& out) {
    if (!Has(f)) return Fail(std::string("missing field \"") + f + "\"");
    const json& v = ev[f];
    if (!v.is_string()) return Fail(std::string("field \"") + f + "\" must be a string, got " + v.dump());
    out = v.get<std::string>();
    return true;
  }
  bool Bool(const char* f, bool& out) {
    if (!Has(f)) return Fail(std::string("missing field \"") + f + "\"");
    const json& v = ev[f];
    if (!v.is_boolean()) return Fail(std::string("field \"") + f + "\" must be true or false, got " + v.dump());
    out = v.get<bool>();
    return true;
  }
  bool Pos(Vector2& out) {
    float x = 0, y = 0;
    if (!Number("x", x) || !Number("y", y)) return false;
    out = {x, y};
    return true;
  }
};

}  // namespace

std::unique_ptr<InputScript> InputScript::LoadFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "input script '" + path + "': cannot open the file";
    return nullptr;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), path, error);
}

std::unique_ptr<InputScript> InputScript::Parse(const std::string& text, const std::string& source,
                                                std::string* error) {
  auto fail = [&](const std::string& msg) -> std::unique_ptr<InputScript> {
    if (error) *error = "input script '" + source + "': " + msg;
    return nullptr;
  };
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    return fail(std::string("malformed JSON: ") + e.what());
  }
  if (!doc.is_object() || !doc.contains("events")) return fail("expected an object with an \"events\" array");
  const json& events = doc["events"];
  if (!events.is_array()) return fail("\"events\" must be an array, got " + events.dump());

  auto script = std::make_unique<InputScript>();
  script->source_ = source;
  int order = 0;
  for (size_t i = 0; i < events.size(); ++i) {
    const json& ev = events[i];
    std::string where = "input script '" + source + "': event " + std::to_string(i);
    if (!ev.is_object()) {
      if (error) *error = where + ": expected an object, got " + ev.dump();
      return nullptr;
    }
    std::string what;
    Reader r{ev, where, error};
    if (!r.String("do", what)) return nullptr;
    r.where += " (\"" + what + "\")";
    Action base{};
    base.event = static_cast<int>(i);
    base.what = what;
    if (!r.Int("frame", base.frame, 0)) return nullptr;
    base.frame = std::max(base.frame, 1);
    if (r.Has("id") && !r.Int("id", base.pointer, 0)) return nullptr;

    auto push = [&](Action a, Action::Kind kind, int frame) {
      a.kind = kind;
      a.frame = frame;
      a.order = order++;
      script->actions_.push_back(a);
    };
    auto duration = [&](int& frames) {
      frames = 1;
      return !r.Has("frames") || r.Int("frames", frames, 1);
    };

    if (what == "down" || what == "move") {
      if (!r.Pos(base.pos)) return nullptr;
      base.hasPos = true;
      push(base, what == "down" ? Action::Kind::Down : Action::Kind::Move, base.frame);
    } else if (what == "up") {
      if (r.Has("x") || r.Has("y")) {
        if (!r.Pos(base.pos)) return nullptr;
        base.hasPos = true;
      }
      push(base, Action::Kind::Up, base.frame);
    } else if (what == "tap" || what == "hold") {
      if (!r.Pos(base.pos)) return nullptr;
      base.hasPos = true;
      int frames = 1;
      if (what == "hold" && !r.Int("frames", frames, 1)) return nullptr;
      push(base, Action::Kind::Down, base.frame);
      push(base, Action::Kind::Up, base.frame + frames);
    } else if (what == "click") {
      if (r.Has("target")) {
        if (!r.String("target", base.target)) return nullptr;
        if (base.target.empty()) return r.Fail("field \"target\" is empty"), nullptr;
        push(base, Action::Kind::Click, base.frame);
      } else if (r.Has("x") || r.Has("y")) {
        if (!r.Pos(base.pos)) return nullptr;
        base.hasPos = true;
        push(base, Action::Kind::ClickAt, base.frame);
      } else {
        return r.Fail("missing field \"target\" (or \"x\" and \"y\")"), nullptr;
      }
    } else if (what == "key") {
      std::string name;
      if (!r.String("key", name)) return nullptr;
      auto key = KeyCodeFromName(name);
      if (!key) return r.Fail("unknown key \"" + name + "\""), nullptr;
      base.key = *key;
      int frames = 1;
      if (!duration(frames)) return nullptr;
      push(base, Action::Kind::KeyDown, base.frame);
      push(base, Action::Kind::KeyUp, base.frame + frames);
    } else if (what == "text") {
      if (!r.String("value", base.text)) return nullptr;
      push(base, Action::Kind::Text, base.frame);
    } else if (what == "focus" || what == "pause") {
      if (!r.Bool("value", base.value)) return nullptr;
      push(base, what == "focus" ? Action::Kind::Focus : Action::Kind::Pause, base.frame);
    } else {
      return r.Fail("unknown \"do\" \"" + what +
                    "\" (expected down, move, up, tap, hold, click, key, text, focus or pause)"),
             nullptr;
    }
  }
  std::stable_sort(script->actions_.begin(), script->actions_.end(), [](const Action& a, const Action& b) {
    return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
  });
  return script;
}

void InputScript::Step(int frame) {
  while (next_ < actions_.size() && actions_[next_].frame <= frame) Apply(actions_[next_++]);
}

void InputScript::Reject(const Action& a, const std::string& why, bool fatal) {
  json f = {{"do", a.what}, {"why", why}, {"event", a.event}};
  if (!a.target.empty()) f["target"] = a.target;
  Trace::Emit("input", f);
  if (fatal) {
    Debug::Errorf("Input script '{}': event {} (\"{}\"): {}", source_, a.event, a.what, why);
    if (!failed_) {
      failed_ = true;
      Engine::Current().quitRequested = true;  // the runner stops after this frame
      failReason_ = "event " + std::to_string(a.event) + " (\"" + a.what + "\") at frame " +
                    std::to_string(a.frame) + (a.target.empty() ? "" : " on \"" + a.target + "\"") + ": " + why;
    }
  } else {
    Debug::LogWarning(fmt::format("Input script '{}': event {} (\"{}\") skipped: {}", source_, a.event, a.what, why));
  }
}

void InputScript::Apply(const Action& a) {
  InputSystem& in = Engine::Current().Service<InputSystem>();
  // The press of a click uses the mouse unless a scripted finger holds it.
  auto clickPointer = [&] { return in.PointerIsDown(0) ? 1000 : 0; };
  switch (a.kind) {
    case Action::Kind::Down:
      InputFeed::PointerDown(a.pointer, CanvasToScreen(a.pos));
      break;
    case Action::Kind::Move:
      InputFeed::PointerMove(a.pointer, CanvasToScreen(a.pos));
      break;
    case Action::Kind::Up:
      // A release of a pointer that the script has not pressed is harmless; the trace says so.
      if (!in.PointerIsDown(a.pointer)) {
        Reject(a, "pointer " + std::to_string(a.pointer) + " is not down", false);
        break;
      }
      InputFeed::PointerUp(a.pointer, a.hasPos ? CanvasToScreen(a.pos) : in.PointerPosition(a.pointer));
      break;
    case Action::Kind::ClickAt: {
      int id = clickPointer();
      InputFeed::PointerDown(id, CanvasToScreen(a.pos));
      InputFeed::PointerUp(id, CanvasToScreen(a.pos));
      break;
    }
    case Action::Kind::Click: {
      auto& host = Engine::Current().Service<InputScriptHost>();
      ClickProbe probe;
      if (host.clickResolver) probe = host.clickResolver(a.target);
      else probe.why = "no UI event system in this scene";
      if (probe.status == ClickProbe::Status::Missing) {
        Reject(a, probe.why.empty() ? "no such object" : probe.why, true);
        break;
      }
      if (probe.status != ClickProbe::Status::Ok) {
        Reject(a, probe.why, false);
        break;
      }
      // A covered button is one the player cannot press: pressing what covers it would hide the fault.
      if (probe.coveredBy) {
        std::string cover = probe.coveredBy();
        if (!cover.empty()) {
          Reject(a, "the press lands on " + cover, false);
          break;
        }
      }
      int id = clickPointer();
      InputFeed::PointerDown(id, probe.screenPoint);
      InputFeed::PointerUp(id, probe.screenPoint);
      break;
    }
    case Action::Kind::KeyDown: InputFeed::KeyDown(a.key); break;
    case Action::Kind::KeyUp: InputFeed::KeyUp(a.key); break;
    case Action::Kind::Text: InputFeed::TextInput(a.text); break;
    case Action::Kind::Focus: Engine::Current().SendApplicationFocus(a.value); break;
    case Action::Kind::Pause: Engine::Current().SendApplicationPause(a.value); break;
  }
}

InputScript* InputScriptHost::Install(std::unique_ptr<InputScript> script) {
  script_ = std::move(script);
  if (!hook_) {
    Engine::Current().Service<InputSystem>();  // its hook must exist to apply what the script feeds
    hook_ = Engine::Current().AddHook(
        Phase::FrameStart, [this] { if (script_) script_->Step(Engine::Current().frameCount); },
        InputScript::kHookOrder);
  }
  return script_.get();
}

InputScript* InputScript::Install(std::unique_ptr<InputScript> script) {
  if (!script) return nullptr;
  return Engine::Current().Service<InputScriptHost>().Install(std::move(script));
}

InputScript* InputScript::Current() {
  if (!Engine::HasCurrent()) return nullptr;
  auto* host = Engine::Current().FindService<InputScriptHost>();
  return host ? host->script() : nullptr;
}

bool InstallInputScript(const std::string& path, std::string* error) {
  auto script = InputScript::LoadFile(path, error);
  if (!script) return false;
  InputScript::Install(std::move(script));
  return true;
}

}  // namespace engine
