// Key sampling of animation clips.
#include "engine/anim/clip.h"

#include <algorithm>

namespace engine {
namespace {
// Samples a bone channel by binary search for the first key later than `time`, then blends from
// the key before it. The keys must be sorted by time. When several keys share a time, the last of
// them applies from that moment on, which gives a sudden jump.
template <class K>
size_t Upper(const std::vector<K>& keys, float time) {
  return static_cast<size_t>(
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const K& k) { return t < k.time; }) -
      keys.begin());
}
}  // namespace

Vector3 AnimationClip::Sample(const std::vector<Vector3Key>& keys, float time, Vector3 fallback) {
  if (keys.empty()) return fallback;
  size_t i = Upper(keys, time);
  if (i == 0) return keys.front().value;
  if (i == keys.size()) return keys.back().value;
  const Vector3Key& a = keys[i - 1];
  const Vector3Key& b = keys[i];
  float span = b.time - a.time;
  // With keys at 0 and 2 seconds, time 0.5 finds i = 1 and blends a quarter of the way.
  float t = span > 0 ? (time - a.time) / span : 1.0f;
  return Vector3::LerpUnclamped(a.value, b.value, t);
}

Quaternion AnimationClip::Sample(const std::vector<QuaternionKey>& keys, float time, Quaternion fallback) {
  if (keys.empty()) return fallback;
  size_t i = Upper(keys, time);
  if (i == 0) return keys.front().value;
  if (i == keys.size()) return keys.back().value;
  const QuaternionKey& a = keys[i - 1];
  const QuaternionKey& b = keys[i];
  float span = b.time - a.time;
  float t = span > 0 ? (time - a.time) / span : 1.0f;
  // Normalised lerp: keys are close together, and it avoids two trigonometric calls a bone.
  return Quaternion::Lerp(a.value, b.value, t);
}

}  // namespace engine
