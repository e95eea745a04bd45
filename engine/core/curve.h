// Animation curves as the original authors them: keys with tangents, cubic Hermite between keys,
// wrap modes before the first and after the last key, and reading one from JSON.
#pragma once
#include <nlohmann/json_fwd.hpp>

#include <string_view>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key (value per second); infinite makes a step
  float outTangent = 0;  // slope leaving the key; infinite holds this key's value up to the next key
  constexpr Keyframe() = default;
  constexpr Keyframe(float t, float v) : time(t), value(v) {}
  constexpr Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
};

// What the curve does outside its keys. Clamp holds the end key's value.
enum class CurveWrap { Clamp = 0, Loop = 1, PingPong = 2 };

class AnimationCurve {
 public:
  CurveWrap preWrapMode = CurveWrap::Clamp;
  CurveWrap postWrapMode = CurveWrap::Clamp;

  AnimationCurve() = default;
  // Keys are kept sorted by time (stable, so keys at one time keep their order).
  explicit AnimationCurve(std::vector<Keyframe> keys);

  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  void SetKeys(std::vector<Keyframe> keys);

  // 0 for an empty curve, the key's value for a single key.
  float Evaluate(float t) const;

  // Inserts in time order; -1 and no change when a key already sits at that time.
  int AddKey(Keyframe key);
  // A key with flat tangents.
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
  void RemoveKey(int index);

  // A straight line; equal times give the single key (t0, v0).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Flat tangents at both ends: slow start, slow finish. Equal times give the single key (t0, v0).
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float v);

  // {"keys": [[t, v, in, out], ...] or [{"time", "value", "inTangent", "outTangent"}, ...],
  //  "preWrap": "Clamp" | "Loop" | "PingPong", "postWrap": ...}. Tangents may be left out (0);
  // a bare array of keys is accepted too. Malformed input logs an error naming `context` and the
  // bad field, and gives an empty curve.
  static AnimationCurve FromJson(const nlohmann::json& j, std::string_view context);
  nlohmann::json ToJson() const;

 private:
  float EvaluateInside(float t) const;
  std::vector<Keyframe> keys_;
};

const char* CurveWrapName(CurveWrap w);

}  // namespace engine
