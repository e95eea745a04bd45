// The engine instance: scenes, the frame loop in its named phases, routines and delayed calls.
// One is current at a time; tests make their own and get a clean world.
#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/frame_profile.h"
#include "engine/core/gameobject.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace engine {

// Hook points the engine's own systems (physics, animation, tweens, cameras, render) use.
enum class Phase {
  FrameStart,     // after input and the dispatcher
  FixedStep,      // after FixedUpdate of all behaviours: simulate and send contacts
  AfterUpdate,    // after Update, routines and delayed calls: animators, timelines
  Tweens,         // tweens (game time and real time)
  AfterLateUpdate,// cameras
  Render,         // draw
  EndOfFrame,     // after end-of-frame waits, before destroys
  Count
};

struct RoutineState {
  Routine::Handle handle;
  Ref<Behaviour> owner;
  GameObject* ownerObject = nullptr;
  WaitKind kind = WaitKind::None;
  double until = 0;
  int frame = 0;
  uint64_t fixedStep = 0;
  std::function<bool()> pred;
  std::shared_ptr<AsyncOperation> op;
  std::shared_ptr<RoutineState> child;
  bool done = false;
  bool stopped = false;
  bool running = false;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  // One frame: `realDelta` seconds of real time passed since the last one.
  void Frame(float realDelta);
  // Convenience for tests: n frames of dt each.
  void Run(int frames, float dt = 1.0f / 60.0f);
  void RunSeconds(float seconds, float dt = 1.0f / 60.0f);

  // Engine systems register per-phase hooks; a lower order runs first. `area` is where a
  // profile counts the hook's time.
  int AddHook(Phase phase, std::function<void()> fn, int order = 0, FrameArea area = FrameArea::Other);
  void RemoveHook(int id);

  // A per-engine service (physics world, tween manager, ...), created on first use and destroyed
  // with the engine, after every scene.
  template <class T>
  T& Service() {
    if (T* known = FindService<T>()) return *known;
    auto* p = new T();
    services_[typeid(T)] = std::shared_ptr<void>(p, [](void* v) { delete static_cast<T*>(v); });
    serviceOrder_.push_back(typeid(T));
    return *p;
  }
  template <class T>
  T* FindService() {
    // Looked up many times a frame: a type's slot in a small table first, since hashing and
    // comparing a type_index reads its name.
    const size_t slot = ServiceSlot<T>();
    if (slot < serviceSlots_.size() && serviceSlots_[slot]) return static_cast<T*>(serviceSlots_[slot]);
    auto it = services_.find(typeid(T));
    if (it == services_.end()) return nullptr;
    if (!tearingDown_) {
      if (slot >= serviceSlots_.size()) serviceSlots_.resize(slot + 1, nullptr);
      serviceSlots_[slot] = it->second.get();
    }
    return static_cast<T*>(it->second.get());
  }

  // Scenes.
  Scene& activeScene() { return *active_; }
  Scene& templateScene() { return *templates_; }
  Scene& persistentScene() { return *persistent_; }
  void RegisterScene(const std::string& name, SceneManager::Builder b) { builders_[name] = std::move(b); }
  bool HasScene(const std::string& name) const { return builders_.count(name) != 0; }
  void RequestLoad(const std::string& name, std::shared_ptr<AsyncOperation> op = nullptr);
  // Loads now (tests and the runner's first scene); false when no builder has that name.
  bool LoadSceneNow(const std::string& name);
  Event<Scene&> sceneLoaded;
  // Builds objects into the template store (prefabs): they never get creation calls.
  void BuildTemplates(const std::function<void()>& builder);
  bool buildingTemplates() const { return buildingTemplates_; }

  // Application events, fed by the front end or the script.
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);

  // Time.
  double time = 0, unscaledTime = 0, realtime = 0, fixedTime = 0;
  float deltaTime = 0, unscaledDeltaTime = 0;
  float timeScale = 1.0f;
  float fixedDeltaTime = 0.02f;
  int frameCount = 0;
  int targetFrameRate = -1;
  bool inFixedStep = false;
  uint64_t fixedStepCount = 0;
  bool quitRequested = false;

  // Internals used by the object model.
  void OnBecameActive(GameObject* go);     // creation and enable calls of one object
  void OnBecameInactive(GameObject* go);   // disable calls, routines stopped
  void RegisterBehaviour(Behaviour* b);
  void UnregisterBehaviour(Behaviour* b);
  void QueueDestroy(Object* obj, float delay);
  void DestroyNow(Object* obj);
  bool buildingScene() const { return building_ != nullptr; }
  void NoteCreated(GameObject* go);
  void MoveToPersistent(GameObject* go);
  void MoveTree(GameObject* root, Scene* dest);

  RoutineHandle StartRoutine(Behaviour* owner, Routine routine);
  void StopRoutine(const std::shared_ptr<RoutineState>& s);
  void StopRoutinesOf(Behaviour* owner);
  void StopRoutinesOf(GameObject* ownerObject);
  void Resume(const std::shared_ptr<RoutineState>& s);
  RoutineState* running() const { return runningRoutine_; }

  struct DelayedCall {
    Ref<Behaviour> target;
    std::string method;
    double due;
    float rate;  // < 0: once
    int frame;
    bool cancelled = false;
  };
  void AddInvoke(Behaviour* b, const std::string& method, float delay, float rate);
  void CancelInvokes(Behaviour* b, const std::string* method);
  bool IsInvoking(const Behaviour* b, const std::string* method) const;

  // Frames add their time by area to `profile` while it is set (nullptr: no timing at all).
  void SetProfile(FrameProfile* profile);
  FrameProfile* profile() const { return profile_; }
  // Adds the time since the last charge to `area` when profiling; a system whose one hook does
  // the work of several areas charges each part as it ends (the hook's own area gets the rest).
  void Charge(FrameArea area) {
    if (profile_) ChargeNow(area);
  }

  size_t routineCount() const { return routines_.size(); }
  size_t behaviourCount() const { return updateList_.size(); }

 private:
  void RunHooks(Phase p);
  void RunStarts();
  void FixedSteps();
  void ResumeRoutines(WaitKind phaseKind);
  void RunInvokes();
  void ProcessDestroys();
  void ApplySceneLoad();
  void DoLoad(const std::string& name);
  void Compact(std::vector<Behaviour*>& list, int Behaviour::*index);
  void DestroyTree(GameObject* go, bool callbacks);
  template <class F>
  void ForEachAwakeBehaviour(F&& f);

  std::unique_ptr<Scene> active_, templates_, persistent_;
  Scene* building_ = nullptr;
  bool buildingTemplates_ = false;
  std::vector<Ref<GameObject>> built_;  // handles: a builder may destroy what it made at once
  std::map<std::string, SceneManager::Builder> builders_;
  std::string pendingLoad_;
  std::shared_ptr<AsyncOperation> pendingOp_;
  int pendingOpFrames_ = 0;

  std::vector<Behaviour*> updateList_, lateList_, fixedList_;
  bool listsDirty_ = false;
  std::vector<Ref<Behaviour>> startQueue_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  RoutineState* runningRoutine_ = nullptr;
  std::vector<DelayedCall> invokes_;
  struct TimedDestroy { Ref<Object> obj; double due; };
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<Ref<Object>> destroyQueue_;

  void ChargeNow(FrameArea area);
  FrameProfile* profile_ = nullptr;
  double profileMark_ = 0;

  struct Hook { int id; int order; std::function<void()> fn; FrameArea area = FrameArea::Other; };
  std::vector<Hook> hooks_[static_cast<int>(Phase::Count)];
  std::vector<std::pair<Phase, Hook>> pendingHooks_;
  int runningPhase_ = -1;
  int nextHookId_ = 1;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<void*> serviceSlots_;  // FindService's table, by ServiceSlot
  bool tearingDown_ = false;         // services going: lookups use the map alone
  static size_t NextServiceSlot() {
    static std::atomic<size_t> next{0};
    return next++;
  }
  template <class T>
  static size_t ServiceSlot() {
    static const size_t slot = NextServiceSlot();
    return slot;
  }
  std::vector<std::type_index> serviceOrder_;
  Engine* previous_ = nullptr;
};

}  // namespace engine
