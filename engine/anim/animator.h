// The Animator component: runs a controller's state machine, poses the rig's bones, fires clip
// events by method name and runs the IK pass. Stepped by AnimatorSystem after Update.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/anim/controller.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Transform;

enum class AnimatorUpdateMode { Normal, UnscaledTime };

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

struct AnimatorStateInfo {
  std::string name;      ///< the state's short name; empty when there is no state
  std::string layerName;
  int shortNameHash = 0;
  int fullPathHash = 0;  ///< hash of "Layer.State"
  float normalizedTime = 0;  ///< passes so far: 2.5 is halfway through the third loop
  float length = 0;          ///< seconds of one pass at speed 1
  float speed = 1;
  float speedMultiplier = 1;  ///< value of the state's speed parameter, 1 without one
  bool loop = false;
  // True for the short name or "Layer.State".
  bool IsName(std::string_view stateName) const;
};

struct AnimatorTransitionInfo {
  float normalizedTime = 0;  ///< progress of the cross-fade, 0..1
  float duration = 0;        ///< seconds
};

// Bones the IK pass moves, as paths below the animator's object or bare names searched anywhere in
// its hierarchy. A hand or foot goal bends the bone's parent and grandparent (upper and lower limb).
struct AvatarBones {
  std::string head = "Head";
  std::string leftHand = "LeftHand";
  std::string rightHand = "RightHand";
  std::string leftFoot = "LeftFoot";
  std::string rightFoot = "RightFoot";
};

class Animator : public Behaviour {
  HS_COMPONENT(Animator, Behaviour)

 public:
  Animator();
  // A copy starts from the controller's defaults, as a freshly loaded object would.
  Animator(const Animator& o);
  ~Animator() override;

  static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

  const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller_; }
  // Resets every layer to its default state and every parameter to its default.
  void SetRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller);

  float speed = 1.0f;  ///< multiplies every state's speed; 0 freezes playback (poses still apply)
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  // Off: deactivating resets states and parameters (values set while inactive are kept).
  bool keepAnimatorStateOnDisable = false;
  bool fireEvents = true;
  AvatarBones avatar;

  // Parameters by name. Unknown names and wrong kinds log one warning per name and do nothing.
  void SetBool(std::string_view name, bool value);
  void SetFloat(std::string_view name, float value);
  void SetInteger(std::string_view name, int value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetBool(std::string_view name) const;  ///< bools and triggers
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  const std::vector<AnimatorControllerParameter>& parameters() const;

  // Jumps to a state by name. layer -1: the first layer that has it. Without a time the current
  // state keeps playing where it is; with one it (re)starts there. The state info changes at once,
  // the pose at the next step.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = -Mathf::Infinity);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;
  int layerCount() const { return static_cast<int>(layers_.size()); }
  int GetLayerIndex(std::string_view layerName) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);
  // A state of any layer by name, with its layer index; null when none has it.
  const AnimatorState* FindState(std::string_view stateName, int* layerOut = nullptr) const;

  // Inverse kinematics, for OnAnimatorIK. Goals are world positions and rotations; weights 0..1.
  // Values stay until changed.
  void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f, float eyesWeight = 0.0f,
                       float clampWeight = 0.5f);
  void SetLookAtPosition(Vector3 position) { lookAt_.position = position; }
  void SetIKPosition(AvatarIKGoal goal, Vector3 position) { Goal(goal).position = position; }
  void SetIKRotation(AvatarIKGoal goal, Quaternion rotation) { Goal(goal).rotation = rotation; }
  void SetIKPositionWeight(AvatarIKGoal goal, float weight) { Goal(goal).positionWeight = Mathf::Clamp01(weight); }
  void SetIKRotationWeight(AvatarIKGoal goal, float weight) { Goal(goal).rotationWeight = Mathf::Clamp01(weight); }
  Vector3 GetIKPosition(AvatarIKGoal goal) const { return Goal(goal).position; }
  Quaternion GetIKRotation(AvatarIKGoal goal) const { return Goal(goal).rotation; }
  float GetIKPositionWeight(AvatarIKGoal goal) const { return Goal(goal).positionWeight; }
  float GetIKRotationWeight(AvatarIKGoal goal) const { return Goal(goal).rotationWeight; }
  float lookAtWeight() const { return lookAt_.weight; }

  // One update: advances by `deltaTime` seconds of this animator's clock, takes at most one
  // transition per layer, poses the bones, runs the IK pass and fires the clip events passed.
  void Step(float deltaTime);
  // Forgets the bone lookups (after the rig's hierarchy changed).
  void Rebind();
  // A timeline's animation track: until the next step, `clip` at `time` overrides the state
  // machine's pose. Applied to the bones at once as well.
  void SetTimelinePose(std::shared_ptr<const AnimationClip> clip, float time, bool loop);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimatorSystem;
  struct Param {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct LayerRuntime {
    int state = -1;
    double time = 0;    // seconds into the state, unwrapped, at the state's own speed
    bool fresh = true;  // a new pass: events exactly at `time` still fire
    int prevState = -1; // the state being faded out
    double prevTime = 0;
    float fadeDuration = 0, fadeElapsed = 0;
    float weight = 1;
  };
  struct IKGoalValues {
    Vector3 position;
    Quaternion rotation;
    float positionWeight = 0, rotationWeight = 0;
  };
  struct LookAtValues {
    Vector3 position;
    float weight = 0, body = 0, head = 1, eyes = 0, clamp = 0.5f;
  };
  // A bone the IK pass moved: its animated local pose comes back before the next pose unless
  // someone else changed it meanwhile.
  struct IKRestore {
    Ref<Transform> bone;
    Quaternion rotationBefore, rotationWritten;
    Vector3 positionBefore, positionWritten;
  };
  struct PendingEvent {
    const ClipEvent* event;
    const AnimationClip* clip;
  };

  void ResetState();
  int ParamIndex(std::string_view name, AnimatorControllerParameterType want, const char* op) const;
  void WarnOnce(const std::string& key, const std::string& text) const;
  float EffectiveSpeed(const AnimatorState& st) const;
  void StepLayer(int layer, float dt);
  void CollectEvents(const AnimatorState& st, double t0, double t1, bool inclusive);
  bool ExitTimeReached(const AnimatorStateTransition& tr, const AnimatorState& st, double t0, double t1) const;
  bool ConditionsHold(const AnimatorStateTransition& tr) const;
  void TakeTransition(int layer, const AnimatorStateTransition& tr);
  void ApplyState(int layer, int state, double time, float weight);
  void ApplyClip(const AnimationClip& clip, float time, float weight);
  const std::vector<Ref<Transform>>& Bindings(const AnimationClip& clip);
  Transform* FindBone(const std::string& path) const;
  void FireEvents();
  // IK (animator_ik.cpp).
  IKGoalValues& Goal(AvatarIKGoal g) { return goals_[static_cast<int>(g)]; }
  const IKGoalValues& Goal(AvatarIKGoal g) const { return goals_[static_cast<int>(g)]; }
  void RestoreIK();
  void RunIKPass();
  void SolveIK();
  void RecordIK(Transform* bone);
  Transform* IKBone(int slot);

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Param> params_;
  std::vector<LayerRuntime> layers_;
  std::vector<PendingEvent> pending_;
  std::unordered_map<const AnimationClip*, std::vector<Ref<Transform>>> bindings_;
  std::shared_ptr<const AnimationClip> timelineClip_;
  float timelineTime_ = 0;
  bool timelineLoop_ = false;
  IKGoalValues goals_[4];
  LookAtValues lookAt_;
  std::vector<IKRestore> ikRestore_;
  Ref<Transform> ikBones_[5];
  bool ikBonesResolved_ = false;
  AvatarBones resolvedFor_;  // the names ikBones_ were found for
  mutable std::unordered_set<std::string> warned_;
  int systemIndex_ = -1;
};

}  // namespace engine
