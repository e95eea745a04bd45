// Animator: parameters, the per-layer state machine, posing the bones and clip events.
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator_system.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {
namespace {
// A frame that jumps over more loops than this (huge speed or a long hitch) fires the events of the
// first loops only, so a stray speed cannot flood the game with calls.
constexpr int kMaxEventLoopsPerStep = 16;

// Plays a controller's clips on the bones below a transform. In Step, every layer first advances
// its clock, queues the clip events it passed and may take a transition; then the poses are
// written layer by layer, a timeline pose goes over them, the IK pass runs, and the queued events
// are sent last, as their handlers may change or destroy the Animator. The controller is shared
// and const, while params_ and layers_ hold this Animator's own values under the same indices, so
// ResetState must rebuild both whenever the controller changes.
const char* ParamTypeName(AnimatorControllerParameterType t) {
  switch (t) {
    case AnimatorControllerParameterType::Float: return "float";
    case AnimatorControllerParameterType::Int: return "int";
    case AnimatorControllerParameterType::Bool: return "bool";
    case AnimatorControllerParameterType::Trigger: return "trigger";
  }
  return "?";
}
}  // namespace

// Accepts the bare state name or the layer and state joined by a dot: layer "Base" and state "Run"
// match "Base.Run", 4 + 1 + 3 characters. The length is compared first, which keeps the index of
// the dot in range. An info without a state matches nothing, not even an empty name.
bool AnimatorStateInfo::IsName(std::string_view stateName) const {
  if (name.empty()) return false;
  if (stateName == name) return true;
  return stateName.size() == layerName.size() + 1 + name.size() && stateName.substr(0, layerName.size()) == layerName &&
         stateName[layerName.size()] == '.' && stateName.substr(layerName.size() + 1) == name;
}

Animator::Animator() { SetUpdateMask(kWantsNone); }

// The copy shares the controller but starts in its default states with default parameters. Bone
// bindings are not copied, since they refer to the bones of the source's rig.
Animator::Animator(const Animator& o)
    : Behaviour(o),
      speed(o.speed),
      updateMode(o.updateMode),
      keepAnimatorStateOnDisable(o.keepAnimatorStateOnDisable),
      fireEvents(o.fireEvents),
      avatar(o.avatar),
      controller_(o.controller_) {
  ResetState();
}

Animator::~Animator() {
  // Takes a still registered Animator out of the system, which would otherwise keep a pointer to
  // it. The engine or the service may already be gone by now, so both are checked.
  if (systemIndex_ >= 0 && Engine::HasCurrent())
    if (auto* sys = Engine::Current().FindService<AnimatorSystem>()) sys->Remove(this);
}

void Animator::SetRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  // The cache is keyed by clip address. Clips of the old controller may be freed, and a new clip
  // at the same address would then pick up the wrong bones.
  bindings_.clear();
  ResetState();
}

void Animator::ResetState() {
  params_.clear();
  layers_.clear();
  pending_.clear();
  timelineClip_.reset();
  if (!controller_) return;
  for (auto& p : controller_->parameters) {
    Param v;
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    v.b = p.defaultBool;
    params_.push_back(v);
  }
  for (auto& l : controller_->layers) {
    LayerRuntime rt;
    // A layer without states gets -1, which stepping and posing skip.
    rt.state = l.states.empty() ? -1 : l.defaultState;
    rt.weight = l.defaultWeight;
    layers_.push_back(rt);
  }
  // The first layer has full weight whatever its default says, and SetLayerWeight refuses to
  // change it.
  if (!layers_.empty()) layers_[0].weight = 1;
}

void Animator::OnEnable() {
  if (Engine::HasCurrent()) Engine::Current().Service<AnimatorSystem>().Add(this);
}

void Animator::OnDisable() {
  if (Engine::HasCurrent())
    if (auto* sys = Engine::Current().FindService<AnimatorSystem>()) sys->Remove(this);
  if (!keepAnimatorStateOnDisable) ResetState();
}

// Needed after bones are added, renamed or moved in the hierarchy: a bone that was not found is
// cached as null and is not searched for again until the bindings are cleared.
void Animator::Rebind() {
  bindings_.clear();
  ikBonesResolved_ = false;
}

void Animator::WarnOnce(const std::string& key, const std::string& text) const {
  // The key decides what counts as the same warning. Prefixes such as "param:" and "state:" keep a
  // parameter and a state of the same name apart, and the set survives ResetState, so a message is
  // not repeated after a controller change.
  if (!warned_.insert(key).second) return;
  Debug::LogWarning(text);
}

// ---------------------------------------------------------------- parameters

int Animator::ParamIndex(std::string_view name, AnimatorControllerParameterType want, const char* op) const {
  std::string owner = gameObject() ? gameObject()->name : std::string("?");
  if (!controller_) {
    WarnOnce("nocontroller", fmt::format("Animator on '{}' has no controller ({} '{}')", owner, op, name));
    return -1;
  }
  // The index found here serves both controller_->parameters and params_. On any failure the
  // result is -1; setters then do nothing and getters return false or zero.
  int i = controller_->FindParameter(name);
  if (i < 0) {
    WarnOnce("param:" + std::string(name),
             fmt::format("Animator on '{}': parameter '{}' does not exist ({})", owner, name, op));
    return -1;
  }
  auto have = controller_->parameters[i].type;
  // Triggers share the field b with bools, so GetBool may read one. SetBool on a trigger is still
  // refused with a warning.
  bool ok = have == want || (want == AnimatorControllerParameterType::Bool &&
                             have == AnimatorControllerParameterType::Trigger && std::string_view(op) == "GetBool");
  if (!ok) {
    WarnOnce("type:" + std::string(name),
             fmt::format("Animator on '{}': parameter '{}' is a {}, not a {} ({})", owner, name, ParamTypeName(have),
                         ParamTypeName(want), op));
    return -1;
  }
  return i;
}

void Animator::SetBool(std::string_view name, bool value) {
  int i = ParamIndex(name, AnimatorControllerParameterType::Bool, "SetBool");
  if (i >= 0) params_[i].b = value;
}
void Animator::SetFloat(std::string_view name, float value) {
  int i = ParamIndex(name, AnimatorControllerParameterType::Float, "SetFloat");
  if (i >= 0) params_[i].f = value;
}
void Animator::SetInteger(std::string_view name, int value) {
  int i = ParamIndex(name, AnimatorControllerParameterType::Int, "SetInteger");
  if (i >= 0) params_[i].i = value;
}
// The trigger stays set across steps until a transition that tests it is taken, ResetTrigger
// clears it, or the state is reset.
void Animator::SetTrigger(std::string_view name) {
  int i = ParamIndex(name, AnimatorControllerParameterType::Trigger, "SetTrigger");
  if (i >= 0) params_[i].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  int i = ParamIndex(name, AnimatorControllerParameterType::Trigger, "ResetTrigger");
  if (i >= 0) params_[i].b = false;
}
bool Animator::GetBool(std::string_view name) const {
  int i = ParamIndex(name, AnimatorControllerParameterType::Bool, "GetBool");
  return i >= 0 && params_[i].b;
}
float Animator::GetFloat(std::string_view name) const {
  int i = ParamIndex(name, AnimatorControllerParameterType::Float, "GetFloat");
  return i >= 0 ? params_[i].f : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
  int i = ParamIndex(name, AnimatorControllerParameterType::Int, "GetInteger");
  return i >= 0 ? params_[i].i : 0;
}

const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
  static const std::vector<AnimatorControllerParameter> kNone;
  return controller_ ? controller_->parameters : kNone;
}

// ---------------------------------------------------------------- states

const AnimatorState* Animator::FindState(std::string_view stateName, int* layerOut) const {
  if (!controller_) return nullptr;
  // The first layer that has the name wins. layerOut is left untouched when none does, and Play
  // relies on that.
  for (size_t l = 0; l < controller_->layers.size(); ++l) {
    int s = controller_->layers[l].FindState(stateName);
    if (s >= 0) {
      if (layerOut) *layerOut = static_cast<int>(l);
      return &controller_->layers[l].states[s];
    }
  }
  return nullptr;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  std::string owner = gameObject() ? gameObject()->name : std::string("?");
  if (!controller_ || controller_->empty()) {
    WarnOnce("nocontroller", fmt::format("Animator on '{}' has no controller (Play '{}')", owner, stateName));
    return;
  }
  int li = layer, si = -1;
  // A negative layer means search them all. If nothing is found, li stays negative and si stays
  // -1, which ends in the warning below.
  if (layer < 0) {
    FindState(stateName, &li);
    if (li >= 0) si = controller_->layers[li].FindState(stateName);
  } else if (layer < layerCount()) {
    si = controller_->layers[layer].FindState(stateName);
  } else {
    Debug::Errorf("Animator on '{}': Play '{}' on layer {}, which does not exist", owner, stateName, layer);
    return;
  }
  if (si < 0) {
    WarnOnce("state:" + std::string(stateName),
             fmt::format("Animator on '{}': no state '{}' to play", owner, stateName));
    return;
  }
  LayerRuntime& rt = layers_[li];
  bool hasTime = std::isfinite(normalizedTime);
  // Without a finite time, playing the current state again changes nothing, so a caller may ask
  // for it every frame. Passing 0 restarts it instead.
  if (!hasTime && rt.state == si) return;
  const AnimatorState& st = controller_->layers[li].states[si];
  rt.state = si;
  // Normalized time is a fraction of the state's duration: 0.5 in a 2 s state starts at 1 s.
  rt.time = (hasTime ? static_cast<double>(normalizedTime) : 0.0) * st.duration();
  rt.fresh = true;
  // Dropping the previous state cuts short any cross-fade under way.
  rt.prevState = -1;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!controller_ || layer < 0 || layer >= layerCount()) {
    if (controller_)
      Debug::Errorf("Animator on '{}': no layer {}", gameObject() ? gameObject()->name : "?", layer);
    return info;
  }
  // During a cross-fade this describes the destination, because rt.state changes as soon as the
  // transition is taken.
  const LayerRuntime& rt = layers_[layer];
  const AnimatorControllerLayer& l = controller_->layers[layer];
  if (rt.state < 0) return info;
  const AnimatorState& st = l.states[rt.state];
  info.name = st.name;
  info.layerName = l.name;
  info.shortNameHash = st.nameHash;
  info.fullPathHash = st.fullPathHash;
  info.length = st.duration();
  // Not wrapped for loops: 5 s into a 2 s state gives 2.5, two full passes and half of the third.
  info.normalizedTime = static_cast<float>(rt.time / st.duration());
  info.speed = st.speed;
  info.speedMultiplier = st.speedParameterIndex >= 0 ? params_[st.speedParameterIndex].f : 1.0f;
  info.loop = st.loop;
  return info;
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[layer].prevState >= 0;
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const {
  AnimatorTransitionInfo info;
  if (!IsInTransition(layer)) return info;
  const LayerRuntime& rt = layers_[layer];
  info.duration = rt.fadeDuration;
  info.normalizedTime = rt.fadeDuration > 0 ? Mathf::Clamp01(rt.fadeElapsed / rt.fadeDuration) : 1.0f;
  return info;
}

int Animator::GetLayerIndex(std::string_view layerName) const {
  if (!controller_) return -1;
  for (size_t i = 0; i < controller_->layers.size(); ++i)
    if (controller_->layers[i].name == layerName) return static_cast<int>(i);
  return -1;
}

float Animator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < layerCount() ? layers_[layer].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer <= 0 || layer >= layerCount()) return;  // the first layer stays at full weight
  layers_[layer].weight = Mathf::Clamp01(weight);
}

// The parameter is read afresh on each call, so a change takes effect at the next step. A negative
// product plays the state backwards.
float Animator::EffectiveSpeed(const AnimatorState& st) const {
  float m = st.speedParameterIndex >= 0 ? params_[st.speedParameterIndex].f : 1.0f;
  return st.speed * m;
}

// ---------------------------------------------------------------- stepping

void Animator::Step(float deltaTime) {
  if (!controller_ || controller_->empty() || layers_.empty()) {
    // SetTimelinePose has already written the pose to the bones, and without layers nothing here
    // overwrites it, so the clip can simply be dropped.
    timelineClip_.reset();
    return;
  }
  // Held for the whole step: an event handler may swap the controller.
  std::shared_ptr<const AnimatorController> keep = controller_;
  pending_.clear();
  float dt = deltaTime * speed;
  // All layers advance before any bone is written, so the poses below show the states chosen in
  // this step.
  for (int i = 0; i < layerCount(); ++i) StepLayer(i, dt);

  RestoreIK();
  for (int i = 0; i < layerCount(); ++i) {
    const LayerRuntime& rt = layers_[i];
    float w = i == 0 ? 1.0f : rt.weight;
    if (w <= 0 || rt.state < 0) continue;
    if (rt.prevState >= 0 && rt.fadeDuration > 0) {
      float f = Mathf::Clamp01(rt.fadeElapsed / rt.fadeDuration);
      // The old state goes on at the layer's weight and the new one is blended over it. At 0.05 s
      // into a 0.2 s fade f is 0.25, so on a layer of full weight the bones get three quarters of
      // the old pose and one quarter of the new.
      ApplyState(i, rt.prevState, rt.prevTime, w);
      ApplyState(i, rt.state, rt.time, w * f);
    } else {
      ApplyState(i, rt.state, rt.time, w);
    }
  }
  if (timelineClip_) {
    // Applied a second time because the layers have just written over the pose from
    // SetTimelinePose. It is then dropped, so the pose must be set again for each step it should
    // cover.
    ApplyClip(*timelineClip_, timelineTime_, 1.0f);
    timelineClip_.reset();
  }
  // The reference shows whether the Animator outlived the IK pass; FireEvents uses members and
  // must not run on a destroyed one.
  Ref<Animator> self(this);
  RunIKPass();
  if (self) FireEvents();
}

void Animator::StepLayer(int li, float dt) {
  LayerRuntime& rt = layers_[li];
  if (rt.state < 0) return;
  const AnimatorControllerLayer& layer = controller_->layers[li];
  if (rt.prevState >= 0) {
    // The fade runs on the absolute time step, so it also finishes when speed is negative. The old
    // state keeps moving meanwhile, but its events are no longer collected.
    rt.fadeElapsed += std::fabs(dt);
    rt.prevTime += static_cast<double>(dt) * EffectiveSpeed(layer.states[rt.prevState]);
    if (rt.fadeElapsed >= rt.fadeDuration) rt.prevState = -1;
  }
  const AnimatorState& st = layer.states[rt.state];
  double t0 = rt.time;
  double t1 = t0 + static_cast<double>(dt) * EffectiveSpeed(st);
  CollectEvents(st, t0, t1, rt.fresh);
  rt.fresh = false;
  rt.time = t1;
  // No transition interrupts a cross-fade.
  if (rt.prevState >= 0) return;
  // Transitions from any state are tried before those of the current state, and the first one in
  // list order that passes is taken, so a layer takes at most one per step.
  for (int pass = 0; pass < 2; ++pass) {
    const std::vector<int>& list = pass == 0 ? layer.anyStateTransitions : layer.transitionsFrom[rt.state];
    for (int ti : list) {
      const AnimatorStateTransition& tr = layer.transitions[ti];
      // Without this check, an any-state transition whose conditions stay true would restart its
      // own destination again and again.
      if (tr.from == AnimatorStateTransition::kAnyState && tr.to == rt.state && !tr.canTransitionToSelf) continue;
      if (tr.hasExitTime && !ExitTimeReached(tr, st, t0, t1)) continue;
      if (!ConditionsHold(tr)) continue;
      TakeTransition(li, tr);
      return;
    }
  }
}

void Animator::CollectEvents(const AnimatorState& st, double t0, double t1, bool inclusive) {
  if (!fireEvents || !st.clip || st.clip->events.empty()) return;
  // Events fire going forward only; a state played backwards is silent.
  if (t1 < t0) return;
  const AnimationClip& clip = *st.clip;
  // The range excludes t0 and includes t1, so an event on the border of two steps fires once: at
  // 0.5 s it belongs to the step from 0.4 to 0.5, not to the one from 0.5 to 0.6. A state just
  // entered also includes t0, or an event at its very start would be missed.
  auto passes = [&](double at) { return (at > t0 || (inclusive && at >= t0)) && at <= t1; };
  if (!st.loop || clip.length <= 0) {
    for (const ClipEvent& e : clip.events)
      if (passes(e.time)) pending_.push_back({&e, &clip});
    return;
  }
  double len = clip.length;
  // State time keeps growing over loops, so each event is tested once for every pass touched. With
  // a 1 s clip and a step from 0.9 to 2.1, passes 0 to 2 place an event of 0.5 s at 0.5, 1.5 and
  // 2.5, and only 1.5 fires.
  double kFirst = std::floor(t0 / len), kLast = std::floor(t1 / len);
  if (kLast - kFirst >= kMaxEventLoopsPerStep) kLast = kFirst + kMaxEventLoopsPerStep - 1;
  for (double k = kFirst; k <= kLast; k += 1.0)
    for (const ClipEvent& e : clip.events)
      if (passes(k * len + e.time)) pending_.push_back({&e, &clip});
}

bool Animator::ExitTimeReached(const AnimatorStateTransition& tr, const AnimatorState& st, double t0,
                               double t1) const {
  double d = st.duration();
  double n0 = t0 / d, n1 = t1 / d;
  if (n1 < tr.exitTime) return false;
  // A looping state with an exit time below one pass leaves at that point of any pass.
  if (st.loop && tr.exitTime < 1.0f) return std::floor(n0 - tr.exitTime) < std::floor(n1 - tr.exitTime);
  return true;
}

bool Animator::ConditionsHold(const AnimatorStateTransition& tr) const {
  using T = AnimatorControllerParameterType;
  // All conditions must hold. An empty list passes, which leaves the exit time, if there is one,
  // as the only gate.
  for (const AnimatorCondition& c : tr.conditions) {
    if (c.parameterIndex < 0) return false;
    const Param& p = params_[c.parameterIndex];
    bool isInt = controller_->parameters[c.parameterIndex].type == T::Int;
    // Integers are compared as floats, and Equals and NotEqual are exact, without a tolerance.
    float v = isInt ? static_cast<float>(p.i) : p.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = p.b; break;
      case AnimatorConditionMode::IfNot: ok = !p.b; break;
      case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
      case AnimatorConditionMode::Less: ok = v < c.threshold; break;
      case AnimatorConditionMode::Equals: ok = v == c.threshold; break;
      case AnimatorConditionMode::NotEqual: ok = v != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::TakeTransition(int li, const AnimatorStateTransition& tr) {
  // Only the triggers this transition tested are used up; others stay set. The indices can be used
  // unchecked because ConditionsHold has already refused negative ones.
  for (const AnimatorCondition& c : tr.conditions)
    if (controller_->parameters[c.parameterIndex].type == AnimatorControllerParameterType::Trigger)
      params_[c.parameterIndex].b = false;
  LayerRuntime& rt = layers_[li];
  const AnimatorState& dest = controller_->layers[li].states[tr.to];
  if (tr.duration > 0) {
    rt.prevState = rt.state;
    rt.prevTime = rt.time;
    rt.fadeDuration = tr.duration;
    rt.fadeElapsed = 0;
  } else {
    rt.prevState = -1;
  }
  rt.state = tr.to;
  // The offset is a fraction of the destination's duration: 0.25 of a 2 s state starts at 0.5 s.
  rt.time = static_cast<double>(tr.offset) * dest.duration();
  rt.fresh = true;
}

// ---------------------------------------------------------------- posing

namespace {
float ClipTime(const AnimationClip& clip, bool loop, double time) {
  if (clip.length <= 0) return 0.0f;
  double len = clip.length;
  if (loop) {
    // fmod keeps the sign of the time, so backward play needs the shift: -0.3 s in a 1 s clip
    // becomes 0.7. Clips that do not loop are clamped instead and hold their first or last pose.
    double t = std::fmod(time, len);
    if (t < 0) t += len;
    return static_cast<float>(t);
  }
  return static_cast<float>(std::clamp(time, 0.0, len));
}
}  // namespace

void Animator::ApplyState(int layer, int state, double time, float weight) {
  const AnimatorState& st = controller_->layers[layer].states[state];
  if (!st.clip) return;
  ApplyClip(*st.clip, ClipTime(*st.clip, st.loop, time), weight);
}

void Animator::ApplyClip(const AnimationClip& clip, float time, float weight) {
  // bones runs parallel to clip.curves, with a null entry for a bone that was not found.
  const std::vector<Ref<Transform>>& bones = Bindings(clip);
  for (size_t i = 0; i < clip.curves.size(); ++i) {
    Transform* t = bones[i].get();
    if (!t) continue;
    const BoneCurve& c = clip.curves[i];
    // One write per bone where possible: each write marks the bone's whole subtree as moved.
    bool hasP = !c.position.empty(), hasR = !c.rotation.empty();
    Vector3 p = t->localPosition();
    Quaternion q = t->localRotation();
    if (hasP) {
      Vector3 k = AnimationClip::Sample(c.position, time, p);
      // Below full weight the key is blended with what the bone holds now, which includes the
      // layers already applied in this step, so layer order matters.
      p = weight >= 1 ? k : Vector3::Lerp(p, k, weight);
    }
    if (hasR) {
      Quaternion k = AnimationClip::Sample(c.rotation, time, q);
      q = weight >= 1 ? k : Quaternion::Lerp(q, k, weight);
    }
    if (hasP && hasR)
      t->SetLocalPositionAndRotation(p, q);
    else if (hasP)
      t->SetLocalPosition(p);
    else if (hasR)
      t->SetLocalRotation(q);
    if (!c.scale.empty()) {
      Vector3 s = AnimationClip::Sample(c.scale, time, t->localScale());
      t->SetLocalScale(weight >= 1 ? s : Vector3::Lerp(t->localScale(), s, weight));
    }
  }
}

Transform* Animator::FindBone(const std::string& path) const {
  Transform* root = transform();
  if (!root) return nullptr;
  if (path.empty()) return root;
  if (Transform* t = root->Find(path)) return t;
  // A path with a slash must match exactly from the root; only a bare name gets the wider search.
  if (path.find('/') != std::string::npos) return nullptr;
  // A bare name anywhere below, depth first.
  std::vector<Transform*> stack(root->children().rbegin(), root->children().rend());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    if (t->gameObject() && t->gameObject()->name == path) return t;
    // Children are pushed in reverse so that the first child is popped first and, among equal
    // names, the earliest in hierarchy order wins.
    stack.insert(stack.end(), t->children().rbegin(), t->children().rend());
  }
  return nullptr;
}

const std::vector<Ref<Transform>>& Animator::Bindings(const AnimationClip& clip) {
  auto it = bindings_.find(&clip);
  if (it != bindings_.end()) return it->second;
  std::vector<Ref<Transform>> bones;
  bones.reserve(clip.curves.size());
  for (const BoneCurve& c : clip.curves) {
    Transform* t = FindBone(c.path);
    if (!t)
      WarnOnce("bone:" + clip.name + ":" + c.path,
               fmt::format("Animator on '{}': clip '{}' animates '{}', which is not in the rig",
                           gameObject() ? gameObject()->name : "?", clip.name, c.path));
    // A missing bone is stored too, which keeps the indices in line with the curves and avoids a
    // new search every frame.
    bones.emplace_back(t);
  }
  return bindings_.emplace(&clip, std::move(bones)).first->second;
}

void Animator::SetTimelinePose(std::shared_ptr<const AnimationClip> clip, float time, bool loop) {
  timelineClip_ = std::move(clip);
  if (!timelineClip_) return;
  timelineTime_ = ClipTime(*timelineClip_, loop, time);
  timelineLoop_ = loop;
  // The pose shows at once, even if no step follows; the stored clip lets Step put it back over
  // the layers.
  ApplyClip(*timelineClip_, timelineTime_, 1.0f);
}

// ---------------------------------------------------------------- events

void Animator::FireEvents() {
  if (pending_.empty()) return;
  std::vector<PendingEvent> events;
  // The queue is emptied before any handler runs, since a handler may reset the Animator and clear
  // pending_ during the loop.
  events.swap(pending_);
  std::shared_ptr<const AnimatorController> keep = controller_;  // the events point into its clips
  Ref<Animator> self(this);
  for (const PendingEvent& pe : events) {
    // A handler may destroy or disable the Animator, and the remaining events are then dropped.
    // self is tested first because the second check already uses the object.
    if (!self || !isActiveAndEnabled()) return;
    GameObject* go = gameObject();
    // The message is sent for every event; only when nobody receives it is the name recorded, so
    // the error appears once per function name.
    if (!go->SendMessage(pe.event->functionName, pe.event->argument) &&
        warned_.insert("event:" + pe.event->functionName).second)
      Debug::Errorf("Clip event '{}' of clip '{}' has no receiver on '{}'", pe.event->functionName, pe.clip->name,
                    go->name);
  }
}

}  // namespace engine
