// The cone's configuration, visibility rules, steering and the order of its per-frame pass.
#include "gameplay/vistrel/field_of_view.h"
#include "engine/core/app_log.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"

using namespace engine;

namespace Vistrel {

// Both per-frame calls are needed: Update feeds the skin's clock and LateUpdate runs the pass.
FieldOfView::FieldOfView() { SetUpdateMask(kWantsUpdate | kWantsLateUpdate); }

// Members missing from this list keep their in-class defaults. So `_firstFrameDone` is false and
// the copy builds its own mesh on its first frame, and handlers added to the source's events do
// not come along. A new setting has to be added here by hand, or copies silently lose it.
FieldOfView::FieldOfView(const FieldOfView& o)
    : Behaviour(o),
      _viewRadius(o._viewRadius),
      _viewAngle(o._viewAngle),
      _viewResolution(o._viewResolution),
      _alwaysVisible(o._alwaysVisible),
      _visibleIfTargetDetected(o._visibleIfTargetDetected),
      _visibleDuringCoolDown(o._visibleDuringCoolDown),
      _defaultRotationPattern(o._defaultRotationPattern),
      _coolDownRotationPattern(o._coolDownRotationPattern),
      _targetsLayer(o._targetsLayer),
      _detectionTime(o._detectionTime),
      _coolDownTime(o._coolDownTime),
      _layersConfiguration(o._layersConfiguration),
      _curveAccuracy(o._curveAccuracy),
      _showSectorEdges(o._showSectorEdges),
      _isRotationPaused(o._isRotationPaused) {}

void FieldOfView::SetupDefaultSettings() {
  _viewRadius = 3.0f;
  _viewAngle = 45;
  // Rays per degree: 45 degrees at 0.75 give a step count of 33.75, so 34 main rays about 1.33
  // degrees apart.
  _viewResolution = 0.75f;
  _alwaysVisible = true;
  _visibleIfTargetDetected = false;
  _visibleDuringCoolDown = false;
  _defaultRotationPattern = AnimationCurve();
  _coolDownRotationPattern = AnimationCurve();
  // An empty mask: no object counts as a target until a layer is set.
  _targetsLayer = 0;
  _detectionTime = 2.0f;
  _coolDownTime = 5.0f;
  // A mask of -1 has every bit set, so all layers block. At transparency 0 a ray ends at the hit:
  // with radius 3 and a hit at 2, the length becomes 3 - (3 - 2) = 2.
  _layersConfiguration = {LayersConfigurationEntry(-1, 0)};
  // Bisection probes per edge: five halvings narrow a gap of 1.33 degrees to about 0.04.
  _curveAccuracy = 5;
  _currentSkinMode = SkinMode::NONE;
  _showSectorEdges = true;
}

void FieldOfView::SetupDefaultSkinMaterial() {
  auto* r = GetComponent<MeshRenderer>();
  if (!r) {
    engine::AppLog::LogError("FieldOfView: the cone object has no MeshRenderer for its skin");
    return;
  }
  r->lightProbeUsage = LightProbeUsage::Off;
  r->reflectionProbeUsage = ReflectionProbeUsage::Off;
  r->shadowCastingMode = ShadowCastingMode::Off;
  r->receiveShadows = false;
  auto m = std::make_shared<Material>(Shader::Find(ShaderNames::ViewConeSkin));
  m->name = "FieldOfViewSkin";
  r->SetSharedMaterial(std::move(m));
}

// ------------------------------------------------------------------ steering

void FieldOfView::LookAt(Vector3 target, float duration) {
  // A timer left over from an earlier call would end this look too soon: with calls of 5 seconds
  // at 0 and at 3, the first would turn the cone back at 5 instead of 8.
  if (_customLookAtRoutine.state()) StopCoroutine(_customLookAtRoutine);
  transform()->LookAt(target, Vector3::up());
  _customLookAtRoutine = StartCoroutine(DisableLookAtScheduled(duration));
}

// The identity is local, so the cone returns to its parent's heading, not to the rotation it had
// before LookAt.
Routine FieldOfView::DisableLookAtScheduled(float duration) {
  co_await WaitForSeconds(duration);
  transform()->SetLocalRotation(Quaternion::identity());
}

void FieldOfView::DisableLookAt() { transform()->SetLocalRotation(Quaternion::identity()); }

// Spotted targets come first, then detected ones; DetectTargets moves a target between the lists,
// so none appears twice. Handles can read as null if an object was destroyed since the last pass.
std::vector<TargetRef> FieldOfView::GetAllVisibleTargets() const {
  std::vector<TargetRef> all;
  all.reserve(_spottedTargets.size() + _detectedTargets.size());
  all.insert(all.end(), _spottedTargets.begin(), _spottedTargets.end());
  all.insert(all.end(), _detectedTargets.begin(), _detectedTargets.end());
  return all;
}

// ------------------------------------------------------------------ visibility rules
// `None` stands for the three flags together, with the sense turned round: enabling it clears them.

void FieldOfView::EnableVisibilityRule(VisibilityRules rule) {
  switch (rule) {
    case VisibilityRules::None: _alwaysVisible = _visibleIfTargetDetected = _visibleDuringCoolDown = false; break;
    case VisibilityRules::AlwaysVisible: _alwaysVisible = true; break;
    case VisibilityRules::IfTargetDetected: _visibleIfTargetDetected = true; break;
    case VisibilityRules::IfCoolDown: _visibleDuringCoolDown = true; break;
    default: break;
  }
}

void FieldOfView::DisableVisibilityRule(VisibilityRules rule) {
  switch (rule) {
    case VisibilityRules::None: _alwaysVisible = _visibleIfTargetDetected = _visibleDuringCoolDown = true; break;
    case VisibilityRules::AlwaysVisible: _alwaysVisible = false; break;
    case VisibilityRules::IfTargetDetected: _visibleIfTargetDetected = false; break;
    case VisibilityRules::IfCoolDown: _visibleDuringCoolDown = false; break;
    default: break;
  }
}

void FieldOfView::SetVisibilityRule(VisibilityRules rule, bool flag) {
  switch (rule) {
    // Setting `None` to false turns all three flags on, just as DisableVisibilityRule does.
    case VisibilityRules::None: _alwaysVisible = _visibleIfTargetDetected = _visibleDuringCoolDown = !flag; break;
    case VisibilityRules::AlwaysVisible: _alwaysVisible = flag; break;
    case VisibilityRules::IfTargetDetected: _visibleIfTargetDetected = flag; break;
    case VisibilityRules::IfCoolDown: _visibleDuringCoolDown = flag; break;
    default: break;
  }
}

bool FieldOfView::IsVisibilityRuleEnabled(VisibilityRules rule) const {
  switch (rule) {
    // True only while all three flags are off; setting any one of them ends it.
    case VisibilityRules::None: return !_alwaysVisible && !_visibleIfTargetDetected && !_visibleDuringCoolDown;
    case VisibilityRules::AlwaysVisible: return _alwaysVisible;
    case VisibilityRules::IfTargetDetected: return _visibleIfTargetDetected;
    case VisibilityRules::IfCoolDown: return _visibleDuringCoolDown;
    default:
      engine::AppLog::LogError("Requested rule " + std::to_string(static_cast<int32_t>(rule)) + " is unavailable");
      return false;
  }
}

// The flags are alternatives: one that holds is enough. LateUpdate asks before DetectTargets runs,
// so the lists and the skin mode are those of the previous pass, and a cone shown only for targets
// appears one frame after the first spotting.
bool FieldOfView::IsViewVisible() const {
  return _alwaysVisible || (_visibleIfTargetDetected && (!_spottedTargets.empty() || !_detectedTargets.empty())) ||
         (_visibleDuringCoolDown && _currentSkinMode == SkinMode::FADE_OUT_MODE);
}

// ------------------------------------------------------------------ the pass

Material* FieldOfView::SkinMaterial() {
  // Null without a live renderer or without a material, so callers must check.
  MeshRenderer* r = _meshRenderer.get();
  return r ? r->material().get() : nullptr;
}

// Runs once, from whichever of Start, Update or LateUpdate comes first. A missing filter or
// renderer is only logged: the rays and the tracking work without them.
void FieldOfView::FirstFrame() {
  _firstFrameDone = true;
  _meshRenderer = GetComponent<MeshRenderer>();
  _mesh = std::make_shared<Mesh>("Field Of View Mesh");
  _mesh->MarkDynamic();
  if (auto* filter = GetComponent<MeshFilter>()) filter->SetMesh(_mesh);
  else engine::AppLog::LogError("FieldOfView on '" + gameObject()->name + "': no MeshFilter to hold the cone mesh");
  if (!_meshRenderer) engine::AppLog::LogError("FieldOfView on '" + gameObject()->name + "': no MeshRenderer to draw the cone");
  SetSkinMode(SkinMode::PASSIVE_MODE);
}

void FieldOfView::Start() {
  if (!_firstFrameDone) FirstFrame();
}

void FieldOfView::Update() {
  if (!_firstFrameDone) FirstFrame();
  if (Material* m = SkinMaterial()) m->SetFloat("_GameTime", Time::time());
}

void FieldOfView::LateUpdate() {
  if (!_firstFrameDone) FirstFrame();
  // The cast comes first because drawing and detection both use its rays. It steers by the targets
  // and skin mode the previous pass left.
  _rays = CastFieldOfView();
  if (IsViewVisible()) {
    BuildFieldOfViewMesh(_rays);
  } else if (_mesh && _mesh->vertexCount() > 0) {
    // Without this the last fan drawn would stay on screen; the vertex count check keeps a hidden
    // cone from clearing its mesh again every frame.
    _mesh->Clear();
  }
  // Outside the visibility test, so a hidden cone still spots, detects and loses targets.
  DetectTargets(_rays);
}

}  // namespace Vistrel
