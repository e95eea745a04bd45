// The UI event system: each frame (at frame start, after input) it replays the frame's pointer
// changes against the UI trees: presses, releases, clicks and drags go to the top-most raycast
// target and bubble up to the first object that handles them; it keeps the selected object and
// answers whether a pointer is over the UI. Also: UI objects by path, and clicks by path.
#pragma once
#include <map>
#include <string>

#include "engine/core/gameobject.h"
#include "engine/input/input_script.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class UISystem;

class EventSystem {
 public:
  static constexpr int kHookOrder = -950;  // after the input service (-1000)

  EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The current engine's event system (created on first use).
  static EventSystem& current();

  // Whether a pointer is over a raycast-target UI graphic now: -1 is the primary pointer (the
  // mouse position), otherwise a touch's finger id. Lets game code skip world input on HUD taps.
  static bool IsPointerOverGameObject(int pointerId = -1);

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* go);

  float pixelDragThreshold = 10.0f;  // screen pixels a press must move before a drag starts

  // Replays the frame's pointer events (the frame-start hook).
  void Process();
  // A press that the pointer with `id` holds, or nullptr.
  const PointerEventData* PointerState(int id) const;

 private:
  struct Pointer {
    PointerEventData data;
  };
  void Press(int id, Vector2 pos);
  void Move(int id, Vector2 pos);
  void Release(int id, Vector2 pos, bool cancelled);
  void Drag(PointerEventData& d);

  std::map<int, Pointer> pointers_;
  Ref<GameObject> selected_;
  bool selecting_ = false;
};

// The object at a path of names from a root ("Canvas/MainMenu/Play"), inactive ones included; an
// active match is preferred where names repeat. nullptr when nothing has that path.
GameObject* FindUIObject(const std::string& path);
// The path of names from the root to `go`.
std::string UIPath(const GameObject* go);

// Clicks the object at `path` directly (press, release and click sent to its handlers, as a tap on
// its centre would), without hit-testing. Returns "" when done, else why not: the object is
// missing, inactive or not interactable.
std::string UIClick(const std::string& path);
// What the input script needs to press on a target: its centre, or why it cannot be clicked.
ClickProbe ProbeUIClick(const std::string& path);

}  // namespace engine
