// NavCrowd: our agent records beside DetourCrowd's, planning with findPath + setCorridor,
// arrival and stopping distance on top of the crowd's steering.
#include "engine/nav/nav_crowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {

// A longer route is cut at this many polygons and then treated as a partial path, which ends on
// the last polygon that fitted.
constexpr int kMaxPathPolys = 256;
constexpr int kMaxStraight = 64;
// An agent this close to the end of its path (with stopping distance 0) is put on it: the
// crowd slows agents down near the end and would only creep closer.
constexpr float kArriveTolerance = 0.05f;
// An arrived or holding agent pushed this far beyond where it stood (by another agent) walks
// back: arrival holds only while the agent is there.
constexpr float kRejoinDistance = 0.1f;
// Distances searched to each side of a point, per axis. Placing an agent looks 1 unit sideways and
// 2 up and down; a destination may lie up to 5 units off the mesh on each axis.
const float kPlaceExtents[3] = {1.0f, 2.0f, 1.0f};
const float kDestinationExtents[3] = {5.0f, 5.0f, 5.0f};

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
Vector3 V(const float* f) { return {f[0], f[1], f[2]}; }
std::string Str(Vector3 v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }

int AvoidanceSlot(AvoidanceQuality q) { return static_cast<int>(q); }  // None keeps slot 0, unused

bool ValidNumber(float v, bool positive) { return std::isfinite(v) && (positive ? v > 0 : v >= 0); }

// Replaces bad fields one by one: a speed of -1 takes the default speed, while a valid radius
// beside it is kept. Radius and height must be above zero; the others may be zero.
NavAgentParams CleanParams(NavAgentParams p) {
  const NavAgentParams d;
  auto check = [](const char* field, float& v, float fallback, bool positive) {
    if (ValidNumber(v, positive)) return;
    Debug::Errorf("NavCrowd.AddAgent: {} = {} is not a {} number; {} used", field, v,
                  positive ? "positive" : "non-negative", fallback);
    v = fallback;
  };
  check("radius", p.radius, d.radius, true);
  check("height", p.height, d.height, true);
  check("speed", p.speed, d.speed, false);
  check("acceleration", p.acceleration, d.acceleration, false);
  check("angularSpeed", p.angularSpeed, d.angularSpeed, false);
  check("stoppingDistance", p.stoppingDistance, d.stoppingDistance, false);
  return p;
}

}  // namespace

// The state the crowd does not keep, tied to its agent by idx. params holds what was asked for;
// ApplyParams works out what the crowd gets from it. arrived and holding have a meaning only while
// hasPath is true, and both leave it true: an arrived agent has had its crowd target reset, while
// a holding one keeps its target and has its speed set to zero.
struct NavCrowd::Agent {
  NavAgentId id = kNoAgent;
  int idx = -1;  // in the crowd
  NavAgentParams params;
  bool stopped = false;
  bool hasPath = false;
  bool arrived = false;   // put on its destination: remaining distance 0
  bool holding = false;   // within its stopping distance: stands, path kept
  Vector3 arrivedAt;      // where it was put on arrival
  Vector3 destination;    // as asked
  // A cache filled by remainingDistance, which is const. Whatever moves the agent or changes its
  // path must clear remainingValid.
  mutable float remaining = 0;
  mutable bool remainingValid = false;
};

void NavCrowd::CrowdDeleter::operator()(dtCrowd* c) const { dtFreeCrowd(c); }

// On an empty mesh or a failed setup crowd_ stays null and AddAgent refuses every agent. No id can
// then be found, so the methods that look an agent up first may use crowd_ without testing it.
NavCrowd::NavCrowd(std::shared_ptr<const NavMeshData> mesh, int maxAgents, float maxAgentRadius)
    : mesh_(std::move(mesh)) {
  if (!mesh_ || mesh_->empty()) {
    Debug::Errorf("NavCrowd: navigation mesh '{}' is empty; no agent can be added", mesh_ ? mesh_->name() : "");
    return;
  }
  if (maxAgents < 1 || !ValidNumber(maxAgentRadius, true)) {
    Debug::Errorf("NavCrowd: {} agents of radius {} is no crowd; 512 agents of radius 2 used", maxAgents,
                  maxAgentRadius);
    maxAgents = 512;
    maxAgentRadius = 2.0f;
  }
  crowd_.reset(dtAllocCrowd());
  if (!crowd_ || !crowd_->init(maxAgents, maxAgentRadius, mesh_->navMesh())) {
    Debug::Errorf("NavCrowd: DetourCrowd could not be set up on '{}'", mesh_->name());
    crowd_.reset();
    return;
  }
  capacity_ = maxAgents;
  // The original's quality levels, from a coarse to a fine sampling of candidate velocities.
  struct Level { AvoidanceQuality q; unsigned char divs, rings, depth; };
  for (Level l : {Level{AvoidanceQuality::Low, 5, 2, 1}, Level{AvoidanceQuality::Medium, 5, 2, 2},
                  Level{AvoidanceQuality::Good, 7, 2, 3}, Level{AvoidanceQuality::High, 7, 3, 3}}) {
    // Starts from slot 0, which this loop leaves alone, so all settings but the four changed here
    // keep the crowd's defaults. Agents choose a level by the slot number written in ApplyParams.
    dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(0);
    p.velBias = 0.5f;
    p.adaptiveDivs = l.divs;
    p.adaptiveRings = l.rings;
    p.adaptiveDepth = l.depth;
    crowd_->setObstacleAvoidanceParams(AvoidanceSlot(l.q), &p);
  }
}

NavCrowd::~NavCrowd() = default;

// With a null `where` an unknown id is passed over silently, as the getters want, which then
// return a neutral value. The setters pass their name and log the error.
NavCrowd::Agent* NavCrowd::Get(NavAgentId id, const char* where) const {
  auto it = agents_.find(id);
  if (it != agents_.end()) return it->second.get();
  if (where) Debug::Errorf("{}: no agent with id {}", where, id);
  return nullptr;
}

// Turns our record into the crowd's parameters. It must run after a change to stopped, holding or
// any parameter read here, or the crowd goes on with the old values.
void NavCrowd::ApplyParams(Agent& a) {
  dtCrowdAgentParams p = crowd_->getAgent(a.idx)->params;
  p.radius = a.params.radius;
  p.height = a.params.height;
  p.maxAcceleration = a.params.acceleration;
  // A stopped or holding agent is only given a top speed of zero. Its corridor and target stay, so
  // it goes on along the same path once the flag is cleared and the parameters are applied again.
  p.maxSpeed = a.stopped || a.holding ? 0.0f : a.params.speed;
  // Both ranges grow with the agent: a radius of 0.5 looks 6 units around for neighbours and walls
  // and shortens its path over 15.
  p.collisionQueryRange = a.params.radius * 12.0f;
  p.pathOptimizationRange = a.params.radius * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (a.params.avoidance != AvoidanceQuality::None) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = static_cast<unsigned char>(AvoidanceSlot(a.params.avoidance));
  p.queryFilterType = 0;
  crowd_->updateAgentParameters(a.idx, &p);
}

NavAgentId NavCrowd::AddAgent(Vector3 position, const NavAgentParams& in) {
  if (!crowd_) {
    Debug::Errorf("NavCrowd.AddAgent: navigation mesh '{}' is empty; agent not added", mesh_ ? mesh_->name() : "");
    return kNoAgent;
  }
  if (!Finite(position)) {
    Debug::Errorf("NavCrowd.AddAgent: position {} is not finite; agent not added", Str(position));
    return kNoAgent;
  }
  dtPolyRef ref = 0;
  float nearest[3];
  mesh_->query()->findNearestPoly(&position.x, kPlaceExtents, &mesh_->filter(), &ref, nearest);
  if (!ref) {
    Debug::Errorf("NavCrowd.AddAgent: no navigation mesh near {} on '{}'; agent not added", Str(position),
                  mesh_->name());
    return kNoAgent;
  }
  auto agent = std::make_unique<Agent>();
  agent->params = CleanParams(in);
  // Only what is needed to create the agent. The rest follows in ApplyParams, which needs the slot
  // that addAgent returns.
  dtCrowdAgentParams p{};
  p.radius = agent->params.radius;
  p.height = agent->params.height;
  p.collisionQueryRange = p.radius * 12.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  int idx = crowd_->addAgent(nearest, &p);
  if (idx < 0) {
    Debug::Errorf("NavCrowd.AddAgent: the crowd is full ({} agents); agent not added", crowd_->getAgentCount());
    return kNoAgent;
  }
  // Ids count upwards while the crowd reuses its slots, so an id kept after removal does not reach
  // a newcomer in the same slot.
  agent->id = nextId_++;
  agent->idx = idx;
  agent->destination = V(nearest);
  ApplyParams(*agent);
  // order_ holds plain pointers to agents owned by agents_. The owning pointers keep each Agent at
  // one address while the map grows. Update walks this list, so agents are handled in the order
  // they were added.
  order_.push_back(agent.get());
  NavAgentId id = agent->id;
  agents_.emplace(id, std::move(agent));
  return id;
}

void NavCrowd::RemoveAgent(NavAgentId id) {
  Agent* a = Get(id, nullptr);
  if (!a) return;
  crowd_->removeAgent(a->idx);
  // Must come before the erase below, which destroys the Agent; Update would otherwise follow a
  // dangling pointer.
  std::erase(order_, a);
  agents_.erase(id);
}

bool NavCrowd::Exists(NavAgentId id) const { return Get(id, nullptr) != nullptr; }

// Plans the whole path in this call. Each failure returns before anything is changed, so the agent
// goes on along its old path.
bool NavCrowd::SetDestination(NavAgentId id, Vector3 dest) {
  const char* where = "NavCrowd.SetDestination";
  Agent* a = Get(id, where);
  if (!a) return false;
  if (!Finite(dest)) {
    Debug::Errorf("{}: agent {}: destination {} is not finite; path kept", where, id, Str(dest));
    return false;
  }
  // Asking again for the same point costs nothing, so callers may do it every frame. An agent that
  // has arrived or is holding there is not set going again.
  if (a->hasPath && (dest - a->destination).sqrMagnitude() < 1e-8f) return true;
  const dtNavMeshQuery* q = mesh_->query();
  const dtQueryFilter* filter = &mesh_->filter();
  dtPolyRef endRef = 0;
  float endPos[3];
  q->findNearestPoly(&dest.x, kDestinationExtents, filter, &endRef, endPos);
  if (!endRef) {
    Debug::Errorf("{}: agent {}: no navigation mesh within 5 m of {}; path kept", where, id, Str(dest));
    return false;
  }
  dtCrowdAgent* ag = crowd_->getEditableAgent(a->idx);
  // Planning starts from the polygon the corridor begins with, which is where the crowd has the
  // agent now.
  dtPolyRef startRef = ag->corridor.getFirstPoly();
  dtPolyRef path[kMaxPathPolys];
  int npath = 0;
  q->findPath(startRef, endRef, ag->npos, endPos, filter, path, &npath, kMaxPathPolys);
  if (npath == 0) {
    Debug::Errorf("{}: agent {}: no path from {} to {}; path kept", where, id, Str(V(ag->npos)), Str(dest));
    return false;
  }
  float target[3];
  dtVcopy(target, endPos);
  // When the goal cannot be reached, findPath returns a route to the polygon it found nearest to
  // it. The last polygon then differs from the wanted one, and the target becomes the point on it
  // closest to the goal. The call still returns true, with destination() giving the point as
  // asked.
  bool partial = path[npath - 1] != endRef;
  if (partial) q->closestPointOnPoly(path[npath - 1], endPos, target, nullptr);
  // What the crowd does itself when its path queue delivers, minus the wait.
  ag->corridor.setCorridor(target, path, npath);
  ag->boundary.reset();
  ag->partial = partial;
  ag->targetRef = path[npath - 1];
  dtVcopy(ag->targetPos, target);
  ag->targetPathqRef = DT_PATHQ_INVALID;
  ag->targetReplan = false;
  ag->targetReplanTime = 0;
  // Tells the crowd that the target is settled: it steers along the corridor set above and does
  // not send a request to its own path queue.
  ag->targetState = DT_CROWDAGENT_TARGET_VALID;
  // The point as asked is kept, not the one found on the mesh, so that a repeated request matches
  // the early return above.
  a->destination = dest;
  a->hasPath = true;
  a->arrived = false;
  bool wasHolding = a->holding;
  a->holding = false;
  a->remainingValid = false;
  // Holding had set the top speed to zero; without this the agent would have a new path and never
  // move.
  if (wasHolding) ApplyParams(*a);
  return true;
}

void NavCrowd::ResetPath(NavAgentId id) {
  Agent* a = Get(id, "NavCrowd.ResetPath");
  if (!a) return;
  crowd_->resetMoveTarget(a->idx);
  a->hasPath = a->arrived = false;
  a->remainingValid = false;
  if (a->holding) {
    a->holding = false;
    ApplyParams(*a);
  }
}

bool NavCrowd::Warp(NavAgentId id, Vector3 position) {
  const char* where = "NavCrowd.Warp";
  Agent* a = Get(id, where);
  if (!a) return false;
  dtPolyRef ref = 0;
  float nearest[3];
  // A position that is not finite skips the search, leaves ref at zero and fails like a point far
  // from the mesh.
  if (Finite(position)) mesh_->query()->findNearestPoly(&position.x, kPlaceExtents, &mesh_->filter(), &ref, nearest);
  if (!ref) {
    Debug::Errorf("{}: agent {}: no navigation mesh near {}; agent stays", where, id, Str(position));
    return false;
  }
  dtCrowdAgent* ag = crowd_->getEditableAgent(a->idx);
  // Whatever the crowd remembers of the old place is cleared by hand: corridor, walls, neighbours,
  // corners and velocities. Left in, they would steer the next step as if the agent were still
  // there. The agent keeps its id and slot, which removing and adding it would not.
  ag->corridor.reset(ref, nearest);
  ag->boundary.reset();
  ag->partial = false;
  ag->topologyOptTime = 0;
  ag->targetReplanTime = 0;
  ag->nneis = 0;
  ag->ncorners = 0;
  dtVset(ag->dvel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->vel, 0, 0, 0);
  dtVcopy(ag->npos, nearest);
  ag->desiredSpeed = 0;
  ag->targetState = DT_CROWDAGENT_TARGET_NONE;
  ag->state = DT_CROWDAGENT_STATE_WALKING;
  // The destination becomes the new spot, so a caller that wants to keep the old one must read it
  // first, as NavSystem::Update does.
  a->destination = V(nearest);
  a->hasPath = a->arrived = false;
  a->remainingValid = false;
  if (a->holding) {
    a->holding = false;
    ApplyParams(*a);
  }
  return true;
}

void NavCrowd::SetSpeed(NavAgentId id, float speed) {
  Agent* a = Get(id, "NavCrowd.SetSpeed");
  if (!a) return;
  if (!ValidNumber(speed, false)) {
    Debug::Errorf("NavCrowd.SetSpeed: agent {}: speed {} is not a non-negative number; kept", id, speed);
    return;
  }
  a->params.speed = speed;
  ApplyParams(*a);
}

void NavCrowd::SetAcceleration(NavAgentId id, float acceleration) {
  Agent* a = Get(id, "NavCrowd.SetAcceleration");
  if (!a) return;
  if (!ValidNumber(acceleration, false)) {
    Debug::Errorf("NavCrowd.SetAcceleration: agent {}: acceleration {} is not a non-negative number; kept", id,
                  acceleration);
    return;
  }
  a->params.acceleration = acceleration;
  ApplyParams(*a);
}

void NavCrowd::SetAngularSpeed(NavAgentId id, float degreesPerSecond) {
  Agent* a = Get(id, "NavCrowd.SetAngularSpeed");
  if (!a) return;
  if (!ValidNumber(degreesPerSecond, false)) {
    Debug::Errorf("NavCrowd.SetAngularSpeed: agent {}: angular speed {} is not a non-negative number; kept", id,
                  degreesPerSecond);
    return;
  }
  // Only recorded: the crowd does not turn agents, so there is nothing to apply.
  a->params.angularSpeed = degreesPerSecond;
}

void NavCrowd::SetStoppingDistance(NavAgentId id, float distance) {
  Agent* a = Get(id, "NavCrowd.SetStoppingDistance");
  if (!a) return;
  if (!ValidNumber(distance, false)) {
    Debug::Errorf("NavCrowd.SetStoppingDistance: agent {}: distance {} is not a non-negative number; kept", id,
                  distance);
    return;
  }
  // Letting go of the hold matters inside the margin used by Update. An agent standing 1.05 away
  // when the distance is cut to 1 would stay there, since it lets go only beyond 1.1; released
  // here, it walks on to 1.
  a->params.stoppingDistance = distance;
  if (a->holding) {  // looked at again in the next update
    a->holding = false;
    ApplyParams(*a);
  }
}

void NavCrowd::SetStopped(NavAgentId id, bool stopped) {
  Agent* a = Get(id, "NavCrowd.SetStopped");
  if (!a || a->stopped == stopped) return;
  a->stopped = stopped;
  ApplyParams(*a);
}

void NavCrowd::SetAvoidance(NavAgentId id, AvoidanceQuality quality) {
  Agent* a = Get(id, "NavCrowd.SetAvoidance");
  if (!a) return;
  a->params.avoidance = quality;
  ApplyParams(*a);
}

// The pointer leads into the agent's record and is valid only until that agent is removed.
const NavAgentParams* NavCrowd::params(NavAgentId id) const {
  Agent* a = Get(id, nullptr);
  return a ? &a->params : nullptr;
}

Vector3 NavCrowd::position(NavAgentId id) const {
  Agent* a = Get(id, nullptr);
  return a ? V(crowd_->getAgent(a->idx)->npos) : Vector3();
}

Vector3 NavCrowd::velocity(NavAgentId id) const {
  Agent* a = Get(id, nullptr);
  return a ? V(crowd_->getAgent(a->idx)->vel) : Vector3();
}

Vector3 NavCrowd::destination(NavAgentId id) const {
  Agent* a = Get(id, nullptr);
  return a ? a->destination : Vector3();
}

bool NavCrowd::isStopped(NavAgentId id) const {
  Agent* a = Get(id, nullptr);
  return a && a->stopped;
}

bool NavCrowd::hasPath(NavAgentId id) const {
  Agent* a = Get(id, nullptr);
  return a && a->hasPath;
}

// Measures along the path's corners, not through walls: from (0, 0) by a corner at (3, 4) to (3,
// 10) it gives 5 + 6 = 11.
float NavCrowd::ComputeRemaining(const Agent& a) const {
  const dtCrowdAgent* ag = crowd_->getAgent(a.idx);
  const dtPathCorridor& c = ag->corridor;
  if (c.getPathCount() == 0) return 0.0f;
  float straight[kMaxStraight * 3];
  int n = 0;
  mesh_->query()->findStraightPath(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(), straight, nullptr,
                                   nullptr, &n, kMaxStraight);
  if (n == 0) return Vector3::Distance(V(ag->npos), V(c.getTarget()));
  float sum = Vector3::Distance(V(ag->npos), V(straight));
  for (int i = 1; i < n; ++i) sum += Vector3::Distance(V(&straight[(i - 1) * 3]), V(&straight[i * 3]));
  // A path with more corners than we asked for: the rest is at least the straight line.
  if (n == kMaxStraight) sum += Vector3::Distance(V(&straight[(n - 1) * 3]), V(c.getTarget()));
  return sum;
}

float NavCrowd::remainingDistance(NavAgentId id) const {
  Agent* a = Get(id, nullptr);
  if (!a || !a->hasPath || a->arrived) return 0.0f;
  // Worked out on the first question after a change, so agents whose distance nobody asks for cost
  // no path query.
  if (!a->remainingValid) {
    a->remaining = ComputeRemaining(*a);
    a->remainingValid = true;
  }
  return a->remaining;
}

// After the crowd's step each agent with a path is checked: an arrived one for having been pushed
// away, the others for reaching their end or stopping distance. The negated test of dt also
// refuses NaN.
void NavCrowd::Update(float dt) {
  if (!crowd_ || !(dt > 0) || !std::isfinite(dt)) return;
  crowd_->update(dt, nullptr);
  for (Agent* a : order_) {
    a->remainingValid = false;
    if (!a->hasPath) continue;
    dtCrowdAgent* ag = crowd_->getEditableAgent(a->idx);
    if (a->arrived) {
      // Measured on the ground plane, so a difference in height alone does not set the agent
      // walking.
      if (Vector2::Distance({ag->npos[0], ag->npos[2]}, {a->arrivedAt.x, a->arrivedAt.z}) > kRejoinDistance) {
        Vector3 dest = a->destination;
        // hasPath must be false here, or SetDestination would see the same point and return
        // without planning. If planning fails, the agent is left without a path.
        a->hasPath = a->arrived = false;  // plans afresh from where it was pushed to
        SetDestination(a->id, dest);
      }
      continue;
    }
    // The crowd's corners (up to four, from before this step's move) end the path when the
    // last one is flagged so; their length is then the remaining distance, near enough to
    // decide arrival without a path query per agent and frame.
    float left = 0.0f;
    if (ag->ncorners > 0) {
      // The last known corner is not the end, so more of the path lies beyond it and neither
      // arrival nor holding is decided in this step.
      if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) continue;
      left = Vector3::Distance(V(ag->npos), V(ag->cornerVerts));
      for (int i = 1; i < ag->ncorners; ++i)
        left += Vector3::Distance(V(&ag->cornerVerts[(i - 1) * 3]), V(&ag->cornerVerts[i * 3]));
    } else if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) {
      // Without corners or a valid target there is nothing to measure. With a valid target, left
      // stays zero and the agent counts as being at its end.
      continue;
    }
    // The two limits differ so that an agent at the edge does not start and stop in turn: with a
    // stopping distance of 2 it holds from 2 inwards and goes on only beyond 2.1. Such agents
    // never become arrived.
    if (a->params.stoppingDistance > 0) {
      if (!a->holding && left <= a->params.stoppingDistance) {
        a->holding = true;
        ApplyParams(*a);
      } else if (a->holding && left > a->params.stoppingDistance + kRejoinDistance) {
        a->holding = false;  // pushed back out of its stopping distance: goes on
        ApplyParams(*a);
      }
      continue;
    }
    if (left <= kArriveTolerance) {
      float target[3];
      dtVcopy(target, ag->corridor.getTarget());
      // The corridor is moved along with the agent, so the next plan starts from the right
      // polygon. The position is then taken from the corridor, which keeps it on the mesh, and not
      // from the target itself.
      ag->corridor.movePosition(target, mesh_->query(), &mesh_->filter());
      dtVcopy(ag->npos, ag->corridor.getPos());
      dtVset(ag->dvel, 0, 0, 0);
      dtVset(ag->nvel, 0, 0, 0);
      dtVset(ag->vel, 0, 0, 0);
      // Ends the crowd's steering, while hasPath stays true and arrived makes the remaining
      // distance zero. A later push is measured from arrivedAt.
      crowd_->resetMoveTarget(a->idx);
      a->arrived = true;
      a->arrivedAt = V(ag->npos);
    }
  }
}

}  // namespace engine
