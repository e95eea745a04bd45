// The frame loop, in the phases the game relies on:
//   input and dispatcher -> fixed steps -> Update, routines, delayed calls, animators, tweens
//   -> LateUpdate, cameras, render, end-of-frame waits -> destroys, scene load.
#include "engine/core/engine.h"

#include <algorithm>
#include <chrono>

#include "engine/core/dispatcher.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"

namespace engine {
namespace {
// The engine that Current() returns. Construction and destruction swap it through previous_, so
// nested engines behave like a stack.
Engine* g_current = nullptr;
}

// Becomes the current engine and remembers the one it displaced. Nested engines must be destroyed
// in reverse order of construction, because the destructor puts previous_ back. The constructing
// thread becomes the dispatcher's main thread.
Engine::Engine()
    : active_(std::make_unique<Scene>("")),
      templates_(std::make_unique<Scene>("(templates)", true)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
  previous_ = g_current;
  g_current = this;
  MainThreadDispatcher::MarkMainThread();
}

Engine::~Engine() {
  // Scenes go before services so that components can still reach their systems in OnDestroy.
  for (Scene* s : {active_.get(), persistent_.get(), templates_.get()}) {
    std::vector<Ref<GameObject>> roots;  // an OnDestroy may free another root at once
    for (GameObject* r : s->GetRootGameObjects()) roots.emplace_back(r);
    // The template scene is torn down without callbacks; the other two scenes get the full
    // OnDisable and OnDestroy sequence.
    for (auto& r : roots)
      if (r) DestroyTree(r.get(), s != templates_.get());
  }
  // Coroutine frames are freed by hand here, and the handle is cleared so that nothing later can
  // destroy the same frame twice.
  for (auto& r : routines_)
    if (r->handle) { r->handle.destroy(); r->handle = {}; }
  routines_.clear();
  invokes_.clear();
  active_.reset();
  persistent_.reset();
  templates_.reset();
  tearingDown_ = true;
  serviceSlots_.clear();
  // Services go from the back of serviceOrder_ to the front, so one can still use those listed
  // ahead of it while it is being destroyed.
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_.erase(*it);
  g_current = previous_;
}

// Precondition: an engine is alive. Code that may run without one has to ask HasCurrent() first,
// since the pointer is dereferenced unchecked.
Engine& Engine::Current() { return *g_current; }
bool Engine::HasCurrent() { return g_current != nullptr; }

namespace {
// steady_clock never runs backwards, so a change of the system's wall clock cannot produce a
// negative interval.
double NowSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

const char* FrameProfile::Name(FrameArea area) {
  switch (area) {
    case FrameArea::Behaviours: return "behaviours";
    case FrameArea::Routines: return "routines";
    case FrameArea::Physics: return "physics";
    case FrameArea::Navigation: return "navigation";
    case FrameArea::Animation: return "animation";
    case FrameArea::Tweens: return "tweens";
    case FrameArea::UI: return "ui";
    case FrameArea::Culling: return "culling";
    case FrameArea::UiBatching: return "ui_batching";
    case FrameArea::Uploads: return "uploads";
    case FrameArea::Drawing: return "drawing";
    case FrameArea::Other: case FrameArea::Count: break;
  }
  return "other";
}

// Restarting the mark keeps the time before the profile was attached out of the first area
// charged.
void Engine::SetProfile(FrameProfile* profile) {
  profile_ = profile;
  profileMark_ = NowSeconds();
}

// Works like a lap timer: all time since the previous mark goes to `area`, and the mark moves up
// to now. Charge after the work, not before it. With the mark at 10.000 and now at 10.004, the
// area gains 4 ms and the next lap starts at 10.004. profile_ must be set.
void Engine::ChargeNow(FrameArea area) {
  double now = NowSeconds();
  profile_->seconds[static_cast<int>(area)] += now - profileMark_;
  profileMark_ = now;
}

// Hooks run in ascending order value, and equal values run in the order they were added. With
// orders 0, 10, 10 in the list, a new 10 goes to the end and a new 5 goes right after the 0. The
// returned id is what RemoveHook takes.
int Engine::AddHook(Phase phase, std::function<void()> fn, int order, FrameArea area) {
  int id = nextHookId_++;
  Hook h{id, order, std::move(fn), area};
  if (runningPhase_ == static_cast<int>(phase)) {
    // The phase is being walked: the new hook joins after the walk (and runs from the next frame).
    pendingHooks_.push_back({phase, std::move(h)});
    return id;
  }
  auto& list = hooks_[static_cast<int>(phase)];
  auto pos = std::upper_bound(list.begin(), list.end(), order, [](int o, const Hook& x) { return o < x.order; });
  list.insert(pos, std::move(h));
  return id;
}

// Empties the function but leaves the slot, so the indices of a walk in progress stay valid.
// RunHooks skips empty slots and erases them after its walk. An unknown id changes nothing.
void Engine::RemoveHook(int id) {
  for (auto& p : pendingHooks_)
    if (p.second.id == id) p.second.fn = nullptr;
  for (auto& list : hooks_)
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->id == id) { it->fn = nullptr; return; }
}

void Engine::RunHooks(Phase p) {
  auto& list = hooks_[static_cast<int>(p)];
  // A hook may itself run another phase, so the outer phase is put back afterwards instead of
  // being reset to none.
  int prev = runningPhase_;
  runningPhase_ = static_cast<int>(p);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].fn) {
      list[i].fn();
      Charge(list[i].area);
    }
  runningPhase_ = prev;
  list.erase(std::remove_if(list.begin(), list.end(), [](const Hook& h) { return !h.fn; }), list.end());
  if (!pendingHooks_.empty()) {
    auto pending = std::move(pendingHooks_);
    pendingHooks_.clear();
    for (auto& [phase, h] : pending) {
      // Removed again before it ever joined its list.
      if (!h.fn) continue;
      auto& target = hooks_[static_cast<int>(phase)];
      auto pos = std::upper_bound(target.begin(), target.end(), h.order,
                                  [](int o, const Hook& x) { return o < x.order; });
      target.insert(pos, std::move(h));
    }
  }
}

// ---------------------------------------------------------------- frame

void Engine::Frame(float realDelta) {
  if (profile_) {
    ++profile_->frames;
    // Time spent between frames is left out of the profile.
    profileMark_ = NowSeconds();
  }
  if (realDelta < 0) realDelta = 0;
  // Phase 1: time, input, dispatcher.
  ++frameCount;
  unscaledDeltaTime = realDelta;
  unscaledTime += realDelta;
  realtime += realDelta;
  // The cap applies before the scale: a real delta of 0.5 with a cap of 0.1 and a scale of 2 gives
  // 0.2. The unscaled values above keep the full delta. The cap also limits how many fixed steps
  // one long frame can cause.
  deltaTime = std::min(realDelta, Time::maximumDeltaTime()) * timeScale;
  time += deltaTime;
  MainThreadDispatcher::Drain();
  Charge(FrameArea::Other);
  RunHooks(Phase::FrameStart);
  // Progress stops at 0.9 until the scene is really loaded; ApplySceneLoad sets the final 1.0. An
  // operation starting at 0 shows 0.3, 0.6 and 0.9 over its three frames.
  if (pendingOp_ && pendingOpFrames_ > 0) {
    --pendingOpFrames_;
    pendingOp_->progress = std::min(0.9f, pendingOp_->progress + 0.3f);
  }

  Charge(FrameArea::Other);

  // Phase 2: fixed steps.
  RunStarts();
  Charge(FrameArea::Behaviours);
  FixedSteps();

  // Phase 3: Update, routines, delayed calls, animators, timelines, tweens.
  RunStarts();
  // The count is taken once, so behaviours registered during this walk wait for the next frame.
  // Ones that leave during it become null slots, which the loop skips.
  size_t n = updateList_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = updateList_[i];
    if (b && b->started_) b->Update();
  }
  Charge(FrameArea::Behaviours);
  ResumeRoutines(WaitKind::NextFrame);
  RunInvokes();
  Charge(FrameArea::Routines);
  RunHooks(Phase::AfterUpdate);
  RunHooks(Phase::Tweens);

  // Phase 4: LateUpdate, cameras, render, end-of-frame waits.
  n = lateList_.size();
  // A behaviour first enabled during this frame's Update is already in this list but has had no
  // Start, so the started_ test holds it back until the next frame.
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = lateList_[i];
    if (b && b->started_) b->LateUpdate();
  }
  Charge(FrameArea::Behaviours);
  RunHooks(Phase::AfterLateUpdate);
  RunHooks(Phase::Render);
  ResumeRoutines(WaitKind::EndOfFrame);
  Charge(FrameArea::Routines);
  RunHooks(Phase::EndOfFrame);

  // Phase 5: destroys, then a pending scene load.
  if (!timedDestroys_.empty()) {
    // Due entries go through QueueDestroy with no delay, so an object already queued is not queued
    // twice. Clearing the handle marks the entry for the erase below, which also drops entries
    // whose object has died meanwhile. The small tolerance absorbs rounding in the summed time.
    for (auto& t : timedDestroys_)
      if (t.obj && time >= t.due - 1e-5) { QueueDestroy(t.obj.get(), 0.0f); t.obj = nullptr; }
    timedDestroys_.erase(std::remove_if(timedDestroys_.begin(), timedDestroys_.end(),
                                        [](const TimedDestroy& t) { return !t.obj; }),
                         timedDestroys_.end());
  }
  // Destroys run before the load, so objects queued in this frame get their callbacks while their
  // own scene is still the active one.
  ProcessDestroys();
  ApplySceneLoad();
  // The lists are compacted here because the frame's walks over them are finished and slots may
  // move again.
  if (listsDirty_) {
    Compact(updateList_, &Behaviour::updateIndex_);
    Compact(lateList_, &Behaviour::lateIndex_);
    Compact(fixedList_, &Behaviour::fixedIndex_);
    listsDirty_ = false;
  }
  Charge(FrameArea::Other);
}

void Engine::Run(int frames, float dt) {
  for (int i = 0; i < frames; ++i) Frame(dt);
}

// Rounds to the nearest whole number of frames: 1 second at 0.3 gives 3 frames, not 4. dt must be
// above zero.
void Engine::RunSeconds(float seconds, float dt) {
  int frames = static_cast<int>(seconds / dt + 0.5f);
  Run(frames, dt);
}

// Squeezes out null slots, keeps the order and rewrites the stored index of each survivor: [A,
// null, B] becomes [A, B] and B's index goes from 2 to 1. With a stale index, UnregisterBehaviour
// would clear another behaviour's slot.
void Engine::Compact(std::vector<Behaviour*>& list, int Behaviour::*index) {
  size_t w = 0;
  for (size_t r = 0; r < list.size(); ++r) {
    if (!list[r]) continue;
    list[w] = list[r];
    list[w]->*index = static_cast<int>(w);
    ++w;
  }
  list.resize(w);
}

void Engine::RunStarts() {
  if (startQueue_.empty()) return;
  std::vector<Ref<Behaviour>> keep;
  // New behaviours created by a Start join the walk: they get theirs before their first Update.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Behaviour* b = startQueue_[i].get();
    if (!b) continue;
    if (b->started_) continue;
    // Off (a pooled copy waiting in its pool): out of the queue; its next enabling queues it again.
    if (!b->isActiveAndEnabled()) {
      b->startQueued_ = false;
      continue;
    }
    // Set before the call, so a Start that turns its behaviour off and on again does not queue a
    // second Start. `b` is not touched after the call, as Start may destroy it.
    b->started_ = true;
    b->startQueued_ = false;
    b->Start();
  }
  startQueue_.swap(keep);
}

void Engine::FixedSteps() {
  // Steps until fixed time has caught up with game time; the remainder carries over. With a step
  // of 0.02, fixedTime 0 and time 0.05, it runs two steps and leaves 0.01 for later frames. The
  // 1e-9 keeps rounding from delaying a step that is exactly due. A time scale of zero runs none.
  while (timeScale > 0.0f && fixedTime + fixedDeltaTime <= time + 1e-9) {
    fixedTime += fixedDeltaTime;
    ++fixedStepCount;
    inFixedStep = true;
    size_t n = fixedList_.size();
    for (size_t i = 0; i < n; ++i) {
      Behaviour* b = fixedList_[i];
      if (b && b->started_) b->FixedUpdate();
    }
    Charge(FrameArea::Behaviours);
    RunHooks(Phase::FixedStep);
    ResumeRoutines(WaitKind::FixedStep);
    Charge(FrameArea::Routines);
    inFixedStep = false;
    // Behaviours that appeared during this step get their Start before the next step's
    // FixedUpdate.
    RunStarts();
    Charge(FrameArea::Behaviours);
  }
}

// ---------------------------------------------------------------- lifecycle

void Engine::NoteCreated(GameObject* go) {
  // While a scene is being built, objects are only noted here. DoLoad runs their creation calls
  // once the builder has returned, so an Awake can find the whole scene in place. Templates are
  // not noted.
  if (building_ && !buildingTemplates_) {
    go->pendingCreation_ = true;
    built_.emplace_back(go);
  }
}

void Engine::OnBecameActive(GameObject* go) {
  // Creation then enable, component by component; a callback may deactivate or destroy the object
  // or any component (at once, too), so the walk goes over handles.
  std::vector<Ref<Component>> comps;
  comps.reserve(go->components_.size());
  for (auto& c : go->components_) comps.emplace_back(c.get());
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c) continue;  // a live component means its object is alive too
    if (!go->activeInHierarchy_ || go->IsDestroyed()) return;
    if (!c->awoken_) {
      // Set before Awake so that it runs once in the component's life, even when Awake switches
      // the object off and on.
      c->awoken_ = true;
      c->Awake();
      if (!r || !go->activeInHierarchy_) continue;
    }
    auto* b = c->IsBehaviour() ? static_cast<Behaviour*>(c) : nullptr;
    // Awake may have toggled the object, in which case a nested call has already run OnEnable; the
    // flag prevents a second one. Components that are not behaviours have no enabled switch to
    // check.
    if (c->enabledCalled_ || (b && !b->enabled_)) continue;
    // Set before OnEnable, so that if the callback deactivates the object, OnBecameInactive sees
    // the flag and runs the matching OnDisable.
    c->enabledCalled_ = true;
    c->OnEnable();
    // An OnEnable that deactivated its object (or removed itself) already had its OnDisable.
    if (b && r && c->enabledCalled_) RegisterBehaviour(b);
  }
}

// Gives an OnDisable to the components that had an OnEnable. The flag is cleared before the
// callback, so a nested deactivation cannot repeat it. Routines stop last, after the OnDisable
// calls.
void Engine::OnBecameInactive(GameObject* go) {
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    if (!c->enabledCalled_) continue;
    c->enabledCalled_ = false;
    c->OnDisable();
    if (c->IsBehaviour()) UnregisterBehaviour(static_cast<Behaviour*>(c));
  }
  if (go->routineCount_ > 0) StopRoutinesOf(go);
}

// An index below zero means "not in that list", so registering twice adds nothing. The start queue
// is guarded in the same way by startQueued_, and a behaviour that has started is not queued
// again.
void Engine::RegisterBehaviour(Behaviour* b) {
  if ((b->updateMask_ & kWantsUpdate) && b->updateIndex_ < 0) {
    b->updateIndex_ = static_cast<int>(updateList_.size());
    updateList_.push_back(b);
  }
  if ((b->updateMask_ & kWantsLateUpdate) && b->lateIndex_ < 0) {
    b->lateIndex_ = static_cast<int>(lateList_.size());
    lateList_.push_back(b);
  }
  if ((b->updateMask_ & kWantsFixedUpdate) && b->fixedIndex_ < 0) {
    b->fixedIndex_ = static_cast<int>(fixedList_.size());
    fixedList_.push_back(b);
  }
  if (!b->started_ && !b->startQueued_) {
    b->startQueued_ = true;
    startQueue_.push_back(b);
  }
}

// Clears slots instead of erasing them, because this may happen in the middle of a walk over the
// same list. Frame compacts the lists at its end. A repeated call does nothing, as the indices are
// already -1.
void Engine::UnregisterBehaviour(Behaviour* b) {
  if (b->updateIndex_ >= 0) { updateList_[static_cast<size_t>(b->updateIndex_)] = nullptr; b->updateIndex_ = -1; listsDirty_ = true; }
  if (b->lateIndex_ >= 0) { lateList_[static_cast<size_t>(b->lateIndex_)] = nullptr; b->lateIndex_ = -1; listsDirty_ = true; }
  if (b->fixedIndex_ >= 0) { fixedList_[static_cast<size_t>(b->fixedIndex_)] = nullptr; b->fixedIndex_ = -1; listsDirty_ = true; }
}

void Engine::QueueDestroy(Object* obj, float delay) {
  if (!obj || obj->destroyed_) return;
  // The due time is in scaled game time, so it does not advance while timeScale is zero.
  // destroyPending_ stays unset, so an immediate request can still destroy the object earlier.
  if (delay > 0.0f) {
    timedDestroys_.push_back({obj, time + delay});
    return;
  }
  if (obj->destroyPending_) return;
  obj->destroyPending_ = true;
  destroyQueue_.push_back(obj);
}

void Engine::ProcessDestroys() {
  // Destroys requested by OnDestroy handlers run in the same pass.
  for (size_t i = 0; i < destroyQueue_.size(); ++i) {
    // The queue holds handles: an object freed along with its parent earlier in the pass reads as
    // null here and is skipped.
    Object* o = destroyQueue_[i].get();
    if (o) DestroyNow(o);
  }
  destroyQueue_.clear();
}

// Tears down in stages over a parent-first list: all OnDisable calls, then all OnDestroy calls,
// then the destroyed flags, then the freeing. No object of the tree is freed by this function
// until its callbacks are through. Without `callbacks` the first two stages are skipped.
void Engine::DestroyTree(GameObject* root, bool callbacks) {
  std::vector<GameObject*> order;
  std::function<void(GameObject*)> collect = [&](GameObject* g) {
    order.push_back(g);
    for (Transform* c : g->transform_->children()) collect(c->gameObject());
  };
  collect(root);
  if (callbacks) {
    for (GameObject* g : order)
      if (g->activeInHierarchy_ && !g->pendingCreation_) {
        g->activeInHierarchy_ = false;
        GameObject::ActivationChanged();
        OnBecameInactive(g);
      }
    for (GameObject* g : order)
      for (size_t i = 0; i < g->components_.size(); ++i) {
        Component* c = g->components_[i].get();
        // A component that never had its Awake gets no OnDestroy either.
        if (c->awoken_ && !c->destroyed_) c->OnDestroy();
      }
    // Children made by those callbacks hang under a dying parent (inactive, never created): they go too.
    order.clear();
    collect(root);
  }
  for (GameObject* g : order) {
    if (g->routineCount_ > 0) StopRoutinesOf(g);
    for (auto& c : g->components_) {
      // Needed even after the callbacks: without them nothing has unregistered the behaviour, and
      // the update lists hold raw pointers that would outlive it.
      if (c->IsBehaviour()) UnregisterBehaviour(static_cast<Behaviour*>(c.get()));
      c->destroyed_ = true;
    }
    g->destroyed_ = true;
  }
  GameObject::StructureChanged();
  // Detach the root, then free the whole subtree (children before parents).
  Transform* rt = root->transform_;
  // A parent outside the subtree survives, so its child list must drop this pointer before the
  // memory goes.
  if (rt->parent_) {
    auto& s = rt->parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), rt), s.end());
    rt->parent_ = nullptr;
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    GameObject* g = *it;
    Scene* s = g->scene_;
    // The scene owns its objects; Remove hands that ownership over, and the reset frees the object
    // at this point.
    std::unique_ptr<GameObject> owned = s ? s->Remove(g) : nullptr;
    owned.reset();
  }
}

// Destroys at once, without waiting for the end of the frame. For a component the order is
// OnDisable, leaving the update lists, stopping its routines, OnDestroy, then freeing by its
// object.
void Engine::DestroyNow(Object* obj) {
  if (!obj || obj->destroyed_) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    DestroyTree(go, true);
    return;
  }
  auto* c = dynamic_cast<Component*>(obj);
  if (!c) return;
  if (dynamic_cast<Transform*>(c)) {
    Debug::LogError("Destroying a Transform is not allowed; destroy its GameObject instead");
    // The object lives on, so the flag is taken back; otherwise QueueDestroy would silently ignore
    // later requests for it.
    c->destroyPending_ = false;
    return;
  }
  GameObject* go = c->gameObject_;
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
  if (c->IsBehaviour()) {
    auto* b = static_cast<Behaviour*>(c);
    UnregisterBehaviour(b);
    StopRoutinesOf(b);
  }
  if (c->awoken_) c->OnDestroy();
  c->destroyed_ = true;
  GameObject::StructureChanged();
  if (go) go->DestroyComponent(c);
}

// Passes ownership of the whole subtree from scene to scene. The objects stay at the same
// addresses and no lifecycle callbacks are run from here.
void Engine::MoveTree(GameObject* root, Scene* dest) {
  if (!root || root->scene_ == dest) return;
  std::vector<GameObject*> order;
  std::function<void(GameObject*)> collect = [&](GameObject* g) {
    order.push_back(g);
    for (Transform* c : g->transform_->children()) collect(c->gameObject());
  };
  collect(root);
  // Read before the objects leave their scene. A moved child keeps its parent and is not entered
  // as a root of the destination.
  bool wasRoot = root->transform_->parent_ == nullptr;
  for (GameObject* g : order) {
    Scene* from = g->scene_;
    auto owned = from->Remove(g);
    if (owned) dest->Add(std::move(owned));
  }
  if (wasRoot) dest->AddRoot(root->transform_);
}

// DoLoad tears down the roots of the active scene alone, so an object moved here outlives scene
// changes.
void Engine::MoveToPersistent(GameObject* go) {
  if (!go || go->isTemplate()) return;
  MoveTree(go, persistent_.get());
}

// ---------------------------------------------------------------- scenes

void Engine::RequestLoad(const std::string& name, std::shared_ptr<AsyncOperation> op) {
  if (!HasScene(name)) {
    Debug::Errorf("Scene '{}' couldn't be loaded because it has not been added to the build settings", name);
    return;
  }
  // Just records the name; Frame applies it after its destroys. A later request in the same frame
  // replaces it.
  pendingLoad_ = name;
  if (op) {
    pendingOp_ = std::move(op);
    pendingOpFrames_ = 3;  // a background load reports progress for a few frames first
  }
}

void Engine::ApplySceneLoad() {
  if (pendingLoad_.empty()) return;
  // A background load waits until its progress frames are used up and the caller allows
  // activation; the name stays pending until then.
  if (pendingOp_ && (pendingOpFrames_ > 0 || !pendingOp_->allowSceneActivation)) return;
  std::string name;
  // Taken out before loading, so a load requested by the new scene's own callbacks is kept for a
  // later frame instead of being wiped.
  name.swap(pendingLoad_);
  auto op = std::move(pendingOp_);
  DoLoad(name);
  if (op) {
    op->progress = 1.0f;
    op->isDone = true;
    op->completed.Invoke(*op);
  }
}

// Loads inside the call instead of at the end of the frame. The old scene's objects are gone when
// it returns, so callers must not keep raw pointers to them. An unregistered name changes nothing
// and returns false.
bool Engine::LoadSceneNow(const std::string& name) {
  if (!HasScene(name)) {
    Debug::Errorf("Scene '{}' is not registered", name);
    return false;
  }
  DoLoad(name);
  return true;
}

void Engine::DoLoad(const std::string& name) {
  // Teardown callbacks may make new roots in the old scene (a lazily made manager, an effect):
  // they are torn down too, without callbacks after a few rounds, so none outlives its scene.
  for (int pass = 0; !active_->GetRootGameObjects().empty(); ++pass) {
    std::vector<Ref<GameObject>> roots;
    for (GameObject* r : active_->GetRootGameObjects()) roots.emplace_back(r);
    // Passes 0 to 3 run callbacks; from pass 4 on they are skipped, which ends a chain of
    // OnDestroy handlers that keep making new roots.
    for (auto& r : roots)
      if (r) DestroyTree(r.get(), pass < 4);
  }
  ProcessDestroys();
  auto old = std::move(active_);
  active_ = std::make_unique<Scene>(name);
  old.reset();
  building_ = active_.get();
  built_.clear();
  // A copy, so a builder that changes its own registration does not replace the function while it
  // runs.
  auto builder = builders_[name];
  builder();
  building_ = nullptr;
  std::vector<Ref<GameObject>> refs = std::move(built_);
  built_.clear();
  // Released for all objects before the first Awake, so one that destroys or toggles another
  // object from the scene finds it in its normal state.
  for (auto& g : refs)
    if (g) g->pendingCreation_ = false;
  GameObject::ActivationChanged();
  // Creation calls in creation order; enable calls follow each object's creation.
  for (auto& g : refs)
    if (g && g->activeInHierarchy_) OnBecameActive(g.get());
  Trace::Emit("scene", {{"name", name}});
  // Listeners run after the Awake and OnEnable calls. The Start calls are still to come, at the
  // next RunStarts.
  sceneLoaded.Invoke(*active_);
}

void Engine::BuildTemplates(const std::function<void()>& builder) {
  // Saved and restored so that builders can nest.
  bool prev = buildingTemplates_;
  buildingTemplates_ = true;
  builder();
  buildingTemplates_ = prev;
}

// Visits active, enabled behaviours that have had their Awake, in the active and persistent
// scenes; templates are left out. Having started is not required. Sizes are read again at each
// step because a callback may add objects or components.
template <class F>
void Engine::ForEachAwakeBehaviour(F&& f) {
  for (Scene* s : {active_.get(), persistent_.get()})
    for (size_t i = 0; i < s->objects_.size(); ++i) {
      GameObject* g = s->objects_[i].get();
      if (!g->activeInHierarchy_) continue;
      for (size_t k = 0; k < g->components_.size(); ++k)
        if (auto* b = dynamic_cast<Behaviour*>(g->components_[k].get()); b && b->enabled_ && b->awoken_) f(*b);
    }
}

void Engine::SendApplicationPause(bool paused) {
  ForEachAwakeBehaviour([paused](Behaviour& b) { b.OnApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused) {
  ForEachAwakeBehaviour([focused](Behaviour& b) { b.OnApplicationFocus(focused); });
}

// ---------------------------------------------------------------- delayed calls

void Engine::AddInvoke(Behaviour* b, const std::string& method, float delay, float rate) {
  // A negative delay counts as zero. The frame number makes the first call wait for a later frame
  // even with no delay. A rate above zero repeats the call.
  invokes_.push_back({b, method, time + std::max(0.0f, delay), rate, frameCount});
}

// Without a method name, every call of this behaviour is cancelled. Entries are only marked, so a
// call made by RunInvokes may cancel others while the list is being walked.
void Engine::CancelInvokes(Behaviour* b, const std::string* method) {
  for (auto& c : invokes_)
    if (c.target.get() == b && (!method || c.method == *method)) c.cancelled = true;
}

bool Engine::IsInvoking(const Behaviour* b, const std::string* method) const {
  for (auto& c : invokes_)
    if (!c.cancelled && c.target.get() == b && (!method || c.method == *method)) return true;
  return false;
}

void Engine::RunInvokes() {
  if (invokes_.empty()) return;
  // Calls added by the invoked methods lie beyond this count and are first looked at in the next
  // frame.
  size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    DelayedCall& c = invokes_[i];
    if (c.cancelled) continue;
    if (!c.target) { c.cancelled = true; continue; }
    if (c.frame >= frameCount || time < c.due - 1e-5) continue;
    Behaviour* target = c.target.get();
    std::string method = c.method;
    if (c.rate > 0.0f) {
      // Counts on from the due time, not from now, so the rhythm does not drift. At most one call
      // is made per frame: with rate 0.1, due 1.0 and time 1.25, it calls once and is due at 1.1,
      // then catches up over the next frames.
      c.due += c.rate;
      c.frame = frameCount;
    } else {
      // Marked before the call, so IsInvoking no longer reports a one-time call while its method
      // runs, unless that method schedules it again.
      c.cancelled = true;
    }
    CallMethod(*target, method);  // may add invokes: the vector can grow, so `c` is not used after
  }
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const DelayedCall& c) { return c.cancelled; }),
                 invokes_.end());
}

}  // namespace engine
