// Skinning for the render module's SkinnedMeshRenderer: bone weights and bind poses beside it, and
// baking the mesh in the bones' current pose.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Mesh;
class SkinnedMeshRenderer;

struct BoneWeight {
  int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;  ///< into the renderer's bones
  float weight0 = 0, weight1 = 0, weight2 = 0, weight3 = 0;          ///< [Limit: >= 0]; normalised when baked
};

// Sits on the object of a SkinnedMeshRenderer. Without it a renderer bakes rigidly, as it is drawn.
class SkinWeights : public Behaviour {
  HS_COMPONENT(SkinWeights, Behaviour)

 public:
  SkinWeights() { SetUpdateMask(kWantsNone); }

  std::vector<BoneWeight> boneWeights;  ///< one per vertex of the renderer's mesh
  std::vector<Matrix4x4> bindposes;     ///< one per bone: the mesh's space to the bone's at bind time

  // Bind poses that make the renderer's bones, where they are now, the rest pose of its mesh.
  void ComputeBindPoses();
};

// Writes `renderer`'s mesh in the current pose of its bones into `out` (vertices and normals
// skinned; triangles, uv and colours copied; bounds recomputed), relative to the renderer's
// position and rotation, and also its scale with `useScale`. A broken skin (weights not one per
// vertex, bind poses not one per bone) logs an error and bakes rigidly; a bone index outside the
// bones, or a destroyed bone, keeps that influence at the bind pose. False when nothing was baked
// or the skin was broken.
bool BakeMesh(const SkinnedMeshRenderer& renderer, Mesh& out, bool useScale = false);

}  // namespace engine
