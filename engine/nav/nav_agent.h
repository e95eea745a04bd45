// Navigation components: the scene's baked mesh and agents that drive their transforms.
#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

class GameObject;

// The original's obstacle-avoidance settings, mapped onto the crowd's quality levels.
enum class ObstacleAvoidanceType { NoObstacleAvoidance, LowQualityObstacleAvoidance, MedQualityObstacleAvoidance,
                                   GoodQualityObstacleAvoidance, HighQualityObstacleAvoidance };

class NavMeshAgent : public Behaviour {
  HS_COMPONENT(NavMeshAgent, Behaviour)

 public:
  NavMeshAgent() { SetUpdateMask(kWantsNone); }
  NavMeshAgent(const NavMeshAgent& o);

  // Settings (applied at once to a live agent).
  float speed() const { return params_.speed; }
  void SetSpeed(float v);
  float acceleration() const { return params_.acceleration; }
  void SetAcceleration(float v);
  float angularSpeed() const { return params_.angularSpeed; }
  void SetAngularSpeed(float v);
  float stoppingDistance() const { return params_.stoppingDistance; }
  void SetStoppingDistance(float v);
  float radius() const { return params_.radius; }
  void SetRadius(float v);
  float height() const { return params_.height; }
  void SetHeight(float v) { params_.height = v; }
  ObstacleAvoidanceType obstacleAvoidanceType() const { return avoidance_; }
  void SetObstacleAvoidanceType(ObstacleAvoidanceType t);
  bool updatePosition = true;
  bool updateRotation = true;

  // Plans at once: pathPending is false and remainingDistance valid right after.
  bool SetDestination(Vector3 target);
  Vector3 destination() const;
  bool isStopped() const;
  void SetIsStopped(bool stopped);
  float remainingDistance() const;
  bool pathPending() const { return false; }
  bool hasPath() const;
  Vector3 velocity() const;
  bool Warp(Vector3 position);
  void ResetPath();
  bool isOnNavMesh() const { return agent_ != kNoAgent; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnCloned() override { agent_ = kNoAgent; }

 private:
  friend class NavSystem;
  bool Join();
  void Leave();
  NavAgentParams params_;
  ObstacleAvoidanceType avoidance_ = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
  NavAgentId agent_ = kNoAgent;
  // Where the transform was when the crowd last saw it: a transform moved since then by game
  // code (before the first update, or later) puts the agent there.
  Vector3 lastSet_;
};

// The per-engine navigation: one baked mesh and its crowd, updated after Update.
class NavSystem {
 public:
  NavSystem();
  ~NavSystem();
  static NavSystem& Get();
  static NavSystem* Find();

  // Bakes the static, solid colliders under `root` (every scene object when null) and makes the
  // result the mesh agents walk on. Agents already placed join the new mesh.
  std::shared_ptr<const NavMeshData> BakeFromColliders(GameObject* root, const NavBuildSettings& settings = {});
  void SetMesh(std::shared_ptr<const NavMeshData> mesh);
  const std::shared_ptr<const NavMeshData>& mesh() const { return mesh_; }
  NavCrowd* crowd() { return crowd_.get(); }
  void Update(float dt);

 private:
  friend class NavMeshAgent;
  // The crowd's update walks every slot, used or not, so it starts small; the first agent that
  // finds it full moves the agents to one of the largest size (they join it afresh, as on a new
  // mesh).
  static constexpr int kFirstCrowdSize = 64;
  static constexpr int kLargestCrowdSize = 512;
  void MakeCrowd(int capacity, bool keepGoals);
  std::shared_ptr<const NavMeshData> mesh_;
  std::unique_ptr<NavCrowd> crowd_;
  std::vector<Ref<NavMeshAgent>> agents_;
  int hook_ = 0;
};

// The original's static navigation queries.
class NavMesh {
 public:
  static bool SamplePosition(Vector3 point, Vector3& onMesh, float maxDistance);
};

}  // namespace engine
