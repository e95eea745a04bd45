// Input as the game reads it (touches, the mouse as the primary pointer, keys, the screen size)
// and the feed through which a front end or the headless script delivers it.
//
// Screen coordinates are pixels with the origin at the bottom-left corner and y up. Everything a
// front end feeds during a frame is applied together at the start of the next frame (a FrameStart
// hook of the input service), so "down this frame" and "up this frame" hold for one whole frame.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/keycode.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // pixels, bottom-left origin
  Vector2 deltaPosition;  // moved since the last frame
  TouchPhase phase = TouchPhase::Began;
};

// What the game reads. Without a current engine every query answers "nothing pressed".
class Input {
 public:
  // Every pointer that is down is a touch, the mouse included; ended touches stay listed for the
  // frame in which they ended.
  static int touchCount();
  static Touch GetTouch(int index);  // an out-of-range index logs an error and gives a default
  // Follows the primary pointer (the first one down while none was), else the last position.
  static Vector3 mousePosition();
  // Button 0 is the primary pointer; 1 and 2 are the right and middle mouse buttons.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();
  // UTF-8 text typed this frame, in order; a Backspace press adds '\b' and Return '\n' (auto-repeats
  // of those keys included, so holding Backspace keeps erasing).
  static std::string inputString();
};

// The screen in pixels. Headless it is a portrait phone, 1080x1920; the window front end sets it.
class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int width, int height);
  static constexpr int kDefaultWidth = 1080;
  static constexpr int kDefaultHeight = 1920;
};

// What front ends call. Pointer id 0 is the mouse (or the first finger); touches use their own ids.
class InputFeed {
 public:
  static void PointerDown(int id, Vector2 position);
  static void PointerMove(int id, Vector2 position);
  static void PointerUp(int id, Vector2 position);
  static void PointerCancel(int id);
  // The right (1) and middle (2) mouse buttons; they are no touches.
  static void MouseButtonDown(int button);
  static void MouseButtonUp(int button);
  static void KeyDown(KeyCode key);
  static void KeyUp(KeyCode key);
  static void TextInput(const std::string& utf8);
};

// One pointer change as it happened, in feed order; the UI event system replays them in order so
// that a press and a release in the same frame still make a click.
struct PointerEvent {
  enum class Kind { Down, Move, Up, Cancel };
  Kind kind = Kind::Down;
  int id = 0;
  Vector2 position;
  bool primary = false;  // the pointer that drives mouse button 0
};

// The per-engine input state behind Input, Screen and InputFeed.
class InputSystem {
 public:
  // Before everything else at frame start (the UI event system runs just after).
  static constexpr int kHookOrder = -1000;

  InputSystem();
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  void Queue(PointerEvent e);
  void QueueMouseButton(int button, bool down);
  void QueueKey(KeyCode key, bool down);
  void QueueText(const std::string& utf8);

  // Applies what was queued; the frame-start hook calls it.
  void BeginFrame();

  const std::vector<Touch>& touches() const { return touches_; }
  const std::vector<PointerEvent>& frameEvents() const { return frameEvents_; }
  Vector2 mousePosition() const { return mousePosition_; }
  bool mouseHeld(int b) const { return ValidButton(b) && mouse_[b].held; }
  bool mouseDown(int b) const { return ValidButton(b) && mouse_[b].down; }
  bool mouseUp(int b) const { return ValidButton(b) && mouse_[b].up; }
  bool keyHeld(KeyCode k) const { return ValidKey(k) && keys_[Index(k)].held; }
  bool keyDown(KeyCode k) const { return ValidKey(k) && keys_[Index(k)].down; }
  bool keyUp(KeyCode k) const { return ValidKey(k) && keys_[Index(k)].up; }
  bool anyKeyHeld() const;
  bool anyKeyDown() const;
  const std::string& inputString() const { return inputString_; }
  // True while pointer `id` is down (its touch has not ended).
  bool PointerIsDown(int id) const;
  Vector2 PointerPosition(int id) const;

  int screenWidth = Screen::kDefaultWidth;
  int screenHeight = Screen::kDefaultHeight;

 private:
  struct Button { bool held = false, down = false, up = false; };
  struct Queued {
    enum class Kind { Pointer, Mouse, Key, Text } kind;
    PointerEvent pointer;
    int button = 0;
    KeyCode key = KeyCode::None;
    bool down = false;
    std::string text;
  };
  static bool ValidButton(int b) { return b >= 0 && b < 3; }
  static bool ValidKey(KeyCode k) { return k > KeyCode::None && k < KeyCode::Count; }
  static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
  Touch* FindLive(int id);
  void ApplyPointer(PointerEvent e);

  std::vector<Queued> queue_;
  std::vector<Touch> touches_;
  std::vector<PointerEvent> frameEvents_;
  std::array<Button, 3> mouse_{};
  std::array<Button, static_cast<size_t>(KeyCode::Count)> keys_{};
  std::string inputString_;
  Vector2 mousePosition_;
  int primaryId_ = -1;  // -1: no pointer down
};

}  // namespace engine
