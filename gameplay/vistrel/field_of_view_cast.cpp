// The cone's sensing: the fan of main rays, each ray's walk through its hits with the layers'
// transparency, and the bisection that adds rays where neighbours see a different number of
// obstacles. The fan's angles are 32-bit floats on purpose: the main-ray count depends on the
// rounding (60 degrees at 1.05 rays a degree is a step count of 62.999996, so 63 rays).
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_system.h"
#include "engine/render/debug_draw.h"
#include "gameplay/vistrel/field_of_view.h"

using namespace engine;

namespace Vistrel {
namespace {

const Color kMainRayColor(0, 0, 1, 1);
const Color kStartEdgeColor(1, 0.92156863f, 0.015686275f, 1);
const Color kEndEdgeColor(0, 1, 0, 1);

}  // namespace

float FieldOfView::GetTargetAngle() const {
  const Transform* t = transform();
  for (const auto* list : {&_spottedTargets, &_detectedTargets}) {
    for (const TargetRef& target : *list) {
      // A target destroyed this frame is still listed until the pass reports it lost.
      if (GameObject* g = target.get()) {
        Vector3 local = t->InverseTransformPoint(g->transform()->position());
        float yaw = std::atan2(local.x, local.z) * 57.29578f;
        // Under a zero scale the cone has no local frame: the fan keeps its owner's heading.
        return std::isfinite(yaw) ? yaw : 0.0f;
      }
    }
  }
  return 0.0f;
}

float FieldOfView::GetDeviationAngle() const {
  bool anyTarget = false;
  for (const auto* list : {&_spottedTargets, &_detectedTargets})
    for (const TargetRef& target : *list) anyTarget = anyTarget || target.get() != nullptr;
  if (anyTarget) return GetTargetAngle();
  if (_isRotationPaused) return 0.0f;
  const AnimationCurve& curve =
      _currentSkinMode == SkinMode::FADE_OUT_MODE ? _coolDownRotationPattern : _defaultRotationPattern;
  return curve.Evaluate(Time::time());
}

void FieldOfView::BeginCast(bool anyDirection) {
  Transform* t = transform();
  _origin = t->position();
  _rotation = t->rotation();
  _owner = t->parent();

  // The layer table: the transparency of each obstacle layer, from the entries visited in
  // ascending order of their mask as a signed number (so "every layer", -1, comes first), the last
  // match winning; -1 for a layer no entry names. Transparency is held to 0..100: above 100 a ray
  // would grow past the radius.
  std::vector<LayersConfigurationEntry> entries = _layersConfiguration;
  std::stable_sort(entries.begin(), entries.end(),
                   [](const LayersConfigurationEntry& a, const LayersConfigurationEntry& b) { return a.Layer < b.Layer; });
  uint32_t obstacleMask = 0;
  for (const auto& e : entries) obstacleMask |= static_cast<uint32_t>(e.Layer);
  for (int layer = 0; layer < 32; ++layer) {
    const uint32_t bit = 1u << layer;
    int32_t T = -1;
    if (obstacleMask & bit) {
      T = 0;
      for (const auto& e : entries)
        if (static_cast<uint32_t>(e.Layer) & bit) T = e.Transparency;
      T = std::clamp(T, 0, 100);
    }
    _layerTransparency[layer] = T;
  }

  // One gathering of the bodies in reach for every ray of the pass: the rays of a pass (main and
  // refinement) all lie within half the view angle of the fan's centre.
  _fanReady = false;
  if (!(_viewRadius > 0) || !std::isfinite(_viewRadius)) return;
  float a = GetDeviationAngle() * 0.017453292f;
  Vector3 axis = _rotation * Vector3(std::sin(a), 0, std::cos(a));
  float half = anyDirection ? 180.0f : std::min(0.5f * static_cast<float>(_viewAngle) + 1.0f, 180.0f);
  PhysicsSystem& physics = PhysicsSystem::Get();
  physics.SyncTransforms();
  physics.world().BeginFan(_fan, _origin, _viewRadius, kDefaultRaycastLayers, QueryTriggers::UseGlobal, axis, half);
  _fanReady = true;
}

std::vector<FieldOfView::RayCastResult> FieldOfView::CastFieldOfView() {
  BeginCast(false);
  _inPass = true;
  std::vector<RayCastResult> rays;
  const float stepCount = std::max(static_cast<float>(_viewAngle) * _viewResolution, 1.0f);
  const float stepAngle = static_cast<float>(_viewAngle) / stepCount;
  // The deviation is the same for every main ray of one pass: nothing it reads changes inside it.
  const float deviation = GetDeviationAngle();
  const bool lines = _showSectorEdges && DebugDraw::enabled();
  rays.reserve(static_cast<size_t>(stepCount) + 2);
  size_t previous = 0;
  for (int i = 0; static_cast<float>(i) <= stepCount; ++i) {
    float angle = deviation - 0.5f * static_cast<float>(_viewAngle) + static_cast<float>(i) * stepAngle;
    RayCastResult ray = CastViewRay(angle);
    if (i >= 1) {
      std::vector<RayCastResult> sub = GenerateSubsegments(rays[previous], ray);
      for (auto& r : sub) rays.push_back(std::move(r));
    }
    if (lines) DebugDraw::DrawLine(_origin, ray.EndPoint, kMainRayColor);
    previous = rays.size();
    rays.push_back(std::move(ray));
  }
  _inPass = false;
  return rays;
}

FieldOfView::RayCastResult FieldOfView::CastViewRay(float angle) {
  // A ray asked for outside the pass sees the world as it is now.
  if (!_inPass) BeginCast(true);
  ++_castRays;
  const float a = angle * 0.017453292f;
  const Vector3 direction = _rotation * Vector3(std::sin(a), 0, std::cos(a));
  // A radius of 0 or below (or not a number) reaches nothing: the ray stays at the origin.
  if (!_fanReady) return RayCastResult(0, {}, _origin, _viewRadius > 0 ? _viewRadius : 0.0f, angle);

  _hitScratch.clear();
  _fan.CastAll(direction, _hitScratch);
  if (_hitScratch.empty()) return RayCastResult(0, {}, _origin + direction * _viewRadius, _viewRadius, angle);
  // The fan answers once per collider in no order; the walk needs them nearest first, and hits at
  // one distance keep the query's order.
  std::stable_sort(_hitScratch.begin(), _hitScratch.end(),
                   [](const PhysicsHit& x, const PhysicsHit& y) { return x.distance < y.distance; });

  PhysicsSystem& physics = PhysicsSystem::Get();
  const GameObject* self = gameObject();
  float length = _viewRadius;
  int32_t counter = 0;
  std::vector<std::pair<TargetRef, float>> targets;
  for (const PhysicsHit& h : _hitScratch) {
    if (length < h.distance) break;
    Collider* c = physics.ColliderOf(h.body);
    if (!c) continue;
    Rigidbody* rb = c->attachedRigidbody();
    GameObject* obj = rb ? rb->gameObject() : c->gameObject();
    if (!obj) continue;
    const Transform* ot = obj->transform();
    if (_owner) {
      if (ot == _owner || ot->parent() == _owner) continue;
    } else if (obj == self) {
      continue;  // a cone without a parent casts from its own object
    }
    const int layer = obj->layer & 31;
    if ((_targetsLayer >> layer) & 1u) {
      bool known = false;
      for (const auto& [t, d] : targets) known = known || t.get() == obj;
      if (!known) targets.emplace_back(TargetRef(obj), h.distance);  // nearest first: keep the first
    }
    ++counter;
    const int32_t T = _layerTransparency[layer];
    if (T < 0) continue;
    length = length + ((length - h.distance) * static_cast<float>(100 - T)) / -100.0f;
  }
  return RayCastResult(counter, std::move(targets), _origin + direction * length, length, angle);
}

std::vector<FieldOfView::RayCastResult> FieldOfView::GenerateSubsegments(const RayCastResult& startRay,
                                                                        const RayCastResult& endRay) {
  std::vector<RayCastResult> result;
  if (std::fabs(endRay.Angle - startRay.Angle) <= 0.1f || startRay.ObstacleHits == endRay.ObstacleHits) return result;
  SegmentEdgeRays edges = FindSubsegmentEdges(startRay, endRay);
  const bool lines = _showSectorEdges && DebugDraw::enabled();
  if (edges.StartRay) {
    result.push_back(*edges.StartRay);
    if (lines) DebugDraw::DrawLine(_origin, edges.StartRay->EndPoint, kStartEdgeColor);
  }
  if (edges.EndRay) {
    result.push_back(*edges.EndRay);
    std::vector<RayCastResult> more = GenerateSubsegments(*edges.EndRay, endRay);
    for (auto& r : more) result.push_back(std::move(r));
    if (lines) DebugDraw::DrawLine(_origin, edges.EndRay->EndPoint, kEndEdgeColor);
  }
  return result;
}

FieldOfView::SegmentEdgeRays FieldOfView::FindSubsegmentEdges(const RayCastResult& startRay,
                                                              const RayCastResult& endRay) {
  float low = startRay.Angle, high = endRay.Angle;
  std::shared_ptr<RayCastResult> start, end;
  // Each probe halves the bracket the one before left, so they run in order.
  for (int32_t i = 0; i < _curveAccuracy; ++i) {
    float mid = (high + low) * 0.5f;
    auto probe = std::make_shared<RayCastResult>(CastViewRay(mid));
    if (probe->ObstacleHits == startRay.ObstacleHits) {
      start = std::move(probe);
      low = mid;
    } else {
      end = std::move(probe);
      high = mid;
    }
  }
  return SegmentEdgeRays(std::move(start), std::move(end));
}

}  // namespace Vistrel
