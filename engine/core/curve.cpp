// Curve evaluation (Hermite segments, wrap modes) and the JSON form of a curve.
#include "engine/core/curve.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/math.h"

namespace engine {

// Evaluates keyframe curves and converts them to and from JSON. The keys are kept sorted by time,
// which the binary searches in AddKey and EvaluateInside depend on. Evaluate first maps a time
// outside the keys back into their range by the wrap mode, then hands it to EvaluateInside for the
// segment's Hermite polynomial. Reading JSON is all or nothing: one bad key or wrap mode is logged
// and gives an empty curve, which evaluates to 0.
const char* CurveWrapName(CurveWrap w) {
  switch (w) {
    case CurveWrap::Clamp: return "Clamp";
    case CurveWrap::Loop: return "Loop";
    case CurveWrap::PingPong: return "PingPong";
  }
  return "Clamp";
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  keys_ = std::move(keys);
  // The stable sort keeps keys of equal time in the order given. Such duplicates are accepted
  // here, unlike in AddKey, and make a jump: at that time the last of them counts.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::AddKey(Keyframe key) {
  // Finds the first key not earlier than the new one, which is either a key at the same time or
  // the place to insert that keeps the order.
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  // A time already taken leaves the curve unchanged; -1 tells the caller that nothing was added.
  if (it != keys_.end() && it->time == key.time) return -1;
  it = keys_.insert(it, key);
  return static_cast<int>(it - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= length()) {
    Debug::Errorf("AnimationCurve.RemoveKey: index {} out of range (curve has {} keys)", index, length());
    return;
  }
  keys_.erase(keys_.begin() + index);
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  const Keyframe& first = keys_.front();
  const Keyframe& last = keys_.back();
  // A NaN time would fail both range comparisons below, so it is settled here.
  if (keys_.size() == 1 || std::isnan(t)) return first.value;
  float span = last.time - first.time;
  if (t < first.time || t > last.time) {
    CurveWrap mode = t < first.time ? preWrapMode : postWrapMode;
    // Keys that all share one time leave no period to wrap by, and an infinite time has no
    // position within a period, so both hold the end value as Clamp does.
    if (mode == CurveWrap::Clamp || !(span > 0.0f) || std::isinf(t)) return t < first.time ? first.value : last.value;
    float local = t - first.time;
    // With keys from 1 to 3 and t = 3.5, span is 2 and local 2.5: Loop continues at 1.5, PingPong
    // runs backwards and gives 2.5.
    t = first.time + (mode == CurveWrap::Loop ? Mathf::Repeat(local, span) : Mathf::PingPong(local, span));
  }
  return EvaluateInside(t);
}

float AnimationCurve::EvaluateInside(float t) const {
  // First key strictly after t; the segment is the one ending there.
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  if (hi == keys_.begin()) return keys_.front().value;
  // The search is strict, so t equal to the last key's time also ends here and gives that key's
  // exact value.
  if (hi == keys_.end()) return keys_.back().value;
  const Keyframe& k0 = *(hi - 1);
  const Keyframe& k1 = *hi;
  // Here k0.time <= t < k1.time, so dt is above zero even when the curve has duplicate times.
  float dt = k1.time - k0.time;
  // An infinite tangent on either side marks a stepped segment: it holds k0's value until k1. In
  // the polynomial, infinity times a zero weight would give NaN.
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
  float s = (t - k0.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  // Hermite weights for s from 0 to 1. At s = 0.5 they are 0.5, 0.125, 0.5 and -0.125.
  float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  float h10 = s3 - 2.0f * s2 + s;
  float h01 = -2.0f * s3 + 3.0f * s2;
  float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so dt scales them to the segment. From 0 to 10 with dt =
  // 2 and both slopes 5, the middle is 1.25 + 5 - 1.25 = 5.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero in the slope, so the curve becomes a single key with the
  // first value.
  if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
  float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({Keyframe(t0, v0, 0.0f, slope), Keyframe(t1, v1, slope, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
  return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  if (t0 == t1) return AnimationCurve({Keyframe(t0, v)});
  return AnimationCurve({Keyframe(t0, v), Keyframe(t1, v)});
}

namespace {
using nlohmann::json;

// A value as error messages quote it: scalars as written (long strings cut), containers by size, so
// that a huge or deeply nested value never makes the message long or the dump recursive.
std::string Excerpt(const json& v) {
  if (v.is_array()) return "an array of " + std::to_string(v.size());
  if (v.is_object()) return "an object of " + std::to_string(v.size()) + " members";
  // The cut counts bytes and may split a UTF-8 character; the replace handler then writes a
  // substitute where dump would otherwise throw.
  if (v.is_string() && v.get_ref<const std::string&>().size() > 60)
    return json(v.get_ref<const std::string&>().substr(0, 60)).dump(-1, ' ', false, json::error_handler_t::replace) + "...";
  return v.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Exported curves carry stepped tangents as the text "Infinity"; JSON has no number for it.
std::optional<float> ReadNumber(const json& v, bool allowInfinity) {
  if (v.is_number()) {
    double d = v.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return static_cast<float>(d);
  }
  if (allowInfinity && v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == "Infinity") return std::numeric_limits<float>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
  }
  return std::nullopt;
}

json WriteNumber(float f) {
  // The same spellings ReadNumber accepts, so stepped tangents survive writing and reading back.
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  return f;
}

std::optional<Keyframe> ReadKey(const json& k) {
  Keyframe key;
  if (k.is_array()) {
    // Tangents come as a pair or not at all in the array form; three elements are refused.
    if (k.size() != 2 && k.size() != 4) return std::nullopt;
    auto t = ReadNumber(k[0], false), v = ReadNumber(k[1], false);
    if (!t || !v) return std::nullopt;
    key.time = *t;
    key.value = *v;
    if (k.size() == 4) {
      auto in = ReadNumber(k[2], true), out = ReadNumber(k[3], true);
      if (!in || !out) return std::nullopt;
      key.inTangent = *in;
      key.outTangent = *out;
    }
    return key;
  }
  if (!k.is_object() || !k.contains("time") || !k.contains("value")) return std::nullopt;
  auto t = ReadNumber(k["time"], false), v = ReadNumber(k["value"], false);
  if (!t || !v) return std::nullopt;
  key.time = *t;
  key.value = *v;
  for (auto [name, field] : {std::pair{"inTangent", &key.inTangent}, std::pair{"outTangent", &key.outTangent}}) {
    // In the object form each tangent is optional and keeps the Keyframe default when absent, but
    // one that is present and unreadable fails the whole key.
    if (!k.contains(name)) continue;
    auto f = ReadNumber(k[name], true);
    if (!f) return std::nullopt;
    *field = *f;
  }
  return key;
}

std::optional<CurveWrap> ReadWrap(const json& j, const char* field, std::string_view context) {
  // A missing field quietly means Clamp; only a present but unknown value is an error.
  if (!j.contains(field)) return CurveWrap::Clamp;
  const json& v = j[field];
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    for (CurveWrap w : {CurveWrap::Clamp, CurveWrap::Loop, CurveWrap::PingPong})
      if (s == CurveWrapName(w)) return w;
  }
  Debug::Errorf("{}: curve field \"{}\" is {}, expected \"Clamp\", \"Loop\" or \"PingPong\"; using an empty curve",
                context, field, Excerpt(v));
  return std::nullopt;
}
}  // namespace

AnimationCurve AnimationCurve::FromJson(const json& j, std::string_view context) {
  const json* keys = nullptr;
  if (j.is_array()) {
    keys = &j;
  } else if (j.is_object() && j.contains("keys") && j["keys"].is_array()) {
    keys = &j["keys"];
  } else {
    Debug::Errorf("{}: a curve needs a \"keys\" array, got {}; using an empty curve", context, Excerpt(j));
    return {};
  }
  std::vector<Keyframe> read;
  read.reserve(keys->size());
  for (size_t i = 0; i < keys->size(); ++i) {
    auto key = ReadKey((*keys)[i]);
    if (!key) {
      Debug::Errorf("{}: curve keys[{}] is {}, expected [time, value, inTangent, outTangent] or "
                    "{{\"time\", \"value\", \"inTangent\", \"outTangent\"}}; using an empty curve",
                    context, i, Excerpt((*keys)[i]));
      return {};
    }
    read.push_back(*key);
  }
  // The constructor sorts, so keys may be listed in any order; the index in the message above is
  // the position in the input.
  AnimationCurve curve(std::move(read));
  if (j.is_object()) {
    // Both fields are read before either is checked, so two bad wrap modes are both logged. A bare
    // array skips this and keeps the default modes.
    auto pre = ReadWrap(j, "preWrap", context), post = ReadWrap(j, "postWrap", context);
    if (!pre || !post) return {};
    curve.preWrapMode = *pre;
    curve.postWrapMode = *post;
  }
  return curve;
}

nlohmann::json AnimationCurve::ToJson() const {
  json keys = json::array();
  // Each key is written as a four-element array, one of the forms ReadKey takes.
  for (const Keyframe& k : keys_) keys.push_back({k.time, k.value, WriteNumber(k.inTangent), WriteNumber(k.outTangent)});
  return {{"keys", keys}, {"preWrap", CurveWrapName(preWrapMode)}, {"postWrap", CurveWrapName(postWrapMode)}};
}

}  // namespace engine
