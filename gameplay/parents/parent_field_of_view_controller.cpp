// The cone-driven parent: chase on what the cone sees, the catch event, and the two-handed
// pick-up after every fifth counted physics step of contact.
#include "gameplay/parents/parent_field_of_view_controller.h"
#include "engine/core/app_log.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/colliders.h"
#include "gameplay/character.h"
#include "gameplay/game_controller1.h"

using namespace engine;

// Polls a view cone each frame to chase what it sees, and separately counts trigger contact to
// start a two-handed pick-up through the interaction kit. Handlers are added in OnEnable and Start
// and removed in OnDisable and OnDestroy; coneWithHandlers_ and kitWithHandlers_ remember which
// object the stored ids belong to. A catch by distance ends the polling through _continueSearch,
// which the contact count does not consult. The pick-up runs from OnTriggerStay through the kit's
// notifications, with `holding` deciding whether OnDrop may release the object.
ParentFieldOfViewController::ParentFieldOfViewController() { SetUpdateMask(kWantsUpdate); }

// Settings and references only: a copy subscribes on its own.
ParentFieldOfViewController::ParentFieldOfViewController(const ParentFieldOfViewController& o)
    : Behaviour(o),
      anim(o.anim),
      _fieldOfView(o._fieldOfView),
      _navMeshAgent(o._navMeshAgent),
      _continueSearch(o._continueSearch),
      _initialRadius(o._initialRadius),
      _initialAngle(o._initialAngle),
      interactionSystem(o.interactionSystem),
      obj(o.obj),
      holdPoint(o.holdPoint),
      holding(o.holding),
      waitTimeToCatch(o.waitTimeToCatch) {}

// Saves the cone's own settings as the baseline for Update, so it must run before the first frame;
// otherwise the cone would be reset to the fields' previous values.
void ParentFieldOfViewController::Awake() {
  if (Vistrel::FieldOfView* cone = _fieldOfView.get()) {
    _initialRadius = cone->ViewRadius();
    _initialAngle = cone->ViewAngle();
  } else {
    engine::AppLog::LogError("ParentFieldOfViewController on '" + gameObject()->name + "' has no view cone");
  }
}

void ParentFieldOfViewController::AddConeHandlers() {
  Vistrel::FieldOfView* cone = _fieldOfView.get();
  // One subscription at a time: a second call while handlers are in place would overwrite the ids
  // and leave the first set impossible to remove.
  if (!cone || coneWithHandlers_) return;
  // The handlers capture a Ref and test it, so a notification that arrives after this component is
  // gone does nothing.
  Ref<ParentFieldOfViewController> self(this);
  spottedId_ = cone->AddTargetSpotted([self](Vistrel::TargetRef t) { if (self) self->OnTargetSpotted(t); });
  detectedId_ = cone->AddTargetDetected([self](Vistrel::TargetRef t) { if (self) self->OnTargetDetected(t); });
  lostId_ = cone->AddTargetLost([self](Vistrel::TargetRef t) { if (self) self->OnTargetLost(t); });
  coneWithHandlers_ = cone;
}

// Works on the remembered cone, not on _fieldOfView, because that public field may have been
// pointed elsewhere since. Clearing the reference makes a repeated call harmless and lets
// AddConeHandlers subscribe again.
void ParentFieldOfViewController::RemoveConeHandlers() {
  if (Vistrel::FieldOfView* cone = coneWithHandlers_.get()) {
    cone->RemoveTargetSpotted(spottedId_);
    cone->RemoveTargetDetected(detectedId_);
    cone->RemoveTargetLost(lostId_);
  }
  coneWithHandlers_ = nullptr;
}

void ParentFieldOfViewController::AddKitHandlers() {
  sdk::InteractionSystem* kit = interactionSystem.get();
  if (!kit || kitWithHandlers_) return;
  Ref<ParentFieldOfViewController> self(this);
  startId_ = kit->OnInteractionStart.Add([self](sdk::Effector e, sdk::InteractionObject* o) { if (self) self->OnStart(e, o); });
  pauseId_ = kit->OnInteractionPause.Add([self](sdk::Effector e, sdk::InteractionObject* o) { if (self) self->OnPause(e, o); });
  // The kit's resume notification is what triggers the drop.
  resumeId_ = kit->OnInteractionResume.Add([self](sdk::Effector e, sdk::InteractionObject* o) { if (self) self->OnDrop(e, o); });
  kitWithHandlers_ = kit;
}

void ParentFieldOfViewController::RemoveKitHandlers() {
  if (sdk::InteractionSystem* kit = kitWithHandlers_.get()) {
    kit->OnInteractionStart.Remove(startId_);
    kit->OnInteractionPause.Remove(pauseId_);
    kit->OnInteractionResume.Remove(resumeId_);
  }
  kitWithHandlers_ = nullptr;
}

void ParentFieldOfViewController::OnEnable() {
  AddConeHandlers();
  // The kit's notifications are taken on the first frame; after a switch off and on, again here.
  if (firstFrameDone_) AddKitHandlers();
}

void ParentFieldOfViewController::OnDisable() {
  RemoveConeHandlers();
  RemoveKitHandlers();
}

// After an OnDisable both remembered references are already null, so this second removal has
// nothing to do.
void ParentFieldOfViewController::OnDestroy() {
  RemoveConeHandlers();
  RemoveKitHandlers();
}

void ParentFieldOfViewController::Start() {
  // From here on OnEnable may subscribe to the kit itself.
  firstFrameDone_ = true;
  GameController1* gc = GameController1::Ins.get();
  Character* character = gc ? gc->charactor.get() : nullptr;
  // The player's pick-up object replaces any obj set beforehand; without one, the earlier value
  // stays in use.
  if (character && character->pickupObject) obj = character->pickupObject;
  else engine::AppLog::LogWarning("ParentFieldOfViewController on '" + gameObject()->name + "': no player pick-up object");
  AddKitHandlers();
}

void ParentFieldOfViewController::Update() {
  GameController1* gc = GameController1::Ins.get();
  // A catch clears _continueSearch, and Update then returns here until something sets the flag
  // again. The cone keeps its widened size meanwhile.
  if (!gc || gc->GameStage != GameStage::InGame || !_continueSearch) return;
  Vistrel::FieldOfView* cone = _fieldOfView.get();
  if (!cone) return;
  std::vector<Vistrel::TargetRef> visible = cone->GetAllVisibleTargets();
  // A target destroyed since the cone's last pass is not chased.
  std::erase_if(visible, [](const Vistrel::TargetRef& t) { return !t; });
  // Only the cone is reset. The agent keeps its destination and speed, so it runs on to where the
  // target was last seen.
  if (visible.empty()) {
    cone->SetViewRadius(_initialRadius);
    cone->SetViewAngle(_initialAngle);
    return;
  }
  // Computed from the saved baseline, not from the cone's current size, so repeating it each frame
  // does not accumulate: radius 10 and angle 90 stay at 11 and 110 for as long as a target is
  // visible.
  cone->SetViewRadius(_initialRadius + 1.0f);
  cone->SetViewAngle(_initialAngle + 20);
  const Vector3 here = transform()->position();
  GameObject* nearest = nullptr;
  float best = 0.0f;
  for (const Vistrel::TargetRef& t : visible) {
    // The nearest target matters only for the catch; the chase below follows the first in the
    // list. With the first at 6 units and another at 1.2, the second is caught while the agent
    // heads for the first.
    float d = Vector3::Distance(t->transform()->position(), here);
    if (!nearest || d < best) {
      nearest = t.get();
      best = d;
    }
  }
  if (best < 1.5f) {
    TargetCaught(Vistrel::TargetRef(nearest));
    // Cleared after the event, so a listener that sets the flag to true is overruled. There is no
    // return: destination and speed are still set once more in this frame.
    _continueSearch = false;
  }
  NavMeshAgent* agent = _navMeshAgent.get();
  if (agent && visible.front()) agent->SetDestination(visible.front()->transform()->position());
  if (Animator* a = anim.get()) a->SetBool("isRunning", true);
  float playerSpeed = 0.0f;
  if (GameObject* p = gc->player.get())
    if (auto* rb = p->GetComponent<Rigidbody>()) playerSpeed = rb->velocity().magnitude();
  // Nine tenths of the player's speed, but at least 4: a player at 6 is chased at 5.4, one at 3 at
  // 4 rather than 2.7. No player or no rigidbody counts as speed 0 and also gives 4.
  if (agent) agent->SetSpeed(std::max(0.9f * playerSpeed, 4.0f));
}

void ParentFieldOfViewController::OnTriggerStay(Collider* other) {
  if (!other || !other->gameObject() || !other->gameObject()->CompareTag("Character")) return;
  GameController1* gc = GameController1::Ins.get();
  if (!gc || gc->GameStage != GameStage::InGame) return;
  // Looks for Character on the collider's own object only, so a tagged child collider without that
  // component is not counted.
  Character* character = other->GetComponent<Character>();
  if (!character || character->_isBox) return;
  // Four counted steps bring the value to 4 and the next starts the pick-up. The count survives a
  // break in contact: three steps, a gap and two more also make five.
  if (waitTimeToCatch >= 4) {
    if (Animator* a = anim.get()) a->SetBool("isRunning", false);
    if (sdk::InteractionSystem* kit = interactionSystem.get(); kit && obj) {
      // Both hands take the same object, so the kit's handlers can hear of it once per hand;
      // OnStart and OnPause therefore react to the left hand only.
      kit->StartInteraction(sdk::Effector::LeftHand, obj.get(), false);
      kit->StartInteraction(sdk::Effector::RightHand, obj.get(), false);
    }
    StartCoroutine(takeOff());
    waitTimeToCatch = 0;
  } else {
    waitTimeToCatch += 1;
  }
}

// Sets `holding` half a second after the pick-up starts. Until then a resume still releases the
// object in OnDrop; afterwards OnDrop ignores it, and no method of this class sets the flag back.
Routine ParentFieldOfViewController::takeOff() {
  co_await WaitForSeconds(0.5f);
  holding = true;
}

void ParentFieldOfViewController::OnTargetSpotted(Vistrel::TargetRef target) {
  if (target) engine::AppLog::Log("I guess I spot " + target->name);
}
void ParentFieldOfViewController::OnTargetDetected(Vistrel::TargetRef target) {
  if (target) engine::AppLog::Log("Now I can see " + target->name);
}
void ParentFieldOfViewController::OnTargetLost(Vistrel::TargetRef target) {
  if (target) engine::AppLog::Log("I cannot see " + target->name + " anymore");
}

void ParentFieldOfViewController::OnStart(sdk::Effector effector, sdk::InteractionObject* interactionObject) {
  if (effector != sdk::Effector::LeftHand || !obj || interactionObject != obj.get()) return;
  // Lines the hold point up with the object's rotation as the hand starts to reach for it.
  if (Transform* hp = holdPoint.get()) hp->SetRotation(obj->transform()->rotation());
}

void ParentFieldOfViewController::OnPause(sdk::Effector effector, sdk::InteractionObject* interactionObject) {
  if (effector != sdk::Effector::LeftHand || !obj || interactionObject != obj.get()) return;
  // Attaches the object to the kit's transform so that it moves with the parent; the body is made
  // kinematic next so that physics does not pull it away.
  if (sdk::InteractionSystem* kit = interactionSystem.get()) obj->transform()->SetParent(kit->transform(), true);
  if (auto* rb = obj->GetComponent<Rigidbody>()) rb->SetIsKinematic(true);
  engine::AppLog::Log("Holding");
}

// Reverses OnPause. Either hand may trigger it, and a second call for the other hand just repeats
// the same settings.
void ParentFieldOfViewController::OnDrop(sdk::Effector /*effector*/, sdk::InteractionObject* interactionObject) {
  if (holding) return;
  if (!obj || interactionObject != obj.get()) return;
  obj->transform()->SetParent(nullptr, true);
  if (auto* rb = obj->GetComponent<Rigidbody>()) rb->SetIsKinematic(false);
}
