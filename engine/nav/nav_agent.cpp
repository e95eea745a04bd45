// Navigation agents as components: they join the crowd where their transform stands, the crowd
// moves them after Update, and they write the result back to the transform.
#include "engine/nav/nav_agent.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_mesh.h"

namespace engine {

namespace {
// Converts by number, so both enums must list their levels in the same order.
AvoidanceQuality ToQuality(ObstacleAvoidanceType t) {
  return static_cast<AvoidanceQuality>(static_cast<int>(t));
}
}  // namespace

// ------------------------------------------------------------------ NavSystem

NavSystem::NavSystem() {
  hook_ = Engine::Current().AddHook(Phase::AfterUpdate, [this] { Update(Time::deltaTime()); }, -100,
                                    FrameArea::Navigation);
}
NavSystem::~NavSystem() = default;
NavSystem& NavSystem::Get() { return Engine::Current().Service<NavSystem>(); }
// Gives null where there is no engine or no navigation service. Leave and the agent's getters and
// setters use it instead of Get, so they can do nothing or return a neutral value in that case.
NavSystem* NavSystem::Find() { return Engine::HasCurrent() ? Engine::Current().FindService<NavSystem>() : nullptr; }

// Collects collider shapes in world space, bakes them and installs the result through SetMesh, so
// agents already enabled lose their destinations and stops on a new bake.
std::shared_ptr<const NavMeshData> NavSystem::BakeFromColliders(GameObject* root, const NavBuildSettings& settings) {
  NavGeometry geo;
  auto add = [&](Collider* c) {
    // Only what stands still and blocks is baked. A collider attached to a rigidbody may move, and
    // a trigger does not stop anyone.
    if (!c->enabled() || c->isTrigger() || !c->gameObject()->activeInHierarchy() || c->attachedRigidbody()) return;
    Transform* t = c->transform();
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
      geo.AddBox(t->TransformPoint(box->center()), Vector3::Scale(box->size(), t->lossyScale()), t->rotation());
    } else if (auto* mesh = dynamic_cast<MeshCollider*>(c); mesh && mesh->mesh()) {
      // Mesh colliders are map geometry: their triangles in world space.
      const auto& src = *mesh->mesh();
      std::vector<Vector3> verts;
      for (Vector3 v : src.vertices()) verts.push_back(t->TransformPoint(v));
      geo.AddTriangles(verts, src.indices());
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
      // A sphere is baked as the cube around it, by its largest scale: radius 0.5 under scale (1,
      // 2, 1) gives r = 1 and a cube with sides of 2.
      float r = sphere->radius() * std::max({t->lossyScale().x, t->lossyScale().y, t->lossyScale().z});
      geo.AddBox(t->TransformPoint(sphere->center()), Vector3(r, r, r) * 2.0f, t->rotation());
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
      Vector3 s = t->lossyScale();
      // A capsule becomes the box around it, with its height along local y. Radius 0.5 and height
      // 2 under scale (2, 1, 1) give r = 1 and a box of 2 by 2 by 2.
      float r = cap->radius() * std::max(s.x, s.z);
      geo.AddBox(t->TransformPoint(cap->center()), Vector3(r * 2, cap->height() * s.y, r * 2), t->rotation());
    }
  };
  if (root) {
    for (Collider* c : root->GetComponentsInChildren<Collider>()) add(c);
  } else {
    for (auto& o : Engine::Current().activeScene().objects())
      for (Collider* c : o->GetComponents<Collider>()) add(c);
  }
  auto mesh = NavMeshData::Bake(geo, settings, root ? root->name : "scene");
  SetMesh(mesh);
  return mesh;
}

void NavSystem::SetMesh(std::shared_ptr<const NavMeshData> mesh) {
  mesh_ = std::move(mesh);
  // Goals are not kept, so agents join the new mesh where their transforms stand, without a
  // destination and not stopped. A null mesh leaves no crowd, and the agents wait for the next
  // one.
  MakeCrowd(kFirstCrowdSize, false);
}

void NavSystem::MakeCrowd(int capacity, bool keepGoals) {
  // On the same mesh (a crowd grown) the agents keep their goals and stops; their speeds start
  // from rest.
  struct Kept { Ref<NavMeshAgent> agent; bool hasPath; Vector3 destination; bool stopped; };
  // The goals are read first because they live in the old crowd, which is destroyed below. Speeds,
  // radius and the like need no saving: each component holds its own params_ and hands them over
  // in Join.
  std::vector<Kept> kept;
  if (keepGoals && crowd_)
    for (auto& a : agents_)
      if (a && a->agent_ != kNoAgent) kept.push_back({a, a->hasPath(), a->destination(), a->isStopped()});
  // Join returns early for an agent that has an id, so an id from the old crowd would keep its
  // agent out of the new one.
  for (auto& a : agents_)
    if (a) a->agent_ = kNoAgent;
  crowd_.reset();
  if (mesh_) crowd_ = std::make_unique<NavCrowd>(mesh_, capacity);
  // With more than 64 agents, the 65th Join in this loop finds the crowd full and calls MakeCrowd
  // again for 512. That inner call joins every enabled agent, and the rest of this loop finds them
  // joined already.
  for (auto& a : agents_)
    if (a && a->isActiveAndEnabled()) a->Join();
  for (Kept& k : kept) {
    NavMeshAgent* a = k.agent.get();
    // An agent that found no mesh near its transform has no id and loses its goal.
    if (!a || a->agent_ == kNoAgent) continue;
    if (k.hasPath) a->SetDestination(k.destination);
    if (k.stopped) a->SetIsStopped(true);
  }
}

// Works in three passes: transforms moved by game code are pushed into the crowd, the crowd takes
// its step, and the results are written back to the transforms.
void NavSystem::Update(float dt) {
  agents_.erase(std::remove_if(agents_.begin(), agents_.end(), [](const Ref<NavMeshAgent>& a) { return !a; }),
                agents_.end());
  if (!crowd_) return;
  // Agents not yet driven follow their transforms (game code placed them after creation).
  for (auto& ref : agents_) {
    NavMeshAgent* a = ref.get();
    if (!a || a->agent_ == kNoAgent) continue;
    Vector3 p = a->transform()->position();
    // The limit is on the squared distance, so it stands for 0.0001 units. lastSet_ holds what the
    // last pass left in the transform, so the crowd's own movement is not taken for a move by game
    // code.
    if ((p - a->lastSet_).sqrMagnitude() > 1e-8f) {
      // Moved by game code since we last looked: start from there, keeping the destination.
      bool had = crowd_->hasPath(a->agent_);
      // Warp drops the path and overwrites the destination, so both must be read before it.
      Vector3 d = crowd_->destination(a->agent_);
      crowd_->Warp(a->agent_, p);
      if (had) crowd_->SetDestination(a->agent_, d);
      // Set even when Warp finds no mesh, so that one bad move is not tried again on each frame.
      // The agent then stays where it was, and the last pass puts the transform back there if
      // updatePosition is on.
      a->lastSet_ = p;
    }
  }
  // With a zero dt the crowd does not move, but the pass below still writes positions, so a warped
  // agent's transform is put on the mesh even then.
  if (dt > 0.0f) crowd_->Update(dt);
  for (auto& ref : agents_) {
    NavMeshAgent* a = ref.get();
    if (!a || a->agent_ == kNoAgent) continue;
    Transform* t = a->transform();
    if (a->updatePosition) t->SetPosition(crowd_->position(a->agent_));
    // Read from the transform and not from the crowd, so it also holds for agents with
    // updatePosition off, whose transforms the crowd does not move.
    a->lastSet_ = t->position();
    Vector3 v = crowd_->velocity(a->agent_);
    // Only the heading counts, so an agent on a slope stays upright. The squared limit below
    // stands for a speed of 0.01; slower agents keep their rotation, as their direction means
    // little.
    v.y = 0;
    if (a->updateRotation && v.sqrMagnitude() > 1e-4f && dt > 0.0f) {
      Quaternion want = Quaternion::LookRotation(v);
      // The turn is limited per step: at 120 degrees per second and a dt of 0.05 it is at most 6
      // degrees.
      t->SetRotation(Quaternion::RotateTowards(t->rotation(), want, a->params_.angularSpeed * dt));
    }
  }
}

bool NavMesh::SamplePosition(Vector3 point, Vector3& onMesh, float maxDistance) {
  NavSystem* s = NavSystem::Find();
  // onMesh is left untouched when there is no mesh to ask.
  if (!s || !s->mesh()) return false;
  return s->mesh()->SamplePosition(point, maxDistance, onMesh);
}

// ------------------------------------------------------------------ NavMeshAgent

NavMeshAgent::NavMeshAgent(const NavMeshAgent& o)
    : Behaviour(o), updatePosition(o.updatePosition), updateRotation(o.updateRotation), params_(o.params_),
      avoidance_(o.avoidance_) {}

// Returns whether the agent is in the crowd afterwards, so calling it for one that has already
// joined is harmless and gives true.
bool NavMeshAgent::Join() {
  NavSystem& s = NavSystem::Get();
  if (!s.crowd_ || agent_ != kNoAgent) return agent_ != kNoAgent;
  if (int cap = s.crowd_->capacity(); cap > 0 && cap < NavSystem::kLargestCrowdSize && s.crowd_->agentCount() >= cap) {
    s.MakeCrowd(NavSystem::kLargestCrowdSize, true);  // joins this agent too when it is enabled
    // MakeCrowd replaced s.crowd_ and may have joined this agent through agents_. Adding it again
    // would leave a second crowd agent that nobody owns.
    if (agent_ != kNoAgent || !s.crowd_) return agent_ != kNoAgent;
  }
  params_.avoidance = ToQuality(avoidance_);
  agent_ = s.crowd_->AddAgent(transform()->position(), params_);
  // The transform's position is stored, not the point on the mesh that the crowd chose, so the
  // next update does not mistake that difference for a move by game code.
  lastSet_ = transform()->position();
  return agent_ != kNoAgent;
}

void NavMeshAgent::Leave() {
  NavSystem* s = NavSystem::Find();
  if (s && s->crowd_ && agent_ != kNoAgent) s->crowd_->RemoveAgent(agent_);
  agent_ = kNoAgent;
}

void NavMeshAgent::OnEnable() {
  NavSystem& s = NavSystem::Get();
  // Listed before joining, because a crowd that grows inside Join reaches its agents through this
  // list. It also lets an agent enabled before any mesh exists be joined by a later SetMesh; that
  // case logs no error.
  s.agents_.push_back(this);
  if (s.crowd_ && !Join())
    Debug::Errorf("NavMeshAgent on '{}': no navigation mesh near {:.2f}, {:.2f}, {:.2f}; the agent stays put",
                  gameObject()->name, transform()->position().x, transform()->position().y, transform()->position().z);
}

void NavMeshAgent::OnDisable() {
  Leave();
  if (NavSystem* s = NavSystem::Find())
    s->agents_.erase(std::remove_if(s->agents_.begin(), s->agents_.end(),
                                    [this](const Ref<NavMeshAgent>& a) { return !a || a.get() == this; }),
                     s->agents_.end());
}

// Leave clears agent_, so after OnDisable this does nothing more.
void NavMeshAgent::OnDestroy() { Leave(); }

// The negated comparison also refuses NaN, which fails every comparison. The value is stored even
// outside a crowd, and the next Join hands it over.
#define HS_AGENT_SET(Method, field, crowdCall)                         \
  void NavMeshAgent::Method(float v) {                                 \
    if (!(v >= 0.0f) || !std::isfinite(v)) {                           \
      Debug::Errorf("NavMeshAgent." #Method ": bad value {}", v);      \
      return;                                                          \
    }                                                                  \
    params_.field = v;                                                 \
    if (NavSystem* s = NavSystem::Find(); s && s->crowd_ && agent_)    \
      s->crowd_->crowdCall(agent_, v);                                 \
  }
HS_AGENT_SET(SetSpeed, speed, SetSpeed)
HS_AGENT_SET(SetAcceleration, acceleration, SetAcceleration)
HS_AGENT_SET(SetAngularSpeed, angularSpeed, SetAngularSpeed)
HS_AGENT_SET(SetStoppingDistance, stoppingDistance, SetStoppingDistance)
#undef HS_AGENT_SET

void NavMeshAgent::SetRadius(float v) {
  if (!(v > 0.0f)) return;
  params_.radius = v;
  // The live agent is replaced by a new one at the transform's position, which has a new id and
  // starts without a destination.
  if (agent_ != kNoAgent) { Leave(); Join(); }
}

void NavMeshAgent::SetObstacleAvoidanceType(ObstacleAvoidanceType t) {
  avoidance_ = t;
  params_.avoidance = ToQuality(t);
  if (NavSystem* s = NavSystem::Find(); s && s->crowd_ && agent_) s->crowd_->SetAvoidance(agent_, params_.avoidance);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
  NavSystem* s = NavSystem::Find();
  if (!s || !s->crowd_ || agent_ == kNoAgent) {
    Debug::Errorf("NavMeshAgent.SetDestination on '{}': the agent is not on a navigation mesh", gameObject()->name);
    return false;
  }
  // The agent starts from where game code put its transform.
  if ((transform()->position() - lastSet_).sqrMagnitude() > 1e-8f) {
    // Warp also clears the old path, so asking for the same destination again plans from the new
    // place instead of returning early in the crowd.
    s->crowd_->Warp(agent_, transform()->position());
    lastSet_ = transform()->position();
  }
  return s->crowd_->SetDestination(agent_, target);
}

Vector3 NavMeshAgent::destination() const {
  NavSystem* s = NavSystem::Find();
  return s && s->crowd_ && agent_ ? s->crowd_->destination(agent_) : transform()->position();
}
bool NavMeshAgent::isStopped() const {
  NavSystem* s = NavSystem::Find();
  return s && s->crowd_ && agent_ ? s->crowd_->isStopped(agent_) : false;
}
void NavMeshAgent::SetIsStopped(bool stopped) {
  if (NavSystem* s = NavSystem::Find(); s && s->crowd_ && agent_) s->crowd_->SetStopped(agent_, stopped);
}
// Zero can mean arrived, no path or no crowd. hasPath tells the first apart, because it stays true
// after arrival.
float NavMeshAgent::remainingDistance() const {
  NavSystem* s = NavSystem::Find();
  return s && s->crowd_ && agent_ ? s->crowd_->remainingDistance(agent_) : 0.0f;
}
bool NavMeshAgent::hasPath() const {
  NavSystem* s = NavSystem::Find();
  return s && s->crowd_ && agent_ && s->crowd_->hasPath(agent_);
}
Vector3 NavMeshAgent::velocity() const {
  NavSystem* s = NavSystem::Find();
  return s && s->crowd_ && agent_ ? s->crowd_->velocity(agent_) : Vector3{};
}
bool NavMeshAgent::Warp(Vector3 position) {
  NavSystem* s = NavSystem::Find();
  if (!s || !s->crowd_ || agent_ == kNoAgent) return false;
  if (!s->crowd_->Warp(agent_, position)) return false;
  // The crowd's point on the mesh is written to the transform, whatever updatePosition says, and
  // recorded so that the next update does not warp again.
  transform()->SetPosition(s->crowd_->position(agent_));
  lastSet_ = transform()->position();
  return true;
}
void NavMeshAgent::ResetPath() {
  if (NavSystem* s = NavSystem::Find(); s && s->crowd_ && agent_) s->crowd_->ResetPath(agent_);
}

}  // namespace engine
