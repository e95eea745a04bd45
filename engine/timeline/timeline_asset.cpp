// Timeline assets and their JSON reader; a broken file becomes an empty timeline.
#include "engine/timeline/timeline_asset.h"

#include <algorithm>
#include <map>

#include "engine/anim/json_fields.h"
#include "engine/core/log.h"

namespace engine {

using jsonfields::Item;
using jsonfields::Json;
using jsonfields::Member;
using jsonfields::Reader;

// Each call builds a new list. trackIndex is the position in tracks, so it stays right only while
// tracks keeps its order. Tracks that share a name give one entry each, and an unnamed signal
// track gives an entry with an empty streamName.
std::vector<PlayableBinding> TimelineAsset::outputs() const {
  std::vector<PlayableBinding> out;
  for (size_t i = 0; i < tracks.size(); ++i) out.push_back({tracks[i].name, static_cast<int>(i), tracks[i].type});
  return out;
}

namespace {

// Returns true only when a known name was read. On false, out is untouched, so the caller's
// default survives. An unknown name is an error even for an optional field.
template <class E>
bool ReadEnum(Reader& r, const Json& obj, const char* key, const std::string& path,
              const std::map<std::string, E>& names, E& out, bool required) {
  std::string s;
  if (!r.String(obj, key, path, s, required)) return false;
  auto it = names.find(s);
  if (it == names.end()) {
    std::string all;
    for (auto& [n, v] : names) all += (all.empty() ? "" : ", ") + n;
    r.Error(Member(path, key), "unknown value '" + s + "' (" + all + ")");
    return false;
  }
  out = it->second;
  return true;
}

// Faults are recorded in the reader and the loop goes on, so one run can report several of them. A
// faulty clip may still be pushed, which does no harm because Parse drops all the tracks once the
// reader holds an error.
void ReadClips(Reader& r, const Json& t, const std::string& tp, TrackAsset& track) {
  const Json* clips = r.Array(t, "clips", tp);
  if (!clips) return;
  for (size_t i = 0; i < clips->size(); ++i) {
    std::string cp = Item(Member(tp, "clips"), i);
    const Json& c = (*clips)[i];
    if (!r.IsObject(c, cp)) continue;
    TimelineClip clip;
    r.Number(c, "start", cp, clip.start, true);
    if (clip.start < 0) r.Error(Member(cp, "start"), "negative");
    double length = 0;
    bool hasEnd = r.Number(c, "end", cp, clip.end);
    bool hasDuration = r.Number(c, "duration", cp, length);
    // The flags are equal when both fields were read or neither was. With start 2, a duration of 3
    // gives end 5, while an end of 2 is rejected as an empty clip.
    if (hasEnd == hasDuration) {
      r.Error(cp, "needs exactly one of end and duration");
    } else {
      if (hasDuration) clip.end = clip.start + length;
      if (clip.end <= clip.start) r.Error(Member(cp, hasEnd ? "end" : "duration"), "the clip must end after it starts");
    }
    // Only animation tracks read state, clip and speed; on activation tracks these fields keep
    // their defaults.
    if (track.type == TrackType::Animation) {
      bool hasState = r.String(c, "state", cp, clip.state);
      bool hasClip = r.String(c, "clip", cp, clip.clip);
      if (hasState == hasClip) r.Error(cp, "names exactly one of state and clip");
      else if ((hasState && clip.state.empty()) || (hasClip && clip.clip.empty()))
        r.Error(Member(cp, hasState ? "state" : "clip"), "empty name");
      r.Number(c, "speed", cp, clip.speed);
      if (clip.speed <= 0) r.Error(Member(cp, "speed"), "must be above zero");
    }
    track.clips.push_back(std::move(clip));
  }
  // The file may list clips in any order, while users of the track rely on them being sorted by
  // start. The stable sort keeps file order for clips that start together. Overlapping clips are
  // accepted.
  std::stable_sort(track.clips.begin(), track.clips.end(),
                   [](const TimelineClip& a, const TimelineClip& b) { return a.start < b.start; });
}

// Unlike clips, the keys array is asked for as required. An unknown space records an error, and
// the track then counts as local until Parse discards it.
void ReadKeys(Reader& r, const Json& t, const std::string& tp, TrackAsset& track) {
  std::string space = "local";
  if (r.String(t, "space", tp, space) && space != "local" && space != "world")
    r.Error(Member(tp, "space"), "unknown value '" + space + "' (local, world)");
  track.worldSpace = space == "world";
  const Json* keys = r.Array(t, "keys", tp, true);
  if (!keys) return;
  for (size_t i = 0; i < keys->size(); ++i) {
    std::string kp = Item(Member(tp, "keys"), i);
    const Json& k = (*keys)[i];
    if (!r.IsObject(k, kp)) continue;
    TransformKey key;
    r.Number(k, "time", kp, key.time, true);
    if (key.time < 0) r.Error(Member(kp, "time"), "negative");
    // Position and rotation are stored separately and stay unset when missing, so a key may drive
    // just one of them.
    if (auto it = k.find("position"); it != k.end()) {
      Vector3 p;
      if (r.Vec3(*it, Member(kp, "position"), p)) key.position = p;
    }
    if (auto it = k.find("rotation"); it != k.end()) {
      Quaternion q;
      if (r.Rotation(*it, Member(kp, "rotation"), q)) key.rotation = q;
    }
    // Tests the JSON rather than the parsed values, so a malformed position is not also reported
    // as a missing one.
    if (!k.contains("position") && !k.contains("rotation")) r.Error(kp, "a key needs a position or a rotation");
    track.keys.push_back(std::move(key));
  }
  std::stable_sort(track.keys.begin(), track.keys.end(),
                   [](const TransformKey& a, const TransformKey& b) { return a.time < b.time; });
}

void ReadSignals(Reader& r, const Json& t, const std::string& tp, TrackAsset& track) {
  const Json* signals = r.Array(t, "signals", tp, true);
  if (!signals) return;
  for (size_t i = 0; i < signals->size(); ++i) {
    std::string sp = Item(Member(tp, "signals"), i);
    const Json& s = (*signals)[i];
    if (!r.IsObject(s, sp)) continue;
    SignalMarker m;
    r.Number(s, "time", sp, m.time, true);
    if (m.time < 0) r.Error(Member(sp, "time"), "negative");
    r.String(s, "method", sp, m.method, true);
    // The contains test keeps a missing method, which the required read above covers, from being
    // reported a second time as empty.
    if (m.method.empty() && s.contains("method")) r.Error(Member(sp, "method"), "empty method name");
    r.MethodArgument(s, sp, m.argument);
    track.signals.push_back(std::move(m));
  }
  // Signals set at the same time stay in file order.
  std::stable_sort(track.signals.begin(), track.signals.end(),
                   [](const SignalMarker& a, const SignalMarker& b) { return a.time < b.time; });
}

}  // namespace

// Never returns null. Reading goes on past field errors and the verdict falls at the end, so a
// file loads whole or not at all.
std::shared_ptr<TimelineAsset> TimelineAsset::Parse(std::string_view text, const std::string& file) {
  static const std::map<std::string, TrackType> kTypes = {{"activation", TrackType::Activation},
                                                          {"animation", TrackType::Animation},
                                                          {"transform", TrackType::Transform},
                                                          {"signal", TrackType::Signal}};
  static const std::map<std::string, PostPlaybackState> kPost = {{"Active", PostPlaybackState::Active},
                                                                 {"Inactive", PostPlaybackState::Inactive},
                                                                 {"Revert", PostPlaybackState::Revert},
                                                                 {"LeaveAsIs", PostPlaybackState::LeaveAsIs}};
  Reader r(file);
  Json root;
  auto tl = std::make_shared<TimelineAsset>();
  // When the text can't be parsed, the result has no name either, whereas later failures keep the
  // name.
  if (!r.Parse(text, root)) return tl;
  r.String(root, "name", "", tl->name);
  bool fixedDuration = r.Number(root, "duration", "", tl->duration);
  if (tl->duration < 0) r.Error("duration", "negative");

  double end = 0;
  if (const Json* tracks = r.Array(root, "tracks", "", true)) {
    for (size_t i = 0; i < tracks->size(); ++i) {
      std::string tp = Item("tracks", i);
      const Json& t = (*tracks)[i];
      if (!r.IsObject(t, tp)) continue;
      TrackAsset track;
      // Without a known type the other fields can't be checked, so the loop moves on to the next
      // track. The placeholder never reaches a caller, since the recorded error empties the
      // result.
      if (!ReadEnum(r, t, "type", tp, kTypes, track.type, true)) {
        tl->tracks.push_back(std::move(track));
        continue;
      }
      // A signal track without a name goes to the director's own object.
      r.String(t, "name", tp, track.name, track.type != TrackType::Signal);
      if (track.type != TrackType::Signal && track.name.empty() && t.contains("name"))
        r.Error(Member(tp, "name"), "empty stream name");
      switch (track.type) {
        case TrackType::Activation:
          // A track that gives no state keeps LeaveAsIs. The fallthrough then reads the clips,
          // which both track types share.
          ReadEnum(r, t, "postPlaybackState", tp, kPost, track.postPlaybackState, false);
          [[fallthrough]];
        case TrackType::Animation: ReadClips(r, t, tp, track); break;
        case TrackType::Transform: ReadKeys(r, t, tp, track); break;
        case TrackType::Signal: ReadSignals(r, t, tp, track); break;
      }
      // Just the list that belongs to the track's type is filled, so the other loops do nothing. A
      // clip ending at 5, a key at 7.5 and a signal at 6 give an end of 7.5.
      for (auto& c : track.clips) end = std::max(end, c.end);
      for (auto& k : track.keys) end = std::max(end, k.time);
      for (auto& s : track.signals) end = std::max(end, s.time);
      tl->tracks.push_back(std::move(track));
    }
  }
  // A duration in the file wins even when it is zero or shorter than the content. Without one, a
  // timeline with no tracks lasts 0 seconds.
  if (!fixedDuration) tl->duration = end;
  // A fresh object is returned so that no half-read track or duration leaks out; only the name is
  // carried over.
  if (!r.ok()) {
    Debug::Errorf("{}: {} error(s); the timeline is left empty", file, r.errorCount());
    auto empty = std::make_shared<TimelineAsset>();
    empty->name = tl->name;
    return empty;
  }
  return tl;
}

// The cache is keyed by resolved path, so different spellings that resolve alike share one asset.
// Failed loads are cached too, so a corrected file is picked up only after a restart. The map has
// no lock, so calls must not overlap between threads.
std::shared_ptr<const TimelineAsset> TimelineAsset::Load(const std::string& nameOrPath) {
  static std::map<std::string, std::shared_ptr<const TimelineAsset>> cache;
  std::string path = jsonfields::ResolveAsset("timelines", nameOrPath);
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::string display = jsonfields::DisplayName(path);
  Reader r(display);
  std::string text;
  std::shared_ptr<const TimelineAsset> tl;
  // This reader only fetches the text; Parse makes its own and counts its errors separately.
  if (r.ReadFile(path, text))
    tl = Parse(text, display);
  else
    tl = std::make_shared<TimelineAsset>();
  cache.emplace(path, tl);
  return tl;
}

}  // namespace engine
