// Agents on a navigation mesh over DetourCrowd, by id. Paths are planned at once when a
// destination is set (no waiting in the crowd's path queue), so the path and the remaining
// distance are valid right after SetDestination.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_mesh.h"

class dtCrowd;

namespace engine {

using NavAgentId = uint32_t;  // 0 is no agent; ids are never reused within one crowd
inline constexpr NavAgentId kNoAgent = 0;

// The original's five obstacle-avoidance levels; None also turns off separation.
enum class AvoidanceQuality : uint8_t { None, Low, Medium, Good, High };

struct NavAgentParams {
  float radius = 0.3f;             ///< [Limit: > 0]
  float height = 2.0f;             ///< [Limit: > 0]
  float speed = 3.5f;              ///< Top speed, m/s. [Limit: >= 0]
  float acceleration = 8.0f;       ///< m/s^2. [Limit: >= 0]
  float angularSpeed = 120.0f;     ///< Degrees/s, for whoever turns the agent's object. [Limit: >= 0]
  float stoppingDistance = 0.0f;   ///< Stops this far before the destination. [Limit: >= 0]
  AvoidanceQuality avoidance = AvoidanceQuality::High;
};

class NavCrowd {
 public:
  // `maxAgents` agents of radius up to `maxAgentRadius`. An empty mesh gives a crowd that adds
  // no agents.
  NavCrowd(std::shared_ptr<const NavMeshData> mesh, int maxAgents = 512, float maxAgentRadius = 2.0f);
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  // The agent placed at the mesh point nearest to `position` (within 1 m across and 2 m up or
  // down), or kNoAgent with a logged error when there is none or the crowd is full.
  NavAgentId AddAgent(Vector3 position, const NavAgentParams& params = {});
  void RemoveAgent(NavAgentId id);
  bool Exists(NavAgentId id) const;
  int agentCount() const { return static_cast<int>(agents_.size()); }
  // How many agents it holds at most (0 without a usable mesh).
  int capacity() const { return capacity_; }

  // Plans the path now. A destination with no mesh within 5 m is a logged error and the agent
  // keeps its path (or stays). An unreachable one gives a partial path to the nearest point.
  // Setting the same destination again keeps the path as it is.
  bool SetDestination(NavAgentId id, Vector3 destination);
  void ResetPath(NavAgentId id);
  // Moves the agent to the mesh point nearest to `position` and drops its path; false (and a
  // logged error) when there is no mesh there, and the agent stays.
  bool Warp(NavAgentId id, Vector3 position);

  void SetSpeed(NavAgentId id, float speed);
  void SetAcceleration(NavAgentId id, float acceleration);
  void SetAngularSpeed(NavAgentId id, float degreesPerSecond);
  void SetStoppingDistance(NavAgentId id, float distance);
  // A stopped agent slows down and stands, keeping its path; it goes on when released.
  void SetStopped(NavAgentId id, bool stopped);
  void SetAvoidance(NavAgentId id, AvoidanceQuality quality);

  const NavAgentParams* params(NavAgentId id) const;
  Vector3 position(NavAgentId id) const;
  Vector3 velocity(NavAgentId id) const;
  Vector3 destination(NavAgentId id) const;
  bool isStopped(NavAgentId id) const;
  bool hasPath(NavAgentId id) const;
  // Always false: paths are planned when the destination is set.
  bool pathPending(NavAgentId) const { return false; }
  // Along the path's corners to its end; exactly 0 once arrived (with stopping distance 0),
  // 0 without a path.
  float remainingDistance(NavAgentId id) const;

  // Moves every agent dt seconds (nothing for dt <= 0).
  void Update(float dt);

  bool empty() const { return !crowd_; }
  // The crowd underneath, for benchmarks that time its own update. Engine-internal.
  dtCrowd* detourCrowd() const { return crowd_.get(); }

 private:
  struct Agent;
  Agent* Get(NavAgentId id, const char* where) const;
  void ApplyParams(Agent& a);
  float ComputeRemaining(const Agent& a) const;

  std::shared_ptr<const NavMeshData> mesh_;
  struct CrowdDeleter { void operator()(dtCrowd* c) const; };
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
  std::unordered_map<NavAgentId, std::unique_ptr<Agent>> agents_;
  std::vector<Agent*> order_;  // for Update, in creation order
  int capacity_ = 0;
  NavAgentId nextId_ = 1;
};

}  // namespace engine
