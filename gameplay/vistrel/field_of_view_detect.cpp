// The cone's tracking: the nearest sighting of each target in the frame's rays moves it through
// spotted, detected and lost, and the detection front grows, covers or recedes with the result.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "gameplay/vistrel/field_of_view.h"

using namespace engine;

namespace Vistrel {
namespace {

// The front's move in one step of dt: dt x radius / seconds, with no division by 0 (a time of 0 or
// below covers everything at once) and none at all for a radius of 0 or below.
float FrontStep(float dt, float radius, float seconds) {
  if (!(radius > 0) || !std::isfinite(radius) || !(dt > 0)) return 0.0f;
  if (!(seconds > 0)) return std::numeric_limits<float>::max();
  float step = dt * radius / seconds;
  return std::isfinite(step) ? step : std::numeric_limits<float>::max();
}

}  // namespace

void FieldOfView::DetectTargets(const std::vector<RayCastResult>& rays) {
  // The nearest sighting of each object, in the order of each object's first sighting.
  std::vector<std::pair<GameObject*, float>> seen;
  float longest = 0.0f;
  for (const RayCastResult& ray : rays) {
    longest = std::max(longest, ray.Length);
    for (const auto& [target, distance] : ray.DiscoveredTargets) {
      GameObject* g = target.get();
      if (!g) continue;
      auto it = std::find_if(seen.begin(), seen.end(), [g](const auto& s) { return s.first == g; });
      if (it == seen.end()) seen.emplace_back(g, distance);
      else if (distance < it->second) it->second = distance;
    }
  }

  auto indexIn = [](const std::vector<TargetRef>& list, const GameObject* g) -> int {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == g) return static_cast<int>(i);
    return -1;
  };
  for (const auto& [g, distance] : seen) {
    TargetRef ref(g);
    if (int i = indexIn(_spottedTargets, g); i >= 0) {
      // The front as the previous frame left it: detection comes a frame after spotting at best.
      if (distance <= _skinsOffset) {
        _spottedTargets.erase(_spottedTargets.begin() + i);
        _detectedTargets.push_back(ref);
        TargetDetected(ref);
      }
    } else if (indexIn(_detectedTargets, g) >= 0) {
      // stays detected for as long as any ray reaches it
    } else {
      _spottedTargets.push_back(ref);
      TargetSpotted(ref);
    }
  }

  // Lost: spotted ones first, then detected ones. A target destroyed while listed is never seen
  // again, so it is lost here; its handle reads as null for the handlers.
  auto isSeen = [&seen](const TargetRef& r) {
    GameObject* g = r.get();
    return g && std::any_of(seen.begin(), seen.end(), [g](const auto& s) { return s.first == g; });
  };
  std::vector<std::pair<bool, TargetRef>> lost;  // (from the spotted list, target)
  for (const TargetRef& r : _spottedTargets)
    if (!isSeen(r)) lost.emplace_back(true, r);
  for (const TargetRef& r : _detectedTargets)
    if (!isSeen(r)) lost.emplace_back(false, r);
  for (auto& [spotted, ref] : lost) {
    std::vector<TargetRef>& list = spotted ? _spottedTargets : _detectedTargets;
    auto it = std::find(list.begin(), list.end(), ref);
    if (it != list.end()) list.erase(it);
    TargetLost(ref);
  }

  if (!_spottedTargets.empty() || !_detectedTargets.empty()) transform()->SetLocalRotation(Quaternion::identity());
  UpdateMeshSkin(longest);
}

void FieldOfView::UpdateMeshSkin(float maxFieldOfViewRadius) {
  const float dt = Time::deltaTime();
  if (!_detectedTargets.empty()) {
    _skinsOffset = maxFieldOfViewRadius;
    SetSkinMode(SkinMode::ACTIVE_MODE);
  } else if (_spottedTargets.empty() && Mathf::Approximately(_skinsOffset, 0.0f)) {
    _skinsOffset = 0.0f;
    SetSkinMode(SkinMode::PASSIVE_MODE);
  } else if (_spottedTargets.empty()) {
    _skinsOffset = std::max(_skinsOffset - FrontStep(dt, _viewRadius, _coolDownTime), 0.0f);
    SetSkinMode(SkinMode::FADE_OUT_MODE);
  } else {
    _skinsOffset = std::min(_skinsOffset + FrontStep(dt, _viewRadius, _detectionTime), maxFieldOfViewRadius);
    SetSkinMode(SkinMode::FADE_IN_MODE);
  }
}

}  // namespace Vistrel
