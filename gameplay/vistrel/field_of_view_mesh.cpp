// The cone's drawing: the ray list as a flat triangle fan in the cone object's frame, with
// texture coordinates that measure world distance from the origin, and the skin's mode keywords
// and floats written at each change of the detection front's state.
#include <cmath>
#include <limits>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "gameplay/vistrel/field_of_view.h"

using namespace engine;

namespace Vistrel {
namespace {

const char* const kSkinKeywords[] = {"NONE", "PASSIVE_MODE", "ACTIVE_MODE", "FADE_IN_MODE", "FADE_OUT_MODE"};

bool Usable(float v) { return std::isfinite(v) && std::fabs(v) > 1e-12f; }

}  // namespace

void FieldOfView::BuildFieldOfViewMesh(const std::vector<RayCastResult>& rays) {
  if (!_mesh) return;
  const Transform* t = transform();
  const Vector3 scale = t->lossyScale();
  // Under a zero scale the cone has no local frame to draw in: it draws nothing.
  if (!Usable(scale.x) || !Usable(scale.y) || !Usable(scale.z) || rays.size() < 2) {
    if (_mesh->vertexCount() > 0) _mesh->Clear();
    return;
  }
  const size_t n = rays.size();
  std::vector<Vector3> vertices(n + 1);
  std::vector<int> triangles((n - 1) * 3);
  std::vector<Vector2> uv(n + 1);
  const Matrix4x4 toLocal = t->worldToLocalMatrix();
  vertices[0] = Vector3::zero();
  for (size_t k = 0; k < n; ++k) vertices[k + 1] = toLocal.MultiplyPoint3x4(rays[k].EndPoint);
  for (size_t k = 0; k + 1 < n; ++k) {
    triangles[k * 3] = 0;
    triangles[k * 3 + 1] = static_cast<int>(k + 1);
    triangles[k * 3 + 2] = static_cast<int>(k + 2);
  }
  // A radius of 0 or below leaves every vertex at the centre of the texture.
  const float twoR = 2.0f * _viewRadius;
  const bool measured = _viewRadius > 0 && std::isfinite(_viewRadius);
  for (size_t k = 0; k <= n; ++k) {
    const Vector3& v = vertices[k];
    uv[k] = measured ? Vector2(v.x * scale.x / twoR + 0.5f, v.z * scale.z / twoR + 0.5f) : Vector2(0.5f, 0.5f);
  }
  _mesh->Clear();
  _mesh->SetVertices(std::move(vertices));
  _mesh->SetTriangles(std::move(triangles), false);
  _mesh->SetUVs(std::move(uv));
  _mesh->RecalculateBounds();
  _mesh->RecalculateNormals();
}

float FieldOfView::FrontSpeed(float radius, float seconds) {
  if (!(radius > 0) || !std::isfinite(radius)) return 0.0f;
  // No time at all to cover the radius: the front gets there in one step, without a division by 0.
  if (!(seconds > 0)) return std::numeric_limits<float>::max();
  float s = radius / seconds;
  return std::isfinite(s) ? s : std::numeric_limits<float>::max();
}

void FieldOfView::SetSkinMode(SkinMode mode) {
  if (mode == _currentSkinMode) return;
  _currentSkinMode = mode;
  Material* m = SkinMaterial();
  if (!m) return;
  for (const char* k : kSkinKeywords) m->DisableKeyword(k);
  const int index = static_cast<int>(mode);
  if (index >= 0 && index < 5) m->EnableKeyword(kSkinKeywords[index]);
  m->SetFloat("_ExecutionStartTime", Time::time());
  m->SetFloat("_FadeInSpeed", FrontSpeed(_viewRadius, _detectionTime));
  m->SetFloat("_FadeOutSpeed", FrontSpeed(_viewRadius, _coolDownTime));
  m->SetFloat("_SkinsOffset", _skinsOffset);
}

}  // namespace Vistrel
