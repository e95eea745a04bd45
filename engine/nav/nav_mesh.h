// The navigation mesh of a map: baked with Recast from the map's static triangles, queried
// with Detour. A map that bakes to nothing gives an empty mesh on which every query fails.
#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

// Bake settings. Sizes in metres, angles in degrees.
struct NavBuildSettings {
  float cellSize = 0.15f;        ///< Horizontal voxel size. [Limit: > 0]
  float cellHeight = 0.05f;      ///< Vertical voxel size; the mesh floats up to about two of these over the ground. [Limit: > 0]
  float agentRadius = 0.3f;      ///< Clearance kept from walls and obstacles. [Limit: >= 0]
  float agentHeight = 2.0f;      ///< Headroom an agent needs. [Limit: > 0]
  float agentMaxClimb = 0.4f;    ///< Highest step an agent walks up. [Limit: >= 0]
  float agentMaxSlope = 45.0f;   ///< Steepest walkable slope. [Limit: 0 <= value < 90]
  float regionMinSize = 8.0f;    ///< Islands smaller than this many cells across are dropped. [Limit: >= 0]
  float regionMergeSize = 20.0f; ///< Regions smaller than this many cells across merge with neighbours. [Limit: >= 0]
  float edgeMaxLength = 12.0f;   ///< Longest polygon edge along walls. [Limit: >= 0]
  float edgeMaxError = 1.3f;     ///< How far simplified walls may leave the voxel outline, in cells. [Limit: >= 0.1]
};

// Static triangles to bake, front faces clockwise seen from the front (as the physics meshes);
// triangles facing up are walkable, the others only block.
struct NavGeometry {
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  void AddTriangles(std::span<const Vector3> vertices, std::span<const int> indices);
  // A closed box with outward faces.
  void AddBox(Vector3 center, Vector3 size, Quaternion rotation = Quaternion::identity());
};

class NavMeshData {
 public:
  // Never null. Broken input (a non-finite vertex, an index out of range, a bad setting) is
  // logged with `name`; bad settings fall back to their defaults, broken triangles give an
  // empty mesh, and so does a map without any walkable surface.
  static std::shared_ptr<NavMeshData> Bake(const NavGeometry& geometry, const NavBuildSettings& settings = {},
                                           std::string_view name = "navmesh");
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  bool empty() const { return polygonCount_ == 0; }
  int polygonCount() const { return polygonCount_; }
  const NavBuildSettings& settings() const { return settings_; }
  const std::string& name() const { return name_; }

  // The nearest point of the mesh within maxDistance (a box of that half size, as the original
  // samples); false when there is none.
  bool SamplePosition(Vector3 point, float maxDistance, Vector3& onMesh) const;
  // The corners of the shortest path between the mesh points nearest to `from` and `to`
  // (within 2 m), start and end included. False with no corners when either end is off the
  // mesh; a partial path (to the nearest reachable point) returns true.
  bool FindPath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) const;

  // Detour objects for the crowd. Engine-internal.
  dtNavMesh* navMesh() const { return mesh_.get(); }
  dtNavMeshQuery* query() const { return query_.get(); }
  const dtQueryFilter& filter() const { return *filter_; }

  struct MeshDeleter { void operator()(dtNavMesh* m) const; };
  struct QueryDeleter { void operator()(dtNavMeshQuery* q) const; };

 private:
  NavMeshData() = default;
  std::string name_;
  NavBuildSettings settings_;
  int polygonCount_ = 0;
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
  std::unique_ptr<dtQueryFilter> filter_;
};

}  // namespace engine
