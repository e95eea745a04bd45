// The per-step contact report: touching pairs read from Bullet's manifolds and compared with
// the previous step's.
#include <algorithm>

#include "engine/physics/physics_world_impl.h"

namespace engine {
using namespace physics_internal;

namespace {
// Collision pairs count as touching within this gap, so that resting contacts do not flicker.
constexpr float kContactOffset = 0.01f;
}  // namespace

void PhysicsWorld::Impl::GatherTouches() {
  touches.clear();
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int count = m->getNumContacts();
    if (count == 0) continue;
    const Body* b0 = BodyOf(m->getBody0());
    const Body* b1 = BodyOf(m->getBody1());
    if (!b0->inWorld || !b1->inWorld || !rules.Allowed(*b0, *b1)) continue;
    bool trigger = b0->desc.isTrigger || b1->desc.isTrigger;
    int best = 0;
    for (int k = 1; k < count; ++k)
      if (m->getContactPoint(k).getDistance() < m->getContactPoint(best).getDistance()) best = k;
    const btManifoldPoint& p = m->getContactPoint(best);
    if (p.getDistance() > (trigger ? 0.0f : kContactOffset)) continue;
    // Bullet's normal points from body1 to body0; ours from b to a with a < b.
    Touch t;
    if (b0->id < b1->id) {
      t.key = PairKey(b0->id, b1->id);
      t.point = FromBt(p.getPositionWorldOnB());
      t.normal = FromBt(p.m_normalWorldOnB);
    } else {
      t.key = PairKey(b1->id, b0->id);
      t.point = FromBt(p.getPositionWorldOnA());
      t.normal = -FromBt(p.m_normalWorldOnB);
    }
    t.trigger = trigger;
    t.depth = p.getDistance();
    touches.push_back(t);
  }
  std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
    return x.key != y.key ? x.key < y.key : x.depth < y.depth;
  });
  // One touch per pair (several manifolds can join the same two bodies): keep the deepest.
  touches.erase(std::unique(touches.begin(), touches.end(),
                            [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                touches.end());
}
void PhysicsWorld::Impl::DiffPairs() {
  contacts.clear();
  auto emit = [this](uint64_t key, ContactPhase phase, bool trigger, Vector3 point, Vector3 normal) {
    contacts.push_back(PhysicsContact{static_cast<PhysicsBodyId>(key >> 32), static_cast<PhysicsBodyId>(key),
                                      phase, trigger, phase == ContactPhase::End ? Vector3() : point,
                                      phase == ContactPhase::End || trigger ? Vector3() : normal});
  };
  std::vector<Pair> next;
  next.reserve(touches.size());
  size_t i = 0, j = 0;
  while (i < pairs.size() || j < touches.size()) {
    if (j == touches.size() || (i < pairs.size() && pairs[i].key < touches[j].key)) {
      emit(pairs[i].key, ContactPhase::End, pairs[i].trigger, {}, {});
      ++i;
    } else if (i == pairs.size() || touches[j].key < pairs[i].key) {
      const Touch& t = touches[j++];
      emit(t.key, ContactPhase::Begin, t.trigger, t.point, t.normal);
      next.push_back({t.key, t.trigger});
    } else {
      const Touch& t = touches[j++];
      if (pairs[i].trigger == t.trigger) {
        emit(t.key, ContactPhase::Stay, t.trigger, t.point, t.normal);
      } else {  // a body turned trigger or solid: the old kind of contact ended
        emit(t.key, ContactPhase::End, pairs[i].trigger, {}, {});
        emit(t.key, ContactPhase::Begin, t.trigger, t.point, t.normal);
      }
      next.push_back({t.key, t.trigger});
      ++i;
    }
  }
  pairs.swap(next);
}

}  // namespace engine
