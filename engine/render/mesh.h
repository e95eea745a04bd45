// Triangle meshes: vertex channels, index list, bounds, and a version for skipping GPU uploads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Winding: a triangle (a, b, c) faces the side from which it is seen clockwise, as the original
// engine (left-handed, Y up, Z forward); its face normal is normalize(Cross(b - a, c - a)).
class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

  std::string name;

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Color>& colors() const { return colors_; }  // empty when the mesh has none
  const Bounds& bounds() const { return bounds_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }

  // Setters reject bad data with a logged error naming the mesh, and leave the mesh unchanged:
  // vertices fewer than the triangles reference; triangles not a multiple of three or with an
  // index outside the vertices; a channel whose length is neither 0 (removes it) nor vertexCount.
  // A new vertex count resizes the uv, normal and colour channels already present.
  bool SetVertices(std::vector<Vector3> vertices);
  bool SetTriangles(std::vector<int> triangles, bool calculateBounds = true);
  bool SetUVs(std::vector<Vector2> uv);
  bool SetNormals(std::vector<Vector3> normals);
  bool SetColors(std::vector<Color> colors);
  void SetBounds(const Bounds& b) { bounds_ = b; Touch(); }

  // Empties every channel and the bounds; the dynamic flag and the name stay.
  void Clear();
  // Each vertex gets the normalised sum of the area-weighted face normals of its triangles;
  // vertices are not welded by position, so split vertices keep hard edges.
  void RecalculateNormals();
  void RecalculateBounds();

  // Hint that the mesh changes often (the GPU copy is made for frequent updates).
  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }

  // Bumped by every change; a GPU copy made at version v is current while version() == v.
  uint64_t version() const { return version_; }

 private:
  template <class T>
  bool SetChannel(std::vector<T>& channel, std::vector<T>&& data, const char* what);
  void Touch() { ++version_; }

  std::vector<Vector3> vertices_;
  std::vector<int> triangles_;
  int maxIndex_ = 0;  // largest index in triangles_, so SetVertices need not scan them
  std::vector<Vector2> uv_;
  std::vector<Vector3> normals_;
  std::vector<Color> colors_;
  Bounds bounds_;
  bool dynamic_ = false;
  uint64_t version_ = 0;
};

}  // namespace engine
