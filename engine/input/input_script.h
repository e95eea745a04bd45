// The headless input script: pointer, key, click and application events by frame, read from JSON.
//
// {"events":[{"frame":N,"do":"down|move|up|tap|hold|click|key|text|focus|pause", ...}]}
//  - "frame": the engine frame number as the trace writes it (the first frame is 1; 0 means 1).
//  - Pointer events take canvas coordinates "x", "y": the portrait reference canvas, 1080 wide and
//    1920 high, origin at the bottom-left corner, y up; they are scaled to the screen's pixels.
//    "id" picks the pointer (default 0, the mouse / first finger).
//    down, move: x, y. up: x, y optional (default: where the pointer is). tap: down at N, up at N+1.
//    hold: down at N, up at N + "frames".
//  - click: "target", the path of a UI object by names ("Canvas/MainMenu/Play"): a pointer press and
//    release on its centre within frame N; or "x", "y" for a press and release at that point.
//  - key: "key" by name ("Escape", "Home", "Delete", "Insert", "A", "Alpha1"): down at N, up at N+1
//    (or N + "frames").
//  - text: "value", UTF-8 text typed at N.
//  - focus, pause: "value" (bool), sent to every behaviour at N (Engine::SendApplicationFocus/Pause).
// Loading reports every fault with the file, the event index and the field. At run time an event
// that cannot be applied is written to the trace as {"type":"input","do":..,"why":..}; an unknown
// click target also makes the run fail (failed(), failReason()) and requests a quit, so the runner
// stops after that frame.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/keycode.h"

namespace engine {

// What the UI answers for a click target: where to press, or why it cannot be clicked.
struct ClickProbe {
  enum class Status { Ok, Missing, Inactive, NotInteractable };
  Status status = Status::Missing;
  std::string why;       // for anything but Ok
  Vector2 screenPoint;   // the target's centre in screen pixels, for Ok
  // Optional: the object the press would land on, to report a covered target.
  std::function<std::string()> coveredBy;
};
using ClickResolver = std::function<ClickProbe(const std::string& path)>;

class InputScript {
 public:
  // Runs just before the input service applies what was fed.
  static constexpr int kHookOrder = -1100;

  // nullptr and a message in *error on any fault.
  static std::unique_ptr<InputScript> LoadFile(const std::string& path, std::string* error);
  static std::unique_ptr<InputScript> Parse(const std::string& text, const std::string& source, std::string* error);

  // Hands the script to the current engine, which feeds it frame by frame; replaces an earlier one.
  static InputScript* Install(std::unique_ptr<InputScript> script);
  // The script installed in the current engine, or nullptr.
  static InputScript* Current();

  bool failed() const { return failed_; }
  const std::string& failReason() const { return failReason_; }
  // Every event has been applied.
  bool finished() const { return next_ >= actions_.size(); }
  size_t actionCount() const { return actions_.size(); }

  // Feeds everything due at `frame` (the hook calls it with the engine's frame count).
  void Step(int frame);

 private:
  struct Action {
    enum class Kind { Down, Move, Up, Click, ClickAt, KeyDown, KeyUp, Text, Focus, Pause } kind;
    int frame = 0;
    int order = 0;     // event index, so that same-frame actions keep the file's order
    int event = 0;     // index in the file, for messages
    std::string what;  // the "do" of the event it came from
    int pointer = 0;
    bool hasPos = false;
    Vector2 pos;       // canvas coordinates
    std::string target;
    KeyCode key = KeyCode::None;
    std::string text;
    bool value = false;
  };
  void Apply(const Action& a);
  void Reject(const Action& a, const std::string& why, bool fatal);

  std::string source_;
  std::vector<Action> actions_;
  size_t next_ = 0;
  bool failed_ = false;
  std::string failReason_;
};

// The per-engine holder of the installed script and of the UI's click resolver.
class InputScriptHost {
 public:
  InputScriptHost() = default;
  InputScriptHost(const InputScriptHost&) = delete;
  InputScriptHost& operator=(const InputScriptHost&) = delete;
  InputScript* Install(std::unique_ptr<InputScript> script);
  InputScript* script() const { return script_.get(); }
  // The UI event system installs this when it starts; without it every click target is unknown.
  ClickResolver clickResolver;

 private:
  std::unique_ptr<InputScript> script_;
  int hook_ = 0;
};

// Called by the game executable's --script option: loads and installs into the current engine.
bool InstallInputScript(const std::string& path, std::string* error);

}  // namespace engine
