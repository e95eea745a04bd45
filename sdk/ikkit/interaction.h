// Stand-in for the inverse-kinematics interaction kit: an interaction system with two hand
// effectors that reach for interaction objects, pause on them and let go, with notifications.
// It moves no bones itself: it computes each hand's goal (and may place a goal transform) for an
// animator's IK pass to read.
#pragma once
#include <array>

#include "engine/core/events.h"
#include "engine/core/gameobject.h"
#include "engine/core/math.h"

namespace sdk {

enum class Effector { LeftHand = 0, RightHand = 1 };
constexpr int kEffectorCount = 2;
const char* EffectorName(Effector e);

class InteractionSystem;

// Something the hands interact with. Timing is in game seconds of the interaction system's clock.
class InteractionObject : public engine::Behaviour {
  HS_COMPONENT(InteractionObject, engine::Behaviour)

 public:
  InteractionObject() { SetUpdateMask(engine::kWantsNone); }

  float reachTime = 0.5f;    // from the start until the hand is on its target. [Limit: >= 0]
  float duration = 1.0f;     // the whole interaction; the hand is back at rest at the end. [Limit: >= reachTime]
  bool pauseOnReach = true;  // the interaction waits on the target until it is resumed
  engine::Ref<engine::Transform> leftHandTarget;   // null: this object's transform
  engine::Ref<engine::Transform> rightHandTarget;  // null: this object's transform

  engine::Transform* TargetFor(Effector e) const;

  // The same notifications as the system's, given the system instead of the object.
  engine::Event<Effector, InteractionSystem*> OnInteractionStart;
  engine::Event<Effector, InteractionSystem*> OnInteractionPause;
  engine::Event<Effector, InteractionSystem*> OnInteractionResume;
  engine::Event<Effector, InteractionSystem*> OnInteractionStop;
};

class InteractionSystem : public engine::Behaviour {
  HS_COMPONENT(InteractionSystem, engine::Behaviour)

 public:
  InteractionSystem();
  // Settings only; running interactions stay with the original.
  InteractionSystem(const InteractionSystem& o);

  engine::Ref<engine::Transform> leftHand;       // where the left hand rests; null: this object
  engine::Ref<engine::Transform> rightHand;      // where the right hand rests; null: this object
  engine::Ref<engine::Transform> leftHandGoal;   // optional: placed on the left hand's goal each update
  engine::Ref<engine::Transform> rightHandGoal;  // optional: placed on the right hand's goal each update
  float speed = 1.0f;                            // time multiplier of every interaction. [Limit: >= 0]

  // Starts `object` on the effector. A running (or paused) interaction of that effector is
  // replaced when `interrupt` is set (it gets a stop notification); otherwise nothing happens and
  // false is returned. A null object is a logged error.
  bool StartInteraction(Effector e, InteractionObject* object, bool interrupt);
  // Holds a running interaction where it is (a pause notification).
  bool PauseInteraction(Effector e);
  void PauseAll();
  // Lets a paused interaction go on (a resume notification).
  bool ResumeInteraction(Effector e);
  // True when any was paused.
  bool ResumeAll();
  bool StopInteraction(Effector e);
  void StopAll();

  // Running or paused.
  bool IsInInteraction(Effector e) const;
  bool IsInInteraction() const;
  bool IsPaused(Effector e) const;
  InteractionObject* GetInteractionObject(Effector e) const;

  struct Goal {
    engine::Vector3 position;
    engine::Quaternion rotation;
    float weight = 0.0f;  // 0 at rest .. 1 on the target
  };
  Goal GetGoal(Effector e) const;

  // Each given the effector and the interaction object.
  engine::Event<Effector, InteractionObject*> OnInteractionStart;
  engine::Event<Effector, InteractionObject*> OnInteractionPause;   // paused on reaching the object, or by hand
  engine::Event<Effector, InteractionObject*> OnInteractionResume;
  engine::Event<Effector, InteractionObject*> OnInteractionStop;    // finished, stopped or interrupted

  void LateUpdate() override;

 private:
  struct State {
    engine::Ref<InteractionObject> object;
    float time = 0.0f;
    bool active = false;
    bool paused = false;
    bool reached = false;
  };
  State& S(Effector e) { return states_[static_cast<size_t>(e)]; }
  const State& S(Effector e) const { return states_[static_cast<size_t>(e)]; }
  engine::Transform* Rest(Effector e) const;
  static float Weight(const State& s);
  void RaisePause(Effector e, InteractionObject* o);
  void RaiseStop(Effector e, InteractionObject* o);
  void PlaceGoals();

  std::array<State, kEffectorCount> states_{};
};

}  // namespace sdk
