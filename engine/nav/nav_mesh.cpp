// The Recast bake of one map (a single tile) and the Detour mesh and query built from it.
#include "engine/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {

// Turns loose triangles into a polygon mesh for walking and answers nearest-point and path queries
// on it. Bake replaces bad settings, refuses bad geometry, runs the Recast stages over one grid
// and hands the packed result to Detour. On each refusal or failed stage it logs and returns an
// object without a mesh, not a null pointer, and the queries on such an object return false. The
// queries share one Detour query object, which keeps its search state inside, so path searches on
// one mesh must not run at the same time although the methods are const.
constexpr unsigned short kWalkFlag = 1;  // Detour's default filter rejects polygons without flags
// Also the most Detour accepts per polygon; a larger value would make the packing step fail.
constexpr int kVertsPerPoly = 6;
// Caps the nodes one path search may hold. A search that runs out gives a partial path.
constexpr int kQueryNodes = 4096;

// The free function is part of the type, so the pointer carries no extra data. It lets Bake return
// early at any stage without freeing Recast's objects by hand.
template <class T, void (*Free)(T*)>
struct RcDeleter {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RcDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield, RcDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, RcDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RcDeleter<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, RcDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A setting outside its limits falls back to the default, with an error naming it.
void CheckSetting(std::string_view name, const char* field, float& value, float fallback, bool ok) {
  // The finite test is needed beside `ok`, because infinity passes checks such as `> 0.001f`.
  if (ok && std::isfinite(value)) return;
  Debug::Errorf("NavMeshData '{}': setting {} = {} is outside its limits; {} used", name, field, value, fallback);
  value = fallback;
}

// Works on a copy and mends each field alone, so one bad value does not cost the others. The lower
// limits on cellSize and cellHeight matter most: Bake divides by both.
NavBuildSettings CleanSettings(NavBuildSettings s, std::string_view name) {
  const NavBuildSettings d;
  CheckSetting(name, "cellSize", s.cellSize, d.cellSize, s.cellSize > 0.001f);
  CheckSetting(name, "cellHeight", s.cellHeight, d.cellHeight, s.cellHeight > 0.001f);
  CheckSetting(name, "agentRadius", s.agentRadius, d.agentRadius, s.agentRadius >= 0);
  CheckSetting(name, "agentHeight", s.agentHeight, d.agentHeight, s.agentHeight > 0);
  CheckSetting(name, "agentMaxClimb", s.agentMaxClimb, d.agentMaxClimb, s.agentMaxClimb >= 0);
  CheckSetting(name, "agentMaxSlope", s.agentMaxSlope, d.agentMaxSlope, s.agentMaxSlope >= 0 && s.agentMaxSlope < 90);
  CheckSetting(name, "regionMinSize", s.regionMinSize, d.regionMinSize, s.regionMinSize >= 0);
  CheckSetting(name, "regionMergeSize", s.regionMergeSize, d.regionMergeSize, s.regionMergeSize >= 0);
  CheckSetting(name, "edgeMaxLength", s.edgeMaxLength, d.edgeMaxLength, s.edgeMaxLength >= 0);
  CheckSetting(name, "edgeMaxError", s.edgeMaxError, d.edgeMaxError, s.edgeMaxError >= 0.1f);
  return s;
}

// Recast's log goes to ours; its timers are not used.
class BakeContext : public rcContext {
 public:
  explicit BakeContext(std::string_view name) : rcContext(false), name_(name) {}

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR) Debug::Errorf("NavMeshData '{}': Recast: {}", name_, std::string_view(msg, len));
  }

 private:
  std::string name_;
};

}  // namespace

// Detour allocates these objects with its own allocator, so they must go back through its free
// functions and not through delete.
void NavMeshData::MeshDeleter::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
void NavMeshData::QueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
NavMeshData::~NavMeshData() = default;

// Shifts the indices past the vertices already here: with 4 present, 0, 1, 2 become 4, 5, 6.
// Several pieces can thus be gathered into one geometry, each with indices counted from 0.
void NavGeometry::AddTriangles(std::span<const Vector3> verts, std::span<const int> idx) {
  int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), verts.begin(), verts.end());
  for (int i : idx) indices.push_back(i < 0 ? i : base + i);  // keeps a bad index bad for the bake to report
}

// Appends 24 vertices and 12 triangles; the faces share no corners. The winding matters for more
// than looks: Recast takes a triangle's slope from its edge order, so the top of an upright box
// counts as floor and its underside does not.
void NavGeometry::AddBox(Vector3 center, Vector3 size, Quaternion rotation) {
  Vector3 h = size * 0.5f;
  // Each face: its normal n and two tangents u, v with u x v = n, so that the corners
  // -u-v, u-v, u+v, -u+v wind clockwise seen from outside.
  const Vector3 axes[6][3] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const auto& a : axes) {
    // For size (2, 4, 6), h is (1, 2, 3) and the +x face gets n = (1,0,0), u = (0,2,0), v =
    // (0,0,3). Its corners are (1,-2,-3), (1,2,-3), (1,2,3), (1,-2,3) before rotation.
    Vector3 n = Vector3::Scale(a[0], h), u = Vector3::Scale(a[1], h), v = Vector3::Scale(a[2], h);
    int base = static_cast<int>(vertices.size());
    for (Vector3 c : {n - u - v, n + u - v, n + u + v, n - u + v}) vertices.push_back(center + rotation * c);
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

std::shared_ptr<NavMeshData> NavMeshData::Bake(const NavGeometry& geo, const NavBuildSettings& in,
                                               std::string_view name) {
  std::shared_ptr<NavMeshData> data(new NavMeshData());
  data->name_ = std::string(name);
  // The cleaned settings are kept, so the object tells what was really used for the bake,
  // fallbacks included.
  data->settings_ = CleanSettings(in, name);
  data->filter_ = std::make_unique<dtQueryFilter>();
  const NavBuildSettings& s = data->settings_;

  const int nv = static_cast<int>(geo.vertices.size());
  const int nt = static_cast<int>(geo.indices.size() / 3);
  if (geo.indices.size() % 3 != 0) {
    Debug::Errorf("NavMeshData '{}': index count {} is not a multiple of 3; nothing baked", name, geo.indices.size());
    return data;
  }
  // One such vertex would spoil the bounds, and the grid size is worked out from them.
  for (int i = 0; i < nv; ++i) {
    if (!Finite(geo.vertices[static_cast<size_t>(i)])) {
      Debug::Errorf("NavMeshData '{}': vertex {} is not finite; nothing baked", name, i);
      return data;
    }
  }
  // Recast reads the vertex array by these indices without checking them.
  for (size_t i = 0; i < geo.indices.size(); ++i) {
    if (geo.indices[i] < 0 || geo.indices[i] >= nv) {
      Debug::Errorf("NavMeshData '{}': index {} = {} is outside 0..{}; nothing baked", name, i, geo.indices[i],
                    nv - 1);
      return data;
    }
  }
  if (nt == 0) {
    Debug::Errorf("NavMeshData '{}': no triangles to bake; the map has no navigation", name);
    return data;
  }

  BakeContext ctx(name);
  static_assert(sizeof(Vector3) == 3 * sizeof(float), "vertices are handed to Recast as packed floats");
  // Safe to take only after the checks above: at least one triangle with indices in range means
  // there is a first vertex.
  const float* verts = &geo.vertices[0].x;
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Rounded so that cells never promise the agent more than it can do. With cells of 0.25 both
  // ways, height 1.9 is 7.6 and becomes 8, climb 0.4 is 1.6 and becomes 1, radius 0.3 is 1.2 and
  // becomes 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  // A result of 0 puts no limit on edge length.
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
  cfg.maxSimplificationError = s.edgeMaxError;
  // The setting is the side of a square in cells and Recast wants its area: 8 becomes 64.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = kVertsPerPoly;
  // Height samples lie 6 cells apart, and the detail surface may be off by one cell height.
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch * 1.0f;
  rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
  // A cell of room all round: Recast crashes on a grid of zero width (a map that is one flat
  // wall) and clips triangles lying on the upper bounds.
  for (int i = 0; i < 3; ++i) {
    // Index 1 is y, the up axis, which is measured in cellHeight; x and z use cellSize.
    float pad = i == 1 ? cfg.ch : cfg.cs;
    cfg.bmin[i] -= pad;
    cfg.bmax[i] += pad;
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Limits the number of cells, not the sides: 5000 x 3000 passes and 5000 x 4000 does not. Tested
  // before the heightfield is allocated.
  if (static_cast<long>(cfg.width) * cfg.height > 4096L * 4096L) {
    Debug::Errorf("NavMeshData '{}': a grid of {} x {} cells is too large for one tile; nothing baked", name,
                  cfg.width, cfg.height);
    return data;
  }

  Heightfield solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    Debug::Errorf("NavMeshData '{}': heightfield not created; nothing baked", name);
    return data;
  }
  // Starts with no triangle walkable; the next call marks those within the slope limit. Steep ones
  // stay unmarked but are still rasterised, so walls block the way.
  std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, geo.indices.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nv, geo.indices.data(), areas.data(), nt, *solid, cfg.walkableClimb)) {
    Debug::Errorf("NavMeshData '{}': rasterising failed; nothing baked", name);
    return data;
  }
  // This filter can make spans walkable again, such as low kerbs, so it runs before the two that
  // take walkable spans away at ledges and under low ceilings.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  CompactHeightfield chf(rcAllocCompactHeightfield());
  ContourSet cset(rcAllocContourSet());
  PolyMesh pmesh(rcAllocPolyMesh());
  PolyMeshDetail dmesh(rcAllocPolyMeshDetail());
  // Each stage reads what the one before built, and the chain stops at the first failure. Eroding
  // by the agent radius comes before the distance field and the regions, so that these cover only
  // ground where the agent's centre may be.
  bool ok = chf && cset && pmesh && dmesh &&
            rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) &&
            rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) && rcBuildDistanceField(&ctx, *chf) &&
            rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
            rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) &&
            rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) &&
            rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
  if (!ok) {
    Debug::Errorf("NavMeshData '{}': Recast could not build the mesh; nothing baked", name);
    return data;
  }
  if (pmesh->npolys == 0) {
    Debug::Errorf("NavMeshData '{}': no walkable surface; the map has no navigation", name);
    return data;
  }
  // Recast leaves the flags at 0, so without this loop no query would find a polygon.
  for (int i = 0; i < pmesh->npolys; ++i) {
    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->flags[i] = kWalkFlag;
  }

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // In world units here, unlike the cell counts given to Recast above.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  // Polygon vertices are stored in cells counted from bmin, so the bounds must be the padded ones
  // of this mesh.
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  // The tree lets box searches such as findNearestPoly skip most polygons.
  params.buildBvTree = true;
  unsigned char* navData = nullptr;
  int navDataSize = 0;
  if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) {
    Debug::Errorf("NavMeshData '{}': Detour could not pack {} polygons ({} vertices); nothing baked", name,
                  pmesh->npolys, pmesh->nverts);
    return data;
  }
  data->mesh_.reset(dtAllocNavMesh());
  data->query_.reset(dtAllocNavMeshQuery());
  // DT_TILE_FREE_DATA gives navData to the mesh when init succeeds. When it fails, or there is no
  // mesh, the block is still ours to free.
  if (!data->mesh_ || dtStatusFailed(data->mesh_->init(navData, navDataSize, DT_TILE_FREE_DATA))) {
    dtFree(navData);
    data->mesh_.reset();
    data->query_.reset();
    Debug::Errorf("NavMeshData '{}': Detour mesh not created; nothing baked", name);
    return data;
  }
  // No dtFree in this branch: resetting the mesh frees the data it took over. Both pointers are
  // cleared so that no half-built mesh is left.
  if (!data->query_ || dtStatusFailed(data->query_->init(data->mesh_.get(), kQueryNodes))) {
    data->mesh_.reset();
    data->query_.reset();
    Debug::Errorf("NavMeshData '{}': Detour query not created; nothing baked", name);
    return data;
  }
  data->polygonCount_ = pmesh->npolys;
  return data;
}

bool NavMeshData::SamplePosition(Vector3 point, float maxDistance, Vector3& onMesh) const {
  // !(maxDistance >= 0) turns away NaN along with negative values. On each false return `onMesh`
  // keeps its old value.
  if (empty() || !Finite(point) || !(maxDistance >= 0) || !std::isfinite(maxDistance)) return false;
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(query_->findNearestPoly(&point.x, ext, filter_.get(), &ref, nearest)) || !ref) return false;
  Vector3 p(nearest[0], nearest[1], nearest[2]);
  // The search covers a box, whose corners reach further than maxDistance. With 1 m, a point 0.8
  // off in both x and z lies in the box but 1.13 m away, and is refused.
  if (Vector3::Distance(p, point) > maxDistance) return false;
  onMesh = p;
  return true;
}

// Clears `corners` first, so a false return never leaves an older path in it. Both ends are
// snapped to mesh within 2 m along each axis.
bool NavMeshData::FindPath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) const {
  corners.clear();
  if (empty() || !Finite(from) || !Finite(to)) return false;
  const float ext[3] = {2, 2, 2};
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  query_->findNearestPoly(&from.x, ext, filter_.get(), &startRef, start);
  query_->findNearestPoly(&to.x, ext, filter_.get(), &endRef, end);
  if (!startRef || !endRef) return false;
  constexpr int kMaxPolys = 512;
  dtPolyRef polys[kMaxPolys];
  int npolys = 0;
  query_->findPath(startRef, endRef, start, end, filter_.get(), polys, &npolys, kMaxPolys);
  if (npolys == 0) return false;
  float target[3] = {end[0], end[1], end[2]};
  // The goal was not reached: the path ends at the closest point of the last polygon and the
  // method still returns true. Callers who need to know compare the last corner with `to`.
  if (polys[npolys - 1] != endRef) query_->closestPointOnPoly(polys[npolys - 1], end, target, nullptr);
  // The polygon limit serves as the corner limit too: at most 512 corners come back.
  float straight[kMaxPolys * 3];
  int n = 0;
  query_->findStraightPath(start, target, polys, npolys, straight, nullptr, nullptr, &n, kMaxPolys);
  // The list includes both ends, so a clear walk in a straight line gives two corners.
  for (int i = 0; i < n; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
  return n > 0;
}

}  // namespace engine
