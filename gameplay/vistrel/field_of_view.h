// Vistrel::FieldOfView: the view cone, a sensor and a drawing in one. Late in every frame it casts
// a horizontal fan of rays from its object (field_of_view_cast.cpp), draws the fan as a flat
// triangle fan with the skin shader (field_of_view_mesh.cpp) and moves the objects of its target
// layers through spotted, detected and lost behind a detection front (field_of_view_detect.cpp).
// It sits on a child object of its searcher, next to a MeshFilter and a MeshRenderer.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/events.h"
#include "engine/core/gameobject.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/physics/ray_fan.h"

namespace engine {
class Material;
class Mesh;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace Vistrel {

// A target as the events hand it over: it reads as null once the object is destroyed (a target
// destroyed while listed is reported lost with such a handle).
using TargetRef = engine::Ref<engine::GameObject>;

class FieldOfView : public engine::Behaviour {
  HS_COMPONENT(FieldOfView, engine::Behaviour)

 public:
  enum class VisibilityRules : int32_t { None = 0, AlwaysVisible = 1, IfTargetDetected = 2, IfCoolDown = 3 };
  enum class SkinMode : int32_t { NONE = 0, PASSIVE_MODE = 1, ACTIVE_MODE = 2, FADE_IN_MODE = 3, FADE_OUT_MODE = 4 };

  struct LayersConfigurationEntry {
    int32_t Layer = 0;         // layer mask
    int32_t Transparency = 0;  // percent of the ray that passes an obstacle on these layers, 0..100
    LayersConfigurationEntry() = default;
    LayersConfigurationEntry(int32_t layer, int32_t transparency) : Layer(layer), Transparency(transparency) {}
  };

  // One cast ray. Targets in the order the ray reached them (nearest first), each once.
  struct RayCastResult {
    int32_t ObstacleHits = 0;
    std::vector<std::pair<TargetRef, float>> DiscoveredTargets;
    engine::Vector3 EndPoint;
    float Length = 0;
    float Angle = 0;
    RayCastResult() = default;
    RayCastResult(int32_t hits, std::vector<std::pair<TargetRef, float>> targets, engine::Vector3 end, float length,
                  float angle)
        : ObstacleHits(hits), DiscoveredTargets(std::move(targets)), EndPoint(end), Length(length), Angle(angle) {}
  };

  struct SegmentEdgeRays {
    std::shared_ptr<RayCastResult> StartRay;  // either may be absent
    std::shared_ptr<RayCastResult> EndRay;
    SegmentEdgeRays() = default;
    SegmentEdgeRays(std::shared_ptr<RayCastResult> startRay, std::shared_ptr<RayCastResult> endRay)
        : StartRay(std::move(startRay)), EndRay(std::move(endRay)) {}
  };

  using OnTargetSpotted = std::function<void(TargetRef)>;
  using OnTargetDetected = std::function<void(TargetRef)>;
  using OnTargetLost = std::function<void(TargetRef)>;

  static constexpr int32_t MinAngle = 1;
  static constexpr int32_t MaxAngle = 360;
  static constexpr float MinResolution = 0.5f;
  static constexpr float MaxResolution = 2.0f;
  static constexpr int32_t MinMeshAccuracy = 2;
  static constexpr int32_t MaxMeshAccuracy = 10;

  // Editor fields (SetupDefaultSettings writes the defaults; a bare component starts empty).
  float _viewRadius = 0;
  int32_t _viewAngle = 0;
  float _viewResolution = 0;
  bool _alwaysVisible = false;
  bool _visibleIfTargetDetected = false;
  bool _visibleDuringCoolDown = false;
  engine::AnimationCurve _defaultRotationPattern;
  engine::AnimationCurve _coolDownRotationPattern;
  uint32_t _targetsLayer = 0;
  float _detectionTime = 0;
  float _coolDownTime = 0;
  std::vector<LayersConfigurationEntry> _layersConfiguration;
  int32_t _curveAccuracy = 0;
  bool _showSectorEdges = false;

  FieldOfView();
  // Settings only: the copy has its own mesh, lists and front.
  FieldOfView(const FieldOfView& o);

  // What adding or resetting the component in the editor does; scene builders call them.
  void SetupDefaultSettings();
  void SetupDefaultSkinMaterial();

  // Events: each handler gets the target. Add returns an id for Remove.
  int AddTargetSpotted(OnTargetSpotted h) { return TargetSpotted.Add(std::move(h)); }
  void RemoveTargetSpotted(int id) { TargetSpotted.Remove(id); }
  int AddTargetDetected(OnTargetDetected h) { return TargetDetected.Add(std::move(h)); }
  void RemoveTargetDetected(int id) { TargetDetected.Remove(id); }
  int AddTargetLost(OnTargetLost h) { return TargetLost.Add(std::move(h)); }
  void RemoveTargetLost(int id) { TargetLost.Remove(id); }
  engine::Event<TargetRef> TargetSpotted;
  engine::Event<TargetRef> TargetDetected;
  engine::Event<TargetRef> TargetLost;

  // Steering.
  void LookAt(engine::Vector3 target, float duration);
  void DisableLookAt();
  void PauseRotation() { _isRotationPaused = true; }
  void ResumeRotation() { _isRotationPaused = false; }
  std::vector<TargetRef> GetAllVisibleTargets() const;

  // Visibility rules: whether the cone is drawn (the sensing does not depend on them).
  void EnableVisibilityRule(VisibilityRules rule);
  void DisableVisibilityRule(VisibilityRules rule);
  void SetVisibilityRule(VisibilityRules rule, bool flag);
  bool IsVisibilityRuleEnabled(VisibilityRules rule) const;

  // Properties.
  float ViewRadius() const { return _viewRadius; }
  void SetViewRadius(float v) { _viewRadius = v; }
  int32_t ViewAngle() const { return _viewAngle; }
  void SetViewAngle(int32_t v) { _viewAngle = v < MinAngle ? MinAngle : v > MaxAngle ? MaxAngle : v; }
  float ViewResolution() const { return _viewResolution; }
  void SetViewResolution(float v) { _viewResolution = engine::Mathf::Clamp(v, MinResolution, MaxResolution); }
  uint32_t TargetsLayer() const { return _targetsLayer; }
  void SetTargetsLayer(uint32_t v) { _targetsLayer = v; }
  const engine::AnimationCurve& DefaultRotation() const { return _defaultRotationPattern; }
  void SetDefaultRotation(engine::AnimationCurve c) { _defaultRotationPattern = std::move(c); }
  const engine::AnimationCurve& CoolDownRotation() const { return _coolDownRotationPattern; }
  void SetCoolDownRotation(engine::AnimationCurve c) { _coolDownRotationPattern = std::move(c); }
  float DetectionTime() const { return _detectionTime; }
  void SetDetectionTime(float v) { _detectionTime = v; }
  float CoolDownTime() const { return _coolDownTime; }
  void SetCoolDownTime(float v) { _coolDownTime = v; }
  int32_t CurveAccuracy() const { return _curveAccuracy; }
  void SetCurveAccuracy(int32_t v) {
    _curveAccuracy = v < MinMeshAccuracy ? MinMeshAccuracy : v > MaxMeshAccuracy ? MaxMeshAccuracy : v;
  }

  // Read-outs for tests and tools.
  SkinMode currentSkinMode() const { return _currentSkinMode; }
  float skinsOffset() const { return _skinsOffset; }
  const std::shared_ptr<engine::Mesh>& mesh() const { return _mesh; }
  const std::vector<RayCastResult>& lastRays() const { return _rays; }
  // Rays cast since the start (main and refinement), for the benchmark's rate.
  uint64_t castRayCount() const { return _castRays; }

  // The pass's steps, public as the component's operations.
  std::vector<RayCastResult> CastFieldOfView();
  RayCastResult CastViewRay(float angle);
  std::vector<RayCastResult> GenerateSubsegments(const RayCastResult& startRay, const RayCastResult& endRay);
  SegmentEdgeRays FindSubsegmentEdges(const RayCastResult& startRay, const RayCastResult& endRay);
  float GetDeviationAngle() const;
  float GetTargetAngle() const;
  bool IsViewVisible() const;
  void BuildFieldOfViewMesh(const std::vector<RayCastResult>& rays);
  void DetectTargets(const std::vector<RayCastResult>& rays);
  void UpdateMeshSkin(float maxFieldOfViewRadius);
  void SetSkinMode(SkinMode mode);

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  // The front's speeds in world units a second; 0 or below for a time makes it jump (no division
  // by zero), a radius of 0 or below never moves it.
  static float FrontSpeed(float radius, float seconds);

 private:
  engine::Routine DisableLookAtScheduled(float duration);
  void FirstFrame();
  // The fan's set-up for this pass: the query's gathered bodies and the layer table; for a ray
  // cast outside a pass, bodies in every direction.
  void BeginCast(bool anyDirection);
  engine::Material* SkinMaterial();

  std::shared_ptr<engine::Mesh> _mesh;
  engine::Ref<engine::MeshRenderer> _meshRenderer;
  SkinMode _currentSkinMode = SkinMode::NONE;
  float _skinsOffset = 0;
  std::vector<TargetRef> _spottedTargets;
  std::vector<TargetRef> _detectedTargets;
  engine::RoutineHandle _customLookAtRoutine;
  bool _isRotationPaused = false;

  bool _firstFrameDone = false;
  std::vector<RayCastResult> _rays;
  // Per pass: the fan's bodies, the transparency per layer (-1: not an obstacle layer), the origin.
  engine::RayFan _fan;
  bool _fanReady = false;
  bool _inPass = false;
  int32_t _layerTransparency[32] = {};
  engine::Vector3 _origin;
  engine::Quaternion _rotation;
  engine::Transform* _owner = nullptr;
  uint64_t _castRays = 0;
  std::vector<engine::PhysicsHit> _hitScratch;
};

}  // namespace Vistrel
