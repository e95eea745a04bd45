// Timeline assets: tracks of activation clips, animation clips, transform keys and signals, bound
// to scene objects by the track's name. Read from JSON in assets/timelines/ (format in README.md).
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/methods.h"

namespace engine {

class ValidationResult;

enum class TrackType { Activation, Animation, Transform, Signal };

// What an activation track leaves its object as when the director stops.
enum class PostPlaybackState { Active, Inactive, Revert, LeaveAsIs };

struct TimelineClip {
  double start = 0;  ///< Seconds. [Limit: >= 0]
  double end = 0;    ///< Seconds. [Limit: > start]
  // Animation clips name one of the two, looked up in the bound animator's controller.
  std::string state;  ///< an animator state: its clip, loop flag and speed
  std::string clip;   ///< a clip of the controller
  float speed = 1;    ///< multiplies the clip's own pace. [Limit: > 0]
};

struct TransformKey {
  double time = 0;  ///< Seconds. [Limit: >= 0]
  std::optional<Vector3> position;
  std::optional<Quaternion> rotation;
};

struct SignalMarker {
  double time = 0;     ///< Seconds. [Limit: >= 0]
  std::string method;  ///< called by name on the track's receiver
  MethodArg argument;
};

struct TrackAsset {
  TrackType type = TrackType::Signal;
  std::string name;  ///< the stream name bindings use, e.g. "PLayerTrack"
  std::vector<TimelineClip> clips;  ///< activation and animation; sorted by start
  PostPlaybackState postPlaybackState = PostPlaybackState::LeaveAsIs;
  std::vector<TransformKey> keys;   ///< sorted by time
  bool worldSpace = false;          ///< transform keys are world values rather than local ones
  std::vector<SignalMarker> signals;  ///< sorted by time
};

// One output of a timeline: the track a binding by `streamName` drives.
struct PlayableBinding {
  std::string streamName;
  int trackIndex = -1;
  TrackType outputType = TrackType::Signal;
};

class TimelineAsset {
 public:
  std::string name;
  double duration = 0;  ///< Seconds; the end of the last clip, key or signal unless the file sets it.
  std::vector<TrackAsset> tracks;

  // Every track's output, in track order (the list the game walks to find "PLayerTrack").
  std::vector<PlayableBinding> outputs() const;
  bool empty() const { return tracks.empty(); }

  // Reads `assets/timelines/<name>.json` (or a path) once per process; a broken file logs its
  // errors and gives an empty timeline, never null.
  static std::shared_ptr<const TimelineAsset> Load(const std::string& nameOrPath);
  // Parses a text; `file` names it in errors. Any error gives an empty timeline.
  static std::shared_ptr<TimelineAsset> Parse(std::string_view text, const std::string& file);
  // The same without logging: the errors go to `result` (the asset checker reads this way).
  static std::shared_ptr<TimelineAsset> Read(std::string_view text, const std::string& file, ValidationResult& result);
};

}  // namespace engine
