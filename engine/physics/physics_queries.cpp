// The queries: Bullet's broadphase finds candidates, our exact shape tests decide.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

#include "engine/physics/physics_world_impl.h"

namespace engine {
using namespace physics_internal;

namespace {

// Broadphase ray walk with our exact tests; `Visit` sees every accepted body the ray enters.
template <class Visit>
struct RayWalk : btBroadphaseRayCallback {
  // The ray keeps d as given, and a hit point is o + d * t with the t that the shape test returns.
  RayWalk(Vector3 o, Vector3 d, float maxDistance, uint32_t mask, bool triggers, Visit visit)
      : o_(o), d_(d), max_(maxDistance), mask_(mask), triggers_(triggers), visit_(visit) {
    for (int i = 0; i < 3; ++i) {
      // A zero component gets a huge inverse instead of a division by zero. The signs tell Bullet
      // which corner of a box the ray reaches first on each axis.
      m_rayDirectionInverse[i] = d[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / d[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    // The broadphase limit is slightly longer than the real one, so rounding drops no candidate:
    // 100 becomes 100.011.
    m_lambda_max = maxDistance * 1.0001f + 1e-3f;  // the exact test has the last word
  }
  // The layer and trigger filters run before the costlier shape test. A body on layer 5 passes
  // when bit 5 of the mask is set. The result is true even for rejected bodies, so the walk goes
  // on to the next one.
  bool process(const btBroadphaseProxy* proxy) override {
    const Body* b = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!((mask_ >> b->desc.layer) & 1u) || (b->desc.isTrigger && !triggers_)) return true;
    float t;
    Vector3 n;
    if (RayTestShape(b->query, o_, d_, max_, t, n)) visit_(PhysicsHit{b->id, o_ + d_ * t, n, t});
    return true;
  }
  Vector3 o_, d_;
  float max_;
  uint32_t mask_;
  bool triggers_;
  Visit visit_;
};

// Hands over each body whose broadphase box meets the query box, unfiltered; the visitor must
// check layers, triggers and the real shape itself.
template <class Visit>
struct AabbWalk : btBroadphaseAabbCallback {
  explicit AabbWalk(Visit visit) : visit_(visit) {}
  bool process(const btBroadphaseProxy* proxy) override {
    visit_(*BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    return true;
  }
  Visit visit_;
};
}  // namespace

// Shared gate of the single-ray queries. An infinite distance is accepted and cut to kMaxRayLength
// through the reference, which keeps the ray's end point finite; NaN and negative distances are
// logged and refused.
bool PhysicsWorld::Impl::CheckRay(const char* where, const Ray& ray, float& maxDistance) const {
  if (!Finite(ray.origin) || !Finite(ray.direction) || std::isnan(maxDistance)) {
    Debug::Errorf("{}: ray origin {}, direction {}, distance {} is not finite", where, Str(ray.origin),
                  Str(ray.direction), maxDistance);
    return false;
  }
  if (maxDistance < 0) {
    Debug::Errorf("{}: max distance {} is negative", where, maxDistance);
    return false;
  }
  maxDistance = std::min(maxDistance, kMaxRayLength);
  // A zero direction is a quiet miss: the query ends without a log entry.
  return ray.direction.sqrMagnitude() > 0.0f;
}
// Keeps the nearest of the hits the walk reports, which come in no distance order. When nothing is
// found, hit is left as the caller passed it.
bool PhysicsWorld::Raycast(const Ray& ray, PhysicsHit& hit, float maxDistance, uint32_t layerMask,
                           QueryTriggers triggers) const {
  if (!impl_->CheckRay("PhysicsWorld.Raycast", ray, maxDistance)) return false;
  bool hitTriggers = triggers == QueryTriggers::UseGlobal ? queriesHitTriggers_ : triggers == QueryTriggers::Collide;
  bool found = false;
  auto visit = [&](const PhysicsHit& h) {
    // The strict comparison means that of two hits at equal distance the first one reported stays.
    if (!found || h.distance < hit.distance) hit = h;
    found = true;
  };
  RayWalk<decltype(visit)> walk(ray.origin, ray.direction, maxDistance, layerMask, hitTriggers, visit);
  impl_->broadphase.rayTest(ToBt(ray.origin), ToBt(ray.GetPoint(maxDistance)), walk);
  return found;
}

// Appends to out without clearing it, one hit per body and in broadphase order, so a caller that
// needs them by distance has to sort.
void PhysicsWorld::RaycastAll(const Ray& ray, std::vector<PhysicsHit>& out, float maxDistance, uint32_t layerMask,
                              QueryTriggers triggers) const {
  if (!impl_->CheckRay("PhysicsWorld.RaycastAll", ray, maxDistance)) return;
  bool hitTriggers = triggers == QueryTriggers::UseGlobal ? queriesHitTriggers_ : triggers == QueryTriggers::Collide;
  auto visit = [&out](const PhysicsHit& h) { out.push_back(h); };
  RayWalk<decltype(visit)> walk(ray.origin, ray.direction, maxDistance, layerMask, hitTriggers, visit);
  impl_->broadphase.rayTest(ToBt(ray.origin), ToBt(ray.GetPoint(maxDistance)), walk);
}

std::vector<PhysicsHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                                 QueryTriggers triggers) const {
  std::vector<PhysicsHit> out;
  RaycastAll(ray, out, maxDistance, layerMask, triggers);
  return out;
}

void PhysicsWorld::OverlapSphere(Vector3 center, float radius, std::vector<PhysicsBodyId>& out, uint32_t layerMask,
                                 QueryTriggers triggers) const {
  // Radius 0 is allowed and tests a single point. An infinite radius is refused, unlike an
  // infinite ray distance, which is cut instead.
  if (!Finite(center) || !Finite(radius) || radius < 0) {
    Debug::Errorf("PhysicsWorld.OverlapSphere: centre {} or radius {} is not a finite non-negative value",
                  Str(center), radius);
    return;
  }
  bool hitTriggers = triggers == QueryTriggers::UseGlobal ? queriesHitTriggers_ : triggers == QueryTriggers::Collide;
  auto visit = [&](const Body& b) {
    if (!((layerMask >> b.desc.layer) & 1u) || (b.desc.isTrigger && !hitTriggers)) return;
    if (SphereTestShape(b.query, center, radius)) out.push_back(b.id);
  };
  AabbWalk<decltype(visit)> walk(visit);
  // The box is a little larger than the sphere, so rounding loses no candidate: radius 2 gives a
  // half size of 2.0012. SphereTestShape then decides.
  Vector3 r = Vector3(1, 1, 1) * (radius * 1.0001f + 1e-3f);
  impl_->broadphase.aabbTest(ToBt(center - r), ToBt(center + r), walk);
}

std::vector<PhysicsBodyId> PhysicsWorld::OverlapSphere(Vector3 center, float radius, uint32_t layerMask,
                                                       QueryTriggers triggers) const {
  std::vector<PhysicsBodyId> out;
  OverlapSphere(center, radius, out, layerMask, triggers);
  return out;
}

RayFan PhysicsWorld::BeginFan(Vector3 origin, float radius, uint32_t layerMask, QueryTriggers triggers,
                              Vector3 axis, float halfAngle) const {
  RayFan fan;
  BeginFan(fan, origin, radius, layerMask, triggers, axis, halfAngle);
  return fan;
}

// Collects once the bodies that rays from this origin can meet, so that casting many rays does not
// repeat the broadphase walk for each.
void PhysicsWorld::BeginFan(RayFan& fan, Vector3 origin, float radius, uint32_t layerMask, QueryTriggers triggers,
                            Vector3 axis, float halfAngle) const {
  // Runs before the checks, so that rejected input does not leave a reused fan with the origin,
  // radius and cone of an earlier call.
  fan.Reset(Vector3(), 0, Vector3(), -2);
  if (!Finite(origin) || std::isnan(radius) || radius < 0 || !Finite(axis) || std::isnan(halfAngle)) {
    Debug::Errorf("PhysicsWorld.BeginFan: origin {}, radius {}, axis {} or angle {} is not usable", Str(origin),
                  radius, Str(axis), halfAngle);
    return;
  }
  radius = std::min(radius, kMaxRayLength);
  // The cone, widened a little so that rounding never drops a body a ray can meet.
  constexpr float kSlack = 1e-3f;  // radians
  // 45 degrees becomes about 0.7864 radians. An angle of 180 ends up above pi, which turns the
  // cone off in the next line.
  float half = Mathf::Clamp(halfAngle, 0.0f, 180.0f) * Mathf::Deg2Rad + kSlack;
  bool cone = axis.sqrMagnitude() > 0 && half < Mathf::PI;
  Vector3 a = cone ? axis.normalized() : Vector3();
  // The fan's own limit is widened by a second slack. Without a cone it gets -2, which lies below
  // every cosine.
  fan.Reset(origin, radius, a, cone ? std::cos(half + kSlack) : -2.0f);
  const float sinH = std::sin(half), cosH = std::cos(half);
  bool hitTriggers = triggers == QueryTriggers::UseGlobal ? queriesHitTriggers_ : triggers == QueryTriggers::Collide;
  auto visit = [&](const Body& b) {
    if (!((layerMask >> b.desc.layer) & 1u) || (b.desc.isTrigger && !hitTriggers)) return;
    Vector3 v = b.query.boundCenter - origin;
    float r = b.query.boundRadius * 1.0001f + 1e-4f;
    float d2 = v.sqrMagnitude();
    float reach = radius * 1.0001f + 1e-4f + r;
    // Drops bodies whose bounding sphere starts beyond the radius. With radius 10 and a body
    // radius of 1, the limit on the centre's distance is 11.0013.
    if (d2 > reach * reach) return;
    // When the origin lies inside the bounding sphere, some ray can meet the body in any
    // direction, so the cone is not consulted.
    if (cone && d2 > r * r) {
      if (half < Mathf::PI * 0.5f) {
        // Sphere against cone without trigonometry: the sphere meets the cone when its centre
        // lies in the cone moved back along the axis by r / sin(half), and, behind the apex,
        // only when it holds the apex.
        Vector3 dd = v + a * (r / sinH);
        float e = Vector3::Dot(a, dd);
        // Squaring avoids a root but loses the sign, so e > 0 is tested first; without it the
        // mirrored cone behind the apex would pass too. At half = 30 degrees and r = 1 the apex
        // has moved back by 2.
        if (!(e > 0 && e * e >= dd.sqrMagnitude() * cosH * cosH)) return;
        // Handles a centre behind the apex. If it lies within 90 degrees minus half of the
        // backward axis, the apex is the cone's nearest point, and the sphere is already known not
        // to hold it.
        float back = -Vector3::Dot(a, v);
        if (back > 0 && back * back >= d2 * sinH * sinH && d2 > r * r) return;
      } else {
        // From 90 degrees on, angles are compared directly. The sphere spans asin(r / d) to each
        // side of its centre, 30 degrees for r = 1 and d = 2; d is greater than r here, so asin is
        // defined.
        float d = std::sqrt(d2);
        float angle = std::acos(Mathf::Clamp(Vector3::Dot(v, a) / d, -1.0f, 1.0f));
        if (angle > half + std::asin(r / d)) return;
      }
    }
    fan.Add(b.id, b.query, b.desc.shape.kind == ShapeKind::Mesh ? b.desc.shape.mesh : nullptr);
  };
  AabbWalk<decltype(visit)> walk(visit);
  // The box around the part of the sphere the cone covers: along each axis as far as the
  // cone's direction nearest to that axis reaches (the origin always inside).
  const float reach = radius * 1.0001f + 1e-3f;
  Vector3 lo = Vector3(-1, -1, -1) * reach, hi = Vector3(1, 1, 1) * reach;
  if (cone) {
    auto extent = [&](float c) {  // c: cosine between the axis and the direction in question
      // The coordinate direction itself lies inside the cone, so the box needs the full reach
      // there.
      if (c >= cosH) return reach;
      // This is cos(angle - half), written out with the sum formula. For a 30 degree cone along
      // +x, the y sides get half the reach, and the -x side only the 1e-3 margin.
      return std::max(0.0f, c * cosH + std::sqrt(std::max(0.0f, 1.0f - c * c)) * sinH) * reach + 1e-3f;
    };
    for (int k = 0; k < 3; ++k) {
      hi[k] = extent(a[k]);
      // The lower side asks the same question of the opposite direction, hence both minus signs.
      lo[k] = -extent(-a[k]);
    }
  }
  impl_->broadphase.aabbTest(ToBt(origin + lo), ToBt(origin + hi), walk);
}

void PhysicsWorld::RaycastFan(Vector3 origin, std::span<const Vector3> directions, float radius, RayFanHits& out,
                              uint32_t layerMask, QueryTriggers triggers) const {
  out.hits.clear();
  // Ray i's hits run from first[i] to first[i + 1]. Rays with 2, 0 and 3 hits give 0, 2, 2, 5.
  out.first.assign(1, 0);
  // The directions' cone: around their mean, as wide as the farthest one.
  Vector3 sum;
  for (const Vector3& d : directions) sum += d.normalized();
  Vector3 axis = sum.normalized();
  // Stays at 180 when the directions have no mean, as with +x and -x, and BeginFan then works
  // without a cone.
  float half = 180.0f;
  if (axis.sqrMagnitude() > 0) {
    float minDot = 1.0f;
    for (const Vector3& d : directions) {
      Vector3 n = d.normalized();
      // A zero direction is skipped, because its dot product of 0 would widen the cone to at least
      // 90 degrees.
      if (n.sqrMagnitude() > 0) minDot = std::min(minDot, Vector3::Dot(n, axis));
    }
    half = std::acos(Mathf::Clamp(minDot, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  // The scratch fan belongs to the world and is refilled by each call, even though the method is
  // const, so calls on one world must not overlap.
  RayFan& fan = impl_->scratchFan;
  BeginFan(fan, origin, radius, layerMask, triggers, axis, half);
  for (const Vector3& d : directions) {
    fan.CastAll(d, out.hits);
    // Written for each direction, hit or not, which keeps the rows aligned with the input.
    out.first.push_back(static_cast<uint32_t>(out.hits.size()));
  }
}

// Answers the same question as RaycastAll through Bullet's own ray tests instead of our shape
// tests. It too appends to out.
void PhysicsWorld::RaycastAllBullet(const Ray& ray, std::vector<PhysicsHit>& out, float maxDistance,
                                    uint32_t layerMask, QueryTriggers triggers) const {
  if (!impl_->CheckRay("PhysicsWorld.RaycastAllBullet", ray, maxDistance)) return;
  bool hitTriggers = triggers == QueryTriggers::UseGlobal ? queriesHitTriggers_ : triggers == QueryTriggers::Collide;
  struct Callback : btCollisionWorld::AllHitsRayResultCallback {
    Callback(const btVector3& f, const btVector3& t, uint32_t m, bool tr)
        : AllHitsRayResultCallback(f, t), mask(m), triggers(tr) {}
    // Replaces Bullet's group and mask test with our layer and trigger rules.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const Body* b = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      return ((mask >> b->desc.layer) & 1u) && (!b->desc.isTrigger || triggers);
    }
    uint32_t mask;
    bool triggers;
  };
  btVector3 from = ToBt(ray.origin), to = ToBt(ray.GetPoint(maxDistance));
  Callback cb(from, to, layerMask, hitTriggers);
  // Mesh triangles are one-sided for our rays, so Bullet has to skip back faces as well.
  cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  impl_->world.rayTest(from, to, cb);
  // Bullet reports every triangle of a mesh; keep the nearest per body as our queries do.
  size_t start = out.size();
  for (int i = 0; i < cb.m_collisionObjects.size(); ++i) {
    PhysicsBodyId id = BodyOf(cb.m_collisionObjects[i])->id;
    // Bullet gives a fraction of the way from start to end: 0.25 of a 40 long ray is distance 10.
    PhysicsHit h{id, FromBt(cb.m_hitPointWorld[i]), FromBt(cb.m_hitNormalWorld[i]).normalized(),
                 cb.m_hitFractions[i] * maxDistance};
    // The search begins at start, so entries the caller already had in out are neither compared
    // nor replaced.
    auto it = std::find_if(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
                           [id](const PhysicsHit& o) { return o.body == id; });
    if (it == out.end()) out.push_back(h);
    else if (h.distance < it->distance) *it = h;
  }
}

}  // namespace engine
