// The input service: queued front-end events applied at frame start, and the static readers.
#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {
// Queues front-end events and applies them together at frame start, so touch, button and key state
// stays the same for the rest of the frame. InputFeed fills the queue; BeginFrame clears one-frame
// flags, drops finished touches and replays the events in order, passing pointers to ApplyPointer;
// Input reads the result. The first pointer down also acts as mouse button 0. With no current
// engine, feeds are dropped and readers return neutral values or defaults.
InputSystem* Sys() { return Engine::HasCurrent() ? &Engine::Current().Service<InputSystem>() : nullptr; }
}  // namespace

InputSystem::InputSystem() {
  // Needs a current engine during construction. The hook captures this, so the service must live
  // as long as the hook can run.
  Engine::Current().AddHook(Phase::FrameStart, [this] { BeginFrame(); }, kHookOrder);
}

void InputSystem::Queue(PointerEvent e) { queue_.push_back({Queued::Kind::Pointer, e}); }

void InputSystem::QueueMouseButton(int button, bool down) {
  // ApplyPointer alone drives button 0, which keeps its held state in step with the primary
  // pointer.
  if (button < 1 || button > 2) {
    Debug::Errorf("Input: mouse button {} is not 1 or 2 (button 0 is the primary pointer)", button);
    return;
  }
  Queued q{Queued::Kind::Mouse, {}};
  q.button = button;
  q.down = down;
  queue_.push_back(q);
}

void InputSystem::QueueKey(KeyCode key, bool down) {
  // Checked on entry, because BeginFrame later uses the key to index keys_ without another test.
  if (!ValidKey(key)) {
    Debug::Errorf("Input: key code {} out of range", static_cast<int>(key));
    return;
  }
  Queued q{Queued::Kind::Key, {}};
  q.key = key;
  q.down = down;
  queue_.push_back(q);
}

void InputSystem::QueueText(const std::string& utf8) {
  Queued q{Queued::Kind::Text, {}};
  q.text = utf8;
  queue_.push_back(q);
}

// A finished touch stays listed until the next frame start but is skipped here, so the same id can
// be pressed again within the frame.
Touch* InputSystem::FindLive(int id) {
  for (auto& t : touches_)
    if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
  return nullptr;
}

bool InputSystem::PointerIsDown(int id) const {
  return const_cast<InputSystem*>(this)->FindLive(id) != nullptr;
}

Vector2 InputSystem::PointerPosition(int id) const {
  // Finished touches match too, which keeps the release position readable during that frame. An
  // unknown id falls back to the mouse position.
  for (auto& t : touches_)
    if (t.fingerId == id) return t.position;
  return mousePosition_;
}

void InputSystem::BeginFrame() {
  // What was true for one frame ends now; touches that ended last frame leave the list.
  for (auto& b : mouse_) b.down = b.up = false;
  for (auto& k : keys_) k.down = k.up = false;
  inputString_.clear();
  frameEvents_.clear();
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) {
                                  return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                }),
                 touches_.end());
  // Touches still down start the frame at rest; moves in the queue then change the phase and add
  // to the delta.
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vector2::zero();
  }

  std::vector<Queued> q;
  // Takes all waiting events and leaves queue_ empty, so an event queued from here on waits for
  // the next frame.
  q.swap(queue_);
  for (auto& e : q) {
    switch (e.kind) {
      case Queued::Kind::Pointer: ApplyPointer(e.pointer); break;
      case Queued::Kind::Mouse: {
        Button& b = mouse_[static_cast<size_t>(e.button)];
        // A press and release queued in the same frame set both down and up and leave held false,
        // so a quick click is still seen. A repeated press or a stray release changes nothing.
        if (e.down && !b.held) { b.held = true; b.down = true; }
        else if (!e.down && b.held) { b.held = false; b.up = true; }
        break;
      }
      case Queued::Kind::Key: {
        Button& k = keys_[Index(e.key)];
        if (e.down && !k.held) { k.held = true; k.down = true; }   // auto-repeat is not a new press
        else if (!e.down && k.held) { k.held = false; k.up = true; }
        // As the original, the typed text carries Backspace and Return in order with the characters.
        if (e.down && e.key == KeyCode::Backspace) inputString_ += '\b';
        // Tests the event and not k.down, so a held key that auto-repeats adds a character each
        // time.
        if (e.down && (e.key == KeyCode::Return || e.key == KeyCode::KeypadEnter)) inputString_ += '\n';
        break;
      }
      case Queued::Kind::Text: inputString_ += e.text; break;
    }
  }
}

void InputSystem::ApplyPointer(PointerEvent e) {
  // Points into touches_, so it must not be used after the list is changed. The press branch,
  // which does change the list, gets there only when it is null.
  Touch* t = FindLive(e.id);
  e.primary = e.id == primaryId_;
  switch (e.kind) {
    case PointerEvent::Kind::Down: {
      if (t) {  // a second press without a release reads as a move
        e.kind = PointerEvent::Kind::Move;
        // Recurses once at most, since the kind is now Move. The inner call records the event,
        // hence the return.
        ApplyPointer(e);
        return;
      }
      // A pointer that ended earlier this frame and comes down again replaces its ended touch.
      touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                    [&](const Touch& x) { return x.fingerId == e.id; }),
                     touches_.end());
      touches_.push_back({e.id, e.position, Vector2::zero(), TouchPhase::Began});
      // Only a press can claim the primary role. If fingers 0 and 1 are down and 0 lifts, finger 1
      // is not promoted; the next new press becomes primary.
      if (primaryId_ < 0) {
        primaryId_ = e.id;
        mouse_[0].held = true;
        mouse_[0].down = true;
        mousePosition_ = e.position;
      }
      // Computed again because the value set at the top predates the assignment of primaryId_.
      e.primary = e.id == primaryId_;
      break;
    }
    case PointerEvent::Kind::Move: {
      if (!t) {
        // The mouse hovering without a button: only the position changes.
        if (e.id == 0 && primaryId_ < 0) mousePosition_ = e.position;
        // Leaves the switch without returning, so the hover is still recorded in frameEvents_.
        break;
      }
      // Several moves may arrive in one frame, so the steps add up: x going from 10 to 12 and then
      // 15 gives a delta of 5.
      t->deltaPosition += e.position - t->position;
      t->position = e.position;
      // Began is kept for its whole frame, or a press followed at once by a move would never show
      // as a new touch.
      if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      if (e.id == primaryId_) mousePosition_ = e.position;
      break;
    }
    case PointerEvent::Kind::Up:
    case PointerEvent::Kind::Cancel: {
      if (!t) return;  // a release of a pointer that is not down changes nothing
      // A cancel carries no real position, so the last known one is used and the delta gains
      // nothing.
      if (e.kind == PointerEvent::Kind::Cancel) e.position = t->position;
      t->deltaPosition += e.position - t->position;
      t->position = e.position;
      t->phase = e.kind == PointerEvent::Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
      // A cancel also releases button 0. e.primary was set before this reset, so the recorded
      // event still counts as primary.
      if (e.id == primaryId_) {
        primaryId_ = -1;
        mouse_[0].held = false;
        mouse_[0].up = true;
        mousePosition_ = e.position;
      }
      break;
    }
  }
  // Stored after the adjustments above, so readers get the final kind, position and primary flag
  // in the order applied.
  frameEvents_.push_back(e);
}

bool InputSystem::anyKeyHeld() const {
  for (auto& k : keys_) if (k.held) return true;
  // Mouse buttons count as keys, and through button 0 so does the primary touch.
  for (auto& b : mouse_) if (b.held) return true;
  return false;
}

bool InputSystem::anyKeyDown() const {
  for (auto& k : keys_) if (k.down) return true;
  for (auto& b : mouse_) if (b.down) return true;
  return false;
}

// ---------------------------------------------------------------- static readers

int Input::touchCount() { auto* s = Sys(); return s ? static_cast<int>(s->touches().size()) : 0; }

Touch Input::GetTouch(int index) {
  auto* s = Sys();
  if (!s || index < 0 || index >= static_cast<int>(s->touches().size())) {
    Debug::Errorf("Input.GetTouch: index {} out of range (touchCount {})", index, touchCount());
    // A bad index is logged and yields a default touch, so check touchCount first.
    return {};
  }
  return s->touches()[static_cast<size_t>(index)];
}

Vector3 Input::mousePosition() { auto* s = Sys(); return s ? Vector3(s->mousePosition()) : Vector3::zero(); }
bool Input::GetMouseButton(int b) { auto* s = Sys(); return s && s->mouseHeld(b); }
bool Input::GetMouseButtonDown(int b) { auto* s = Sys(); return s && s->mouseDown(b); }
bool Input::GetMouseButtonUp(int b) { auto* s = Sys(); return s && s->mouseUp(b); }
bool Input::GetKey(KeyCode k) { auto* s = Sys(); return s && s->keyHeld(k); }
bool Input::GetKeyDown(KeyCode k) { auto* s = Sys(); return s && s->keyDown(k); }
bool Input::GetKeyUp(KeyCode k) { auto* s = Sys(); return s && s->keyUp(k); }
bool Input::anyKey() { auto* s = Sys(); return s && s->anyKeyHeld(); }
bool Input::anyKeyDown() { auto* s = Sys(); return s && s->anyKeyDown(); }
std::string Input::inputString() { auto* s = Sys(); return s ? s->inputString() : std::string(); }

int Screen::width() { auto* s = Sys(); return s ? s->screenWidth : kDefaultWidth; }
int Screen::height() { auto* s = Sys(); return s ? s->screenHeight : kDefaultHeight; }
void Screen::SetSize(int w, int h) {
  auto* s = Sys();
  if (!s) return;
  // Both sides must be positive or neither changes. An accepted size applies at once and does not
  // wait in the queue.
  if (w <= 0 || h <= 0) {
    Debug::Errorf("Screen.SetSize: {}x{} is not a size; keeping {}x{}", w, h, s->screenWidth, s->screenHeight);
    return;
  }
  s->screenWidth = w;
  s->screenHeight = h;
}

// ---------------------------------------------------------------- feed

void InputFeed::PointerDown(int id, Vector2 p) { if (auto* s = Sys()) s->Queue({PointerEvent::Kind::Down, id, p}); }
void InputFeed::PointerMove(int id, Vector2 p) { if (auto* s = Sys()) s->Queue({PointerEvent::Kind::Move, id, p}); }
void InputFeed::PointerUp(int id, Vector2 p) { if (auto* s = Sys()) s->Queue({PointerEvent::Kind::Up, id, p}); }
// The empty position is a placeholder that ApplyPointer replaces with the touch's own.
void InputFeed::PointerCancel(int id) { if (auto* s = Sys()) s->Queue({PointerEvent::Kind::Cancel, id, {}}); }
void InputFeed::MouseButtonDown(int b) { if (auto* s = Sys()) s->QueueMouseButton(b, true); }
void InputFeed::MouseButtonUp(int b) { if (auto* s = Sys()) s->QueueMouseButton(b, false); }
void InputFeed::KeyDown(KeyCode k) { if (auto* s = Sys()) s->QueueKey(k, true); }
void InputFeed::KeyUp(KeyCode k) { if (auto* s = Sys()) s->QueueKey(k, false); }
void InputFeed::TextInput(const std::string& utf8) { if (auto* s = Sys()) s->QueueText(utf8); }

}  // namespace engine
