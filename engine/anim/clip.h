// Animation clips of our own rigs: keyframed bone transforms by path, and events calling methods by name.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/methods.h"

namespace engine {

struct Vector3Key {
  float time = 0;  ///< Seconds from the clip start. [Limit: >= 0]
  Vector3 value;
};

struct QuaternionKey {
  float time = 0;  ///< Seconds from the clip start. [Limit: >= 0]
  Quaternion value;
};

// The keys of one bone, found by its path below the animator's object ("Body/ArmR/HandR").
// An empty channel leaves that part of the bone's local pose alone.
struct BoneCurve {
  std::string path;
  std::vector<Vector3Key> position;     ///< local position, sorted by time
  std::vector<QuaternionKey> rotation;  ///< local rotation, sorted by time
  std::vector<Vector3Key> scale;        ///< local scale, sorted by time
};

// A method called by name on the animator's object when playback passes `time`.
// (Not named AnimationEvent: the game has a component of that name.)
struct ClipEvent {
  float time = 0;            ///< Seconds from the clip start. [Limit: 0 .. clip length]
  std::string functionName;  ///< registered method name, e.g. "EnnableHitBox"
  MethodArg argument;        ///< none, int, float, bool or string
};

struct AnimationClip {
  std::string name;
  float length = 0;  ///< Seconds. [Limit: >= 0; 0 is a still pose]
  bool loop = false;
  std::vector<BoneCurve> curves;
  std::vector<ClipEvent> events;  ///< sorted by time

  // Linear between keys (rotations normalised-linear), held before the first and after the last;
  // `fallback` when there are no keys.
  static Vector3 Sample(const std::vector<Vector3Key>& keys, float time, Vector3 fallback);
  static Quaternion Sample(const std::vector<QuaternionKey>& keys, float time, Quaternion fallback);
};

}  // namespace engine
