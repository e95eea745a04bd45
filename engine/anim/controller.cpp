// Animator controller data and its JSON reader; a broken file becomes an empty controller.
#include "engine/anim/controller.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/anim/json_fields.h"
#include "engine/core/log.h"

namespace engine {

using jsonfields::Item;
using jsonfields::Json;
using jsonfields::Member;
using jsonfields::Reader;

// Turns controller JSON into an AnimatorController whose names are resolved to indices and hashes.
// Load finds the file and caches the outcome, and Parse reads parameters, then clips, then layers,
// because each may refer to those before it. The read helpers report problems to one shared Reader
// and carry on, so a single run can list many errors. One error is enough for Parse to drop
// everything but the name. Finish builds the lookup tables and must run again after parameters,
// states, clips or transitions change.
int AnimatorStringToHash(std::string_view text) {
  uint32_t h = 2166136261u;
  for (char c : text) {
    // Xor first, then multiply, as in 32-bit FNV-1a. The cast stops bytes above 127 from being
    // sign-extended, which would make the hash depend on whether the platform's char is signed.
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

// Exact, case-sensitive search that returns the first match or -1. The result is a position in
// `states`, and transitions and defaultState store it, so reordering the states afterwards would
// make them point at the wrong ones.
int AnimatorControllerLayer::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<const AnimationClip> AnimatorController::FindClip(std::string_view clipName) const {
  for (auto& c : clips_)
    if (c->name == clipName) return c;
  return nullptr;
}

// Reads the table that Finish builds, not `parameters` itself, so a parameter added later is not
// found until Finish has run again. Returns -1 for an unknown name.
int AnimatorController::FindParameter(std::string_view paramName) const {
  auto it = paramIndex_.find(std::string(paramName));
  return it == paramIndex_.end() ? -1 : it->second;
}

// Safe to repeat, since every table is emptied or overwritten before it is filled. Parameters are
// indexed first because the speed parameters and conditions further down are looked up in that
// index.
void AnimatorController::Finish() {
  paramIndex_.clear();
  for (size_t i = 0; i < parameters.size(); ++i) {
    parameters[i].nameHash = AnimatorStringToHash(parameters[i].name);
    // emplace keeps an existing entry, so with duplicate names the first parameter is the one
    // found.
    paramIndex_.emplace(parameters[i].name, static_cast<int>(i));
  }
  for (auto& layer : layers) {
    layer.transitionsFrom.assign(layer.states.size(), {});
    layer.anyStateTransitions.clear();
    for (auto& st : layer.states) {
      st.nameHash = AnimatorStringToHash(st.name);
      st.fullPathHash = AnimatorStringToHash(layer.name + "." + st.name);
      // A clip that is already set stays. A name that matches nothing leaves the state without a
      // clip.
      if (!st.clip && !st.clipName.empty()) {
        for (auto& c : clips_)
          if (c->name == st.clipName) st.clip = c;
      }
      st.speedParameterIndex = st.speedParameter.empty() ? -1 : FindParameter(st.speedParameter);
    }
    // Sorts transition indices by source state, keeping their order. If transitions 0 and 2 leave
    // state 1 and transition 1 leaves any state, transitionsFrom[1] is {0, 2} and
    // anyStateTransitions is {1}. A source outside the state list lands in neither.
    for (size_t t = 0; t < layer.transitions.size(); ++t) {
      auto& tr = layer.transitions[t];
      for (auto& c : tr.conditions) c.parameterIndex = FindParameter(c.parameter);
      if (tr.from == AnimatorStateTransition::kAnyState)
        layer.anyStateTransitions.push_back(static_cast<int>(t));
      else if (tr.from >= 0 && tr.from < static_cast<int>(layer.states.size()))
        layer.transitionsFrom[tr.from].push_back(static_cast<int>(t));
    }
  }
}

// ---------------------------------------------------------------- reading

namespace {

// A key with a bad time or value is reported but still added, which does no harm because Parse
// discards the whole controller after any error.
void ReadVector3Keys(Reader& r, const Json& arr, const std::string& path, std::vector<Vector3Key>& out) {
  for (size_t i = 0; i < arr.size(); ++i) {
    std::string kp = Item(path, i);
    if (!r.IsObject(arr[i], kp)) continue;
    Vector3Key k;
    r.Number(arr[i], "t", kp, k.time, true);
    if (k.time < 0) r.Error(Member(kp, "t"), "negative key time");
    if (auto it = arr[i].find("v"); it != arr[i].end())
      r.Vec3(*it, Member(kp, "v"), k.value);
    else
      r.Error(Member(kp, "v"), "missing");
    out.push_back(k);
  }
  // The sort gives Sample the order its binary search needs. It is stable so that two keys at the
  // same time keep their file order: with A and then B at 1 second, B is the value from 1 second
  // on.
  std::stable_sort(out.begin(), out.end(), [](const Vector3Key& a, const Vector3Key& b) { return a.time < b.time; });
}

void ReadRotationKeys(Reader& r, const Json& arr, const std::string& path, std::vector<QuaternionKey>& out) {
  for (size_t i = 0; i < arr.size(); ++i) {
    std::string kp = Item(path, i);
    if (!r.IsObject(arr[i], kp)) continue;
    QuaternionKey k;
    r.Number(arr[i], "t", kp, k.time, true);
    if (k.time < 0) r.Error(Member(kp, "t"), "negative key time");
    if (auto it = arr[i].find("v"); it != arr[i].end())
      r.Rotation(*it, Member(kp, "v"), k.value);
    else
      r.Error(Member(kp, "v"), "missing");
    out.push_back(k);
  }
  // Stable for the same reason as with the vector keys: the later of two simultaneous rotations
  // must stay last.
  std::stable_sort(out.begin(), out.end(),
                   [](const QuaternionKey& a, const QuaternionKey& b) { return a.time < b.time; });
}

// Returns a clip even when `j` is not an object, so the caller can read its name without a null
// test.
std::shared_ptr<AnimationClip> ReadClip(Reader& r, const Json& j, const std::string& path) {
  auto clip = std::make_shared<AnimationClip>();
  if (!r.IsObject(j, path)) return clip;
  r.String(j, "name", path, clip->name, true);
  if (clip->name.empty() && j.contains("name")) r.Error(Member(path, "name"), "empty clip name");
  // Whether the file gave a length is remembered here, because the fallback is known only after
  // all keys and events have been read.
  bool hasLength = r.Number(j, "length", path, clip->length);
  r.Bool(j, "loop", path, clip->loop);
  // Starting at 0 makes a clip with neither keys, events nor a length a still pose.
  float lastTime = 0;
  if (const Json* curves = r.Array(j, "curves", path)) {
    for (size_t i = 0; i < curves->size(); ++i) {
      std::string cp = Item(Member(path, "curves"), i);
      const Json& c = (*curves)[i];
      if (!r.IsObject(c, cp)) continue;
      BoneCurve bc;
      r.String(c, "path", cp, bc.path, true);
      if (const Json* a = r.Array(c, "position", cp)) ReadVector3Keys(r, *a, Member(cp, "position"), bc.position);
      if (const Json* a = r.Array(c, "rotation", cp)) ReadRotationKeys(r, *a, Member(cp, "rotation"), bc.rotation);
      if (const Json* a = r.Array(c, "scale", cp)) ReadVector3Keys(r, *a, Member(cp, "scale"), bc.scale);
      for (auto& k : bc.position) lastTime = std::max(lastTime, k.time);
      for (auto& k : bc.rotation) lastTime = std::max(lastTime, k.time);
      for (auto& k : bc.scale) lastTime = std::max(lastTime, k.time);
      clip->curves.push_back(std::move(bc));
    }
  }
  if (const Json* events = r.Array(j, "events", path)) {
    for (size_t i = 0; i < events->size(); ++i) {
      std::string ep = Item(Member(path, "events"), i);
      const Json& e = (*events)[i];
      if (!r.IsObject(e, ep)) continue;
      ClipEvent ev;
      r.Number(e, "time", ep, ev.time, true);
      r.String(e, "function", ep, ev.functionName, true);
      if (ev.functionName.empty() && e.contains("function")) r.Error(Member(ep, "function"), "empty method name");
      r.MethodArgument(e, ep, ev.argument);
      if (ev.time < 0) r.Error(Member(ep, "time"), "negative event time");
      lastTime = std::max(lastTime, ev.time);
      clip->events.push_back(std::move(ev));
    }
  }
  // A given length wins. Otherwise the latest key or event decides: keys up to 1.2 seconds and an
  // event at 1.5 give a length of 1.5.
  if (!hasLength) clip->length = lastTime;
  if (clip->length < 0) r.Error(Member(path, "length"), "negative length");
  // Checked once the length is settled, and before the sort below so that the index in the message
  // follows the file's order.
  for (size_t i = 0; i < clip->events.size(); ++i)
    if (clip->events[i].time > clip->length)
      r.Error(Member(Item(Member(path, "events"), i), "time"),
              fmt::format("{} is after the end of the clip ({})", clip->events[i].time, clip->length));
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  return clip;
}

// Names are case-sensitive. An unknown one returns false and leaves `out` as it was, so the
// caller's default type stays in place.
bool ParseParamType(const std::string& s, AnimatorControllerParameterType& out) {
  static const std::map<std::string, AnimatorControllerParameterType> kTypes = {
      {"float", AnimatorControllerParameterType::Float},
      {"int", AnimatorControllerParameterType::Int},
      {"bool", AnimatorControllerParameterType::Bool},
      {"trigger", AnimatorControllerParameterType::Trigger}};
  auto it = kTypes.find(s);
  if (it == kTypes.end()) return false;
  out = it->second;
  return true;
}

// Works like ParseParamType: `out` changes only when the name is known.
bool ParseMode(const std::string& s, AnimatorConditionMode& out) {
  static const std::map<std::string, AnimatorConditionMode> kModes = {
      {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
      {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
      {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
  auto it = kModes.find(s);
  if (it == kModes.end()) return false;
  out = it->second;
  return true;
}

void ReadParameters(Reader& r, const Json& root, AnimatorController& ctl) {
  const Json* params = r.Array(root, "parameters", "");
  if (!params) return;
  std::set<std::string> seen;
  for (size_t i = 0; i < params->size(); ++i) {
    std::string pp = Item("parameters", i);
    const Json& p = (*params)[i];
    if (!r.IsObject(p, pp)) continue;
    AnimatorControllerParameter par;
    r.String(p, "name", pp, par.name, true);
    if (par.name.empty() && p.contains("name")) r.Error(Member(pp, "name"), "empty parameter name");
    // insert reports false for a name already in the set. Unnamed parameters are left out, so two
    // of them are not also called duplicates.
    if (!par.name.empty() && !seen.insert(par.name).second)
      r.Error(Member(pp, "name"), "duplicate parameter '" + par.name + "'");
    std::string type;
    if (r.String(p, "type", pp, type, true) && !ParseParamType(type, par.type))
      r.Error(Member(pp, "type"), "unknown type '" + type + "' (float, int, bool, trigger)");
    // Runs after an unknown type too, using the type the parameter started with; the error
    // recorded above already rules the controller out. Triggers share the bool default.
    switch (par.type) {
      case AnimatorControllerParameterType::Float: r.Number(p, "default", pp, par.defaultFloat); break;
      case AnimatorControllerParameterType::Int: r.Int(p, "default", pp, par.defaultInt); break;
      case AnimatorControllerParameterType::Bool:
      case AnimatorControllerParameterType::Trigger: r.Bool(p, "default", pp, par.defaultBool); break;
    }
    ctl.parameters.push_back(std::move(par));
  }
}

// Checks a condition against the parameter it names, so the parameters must have been read and
// indexed before. The index found here is not stored; Finish sets parameterIndex.
void ReadCondition(Reader& r, const Json& c, const std::string& cp, const AnimatorController& ctl,
                   AnimatorCondition& cond) {
  std::string mode;
  if (r.String(c, "mode", cp, mode, true) && !ParseMode(mode, cond.mode))
    r.Error(Member(cp, "mode"), "unknown mode '" + mode + "' (If, IfNot, Greater, Less, Equals, NotEqual)");
  r.String(c, "parameter", cp, cond.parameter, true);
  r.Number(c, "threshold", cp, cond.threshold);
  if (cond.parameter.empty()) return;
  int pi = ctl.FindParameter(cond.parameter);
  if (pi < 0) {
    r.Error(Member(cp, "parameter"), "no parameter '" + cond.parameter + "'");
    return;
  }
  using T = AnimatorControllerParameterType;
  T type = ctl.parameters[pi].type;
  bool fits = true;
  // Whether a mode fits depends on the parameter's type. If and IfNot take bools and triggers,
  // Greater and Less take numbers, and Equals and NotEqual take ints only, so Equals on a float is
  // an error.
  switch (cond.mode) {
    case AnimatorConditionMode::If:
    case AnimatorConditionMode::IfNot: fits = type == T::Bool || type == T::Trigger; break;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less: fits = type == T::Float || type == T::Int; break;
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual: fits = type == T::Int; break;
  }
  if (!fits) r.Error(Member(cp, "mode"), "'" + mode + "' does not apply to parameter '" + cond.parameter + "'");
}

// States come first because the default state and the transitions name them, and those names are
// turned into indices through layer.FindState. Parameters and clips must already be in `ctl`.
void ReadLayer(Reader& r, const Json& l, const std::string& lp, AnimatorController& ctl, bool first) {
  AnimatorControllerLayer layer;
  r.String(l, "name", lp, layer.name, true);
  r.Number(l, "weight", lp, layer.defaultWeight);
  if (layer.defaultWeight < 0 || layer.defaultWeight > 1) r.Error(Member(lp, "weight"), "outside 0..1");
  // The first layer always gets full weight, whatever the file says, though a value outside 0..1
  // has been reported by now.
  if (first) layer.defaultWeight = 1;
  r.Bool(l, "ikPass", lp, layer.ikPass);

  const Json* states = r.Array(l, "states", lp, true);
  if (states && states->empty()) r.Error(Member(lp, "states"), "a layer needs at least one state");
  if (states) {
    for (size_t i = 0; i < states->size(); ++i) {
      std::string sp = Item(Member(lp, "states"), i);
      const Json& s = (*states)[i];
      if (!r.IsObject(s, sp)) continue;
      AnimatorState st;
      r.String(s, "name", sp, st.name, true);
      if (st.name.empty() && s.contains("name")) r.Error(Member(sp, "name"), "empty state name");
      // Tested before the state is added, or it would find itself.
      if (!st.name.empty() && layer.FindState(st.name) >= 0)
        r.Error(Member(sp, "name"), "duplicate state '" + st.name + "'");
      // The state first takes over its clip's loop flag, and its own "loop" field is read
      // afterwards so that it can override. A looping clip in a state with "loop": false therefore
      // plays once.
      if (r.String(s, "clip", sp, st.clipName) && !st.clipName.empty()) {
        if (!ctl.FindClip(st.clipName))
          r.Error(Member(sp, "clip"), "no clip '" + st.clipName + "'");
        else
          st.loop = ctl.FindClip(st.clipName)->loop;
      }
      r.Number(s, "speed", sp, st.speed);
      r.Bool(s, "loop", sp, st.loop);
      if (r.String(s, "speedParameter", sp, st.speedParameter) && !st.speedParameter.empty()) {
        // Only a float can scale the speed, so an int parameter is refused here even though it is
        // a number.
        int pi = ctl.FindParameter(st.speedParameter);
        if (pi < 0)
          r.Error(Member(sp, "speedParameter"), "no parameter '" + st.speedParameter + "'");
        else if (ctl.parameters[pi].type != AnimatorControllerParameterType::Float)
          r.Error(Member(sp, "speedParameter"), "'" + st.speedParameter + "' is not a float parameter");
      }
      layer.states.push_back(std::move(st));
    }
  }
  std::string def;
  if (r.String(l, "defaultState", lp, def)) {
    layer.defaultState = layer.FindState(def);
    if (layer.defaultState < 0) {
      r.Error(Member(lp, "defaultState"), "no state '" + def + "'");
      // Puts a valid-looking index in place of -1 while reading goes on; the error still empties
      // the controller in the end.
      layer.defaultState = 0;
    }
  }

  if (const Json* trs = r.Array(l, "transitions", lp)) {
    for (size_t i = 0; i < trs->size(); ++i) {
      std::string tp = Item(Member(lp, "transitions"), i);
      const Json& t = (*trs)[i];
      if (!r.IsObject(t, tp)) continue;
      AnimatorStateTransition tr;
      std::string from, to;
      // "Any State" is reserved: it leaves `from` at its initial value, and a real state of that
      // name could not be used as a source.
      if (r.String(t, "from", tp, from, true) && from != "Any State") {
        tr.from = layer.FindState(from);
        if (tr.from < 0) r.Error(Member(tp, "from"), "no state '" + from + "'");
      }
      if (r.String(t, "to", tp, to, true)) {
        tr.to = layer.FindState(to);
        if (tr.to < 0) r.Error(Member(tp, "to"), "no state '" + to + "'");
      }
      r.Bool(t, "hasExitTime", tp, tr.hasExitTime);
      r.Number(t, "exitTime", tp, tr.exitTime);
      r.Number(t, "duration", tp, tr.duration);
      r.Number(t, "offset", tp, tr.offset);
      r.Bool(t, "canTransitionToSelf", tp, tr.canTransitionToSelf);
      if (tr.exitTime < 0) r.Error(Member(tp, "exitTime"), "negative");
      if (tr.duration < 0) r.Error(Member(tp, "duration"), "negative");
      if (tr.offset < 0 || tr.offset > 1) r.Error(Member(tp, "offset"), "outside 0..1");
      if (const Json* conds = r.Array(t, "conditions", tp)) {
        for (size_t k = 0; k < conds->size(); ++k) {
          std::string cp = Item(Member(tp, "conditions"), k);
          if (!r.IsObject((*conds)[k], cp)) continue;
          AnimatorCondition cond;
          ReadCondition(r, (*conds)[k], cp, ctl, cond);
          tr.conditions.push_back(std::move(cond));
        }
      }
      // A transition with neither would have nothing to tell it when to start. An exit time alone
      // is enough, and so is a single condition.
      if (tr.conditions.empty() && !tr.hasExitTime)
        r.Error(tp, "a transition needs a condition or an exit time");
      layer.transitions.push_back(std::move(tr));
    }
  }
  ctl.layers.push_back(std::move(layer));
}

}  // namespace

// Never returns null. Text that cannot be parsed gives a controller without even a name, while
// errors in the content give an empty one that keeps its name.
std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string_view text, const std::string& file) {
  Reader r(file);
  Json root;
  auto ctl = std::make_shared<AnimatorController>();
  if (!r.Parse(text, root)) return ctl;
  r.String(root, "name", "", ctl->name);
  ReadParameters(r, root, *ctl);
  ctl->Finish();  // parameter lookups for the layers below

  if (const Json* clips = r.Array(root, "clips", "")) {
    std::set<std::string> seen;
    for (size_t i = 0; i < clips->size(); ++i) {
      std::string cp = Item("clips", i);
      auto clip = ReadClip(r, (*clips)[i], cp);
      // The name is recorded before the clip is moved into the controller on the next step, after
      // which `clip` is empty.
      if (!clip->name.empty() && !seen.insert(clip->name).second)
        r.Error(Member(cp, "name"), "duplicate clip '" + clip->name + "'");
      ctl->AddClip(std::move(clip));
    }
  }
  // Read after the clips, since a state looks up its clip by name and copies the loop flag from
  // it.
  if (const Json* layers = r.Array(root, "layers", "", true)) {
    if (layers->empty()) r.Error("layers", "a controller needs at least one layer");
    for (size_t i = 0; i < layers->size(); ++i) {
      std::string lp = Item("layers", i);
      if (!r.IsObject((*layers)[i], lp)) continue;
      ReadLayer(r, (*layers)[i], lp, *ctl, i == 0);
    }
  }
  // Nothing half-read gets out: one bad key time in one clip is enough to lose all layers, clips
  // and parameters.
  if (!r.ok()) {
    Debug::Errorf("{}: {} error(s); the animator controller is left empty", file, r.errorCount());
    auto empty = std::make_shared<AnimatorController>();
    empty->name = ctl->name;
    return empty;
  }
  // The first call saw only parameters. This one links clips to states, indexes the conditions and
  // groups the transitions.
  ctl->Finish();
  return ctl;
}

// The cache is keyed by the resolved path, so different names for one file share a single
// controller. It holds its entries until the program ends, so later changes to a file are not
// picked up.
std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& nameOrPath) {
  static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
  std::string path = jsonfields::ResolveAsset("anim", nameOrPath);
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::string display = jsonfields::DisplayName(path);
  Reader r(display);
  std::string text;
  std::shared_ptr<const AnimatorController> ctl;
  if (r.ReadFile(path, text))
    ctl = Parse(text, display);
  else
    ctl = std::make_shared<AnimatorController>();
  // Failures are stored as well: a file that could not be read stays an empty controller and is
  // not tried again.
  cache.emplace(path, ctl);
  return ctl;
}

}  // namespace engine
