// Loading and feeding the headless input script.
#include "engine/input/input_script.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>

#include "engine/assets/asset_reader.h"
#include "engine/assets/text_file.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"

namespace engine {
namespace {

using json = nlohmann::json;

constexpr float kCanvasWidth = 1080.0f;
constexpr float kCanvasHeight = 1920.0f;

// Each axis is scaled on its own, so a screen of another shape stretches the canvas instead of
// adding borders: on a 540 by 960 screen the canvas point (1080, 960) becomes (540, 480). The
// screen size is read on each call, so an action lands by the size in force when it is applied,
// not when the script was loaded.
Vector2 CanvasToScreen(Vector2 p) {
  return {p.x * static_cast<float>(Screen::width()) / kCanvasWidth,
          p.y * static_cast<float>(Screen::height()) / kCanvasHeight};
}

// Bounds both the start frame and a duration, so their sum, at most 200000000, fits a 32-bit int.
// Pointer ids share the same limit.
constexpr int kMaxFrame = 100000000;

}  // namespace

std::unique_ptr<InputScript> InputScript::LoadFile(const std::string& path, std::string* error) {
  // Whatever the path is (a file, a pipe, /dev/zero), no more than a data file may hold is read.
  TextFile file = ReadTextFile(path, kMaxJsonBytes);
  if (!file.text) {
    if (error) *error = "input script '" + path + "': " + file.Why();
    return nullptr;
  }
  return Parse(*file.text, path, error);
}

std::unique_ptr<InputScript> InputScript::Parse(const std::string& text, const std::string& source,
                                                std::string* error) {
  auto script = std::make_unique<InputScript>();
  script->source_ = source;
  std::vector<std::string> doNames;  // by event, for the messages
  // Numbers the actions, not the events: a tap or hold uses two numbers. The sort below breaks
  // ties with it.
  int order = 0;
  ValidationResult result = ReadJsonWith(text, source, [&](AssetReader& root) {
    if (!root.Has("events")) {
      root.Error("", "expected an object with an \"events\" array");
      return;
    }
    root.ReadEach("events", [&](AssetReader& r, size_t i) {
      // The slot is made before "do" is read, so an event without one leaves an empty name there
      // and the message below can leave the kind out.
      if (doNames.size() <= i) doNames.resize(i + 1);
      // The count is compared with its earlier value, not with zero, because faults of earlier
      // events may already be in the result.
      const size_t before = r.result().errors().size();
      auto failed = [&] { return r.result().errors().size() != before; };
      std::string what;
      if (!r.Require("do", what)) return;
      doNames[i] = what;
      Action base{};
      base.event = static_cast<int>(i);
      base.what = what;
      r.Require("frame", base.frame, 0, kMaxFrame);
      base.frame = std::max(base.frame, 1);
      r.Read("id", base.pointer, 0, kMaxFrame);
      auto pos = [&] {
        r.Require("x", base.pos.x);
        r.Require("y", base.pos.y);
        base.hasPos = true;
      };
      // One event turns into one or two actions. A hold at frame 10 with "frames" 5 gives Down at
      // 10 and Up at 15; a tap is the same with a length of 1.
      std::vector<std::pair<Action::Kind, int>> steps;  // kind, frames after base.frame
      if (what == "down" || what == "move") {
        pos();
        steps.push_back({what == "down" ? Action::Kind::Down : Action::Kind::Move, 0});
      } else if (what == "up") {
        // Giving either coordinate makes both required, so an "up" with only "x" is a fault and
        // not a release at a half-known position.
        if (r.Has("x") || r.Has("y")) pos();
        steps.push_back({Action::Kind::Up, 0});
      } else if (what == "tap" || what == "hold") {
        pos();
        int frames = 1;
        if (what == "hold") r.Require("frames", frames, 1, kMaxFrame);
        steps.push_back({Action::Kind::Down, 0});
        steps.push_back({Action::Kind::Up, frames});
      } else if (what == "click") {
        // When a target is given, "x" and "y" are not read; the click is placed by the target
        // alone.
        if (r.Has("target")) {
          if (r.Read("target", base.target) && base.target.empty()) r.Error(r.Join("target"), "empty");
          steps.push_back({Action::Kind::Click, 0});
        } else if (r.Has("x") || r.Has("y")) {
          pos();
          steps.push_back({Action::Kind::ClickAt, 0});
        } else {
          r.Error(r.Join("target"), "missing (or \"x\" and \"y\")");
        }
      } else if (what == "key") {
        std::string name;
        if (r.Require("key", name)) {
          if (auto key = KeyCodeFromName(name)) base.key = *key;
          else r.Error(r.Join("key"), "unknown key \"" + name + "\"");
        }
        int frames = 1;
        r.Read("frames", frames, 1, kMaxFrame);
        steps.push_back({Action::Kind::KeyDown, 0});
        steps.push_back({Action::Kind::KeyUp, frames});
      } else if (what == "text") {
        r.Require("value", base.text);
        steps.push_back({Action::Kind::Text, 0});
      } else if (what == "focus" || what == "pause") {
        r.Require("value", base.value);
        steps.push_back({what == "focus" ? Action::Kind::Focus : Action::Kind::Pause, 0});
      } else {
        r.Error(r.Join("do"), "unknown \"do\" \"" + what +
                                  "\" (expected down, move, up, tap, hold, click, key, text, focus or pause)");
      }
      // An event with any fault adds no actions, so half-read values such as a position without
      // its "y" never reach the list.
      if (failed()) return;
      for (auto [kind, after] : steps) {
        Action a = base;
        a.kind = kind;
        a.frame = base.frame + after;
        a.order = order++;
        script->actions_.push_back(a);
      }
    }, true);
  });
  if (!result.ok()) {
    if (error) {
      // The first fault, with the event's kind beside its index: events[3] ("tap").x: missing.
      AssetError e = result.errors().front();
      // Seven is the length of "events[", so the number is read right behind the bracket. For
      // "events[3].x" the index is 3, the closing bracket is at 8 and the kind is inserted at 9.
      if (e.field.rfind("events[", 0) == 0) {
        size_t close = e.field.find(']');
        size_t index = std::strtoul(e.field.c_str() + 7, nullptr, 10);
        if (close != std::string::npos && index < doNames.size() && !doNames[index].empty())
          e.field.insert(close + 1, " (\"" + doNames[index] + "\")");
      }
      *error = "input script " + e.Text();
    }
    return nullptr;
  }
  // Step stops at the first action that is not yet due, so the list must ascend by frame. File
  // order is not enough: a hold at frame 1 for 5 frames releases at 6, after events written below
  // it. If one of those is a press at frame 6, the lower order number puts the release first.
  std::stable_sort(script->actions_.begin(), script->actions_.end(), [](const Action& a, const Action& b) {
    return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
  });
  return script;
}

// Takes everything up to and including `frame`, so a script installed late, or a jump in the frame
// count, is caught up in one call. next_ has already moved past an action when Apply runs, so none
// is applied twice. A fatal rejection does not end the loop: the other actions due are still
// applied.
void InputScript::Step(int frame) {
  while (next_ < actions_.size() && actions_[next_].frame <= frame) Apply(actions_[next_++]);
}

void InputScript::Reject(const Action& a, const std::string& why, bool fatal) {
  json f = {{"do", a.what}, {"why", why}, {"event", a.event}};
  if (!a.target.empty()) f["target"] = a.target;
  Trace::Emit("input", f);
  if (fatal) {
    Debug::Errorf("Input script '{}': event {} (\"{}\"): {}", source_, a.event, a.what, why);
    // Several actions can fail in one frame. Only the first sets the reason and requests the quit;
    // later ones are still traced and logged.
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
      // Without coordinates the pointer is released where it is now, so a drag can end without
      // repeating its last point.
      InputFeed::PointerUp(a.pointer, a.hasPos ? CanvasToScreen(a.pos) : in.PointerPosition(a.pointer));
      break;
    case Action::Kind::ClickAt: {
      // Taken once, so that press and release name the same pointer.
      int id = clickPointer();
      InputFeed::PointerDown(id, CanvasToScreen(a.pos));
      InputFeed::PointerUp(id, CanvasToScreen(a.pos));
      break;
    }
    case Action::Kind::Click: {
      // The target is looked up when the click is due, not at loading, so it may name an object
      // that the game creates later. A missing target fails the run; one that is inactive, not
      // interactable or covered only skips this click with a warning.
      auto& host = Engine::Current().Service<InputScriptHost>();
      // A fresh probe has the status Missing, so without a resolver the click takes the fatal
      // branch below, with the reason set here.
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
        // An empty name means that nothing is in the way.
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
    // Focus and pause go straight to the engine and so take effect inside this hook, while what
    // goes through InputFeed waits for the input service.
    case Action::Kind::Focus: Engine::Current().SendApplicationFocus(a.value); break;
    case Action::Kind::Pause: Engine::Current().SendApplicationPause(a.value); break;
  }
}

InputScript* InputScriptHost::Install(std::unique_ptr<InputScript> script) {
  // The earlier script is destroyed here, so pointers to it from Install or Current must not be
  // kept across a second install.
  script_ = std::move(script);
  // The hook is added once and looks at script_ on each frame, so a replacement is stepped without
  // a second hook, which would step it twice per frame.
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
  // On failure a script installed earlier stays in place, and LoadFile has filled *error if the
  // caller passed one.
  if (!script) return false;
  InputScript::Install(std::move(script));
  return true;
}

}  // namespace engine
