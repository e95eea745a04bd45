// Timeline assets and their JSON reader; a broken file becomes an empty timeline.
#include "engine/timeline/timeline_asset.h"

#include <algorithm>
#include <map>

#include "engine/assets/asset_reader.h"
#include "engine/assets/text_asset.h"
#include "engine/core/log.h"

namespace engine {

// A binding's trackIndex is the track's position in `tracks`, so it holds only while that vector
// keeps its order. Signal tracks left unnamed are listed too, with an empty streamName.
std::vector<PlayableBinding> TimelineAsset::outputs() const {
  std::vector<PlayableBinding> out;
  for (size_t i = 0; i < tracks.size(); ++i) out.push_back({tracks[i].name, static_cast<int>(i), tracks[i].type});
  return out;
}

namespace {

// Looks up the string under `key` in `names`. On false, `out` keeps the value it had, so an
// optional key that is absent leaves the caller's default standing.
template <class E>
bool ReadNamed(AssetReader& r, const char* key, const std::map<std::string, E>& names, E& out, bool required) {
  std::string s;
  if (!(required ? r.Require(key, s) : r.Read(key, s))) return false;
  auto it = names.find(s);
  if (it == names.end()) {
    std::string all;
    // The map is ordered, so the message lists the accepted names alphabetically.
    for (auto& [n, v] : names) all += (all.empty() ? "" : ", ") + n;
    r.Error(r.Join(key), "unknown value '" + s + "' (" + all + ")");
    return false;
  }
  out = it->second;
  return true;
}

// Errors do not stop the loop: a bad clip is recorded and still added, so one pass reports every
// problem in the file. Read then discards the whole timeline, so such a clip never reaches its
// caller.
void ReadClips(AssetReader& t, TrackAsset& track) {
  t.ReadEach("clips", [&](AssetReader& c, size_t) {
    TimelineClip clip;
    c.Require("start", clip.start);
    if (clip.start < 0) c.Error(c.Join("start"), "negative");
    double length = 0;
    // Has tells whether the key is present, Read whether a value came out of it. The exactly-one
    // rule counts presence, and the order check below waits for a value, so an unreadable end is
    // not also reported as a clip that ends too early.
    bool hasEnd = c.Has("end"), hasDuration = c.Has("duration");
    bool readEnd = c.Read("end", clip.end);
    bool readDuration = c.Read("duration", length);
    if (hasEnd == hasDuration) {
      c.Error(c.path(), "needs exactly one of end and duration");
    } else if (readEnd || readDuration) {
      // Start 2 with duration 1.5 gives end 3.5. A zero or negative duration puts the end at or
      // before the start, which the next check rejects.
      if (hasDuration) clip.end = clip.start + length;
      if (clip.end <= clip.start) c.Error(c.Join(hasEnd ? "end" : "duration"), "the clip must end after it starts");
    }
    if (track.type == TrackType::Animation) {
      bool hasState = c.Read("state", clip.state);
      bool hasClip = c.Read("clip", clip.clip);
      if (hasState == hasClip) c.Error(c.path(), "names exactly one of state and clip");
      else if ((hasState && clip.state.empty()) || (hasClip && clip.clip.empty()))
        c.Error(c.Join(hasState ? "state" : "clip"), "empty name");
      c.Read("speed", clip.speed);
      if (clip.speed <= 0) c.Error(c.Join("speed"), "must be above zero");
    }
    track.clips.push_back(std::move(clip));
  });
  // Clips with equal starts keep their order in the file.
  std::stable_sort(track.clips.begin(), track.clips.end(),
                   [](const TimelineClip& a, const TimelineClip& b) { return a.start < b.start; });
}

void ReadKeys(AssetReader& t, TrackAsset& track) {
  std::string space = "local";
  if (t.Read("space", space) && space != "local" && space != "world")
    t.Error(t.Join("space"), "unknown value '" + space + "' (local, world)");
  // An unknown space has already been reported by now and counts as local here.
  track.worldSpace = space == "world";
  t.ReadEach(
      "keys",
      [&](AssetReader& k, size_t) {
        TransformKey key;
        k.Require("time", key.time);
        if (key.time < 0) k.Error(k.Join("time"), "negative");
        Vector3 p;
        // Set only when the file gives a value, so a key holding just a rotation leaves position
        // empty rather than at zero.
        if (k.Read("position", p)) key.position = p;
        Quaternion q;
        if (k.ReadRotation("rotation", q)) key.rotation = q;
        if (!k.Has("position") && !k.Has("rotation")) k.Error(k.path(), "a key needs a position or a rotation");
        track.keys.push_back(std::move(key));
      },
      true);
  std::stable_sort(track.keys.begin(), track.keys.end(),
                   [](const TransformKey& a, const TransformKey& b) { return a.time < b.time; });
}

void ReadSignals(AssetReader& t, TrackAsset& track) {
  t.ReadEach(
      "signals",
      [&](AssetReader& s, size_t) {
        SignalMarker m;
        s.Require("time", m.time);
        if (m.time < 0) s.Error(s.Join("time"), "negative");
        s.Require("method", m.method);
        // The Has test limits this error to a method that is present but empty; a missing one is
        // left to Require.
        if (m.method.empty() && s.Has("method")) s.Error(s.Join("method"), "empty method name");
        s.ReadMethodArgument(m.argument);
        track.signals.push_back(std::move(m));
      },
      true);
  // Stable, so two signals at time 1.0 stay in file order.
  std::stable_sort(track.signals.begin(), track.signals.end(),
                   [](const SignalMarker& a, const SignalMarker& b) { return a.time < b.time; });
}

}  // namespace

std::shared_ptr<TimelineAsset> TimelineAsset::Read(std::string_view text, const std::string& file,
                                                   ValidationResult& result) {
  static const std::map<std::string, TrackType> kTypes = {{"activation", TrackType::Activation},
                                                          {"animation", TrackType::Animation},
                                                          {"transform", TrackType::Transform},
                                                          {"signal", TrackType::Signal}};
  static const std::map<std::string, PostPlaybackState> kPost = {{"Active", PostPlaybackState::Active},
                                                                 {"Inactive", PostPlaybackState::Inactive},
                                                                 {"Revert", PostPlaybackState::Revert},
                                                                 {"LeaveAsIs", PostPlaybackState::LeaveAsIs}};
  auto tl = std::make_shared<TimelineAsset>();
  // Errors are gathered in a result of their own, because the caller's may already hold errors
  // from elsewhere, and those must not empty this timeline.
  ValidationResult read = ReadJsonWith(text, file, [&](AssetReader& root) {
    root.Read("name", tl->name);
    bool fixedDuration = root.Read("duration", tl->duration);
    if (tl->duration < 0) root.Error("duration", "negative");
    double end = 0;
    root.ReadEach(
        "tracks",
        [&](AssetReader& t, size_t) {
          TrackAsset track;
          // Without a known type there is no telling which keys the track should have, so the rest
          // of it is skipped.
          if (!ReadNamed(t, "type", kTypes, track.type, true)) {
            tl->tracks.push_back(std::move(track));
            return;
          }
          // A signal track without a name goes to the director's own object.
          if (track.type != TrackType::Signal) t.Require("name", track.name);
          else t.Read("name", track.name);
          if (track.type != TrackType::Signal && track.name.empty() && t.Has("name"))
            t.Error(t.Join("name"), "empty stream name");
          switch (track.type) {
            // Activation tracks read their post-playback state first, then share the clip reader
            // with animation tracks.
            case TrackType::Activation:
              ReadNamed(t, "postPlaybackState", kPost, track.postPlaybackState, false);
              [[fallthrough]];
            case TrackType::Animation: ReadClips(t, track); break;
            case TrackType::Transform: ReadKeys(t, track); break;
            case TrackType::Signal: ReadSignals(t, track); break;
          }
          // Sorting is by start, so the last clip need not end last: clips 0 to 10 and 2 to 5 give
          // 10. These loops must run before the track is moved away below.
          for (auto& c : track.clips) end = std::max(end, c.end);
          for (auto& k : track.keys) end = std::max(end, k.time);
          for (auto& s : track.signals) end = std::max(end, s.time);
          tl->tracks.push_back(std::move(track));
        },
        true);
    // A duration in the file wins even over longer content: with 5 set and a clip ending at 8, it
    // stays 5.
    if (!fixedDuration) tl->duration = end;
  });
  result.Merge(read);
  if (!read.ok()) {
    // A fresh object drops the tracks read so far; only the name survives.
    auto empty = std::make_shared<TimelineAsset>();
    empty->name = tl->name;
    return empty;
  }
  return tl;
}

std::shared_ptr<TimelineAsset> TimelineAsset::Parse(std::string_view text, const std::string& file) {
  ValidationResult result;
  auto tl = Read(text, file, result);
  if (!result.LogErrors()) Debug::Errorf("{}: {} error(s); the timeline is left empty", file, result.errors().size());
  return tl;
}

// The cache is keyed by resolved path, so a name and a path that resolve alike share one asset.
// Failures are cached as well: a missing or broken file stays an empty timeline until the process
// ends, and its errors are logged once.
std::shared_ptr<const TimelineAsset> TimelineAsset::Load(const std::string& nameOrPath) {
  static std::map<std::string, std::shared_ptr<const TimelineAsset>> cache;
  const std::filesystem::path path = ResolveNamedAsset("timelines", nameOrPath);
  if (auto it = cache.find(path.string()); it != cache.end()) return it->second;
  std::shared_ptr<const TimelineAsset> tl;
  TextFile read = ReadTextFile(path, TextAsset::kMaxBytes);
  if (read.text) {
    tl = Parse(*read.text, TextAsset::Label(path));
  } else {
    Debug::Errorf("{}: {}", TextAsset::Label(path), read.Why());
    tl = std::make_shared<TimelineAsset>();
  }
  cache.emplace(path.string(), tl);
  return tl;
}

}  // namespace engine
