// Exact ray and sphere tests on boxes, spheres, Y capsules and triangle meshes.
#include "engine/physics/shape_query.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

#include "engine/physics/physics_mesh.h"

namespace engine {
namespace {

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// World half size of a local box of half size h turned by r.
Vector3 RotatedExtent(const Mat3& r, Vector3 h) {
  // Each axis sums how far the three turned half edges reach along it. A unit half size turned 45
  // degrees about Y reaches 0.707 + 0.707 = 1.414 along X and Z, and still 1 along Y.
  return Abs(r.c0) * h.x + Abs(r.c1) * h.y + Abs(r.c2) * h.z;
}

// Clamping p.y finds the nearest point of a segment on the local Y axis. For p = (3, 6, 0) and
// halfSegment 2 that point is at y = 2, giving 9 + 16 = 25. Left squared so that callers compare
// without a root.
float SqrDistancePointSegmentY(Vector3 p, float halfSegment) {
  float y = Mathf::Clamp(p.y, -halfSegment, halfSegment);
  float dy = p.y - y;
  return p.x * p.x + dy * dy + p.z * p.z;
}

// Entry of a ray into a sphere; m is the origin minus the centre. An origin inside never hits.
bool RaySphereEntry(Vector3 m, Vector3 dir, float radius, float& t) {
  // Solves t*t + 2*b*t + c = 0, which holds only for a unit dir. With m = (0, 0, -5), dir +Z and
  // radius 1: b = -5, c = 24, disc = 1, so t = 4. A positive b means the ray is moving away from
  // the centre.
  float b = Vector3::Dot(m, dir);
  float c = Vector3::Dot(m, m) - radius * radius;
  if (c <= 0.0f || b > 0.0f) return false;
  float disc = b * b - c;
  if (disc < 0.0f) return false;
  t = -b - std::sqrt(disc);
  return true;
}

// Rules out the corners and edges one by one from dot products, and only then projects onto the
// face. The order matters: each edge test relies on the corner tests before it having failed.
Vector3 ClosestPointOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
  Vector3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  Vector3 bp = p - b;
  float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  // vc is the unnormalised weight of corner c; at or below zero, p projects onto or beyond edge
  // ab. Since d1 - d3 is the squared length of ab, the quotient is the fraction along it: d1 = 4
  // and d3 = -12 give 0.25.
  float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  Vector3 cp = p - c;
  float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // Only the face is left, so the three weights are scaled to sum to 1.
  float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// Nearest front-face hit along a local segment from + (to - from) * s, s in [0, 1].
class MeshRayCallback : public btTriangleCallback {
 public:
  // The segment is not normalised, so s is a fraction of it and RayMesh can map it straight back
  // to a distance.
  MeshRayCallback(Vector3 from, Vector3 to) : from_(from), seg_(to - from) {}
  void processTriangle(btVector3* tri, int, int) override {
    Vector3 a(tri[0].x(), tri[0].y(), tri[0].z());
    Vector3 b(tri[1].x(), tri[1].y(), tri[1].z());
    Vector3 c(tri[2].x(), tri[2].y(), tri[2].z());
    Vector3 e1 = b - a, e2 = c - a;
    Vector3 n = Vector3::Cross(e1, e2);
    // Sides map with the mesh (a mirrored mesh's front is the mirror of its front), so the test
    // in mesh space is the test in world space.
    if (!(Vector3::Dot(n, seg_) < 0.0f)) return;  // back face or parallel
    // u and v are the weights of corners b and c at the crossing point. det equals minus the dot
    // product tested above, so it is positive here except where rounding reduces it to zero.
    Vector3 pv = Vector3::Cross(seg_, e2);
    float det = Vector3::Dot(e1, pv);
    if (det == 0.0f) return;
    float inv = 1.0f / det;
    Vector3 tv = from_ - a;
    float u = Vector3::Dot(tv, pv) * inv;
    // A little slack lets a ray through an edge shared by two triangles hit at least one of them
    // despite rounding.
    const float eps = 1e-6f;
    if (u < -eps || u > 1.0f + eps) return;
    Vector3 qv = Vector3::Cross(tv, e1);
    float v = Vector3::Dot(seg_, qv) * inv;
    if (v < -eps || u + v > 1.0f + eps) return;
    float s = Vector3::Dot(e2, qv) * inv;
    // Triangles arrive in tree order, not by distance, so a later one must be strictly nearer to
    // replace the best.
    if (s < 0.0f || s > 1.0f || s >= best) return;
    best = s;
    normal = n;
  }
  // Starts beyond the valid range of s, so a value above 1 after the walk means no hit.
  float best = 2.0f;
  Vector3 normal;

 private:
  Vector3 from_, seg_;
};

// Tests triangles in world space, because an uneven scale would turn the sphere into an ellipsoid
// in mesh space. This needs only meshScale, not its inverse, so it also works for flattened
// meshes.
class MeshSphereCallback : public btTriangleCallback {
 public:
  MeshSphereCallback(const QueryShape& s, Vector3 center, float radius) : s_(s), c_(center), r2_(radius * radius) {}
  void processTriangle(btVector3* tri, int, int) override {
    // The callback cannot stop the tree walk, so the remaining triangles are skipped cheaply.
    if (hit) return;
    Vector3 w[3];
    for (int i = 0; i < 3; ++i)
      w[i] = s_.center + s_.rot * Vector3::Scale(Vector3(tri[i].x(), tri[i].y(), tri[i].z()), s_.meshScale);
    Vector3 q = ClosestPointOnTriangle(c_, w[0], w[1], w[2]);
    if ((q - c_).sqrMagnitude() <= r2_) hit = true;
  }
  bool hit = false;

 private:
  const QueryShape& s_;
  Vector3 c_;
  float r2_;
};

// Intersects the ray's intervals between the three pairs of faces; the last one entered gives the
// distance and the normal.
bool RayBox(const QueryShape& s, Vector3 lo, Vector3 d, float maxDistance, float& distance, Vector3& normal) {
  Vector3 ld = s.rot.MulTransposed(d);
  float tmin = -Mathf::Infinity, tmax = Mathf::Infinity;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    float oi = lo[i], di = ld[i], hi = s.half[i];
    // A ray parallel to these faces either stays between them or misses the box; dividing by di
    // would be useless.
    if (std::fabs(di) < 1e-12f) {
      if (oi < -hi || oi > hi) return false;
      continue;
    }
    float inv = 1.0f / di;
    // With half size 1, oi = -5 and di = 1, the faces are crossed at 4 and 6, and the ray enters
    // through the negative face.
    float t1 = (-hi - oi) * inv, t2 = (hi - oi) * inv;
    float sg = -1.0f;  // entering through the -axis face when the ray runs toward +axis
    if (t1 > t2) { std::swap(t1, t2); sg = 1.0f; }
    if (t1 > tmin) { tmin = t1; axis = i; sign = sg; }
    if (t2 < tmax) tmax = t2;
    if (tmin > tmax) return false;
  }
  // A negative tmin means the box lies behind the origin or contains it.
  if (axis < 0 || tmin < 0.0f || tmin > maxDistance) return false;
  distance = tmin;
  const Vector3& col = axis == 0 ? s.rot.c0 : (axis == 1 ? s.rot.c1 : s.rot.c2);
  normal = col * sign;
  return true;
}

// m is a world-space offset, not a rotated one: RayOriginInShape leaves it unturned for spheres,
// so d needs no turning either.
bool RaySphere(const QueryShape& s, Vector3 m, Vector3 d, float maxDistance, float& distance, Vector3& normal) {
  float t;
  if (!RaySphereEntry(m, d, s.radius, t) || t > maxDistance) return false;
  distance = t;
  normal = (m + d * t).normalized();
  return true;
}

// Takes the nearest entry into the side cylinder or either cap sphere. It relies on
// RayOriginInShape having rejected origins inside the capsule.
bool RayCapsule(const QueryShape& s, Vector3 lo, Vector3 d, float maxDistance, float& distance, Vector3& normal) {
  Vector3 ld = s.rot.MulTransposed(d);
  float r = s.radius, hs = s.halfSegment;
  float best = Mathf::Infinity;
  Vector3 bestN;
  float a = ld.x * ld.x + ld.z * ld.z;
  // A ray along the capsule's axis cannot enter through the side, and a would be a zero divisor;
  // the caps alone decide.
  if (a > 1e-12f) {
    float b = lo.x * ld.x + lo.z * ld.z;
    float c = lo.x * lo.x + lo.z * lo.z - r * r;
    float disc = b * b - a * c;
    if (disc >= 0.0f) {
      float t = (-b - std::sqrt(disc)) / a;
      float y = lo.y + ld.y * t;
      // The quadratic describes an endless cylinder, so hits past the ends of the segment are left
      // to the caps.
      if (t >= 0.0f && y >= -hs && y <= hs) {
        best = t;
        bestN = Vector3(lo.x + ld.x * t, 0, lo.z + ld.z * t);
      }
    }
  }
  for (float cy : {-hs, hs}) {
    float t;
    // The half of a cap sphere buried in the cylinder needs no exclusion: a ray from outside
    // reaches the side first, so t < best rejects it.
    if (RaySphereEntry(lo - Vector3(0, cy, 0), ld, r, t) && t < best) {
      best = t;
      bestN = lo + ld * t - Vector3(0, cy, 0);
    }
  }
  if (!(best <= maxDistance)) return false;
  distance = best;
  normal = (s.rot * bestN).normalized();
  return true;
}

bool RayMesh(const QueryShape& s, Vector3 lo, Vector3 d, float maxDistance, float& distance, Vector3& normal) {
  // The map from world to mesh space is affine, so a point's ray parameter is the same in both.
  Vector3 ld = Vector3::Scale(s.rot.MulTransposed(d), s.meshInvScale);
  // Clip to the mesh's bounds so that the segment handed to the tree is short and precise.
  Vector3 mn = s.mesh->localMin(), mx = s.mesh->localMax();
  // The fixed part gives even a perfectly flat mesh a box with thickness, so rounding in the clip
  // does not lose it.
  Vector3 pad = (mx - mn) * 1e-4f + Vector3(1e-4f, 1e-4f, 1e-4f);
  mn -= pad;
  mx += pad;
  // ld is not unit length, yet t0 and t1 remain world distances because origin and direction were
  // scaled alike.
  float t0 = 0.0f, t1 = maxDistance;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(ld[i]) < 1e-20f) {
      if (lo[i] < mn[i] || lo[i] > mx[i]) return false;
      continue;
    }
    float inv = 1.0f / ld[i];
    float a = (mn[i] - lo[i]) * inv, b = (mx[i] - lo[i]) * inv;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  Vector3 from = lo + ld * t0, to = lo + ld * t1;
  MeshRayCallback cb(from, to);
  s.mesh->bvh()->performRaycast(&cb, btVector3(from.x, from.y, from.z), btVector3(to.x, to.y, to.z));
  if (cb.best > 1.0f) return false;
  // Turns the fraction of the clipped segment back into a distance: t0 = 4, t1 = 6 and best = 0.25
  // give 4.5.
  float t = t0 + (t1 - t0) * cb.best;
  if (t > maxDistance) return false;
  distance = t;
  // Normals take the inverse scale to stay perpendicular. Under scale (2, 1, 1) the normal (1, 1,
  // 0) becomes (0.5, 1, 0), still square to the stretched edge (2, -1, 0).
  Vector3 n = (s.rot * Vector3::Scale(cb.normal, s.meshInvScale)).normalized();
  if (Vector3::Dot(n, d) > 0.0f) n = -n;
  normal = n;
  return true;
}

}  // namespace

// The columns are the turned unit axes. MulTransposed undoes the rotation only while they are
// orthonormal, so q must be a unit quaternion.
Mat3 Mat3::FromQuaternion(Quaternion q) {
  Mat3 m;
  m.c0 = q * Vector3(1, 0, 0);
  m.c1 = q * Vector3(0, 1, 0);
  m.c2 = q * Vector3(0, 0, 1);
  return m;
}

ScaledShape ScaleShape(const ShapeDesc& shape, Vector3 scale) {
  ScaledShape out;
  // Sizes use the absolute scale while the offset keeps its sign: at scale -2 a centre at x = 1
  // moves to -2, but a box of size 1 gets half extent 1.
  Vector3 as = Abs(scale);
  out.offset = shape.kind == ShapeKind::Mesh ? Vector3() : Vector3::Scale(shape.center, scale);
  switch (shape.kind) {
    case ShapeKind::Box: out.halfExtents = Vector3::Scale(shape.size, as) * 0.5f; break;
    case ShapeKind::Sphere: out.radius = shape.radius * std::max(as.x, std::max(as.y, as.z)); break;
    case ShapeKind::Capsule: {
      // The cross-section stays round by taking the larger of X and Z. shape.height includes the
      // caps: height 2 and radius 0.5 leave halfSegment 0.5. If the radius outgrows half the
      // height, the clamp leaves a sphere.
      out.radius = shape.radius * std::max(as.x, as.z);
      float height = shape.height * as.y;
      out.halfSegment = std::max(0.0f, height * 0.5f - out.radius);
      break;
    }
    case ShapeKind::Mesh: break;
  }
  return out;
}

QueryShape MakeQueryShape(const ShapeDesc& shape, Vector3 position, Quaternion rotation, Vector3 scale) {
  QueryShape s;
  s.kind = shape.kind;
  s.rot = Mat3::FromQuaternion(rotation);
  ScaledShape sc = ScaleShape(shape, scale);
  s.center = position + s.rot * sc.offset;
  Vector3 ext;
  switch (shape.kind) {
    case ShapeKind::Box:
      s.half = sc.halfExtents;
      ext = RotatedExtent(s.rot, s.half);
      s.boundCenter = s.center;
      s.boundRadius = s.half.magnitude();
      break;
    case ShapeKind::Sphere:
      s.radius = sc.radius;
      ext = Vector3(s.radius, s.radius, s.radius);
      s.boundCenter = s.center;
      s.boundRadius = s.radius;
      break;
    case ShapeKind::Capsule:
      s.radius = sc.radius;
      s.halfSegment = sc.halfSegment;
      ext = Abs(s.rot.c1) * s.halfSegment + Vector3(s.radius, s.radius, s.radius);
      s.boundCenter = s.center;
      s.boundRadius = s.halfSegment + s.radius;
      break;
    case ShapeKind::Mesh: {
      // A plain pointer without ownership: whoever holds the QueryShape must keep the mesh alive,
      // as RayFan does with keepMeshes_.
      s.mesh = shape.mesh.get();
      s.meshScale = scale;
      s.meshFlat = scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f;
      // A zero inverse avoids dividing by zero; meshFlat tells the tests not to rely on it.
      s.meshInvScale = s.meshFlat ? Vector3::zero() : Vector3(1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z);
      Vector3 lc = (s.mesh->localMin() + s.mesh->localMax()) * 0.5f;
      Vector3 le = Vector3::Scale((s.mesh->localMax() - s.mesh->localMin()) * 0.5f, Abs(scale));
      // A mesh's bounds need not be centred on its origin, so the bounds are built around
      // boundCenter and this case returns before the shared ending, which uses center.
      s.boundCenter = s.center + s.rot * Vector3::Scale(lc, scale);
      s.boundRadius = le.magnitude();
      ext = RotatedExtent(s.rot, le);
      s.aabbMin = s.boundCenter - ext;
      s.aabbMax = s.boundCenter + ext;
      return s;
    }
  }
  s.aabbMin = s.center - ext;
  s.aabbMax = s.center + ext;
  return s;
}

// The surface counts as inside for boxes, spheres and capsules. A mesh has no inside here, so only
// a flattened one is refused.
bool RayOriginInShape(const QueryShape& s, Vector3 origin, Vector3& local) {
  switch (s.kind) {
    case ShapeKind::Box:
      local = s.rot.MulTransposed(origin - s.center);
      return !(std::fabs(local.x) <= s.half.x && std::fabs(local.y) <= s.half.y && std::fabs(local.z) <= s.half.z);
    case ShapeKind::Sphere:
      local = origin - s.center;
      return Vector3::Dot(local, local) - s.radius * s.radius > 0.0f;
    case ShapeKind::Capsule:
      local = s.rot.MulTransposed(origin - s.center);
      return SqrDistancePointSegmentY(local, s.halfSegment) > s.radius * s.radius;
    case ShapeKind::Mesh:
      local = Vector3::Scale(s.rot.MulTransposed(origin - s.center), s.meshInvScale);
      return !s.meshFlat;
  }
  return false;
}

// local must come from a RayOriginInShape call on the same shape that returned true; dir is a unit
// vector in world space.
bool RayTestShapeFrom(const QueryShape& s, Vector3 local, Vector3 dir, float maxDistance, float& distance,
                      Vector3& normal) {
  switch (s.kind) {
    case ShapeKind::Box: return RayBox(s, local, dir, maxDistance, distance, normal);
    case ShapeKind::Sphere: return RaySphere(s, local, dir, maxDistance, distance, normal);
    case ShapeKind::Capsule: return RayCapsule(s, local, dir, maxDistance, distance, normal);
    case ShapeKind::Mesh: return RayMesh(s, local, dir, maxDistance, distance, normal);
  }
  return false;
}

bool RayTestShape(const QueryShape& s, Vector3 origin, Vector3 dir, float maxDistance, float& distance,
                  Vector3& normal) {
  Vector3 local;
  return RayOriginInShape(s, origin, local) && RayTestShapeFrom(s, local, dir, maxDistance, distance, normal);
}

bool SphereTestShape(const QueryShape& s, Vector3 center, float radius) {
  switch (s.kind) {
    case ShapeKind::Box: {
      Vector3 l = s.rot.MulTransposed(center - s.center);
      // The clamp gives the box point nearest the sphere's centre, or the centre itself when
      // inside, making the distance zero. Half size 1, centre (3, 0, 0) and radius 2 give 4 <= 4,
      // a touch.
      Vector3 q(Mathf::Clamp(l.x, -s.half.x, s.half.x), Mathf::Clamp(l.y, -s.half.y, s.half.y),
                Mathf::Clamp(l.z, -s.half.z, s.half.z));
      return (l - q).sqrMagnitude() <= radius * radius;
    }
    case ShapeKind::Sphere: {
      float r = s.radius + radius;
      return (center - s.center).sqrMagnitude() <= r * r;
    }
    case ShapeKind::Capsule: {
      float r = s.radius + radius;
      return SqrDistancePointSegmentY(s.rot.MulTransposed(center - s.center), s.halfSegment) <= r * r;
    }
    case ShapeKind::Mesh: {
      // Triangles near the sphere, found in mesh space by the sphere's box mapped there.
      Vector3 lmin = s.mesh->localMin(), lmax = s.mesh->localMax();
      // A flattened mesh has no inverse map, so its whole bounds are searched and every triangle
      // is tested.
      if (!s.meshFlat) {
        Vector3 c = Vector3::Scale(s.rot.MulTransposed(center - s.center), s.meshInvScale);
        // The absolute value keeps lmin below lmax under a mirroring scale. Radius 1 at scale 2
        // becomes 0.5 in mesh units.
        Vector3 h = Abs(s.meshInvScale) * radius;
        lmin = c - h;
        lmax = c + h;
      }
      MeshSphereCallback cb(s, center, radius);
      s.mesh->bvh()->processAllTriangles(&cb, btVector3(lmin.x, lmin.y, lmin.z), btVector3(lmax.x, lmax.y, lmax.z));
      return cb.hit;
    }
  }
  return false;
}

}  // namespace engine
