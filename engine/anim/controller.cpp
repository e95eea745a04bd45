// Animator controller data and its JSON reader; a broken file becomes an empty controller.
#include "engine/anim/controller.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/assets/asset_reader.h"
#include "engine/assets/text_asset.h"
#include "engine/core/log.h"

namespace engine {

// Reads animator controllers from JSON and links their parts by index, hash and clip pointer. Load
// resolves and caches by path, Parse logs the errors, and Read builds the data. Read goes through
// parameters, then clips, then layers, because states are checked against the first two and
// transitions against the states of their layer. Finish derives the lookups and runs twice: once
// so parameters can be found while layers are read, and once over the complete data. An error
// anywhere gives a controller that keeps only its name.
int AnimatorStringToHash(std::string_view text) {
  // 32-bit FNV-1a; the unsigned arithmetic wraps on purpose. Empty text returns the start value.
  uint32_t h = 2166136261u;
  for (char c : text) {
    // Without the cast, a signed char above 127 would be sign-extended and flip the upper bits of
    // the hash too.
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  // Hashes in the upper half of the range come out negative: empty text gives -2128831035. A
  // negative value is therefore a normal hash, not a "not found" mark.
  return static_cast<int>(h);
}

// Compares names exactly and returns the first match. ReadLayer also calls it on a half-filled
// layer, where it sees just the states read so far.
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

// Answers from the index built by Finish, so a parameter added afterwards is not found until
// Finish runs again.
int AnimatorController::FindParameter(std::string_view paramName) const {
  auto it = paramIndex_.find(std::string(paramName));
  return it == paramIndex_.end() ? -1 : it->second;
}

// Safe to repeat: derived lists are emptied before they are refilled. Call it after changing
// parameters, states or transitions, since the stored indices are positions in those vectors.
void AnimatorController::Finish() {
  paramIndex_.clear();
  for (size_t i = 0; i < parameters.size(); ++i) {
    parameters[i].nameHash = AnimatorStringToHash(parameters[i].name);
    // emplace keeps the existing entry, so of two parameters with one name the first is the one
    // found.
    paramIndex_.emplace(parameters[i].name, static_cast<int>(i));
  }
  for (auto& layer : layers) {
    // One list per state, in the order of the states, so a state's index also selects its outgoing
    // transitions.
    layer.transitionsFrom.assign(layer.states.size(), {});
    layer.anyStateTransitions.clear();
    for (auto& st : layer.states) {
      st.nameHash = AnimatorStringToHash(st.name);
      st.fullPathHash = AnimatorStringToHash(layer.name + "." + st.name);
      // A clip that is already set stays; only a state that has just a name is linked here.
      if (!st.clip && !st.clipName.empty()) {
        for (auto& c : clips_)
          if (c->name == st.clipName) st.clip = c;
      }
      // -1 stands for no speed parameter, and is also what an unknown name gives.
      st.speedParameterIndex = st.speedParameter.empty() ? -1 : FindParameter(st.speedParameter);
    }
    for (size_t t = 0; t < layer.transitions.size(); ++t) {
      auto& tr = layer.transitions[t];
      for (auto& c : tr.conditions) c.parameterIndex = FindParameter(c.parameter);
      // The lists hold positions in layer.transitions, in file order. With transitions from state
      // 0, from any state and from state 0 again, transitionsFrom[0] becomes {0, 2} and
      // anyStateTransitions {1}. A source that is neither kAnyState nor a valid state index enters
      // neither list.
      if (tr.from == AnimatorStateTransition::kAnyState)
        layer.anyStateTransitions.push_back(static_cast<int>(t));
      else if (tr.from >= 0 && tr.from < static_cast<int>(layer.states.size()))
        layer.transitionsFrom[tr.from].push_back(static_cast<int>(t));
    }
  }
}

// ---------------------------------------------------------------- reading

namespace {

// Appends the keys of one channel to `out` and sorts them by time, as sampling expects. Value
// picks how "v" is read. A key with an error is still stored, which does no harm because Read
// drops the whole controller on any error.
template <class Key, class Value>
void ReadKeys(AssetReader& r, const char* name, std::vector<Key>& out) {
  r.ReadEach(name, [&](AssetReader& kr, size_t) {
    Key k;
    kr.Require("t", k.time);
    if (k.time < 0) kr.Error(kr.Join("t"), "negative key time");
    if constexpr (std::is_same_v<Value, Quaternion>) {
      // Only an absent "v" is reported here; a value that is present but unreadable gets no
      // message from this line.
      if (!kr.ReadRotation("v", k.value) && !kr.Has("v")) kr.Error(kr.Join("v"), "missing");
    } else {
      kr.Require("v", k.value);
    }
    out.push_back(k);
  });
  // The stable sort leaves keys with equal times in file order.
  std::stable_sort(out.begin(), out.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// Builds one clip and, when the file gives no length, takes the latest key or event time instead:
// keys up to 1.2 and an event at 1.5 give 1.5. A clip with neither gets length 0, a still pose.
std::shared_ptr<AnimationClip> ReadClip(AssetReader& r) {
  auto clip = std::make_shared<AnimationClip>();
  r.Require("name", clip->name);
  if (clip->name.empty() && r.Has("name")) r.Error(r.Join("name"), "empty clip name");
  bool hasLength = r.Read("length", clip->length);
  r.Read("loop", clip->loop);
  float lastTime = 0;
  r.ReadEach("curves", [&](AssetReader& cr, size_t) {
    BoneCurve bc;
    cr.Require("path", bc.path);
    ReadKeys<Vector3Key, Vector3>(cr, "position", bc.position);
    ReadKeys<QuaternionKey, Quaternion>(cr, "rotation", bc.rotation);
    ReadKeys<Vector3Key, Vector3>(cr, "scale", bc.scale);
    for (auto& k : bc.position) lastTime = std::max(lastTime, k.time);
    for (auto& k : bc.rotation) lastTime = std::max(lastTime, k.time);
    for (auto& k : bc.scale) lastTime = std::max(lastTime, k.time);
    clip->curves.push_back(std::move(bc));
  });
  // The end of the clip is known only after all events are read, so each event's location is kept
  // for the later range check.
  std::vector<std::string> eventPaths;
  r.ReadEach("events", [&](AssetReader& er, size_t) {
    ClipEvent ev;
    er.Require("time", ev.time);
    er.Require("function", ev.functionName);
    if (ev.functionName.empty() && er.Has("function")) er.Error(er.Join("function"), "empty method name");
    er.ReadMethodArgument(ev.argument);
    if (ev.time < 0) er.Error(er.Join("time"), "negative event time");
    lastTime = std::max(lastTime, ev.time);
    clip->events.push_back(std::move(ev));
    eventPaths.push_back(er.Join("time"));
  });
  if (!hasLength) clip->length = lastTime;
  if (clip->length < 0) r.Error(r.Join("length"), "negative length");
  // Has to run before the sort below, while events and eventPaths still share the same order. An
  // event exactly at the end is accepted.
  for (size_t i = 0; i < clip->events.size(); ++i)
    if (clip->events[i].time > clip->length)
      r.Error(eventPaths[i], fmt::format("{} is after the end of the clip ({})", clip->events[i].time, clip->length));
  // Events at the same time keep their file order.
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  return clip;
}

const EnumNames<AnimatorControllerParameterType> kParamTypes = {
    {"float", AnimatorControllerParameterType::Float},
    {"int", AnimatorControllerParameterType::Int},
    {"bool", AnimatorControllerParameterType::Bool},
    {"trigger", AnimatorControllerParameterType::Trigger}};

// Names are case-sensitive. On an unknown one `out` is left untouched.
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

void ReadParameters(AssetReader& r, AnimatorController& ctl) {
  std::set<std::string> seen;
  r.ReadEach("parameters", [&](AssetReader& p, size_t) {
    AnimatorControllerParameter par;
    p.Require("name", par.name);
    if (par.name.empty() && p.Has("name")) p.Error(p.Join("name"), "empty parameter name");
    // Empty names are kept out of the set, so two nameless parameters are not also reported as
    // duplicates.
    if (!par.name.empty() && !seen.insert(par.name).second)
      p.Error(p.Join("name"), "duplicate parameter '" + par.name + "'");
    std::string type;
    if (p.Require("type", type)) {
      bool known = false;
      for (const auto& [n, v] : kParamTypes)
        if (type == n) {
          par.type = v;
          known = true;
        }
      if (!known) p.Error(p.Join("type"), "unknown type '" + type + "' (float, int, bool, trigger)");
    }
    // The type must be known by now, since it decides which field "default" is read into. Triggers
    // share the bool field.
    switch (par.type) {
      case AnimatorControllerParameterType::Float: p.Read("default", par.defaultFloat); break;
      case AnimatorControllerParameterType::Int: p.Read("default", par.defaultInt); break;
      case AnimatorControllerParameterType::Bool:
      case AnimatorControllerParameterType::Trigger: p.Read("default", par.defaultBool); break;
    }
    ctl.parameters.push_back(std::move(par));
  });
}

// Reads one condition and checks that its parameter exists and suits the mode. The lookup needs
// the first Finish call in Read to have indexed the parameters.
void ReadCondition(AssetReader& c, const AnimatorController& ctl, AnimatorCondition& cond) {
  std::string mode;
  if (c.Require("mode", mode) && !ParseMode(mode, cond.mode))
    c.Error(c.Join("mode"), "unknown mode '" + mode + "' (If, IfNot, Greater, Less, Equals, NotEqual)");
  c.Require("parameter", cond.parameter);
  c.Read("threshold", cond.threshold);
  if (cond.parameter.empty()) return;
  int pi = ctl.FindParameter(cond.parameter);
  if (pi < 0) {
    c.Error(c.Join("parameter"), "no parameter '" + cond.parameter + "'");
    return;
  }
  using T = AnimatorControllerParameterType;
  T type = ctl.parameters[pi].type;
  bool fits = true;
  // If and IfNot take bools and triggers, Greater and Less take floats and ints, and Equals and
  // NotEqual take ints alone: "Equals" on a float parameter is an error.
  switch (cond.mode) {
    case AnimatorConditionMode::If:
    case AnimatorConditionMode::IfNot: fits = type == T::Bool || type == T::Trigger; break;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less: fits = type == T::Float || type == T::Int; break;
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual: fits = type == T::Int; break;
  }
  if (!fits) c.Error(c.Join("mode"), "'" + mode + "' does not apply to parameter '" + cond.parameter + "'");
}

// Reads one layer and appends it to the controller. States come before the default state and the
// transitions because both name states, which are turned into indices on the spot; a transition
// may thus name any state of its layer, whatever their order in the file.
void ReadLayer(AssetReader& l, AnimatorController& ctl, bool first) {
  AnimatorControllerLayer layer;
  l.Require("name", layer.name);
  l.Read("weight", layer.defaultWeight);
  if (layer.defaultWeight < 0 || layer.defaultWeight > 1) l.Error(l.Join("weight"), "outside 0..1");
  // The first layer plays at full weight whatever the file says. The range check comes first, so a
  // bad weight is still an error there.
  if (first) layer.defaultWeight = 1;
  l.Read("ikPass", layer.ikPass);

  std::optional<size_t> states = l.ReadEach(
      "states",
      [&](AssetReader& s, size_t) {
        AnimatorState st;
        s.Require("name", st.name);
        if (st.name.empty() && s.Has("name")) s.Error(s.Join("name"), "empty state name");
        // The current state is not in the layer yet, so a match means an earlier one has the name.
        if (!st.name.empty() && layer.FindState(st.name) >= 0)
          s.Error(s.Join("name"), "duplicate state '" + st.name + "'");
        if (s.Read("clip", st.clipName) && !st.clipName.empty()) {
          if (!ctl.FindClip(st.clipName))
            s.Error(s.Join("clip"), "no clip '" + st.clipName + "'");
          else
            st.loop = ctl.FindClip(st.clipName)->loop;
        }
        s.Read("speed", st.speed);
        // Read after the clip so that the state has the last word: with a looping clip, "loop":
        // false gives a state that does not loop, and leaving it out keeps the clip's setting.
        s.Read("loop", st.loop);
        if (s.Read("speedParameter", st.speedParameter) && !st.speedParameter.empty()) {
          int pi = ctl.FindParameter(st.speedParameter);
          if (pi < 0)
            s.Error(s.Join("speedParameter"), "no parameter '" + st.speedParameter + "'");
          else if (ctl.parameters[pi].type != AnimatorControllerParameterType::Float)
            s.Error(s.Join("speedParameter"), "'" + st.speedParameter + "' is not a float parameter");
        }
        layer.states.push_back(std::move(st));
      },
      true);
  if (states && *states == 0) l.Error(l.Join("states"), "a layer needs at least one state");
  std::string def;
  if (l.Read("defaultState", def)) {
    layer.defaultState = layer.FindState(def);
    if (layer.defaultState < 0) {
      l.Error(l.Join("defaultState"), "no state '" + def + "'");
      // Keeps the index from staying at -1 while the rest of the layer is read for further errors.
      layer.defaultState = 0;
    }
  }

  l.ReadEach("transitions", [&](AssetReader& t, size_t) {
    AnimatorStateTransition tr;
    std::string from, to;
    // "Any State" is reserved: it skips the lookup and leaves `from` at its initial value, so a
    // state with that name cannot be given as a source.
    if (t.Require("from", from) && from != "Any State") {
      tr.from = layer.FindState(from);
      if (tr.from < 0) t.Error(t.Join("from"), "no state '" + from + "'");
    }
    if (t.Require("to", to)) {
      tr.to = layer.FindState(to);
      if (tr.to < 0) t.Error(t.Join("to"), "no state '" + to + "'");
    }
    t.Read("hasExitTime", tr.hasExitTime);
    t.Read("exitTime", tr.exitTime);
    t.Read("duration", tr.duration);
    t.Read("offset", tr.offset);
    t.Read("canTransitionToSelf", tr.canTransitionToSelf);
    if (tr.exitTime < 0) t.Error(t.Join("exitTime"), "negative");
    if (tr.duration < 0) t.Error(t.Join("duration"), "negative");
    if (tr.offset < 0 || tr.offset > 1) t.Error(t.Join("offset"), "outside 0..1");
    t.ReadEach("conditions", [&](AssetReader& c, size_t) {
      AnimatorCondition cond;
      ReadCondition(c, ctl, cond);
      tr.conditions.push_back(std::move(cond));
    });
    // With neither, nothing would say when to take the transition.
    if (tr.conditions.empty() && !tr.hasExitTime) t.Error(t.path(), "a transition needs a condition or an exit time");
    layer.transitions.push_back(std::move(tr));
  });
  ctl.layers.push_back(std::move(layer));
}

}  // namespace

// Errors are added to `result` and the return value is never null, so a caller has to look at
// `result` to tell a broken file from an empty controller.
std::shared_ptr<AnimatorController> AnimatorController::Read(std::string_view text, const std::string& file,
                                                             ValidationResult& result) {
  auto ctl = std::make_shared<AnimatorController>();
  ValidationResult read = ReadJsonWith(text, file, [&](AssetReader& root) {
    root.Read("name", ctl->name);
    ReadParameters(root, *ctl);
    ctl->Finish();  // parameter lookups for the layers below
    std::set<std::string> seen;
    root.ReadEach("clips", [&](AssetReader& c, size_t) {
      auto clip = ReadClip(c);
      if (!clip->name.empty() && !seen.insert(clip->name).second)
        c.Error(c.Join("name"), "duplicate clip '" + clip->name + "'");
      ctl->AddClip(std::move(clip));
    });
    // Position 0 marks the base layer, whose weight ReadLayer forces to 1.
    std::optional<size_t> layers = root.ReadEach(
        "layers", [&](AssetReader& l, size_t i) { ReadLayer(l, *ctl, i == 0); }, true);
    if (layers && *layers == 0) root.Error("layers", "a controller needs at least one layer");
  });
  result.Merge(read);
  // Nothing half-read gets out: indices left at -1 by failed lookups go away with the discarded
  // controller.
  if (!read.ok()) {
    auto empty = std::make_shared<AnimatorController>();
    empty->name = ctl->name;
    return empty;
  }
  // The first call ran before any layer existed; this one fills in state hashes, clip pointers,
  // parameter indices and transition lists.
  ctl->Finish();
  return ctl;
}

std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string_view text, const std::string& file) {
  ValidationResult result;
  auto ctl = Read(text, file, result);
  if (!result.LogErrors())
    Debug::Errorf("{}: {} error(s); the animator controller is left empty", file, result.errors().size());
  return ctl;
}

// Callers asking for the same resolved path share one read-only controller. The cache lives as
// long as the program, so later changes to the file are not picked up.
std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& nameOrPath) {
  static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
  const std::filesystem::path path = ResolveNamedAsset("anim", nameOrPath);
  if (auto it = cache.find(path.string()); it != cache.end()) return it->second;
  std::shared_ptr<const AnimatorController> ctl;
  TextFile read = ReadTextFile(path, TextAsset::kMaxBytes);
  if (read.text) {
    ctl = Parse(*read.text, TextAsset::Label(path));
  } else {
    Debug::Errorf("{}: {}", TextAsset::Label(path), read.Why());
    // A failed read is cached as an empty controller too, so it is logged once and not tried
    // again.
    ctl = std::make_shared<AnimatorController>();
  }
  cache.emplace(path.string(), ctl);
  return ctl;
}

}  // namespace engine
