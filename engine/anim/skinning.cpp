// Linear blend skinning of a SkinnedMeshRenderer's mesh in its bones' current pose.
#include "engine/anim/skinning.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

// Computes skinned vertices on the CPU in two stages. ComputeBindPoses records, for each bone, the
// matrix from the mesh's space to that bone's space as things stand at the call, so it has to run
// while the bones are in the rest pose. BakeMesh later multiplies each bone's current matrix by
// its recorded one, blends the results by vertex weight and writes them to the output mesh. Bones,
// bind poses and weight indices are matched purely by position in their lists, so reordering the
// bones invalidates the other two.
void SkinWeights::ComputeBindPoses() {
  bindposes.clear();
  auto* r = GetComponent<SkinnedMeshRenderer>();
  if (!r) {
    Debug::Errorf("SkinWeights on '{}': no SkinnedMeshRenderer beside it", gameObject() ? gameObject()->name : "?");
    return;
  }
  const Matrix4x4& meshToWorld = r->transform()->localToWorldMatrix();
  for (const Ref<Transform>& b : r->bones)
    bindposes.push_back(b ? b->worldToLocalMatrix() * meshToWorld : Matrix4x4::identity());
}

bool BakeMesh(const SkinnedMeshRenderer& renderer, Mesh& out, bool useScale) {
  std::string who = renderer.gameObject() ? renderer.gameObject()->name : std::string("?");
  const std::shared_ptr<Mesh>& src = renderer.sharedMesh();
  // Without a source mesh the output is emptied, so a caller who ignores the result does not keep
  // an earlier bake.
  if (!src) {
    Debug::Errorf("BakeMesh on '{}': no mesh", who);
    out.Clear();
    return false;
  }
  const Transform* self = renderer.transform();
  // The result's space: the renderer's position and rotation, with or without its scale.
  Matrix4x4 toResult = useScale ? self->worldToLocalMatrix()
                                : Matrix4x4::TRS(self->position(), self->rotation(), Vector3::one()).inverse();
  // The mesh is authored in the renderer's local space.
  Matrix4x4 rest = toResult * self->localToWorldMatrix();

  size_t n = src->vertices().size();
  const SkinWeights* skin = renderer.GetComponent<SkinWeights>();
  bool ok = true;
  // The loops below index both lists unchecked, so their sizes have to be proved here.
  if (skin && (skin->boneWeights.size() != n || skin->bindposes.size() != renderer.bones.size())) {
    Debug::Errorf("BakeMesh on '{}': the skin of mesh '{}' does not match it ({} weights for {} vertices, {} bind "
                  "poses for {} bones); baked rigidly",
                  who, src->name, skin->boneWeights.size(), n, skin->bindposes.size(), renderer.bones.size());
    // Dropping the skin sends every vertex down the rigid path: the output is still filled, but
    // the result is false.
    skin = nullptr;
    ok = false;
  }

  // Each entry starts as the rigid matrix, so a destroyed bone, skipped below, leaves its
  // influence at the rest pose.
  std::vector<Matrix4x4> bone(renderer.bones.size(), rest);
  if (skin)
    for (size_t b = 0; b < bone.size(); ++b)
      if (const Transform* t = renderer.bones[b].get()) bone[b] = toResult * t->localToWorldMatrix() * skin->bindposes[b];

  const std::vector<Vector3>& sv = src->vertices();
  const std::vector<Vector3>& sn = src->normals();
  std::vector<Vector3> v(n), nn(sn.size());
  bool badIndex = false;
  for (size_t i = 0; i < n; ++i) {
    if (!skin) {
      v[i] = rest.MultiplyPoint3x4(sv[i]);
      if (!sn.empty()) nn[i] = rest.MultiplyVector(sn[i]).normalized();
      continue;
    }
    const BoneWeight& w = skin->boneWeights[i];
    const int idx[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
    const float wt[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
    // Negative weights count as zero here and are skipped in the blend.
    float total = 0;
    for (float x : wt) total += x > 0 ? x : 0;
    // A vertex without positive weight follows the renderer rigidly, which also avoids dividing by
    // zero.
    if (total <= 0) {
      v[i] = rest.MultiplyPoint3x4(sv[i]);
      if (!sn.empty()) nn[i] = rest.MultiplyVector(sn[i]).normalized();
      continue;
    }
    Vector3 p, q;
    for (int k = 0; k < 4; ++k) {
      if (wt[k] <= 0) continue;
      const Matrix4x4* m = &rest;
      if (idx[k] >= 0 && idx[k] < static_cast<int>(bone.size()))
        m = &bone[idx[k]];
      else
        badIndex = true;
      // Dividing by the total makes the shares add up to 1: weights 3 and 1 become 0.75 and 0.25.
      // A bad index still contributes its share through the rest matrix, so the vertex is not
      // pulled towards the origin.
      float f = wt[k] / total;
      p += m->MultiplyPoint3x4(sv[i]) * f;
      if (!sn.empty()) q += m->MultiplyVector(sn[i]) * f;
    }
    v[i] = p;
    if (!sn.empty()) nn[i] = q.normalized();
  }
  // Reported once per bake, not once per vertex.
  if (badIndex)
    Debug::Errorf("BakeMesh on '{}': mesh '{}' names a bone index outside its {} bones", who, src->name, bone.size());

  out.Clear();
  out.SetVertices(std::move(v));
  out.SetTriangles(src->triangles(), false);
  out.SetNormals(std::move(nn));
  out.SetUVs(src->uv());
  out.SetColors(src->colors());
  out.RecalculateBounds();
  return ok;
}

}  // namespace engine
