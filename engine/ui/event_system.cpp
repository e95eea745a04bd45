// The UI event system: presses, releases, clicks and drags from the frame's pointer events.
#include "engine/ui/event_system.h"

#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"

namespace engine {

// Requests the input and UI services first, then hooks Process into frame start. The hook captures
// this object's address, which stays fixed because the class cannot be copied. Clicks by path from
// the input script are resolved by ProbeUIClick.
EventSystem::EventSystem() {
  Engine& e = Engine::Current();
  e.Service<InputSystem>();
  e.Service<UISystem>();
  e.AddHook(Phase::FrameStart, [this] { Process(); }, kHookOrder, FrameArea::UI);
  e.Service<InputScriptHost>().clickResolver = [](const std::string& path) { return ProbeUIClick(path); };
}

EventSystem& EventSystem::current() { return Engine::Current().Service<EventSystem>(); }

// Any negative id reads the mouse position, not only -1; a finger id that is not among the current
// touches gives false. The UI service is looked up with FindService, and without one the answer is
// simply false.
bool EventSystem::IsPointerOverGameObject(int pointerId) {
  if (!Engine::HasCurrent()) return false;
  Engine& e = Engine::Current();
  auto* ui = e.FindService<UISystem>();
  if (!ui) return false;
  auto& in = e.Service<InputSystem>();
  Vector2 at;
  if (pointerId < 0) {
    at = in.mousePosition();
  } else {
    bool found = false;
    for (const Touch& t : in.touches())
      if (t.fingerId == pointerId) { at = t.position; found = true; break; }
    if (!found) return false;
  }
  // Laid out here as well as in Process, because game code may have moved UI since the frame began
  // and the raycast needs current rectangles.
  ui->UpdateLayout();
  return ui->Raycast(at) != nullptr;
}

// The returned address points into the map entry, so it must not be kept: Release erases the
// entry, and another press with the same id resets it in place.
const PointerEventData* EventSystem::PointerState(int id) const {
  auto it = pointers_.find(id);
  return it == pointers_.end() ? nullptr : &it->second.data;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (selecting_) return;  // a select or deselect handler selecting again would recurse
  if (selected_.get() == go) return;
  selecting_ = true;
  if (GameObject* old = selected_.get())
    ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  // Changed between the two events: a deselect handler still sees the old object as selected, and
  // a select handler already sees the new one.
  selected_ = go;
  if (go) ExecuteEvents::Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
  selecting_ = false;
}

void EventSystem::Process() {
  Engine& e = Engine::Current();
  UISystem& ui = e.Service<UISystem>();
  ui.UpdateLayout();
  // Copied: handlers may feed input, which must wait for the next frame anyway.
  std::vector<PointerEvent> events = e.Service<InputSystem>().frameEvents();
  for (const PointerEvent& ev : events) {
    switch (ev.kind) {
      case PointerEvent::Kind::Down: Press(ev.id, ev.position); break;
      case PointerEvent::Kind::Move: Move(ev.id, ev.position); break;
      // Up and Cancel share one path. A cancelled pointer still gets its pointer-up and end-drag
      // events, so handlers can reset themselves, but never a click.
      case PointerEvent::Kind::Up: Release(ev.id, ev.position, false); break;
      case PointerEvent::Kind::Cancel: Release(ev.id, ev.position, true); break;
    }
  }
}

void EventSystem::Press(int id, Vector2 pos) {
  UISystem& ui = Engine::Current().Service<UISystem>();
  // A repeated press with the same id starts again from blank state. The reference stays valid
  // while handlers run, since inserting other ids into a std::map does not move its entries.
  Pointer& p = pointers_[id];
  p.data = PointerEventData{};
  PointerEventData& d = p.data;
  d.pointerId = id;
  d.position = d.pressPosition = pos;
  GameObject* hit = ui.Raycast(pos);
  d.pointerCurrentRaycast = hit;
  // Set before any handler runs: handlers receive this data by reference and may clear it to
  // refuse the click.
  d.eligibleForClick = true;

  // Pressing anything that cannot be selected clears the selection (ends a text edit).
  if (ExecuteEvents::GetEventHandler<ISelectHandler>(hit) != selected_.get()) SetSelectedGameObject(nullptr);

  GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
      hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
  // An object that handles clicks but not presses still becomes the pressed object, which Release
  // needs for its comparison. If a child takes the press and its parent the click, the two differ
  // and no click follows.
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  d.pointerPress = pressed;
  GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
  d.pointerDrag = drag;
  // Sent at press time so that the handler can change the drag settings before the first move;
  // FloatingJoystick turns the threshold off here, and its drag then starts with any movement.
  if (drag)
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::Drag(PointerEventData& d) {
  GameObject* drag = d.pointerDrag.get();
  if (!drag) return;
  // The distance is measured from the press position, not from the last move, so slow movement
  // adds up. With a threshold of 10, a press at (100, 100) that reaches (106, 108) is exactly 10
  // pixels away and starts the drag.
  if (!d.dragging && (!d.useDragThreshold || (d.position - d.pressPosition).magnitude() >= pixelDragThreshold)) {
    ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    d.dragging = true;
  }
  if (!d.dragging) return;
  // A drag that another object handles takes the press away: no click follows.
  if (GameObject* press = d.pointerPress.get(); press && press != drag) {
    ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    d.eligibleForClick = false;
    // Cleared so that Release does not send this object a second pointer-up.
    d.pointerPress = nullptr;
  }
  // Read again because the begin-drag and pointer-up handlers above may have changed or destroyed
  // the dragged object.
  if (GameObject* still = d.pointerDrag.get())
    ExecuteEvents::Execute<IDragHandler>(still, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Move(int id, Vector2 pos) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;  // not pressed on the UI's watch: hover is not tracked
  PointerEventData& d = it->second.data;
  // Must be computed before the position is overwritten. A move to the same spot gives a zero
  // delta and sends no drag event.
  d.delta = pos - d.position;
  d.position = pos;
  if (d.delta.sqrMagnitude() > 0) Drag(d);
}

void EventSystem::Release(int id, Vector2 pos, bool cancelled) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // An Up at a new position counts as a move first. A press at (0, 0) released at (0, 30) with no
  // move between still gets its begin-drag and drag events before the end-drag.
  if (!cancelled && !(pos == it->second.data.position)) Move(id, pos);
  // Handlers below may start new presses; work on a copy of this pointer's state.
  PointerEventData d = it->second.data;
  pointers_.erase(it);
  UISystem& ui = Engine::Current().Service<UISystem>();
  GameObject* hit = cancelled ? nullptr : ui.Raycast(d.position);
  d.pointerCurrentRaycast = hit;
  if (GameObject* press = d.pointerPress.get())
    ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  // The click needs press and release to resolve to the same handler, so pressing a button's label
  // and releasing on its background counts. The null test keeps two missing objects from matching.
  // When one object handles both press and drag, a drag released on it still clicks, unless a
  // handler cleared the eligibility.
  if (!cancelled && d.eligibleForClick && d.pointerPress.get() && d.pointerPress.get() == clickHandler)
    ExecuteEvents::Execute<IPointerClickHandler>(clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  if (d.dragging)
    if (GameObject* drag = d.pointerDrag.get())
      ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
}

// ---------------------------------------------------------------- paths and clicks by path

namespace {

// Empty pieces are dropped, so "/Canvas//Play/" gives the same two parts as "Canvas/Play".
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  std::string cur;
  std::stringstream ss(path);
  while (std::getline(ss, cur, '/'))
    if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// Depth-first over repeated names: the first fully active match, else the first match at all.
void Match(GameObject* go, const std::vector<std::string>& parts, size_t i, GameObject*& firstAny,
           GameObject*& firstActive) {
  // Once an active match is found, the remaining branches return at once. The caller must pass at
  // least one part, since parts[i] is read without a size check.
  if (firstActive || go->IsDestroyed() || go->name != parts[i]) return;
  if (i + 1 == parts.size()) {
    if (!firstAny) firstAny = go;
    if (go->activeInHierarchy()) firstActive = go;
    return;
  }
  for (Transform* c : go->transform()->children()) Match(c->gameObject(), parts, i + 1, firstAny, firstActive);
}

// The control that decides whether a click on `go` counts.
Selectable* ControlOf(GameObject* go) {
  // Looks for a click handler first, then a press handler. A null result means no Selectable
  // governs the object, and CheckClickable then lets the click through.
  GameObject* h = ExecuteEvents::GetEventHandler<IPointerClickHandler>(go);
  if (!h) h = ExecuteEvents::GetEventHandler<IPointerDownHandler>(go);
  return h ? h->GetComponent<Selectable>() : nullptr;
}

// The search goes on below a match, so nested objects with the same name are all collected.
void CollectNamed(GameObject* go, const std::string& name, std::vector<GameObject*>& out) {
  if (go->IsDestroyed()) return;
  if (go->name == name) out.push_back(go);
  for (Transform* c : go->transform()->children()) CollectNamed(c->gameObject(), name, out);
}

std::string JoinPaths(const std::vector<GameObject*>& list) {
  std::string s;
  for (GameObject* g : list) s += (s.empty() ? "\"" : ", \"") + UIPath(g) + "\"";
  return s;
}

// A bare name is how a tester thinks of a button: it must name exactly one active object.
GameObject* FindByBareName(const std::string& name, std::string& why) {
  std::vector<GameObject*> all;
  Engine& e = Engine::Current();
  for (Scene* s : {&e.activeScene(), &e.persistentScene()})
    for (GameObject* r : s->GetRootGameObjects()) CollectNamed(r, name, all);
  std::vector<GameObject*> active, inactive;
  for (GameObject* g : all) (g->activeInHierarchy() ? active : inactive).push_back(g);
  // Inactive namesakes do not make a name ambiguous: one active and two inactive objects resolve
  // to the active one.
  if (active.size() == 1) return active[0];
  if (active.empty())
    why = "no active object named \"" + name + "\"" +
          (inactive.empty() ? std::string() : " (inactive candidates: " + JoinPaths(inactive) + ")");
  else
    why = std::to_string(active.size()) + " active objects named \"" + name + "\": " + JoinPaths(active);
  return nullptr;
}

std::string CheckClickable(const std::string& path, GameObject*& out, ClickProbe::Status& status) {
  // The slash decides the lookup: "Play" is searched for at any depth, while "/Play" is a path and
  // matches only a root object.
  if (!path.empty() && path.find('/') == std::string::npos && Engine::HasCurrent()) {
    std::string why;
    out = FindByBareName(path, why);
    if (!out) {
      status = ClickProbe::Status::Missing;
      return why;
    }
  } else {
    out = FindUIObject(path);
  }
  if (!out) {
    status = ClickProbe::Status::Missing;
    return "no object at \"" + path + "\"";
  }
  if (!out->activeInHierarchy()) {
    status = ClickProbe::Status::Inactive;
    return "\"" + path + "\" is inactive";
  }
  if (Selectable* s = ControlOf(out); s && !s->IsInteractable()) {
    status = ClickProbe::Status::NotInteractable;
    return "\"" + path + "\" is not interactable";
  }
  status = ClickProbe::Status::Ok;
  return "";
}

}  // namespace

GameObject* FindUIObject(const std::string& path) {
  if (!Engine::HasCurrent()) return nullptr;
  auto parts = Split(path);
  if (parts.empty()) return nullptr;
  Engine& e = Engine::Current();
  GameObject* firstAny = nullptr;
  GameObject* firstActive = nullptr;
  // Both scenes share the two results, so an active match in the persistent scene wins over an
  // inactive one in the active scene.
  for (Scene* s : {&e.activeScene(), &e.persistentScene()})
    for (GameObject* r : s->GetRootGameObjects()) Match(r, parts, 0, firstAny, firstActive);
  return firstActive ? firstActive : firstAny;
}

// Built from the object upwards by prepending each parent's name; null gives an empty string. A
// root's path has no slash, so UIClick would take it as a bare name.
std::string UIPath(const GameObject* go) {
  std::string path;
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    path = t->gameObject()->name + (path.empty() ? "" : "/" + path);
  return path;
}

std::string UIClick(const std::string& path) {
  GameObject* go = nullptr;
  ClickProbe::Status status;
  std::string why = CheckClickable(path, go, status);
  if (!why.empty()) return why;
  EventSystem& es = EventSystem::current();
  auto* rt = dynamic_cast<RectTransform*>(go->transform());
  PointerEventData d;
  // This data stays local and never enters the pointer map, so PointerState does not report the
  // simulated press.
  d.pointerId = -2;  // not a real pointer
  Vector3 c = rt ? rt->WorldCenter() : go->transform()->position();
  d.position = d.pressPosition = {c.x, c.y};
  d.pointerCurrentRaycast = go;
  d.eligibleForClick = true;
  if (ExecuteEvents::GetEventHandler<ISelectHandler>(go) != es.currentSelectedGameObject())
    es.SetSelectedGameObject(nullptr);
  GameObject* pressed =
      ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(go, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
  // Looked up after the press handlers have run, so any change they made to the tree counts.
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(go);
  if (!pressed) pressed = clickHandler;
  d.pointerPress = pressed;
  if (pressed) ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  if (pressed && pressed == clickHandler)
    ExecuteEvents::Execute<IPointerClickHandler>(clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  return "";
}

ClickProbe ProbeUIClick(const std::string& path) {
  ClickProbe probe;
  GameObject* go = nullptr;
  probe.why = CheckClickable(path, go, probe.status);
  if (probe.status != ClickProbe::Status::Ok) return probe;
  // The centre is read from the laid-out rectangle, so layout has to come first.
  Engine::Current().Service<UISystem>().UpdateLayout();
  auto* rt = dynamic_cast<RectTransform*>(go->transform());
  Vector3 c = rt ? rt->WorldCenter() : go->transform()->position();
  probe.screenPoint = {c.x, c.y};
  Ref<GameObject> target = go;
  Vector2 at = probe.screenPoint;
  // Runs when called, not now: it holds a Ref and the point by value, and reports no cover if the
  // target is gone by then. An empty string means that the press would reach the target.
  probe.coveredBy = [target, at]() -> std::string {
    GameObject* t = target.get();
    if (!t) return "";
    GameObject* hit = Engine::Current().Service<UISystem>().Raycast(at);
    if (!hit) return "nothing (no raycast target at its centre)";
    if (hit->transform()->IsChildOf(t->transform())) return "";
    GameObject* handler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(t);
    // Covers a target that is only part of a control: for a label inside a button, a hit on the
    // button's background leads to the same click handler and does not count as covered.
    if (handler && ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit) == handler) return "";
    return "\"" + UIPath(hit) + "\"";
  };
  return probe;
}

}  // namespace engine
