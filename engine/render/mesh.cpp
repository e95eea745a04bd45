// Mesh channel validation and the normal and bounds recomputation.
#include "engine/render/mesh.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

// Takes in mesh data only after checking it, and derives normals and bounds from it. SetVertices
// and SetTriangles guard each other: both refuse data that would leave an index past the last
// vertex, with maxIndex_ sparing a scan of the list. RecalculateNormals relies on this and indexes
// without checks. Vertices come first, since triangles and channels are measured against them;
// SetVertices itself leaves the bounds as they were.
bool Mesh::SetVertices(std::vector<Vector3> vertices) {
  const size_t count = vertices.size();
  if (!triangles_.empty() && static_cast<size_t>(maxIndex_) >= count) {
    Debug::Errorf("Mesh '{}': SetVertices got {} vertices but the triangles reference vertex {}; "
                  "mesh left unchanged (clear it or set the triangles first)",
                  name, count, maxIndex_);
    return false;
  }
  vertices_ = std::move(vertices);
  if (!uv_.empty()) uv_.resize(count);
  if (!normals_.empty()) normals_.resize(count);
  // Going from 4 to 6 vertices keeps the four colours and adds two white ones.
  if (!colors_.empty()) colors_.resize(count, Color::white());
  Touch();
  return true;
}

bool Mesh::SetTriangles(std::vector<int> triangles, bool calculateBounds) {
  if (triangles.size() % 3 != 0) {
    Debug::Errorf("Mesh '{}': SetTriangles got {} indices, not a multiple of 3; triangles left unchanged", name,
                  triangles.size());
    return false;
  }
  // The scan ends before a member is written, so a bad index late in the list changes nothing. An
  // empty list passes and gives 0, which is why SetVertices tests for emptiness before it uses
  // maxIndex_.
  int maxIndex = 0;
  for (size_t i = 0; i < triangles.size(); ++i) {
    maxIndex = std::max(maxIndex, triangles[i]);
    if (triangles[i] < 0 || triangles[i] >= vertexCount()) {
      Debug::Errorf("Mesh '{}': SetTriangles index {} at position {} is outside the {} vertices; "
                    "triangles left unchanged",
                    name, triangles[i], i, vertexCount());
      return false;
    }
  }
  triangles_ = std::move(triangles);
  maxIndex_ = maxIndex;
  // RecalculateBounds touches as well, so one call can raise the version by two; compare versions
  // for equality, not distance.
  if (calculateBounds) RecalculateBounds();
  Touch();
  return true;
}

template <class T>
bool Mesh::SetChannel(std::vector<T>& channel, std::vector<T>&& data, const char* what) {
  if (!data.empty() && data.size() != vertices_.size()) {
    Debug::Errorf("Mesh '{}': {} got {} values for {} vertices; channel left unchanged", name, what, data.size(),
                  vertices_.size());
    return false;
  }
  channel = std::move(data);
  Touch();
  return true;
}

bool Mesh::SetUVs(std::vector<Vector2> uv) { return SetChannel(uv_, std::move(uv), "SetUVs"); }
bool Mesh::SetNormals(std::vector<Vector3> normals) { return SetChannel(normals_, std::move(normals), "SetNormals"); }
bool Mesh::SetColors(std::vector<Color> colors) { return SetChannel(colors_, std::move(colors), "SetColors"); }

void Mesh::Clear() {
  vertices_.clear();
  triangles_.clear();
  maxIndex_ = 0;
  uv_.clear();
  normals_.clear();
  colors_.clear();
  bounds_ = Bounds();
  Touch();
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> sum(vertices_.size());
  for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    // With a (0,0,0), b (0,0,1) and c (1,0,0) the face vector is (0,1,0): it points up, and its
    // length 1 is twice the area 0.5.
    const int a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
    // The unnormalised cross product is twice the area: bigger faces weigh more.
    const Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    sum[a] += face;
    sum[b] += face;
    sum[c] += face;
  }
  for (Vector3& n : sum) {
    // Normalise by hand: Vector3::Normalize zeroes lengths below 1e-5, which tiny triangles reach.
    const float length = n.magnitude();
    // A zero length comes from vertices no triangle uses or whose faces cancel out; dividing by it
    // would give NaN.
    n = length > 0.0f ? n / length : Vector3::zero();
  }
  normals_ = std::move(sum);
  Touch();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds();
  } else {
    // Starting from the first vertex, not from zero, keeps the origin out of a box that lies away
    // from it.
    Vector3 mn = vertices_[0], mx = vertices_[0];
    for (const Vector3& v : vertices_) {
      mn = Vector3::Min(mn, v);
      mx = Vector3::Max(mx, v);
    }
    bounds_.SetMinMax(mn, mx);
  }
  Touch();
}

}  // namespace engine
