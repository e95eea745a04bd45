// The animator's state machine: conditions of every kind, triggers, exit times, Any State, Play
// with and without a time, parameters, update modes and what deactivation resets.
#include <gtest/gtest.h>

#include "rig_fixture.h"

using namespace engine;
using animtest::RigFixture;

namespace {
// Two states, A and B, and one transition A -> B on one condition over parameter "p".
std::shared_ptr<AnimatorController> OneCondition(const std::string& type, const std::string& mode, float threshold) {
  // No default state is named, so the tests rely on A, the first one listed, being the start. The
  // transition has no exit time, which leaves the condition alone to decide it.
  std::string text = R"({"parameters": [{"name": "p", "type": ")" + type + R"("}],
    "layers": [{"name": "Base", "states": [{"name": "A"}, {"name": "B"}],
      "transitions": [{"from": "A", "to": "B", "conditions": [{"mode": ")" + mode +
                     R"(", "parameter": "p", "threshold": )" + std::to_string(threshold) + "}]}]}]}";
  return AnimatorController::Parse(text, "cond.json");
}

struct ConditionCase {
  const char* type;
  const char* mode;
  float threshold;
  float value;  // written with the setter of the type (bools: nonzero is true)
  bool moves;
};

// Writes "p" through the setter that matches its declared type. A trigger has no false to write,
// so a value of 0 leaves it unset.
void Write(Animator& a, const std::string& type, float v) {
  if (type == "bool") a.SetBool("p", v != 0);
  if (type == "float") a.SetFloat("p", v);
  if (type == "int") a.SetInteger("p", static_cast<int>(v));
  if (type == "trigger" && v != 0) a.SetTrigger("p");
}
}  // namespace

TEST_F(RigFixture, EachConditionKindDecidesTheTransition) {
  // Each mode appears once with a value that passes and once with one that fails. The failing rows
  // of Greater and Less use the threshold itself, which pins both as strict: 0.5 is neither
  // greater nor less than 0.5.
  const ConditionCase cases[] = {
      {"bool", "If", 0, 1, true},        {"bool", "If", 0, 0, false},
      {"bool", "IfNot", 0, 0, true},     {"bool", "IfNot", 0, 1, false},
      {"trigger", "If", 0, 1, true},     {"trigger", "If", 0, 0, false},
      {"float", "Greater", 0.5f, 0.6f, true}, {"float", "Greater", 0.5f, 0.5f, false},
      {"float", "Less", 0.5f, 0.4f, true},    {"float", "Less", 0.5f, 0.5f, false},
      {"int", "Greater", 2, 3, true},    {"int", "Greater", 2, 2, false},
      {"int", "Less", 2, 1, true},       {"int", "Less", 2, 2, false},
      {"int", "Equals", 2, 2, true},     {"int", "Equals", 2, 3, false},
      {"int", "NotEqual", 2, 3, true},   {"int", "NotEqual", 2, 2, false},
  };
  for (const ConditionCase& c : cases) {
    // Names the row in a failure message, since all rows share the same expectation line.
    SCOPED_TRACE(std::string(c.type) + " " + c.mode + " " + std::to_string(c.threshold) + " with " +
                 std::to_string(c.value));
    // Every row gets its own controller, so a parameter written for one row does not decide the
    // next.
    auto ctl = OneCondition(c.type, c.mode, c.threshold);
    ASSERT_FALSE(ctl->empty());
    animator->SetRuntimeAnimatorController(ctl);
    Write(*animator, c.type, c.value);
    animator->Step(0.02f);
    EXPECT_EQ(State(), c.moves ? "B" : "A");
  }
}

TEST_F(RigFixture, ATriggerIsConsumedByTheTransitionThatUsesItAndNoOtherTime) {
  UseRig();
  EXPECT_EQ(State(), "Idle");
  animator->SetTrigger("Attack");
  // GetBool on a trigger tells whether it is still pending, which lets the test see the moment it
  // is consumed.
  EXPECT_TRUE(animator->GetBool("Attack"));
  animator->Step(0.02f);
  EXPECT_EQ(State(), "Attack");
  EXPECT_FALSE(animator->GetBool("Attack"));
  // Attack runs out (exit time 1) and goes back to Idle; nothing brings it back.
  Steps(150, 0.02f);
  EXPECT_EQ(State(), "Idle");
  // The 150 steps cover 3 seconds, while Attack lasts one. A trigger that had survived its
  // transition would have started a second attack in the remaining time and raised the event
  // again.
  EXPECT_EQ(events->Count("activeWeapon"), 1);
}

TEST_F(RigFixture, ATriggerNoTransitionUsesStaysSetUntilOneDoesOrItIsReset) {
  UseRig();
  animator->SetBool("isRunning", true);
  animator->Step(0.02f);
  ASSERT_EQ(State(), "Run");
  // Resetting a trigger that was not set is allowed and leaves it unset.
  animator->ResetTrigger("Attack");
  EXPECT_FALSE(animator->GetBool("Attack"));
  animator->SetTrigger("Attack");
  // Set and reset between two steps: the state machine looks at triggers only when it steps, so it
  // never sees this one.
  animator->ResetTrigger("Attack");
  animator->Step(0.02f);
  EXPECT_EQ(State(), "Run");
}

TEST_F(RigFixture, AnyStateTransitionToItselfOnlyWhenAllowed) {
  for (bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "canTransitionToSelf" : "not to itself");
    std::string text = R"({"parameters": [{"name": "go", "type": "trigger"}],
      "layers": [{"name": "Base", "defaultState": "A", "states": [{"name": "A"}],
        "transitions": [{"from": "Any State", "to": "A", "canTransitionToSelf": )" +
                       std::string(allowed ? "true" : "false") +
                       R"(, "conditions": [{"mode": "If", "parameter": "go"}]}]}]})";
    animator->SetRuntimeAnimatorController(AnimatorController::Parse(text, "self.json"));
    Steps(25, 0.02f);  // half-way through the one-second state
    // State A has no clip, yet its time runs as if it were one second long: 25 steps of 0.02 make
    // 0.5.
    EXPECT_NEAR(NormalizedTime(), 0.5f, 1e-4f);
    animator->SetTrigger("go");
    animator->Step(0.02f);
    // When allowed, the transition enters A again from time 0. Otherwise A simply runs on, from
    // 0.5 to 0.52.
    EXPECT_NEAR(NormalizedTime(), allowed ? 0.0f : 0.52f, 1e-4f);
    // The trigger stays pending when the transition may not take it.
    EXPECT_EQ(animator->GetBool("go"), !allowed);
  }
}

TEST_F(RigFixture, ExitTimeWaitsForTheSourceStateToReachIt) {
  std::string text = R"({"parameters": [{"name": "ok", "type": "bool"}],
    "clips": [{"name": "Loop", "length": 1, "loop": true}, {"name": "Once", "length": 1}],
    "layers": [{"name": "Base", "defaultState": "Once", "states": [{"name": "Once", "clip": "Once"},
      {"name": "Loop", "clip": "Loop"}, {"name": "End", "clip": "Once"}],
      "transitions": [{"from": "Once", "to": "Loop", "hasExitTime": true, "exitTime": 0.5},
                      {"from": "Loop", "to": "End", "hasExitTime": true, "exitTime": 0.75,
                       "conditions": [{"mode": "If", "parameter": "ok"}]}]}]})";
  animator->SetRuntimeAnimatorController(AnimatorController::Parse(text, "exit.json"));
  const float dt = 1.0f / 32;  // exact in binary, so the thresholds are met exactly
  // 15 steps of 1/32 make 0.46875, just short of the exit time; the sixteenth makes exactly 0.5.
  // This transition has no condition, so time alone triggers it.
  Steps(15, dt);
  EXPECT_EQ(State(), "Once");
  Steps(1, dt);
  EXPECT_EQ(State(), "Loop");  // 0.5 reached
  // A looping source with an exit time below one pass leaves only when that point passes.
  Steps(26, dt);  // 0.8125: past 0.75 while the condition is false
  ASSERT_EQ(State(), "Loop");
  // The condition becomes true at 0.8125, after the first pass has gone by its exit point at 0.75.
  // The transition must therefore wait for 1.75, the same point in the second pass: 26 + 29 steps
  // give 1.71875 and one more reaches it.
  animator->SetBool("ok", true);
  Steps(29, dt);  // 1.71875: the condition holds, the exit point of this pass is still ahead
  EXPECT_EQ(State(), "Loop");
  Steps(1, dt);  // 1.75
  EXPECT_EQ(State(), "End");
}

TEST_F(RigFixture, PlayWithoutATimeKeepsTheCurrentStateRunningWithATimeRestartsIt) {
  UseRig();
  animator->Play("Attack");
  // Play takes effect at once: the new state is visible before any step.
  EXPECT_EQ(State(), "Attack");
  EXPECT_EQ(NormalizedTime(), 0.0f);
  Steps(20, 0.02f);
  EXPECT_NEAR(NormalizedTime(), 0.4f, 1e-4f);
  animator->Play("Attack");  // every frame, as a dying boss does: no restart
  // Naming the layer without a time must behave like the call above; only an explicit time
  // restarts the running state.
  animator->Play("Attack", 0);
  EXPECT_NEAR(NormalizedTime(), 0.4f, 1e-4f);
  // Layer -1 names no particular layer; here it finds Attack on the base layer. The explicit 0.0
  // is what restarts a state that is already playing.
  animator->Play("Attack", -1, 0.0f);
  EXPECT_EQ(NormalizedTime(), 0.0f);
  animator->Play("Attack", 0, 0.75f);
  EXPECT_NEAR(NormalizedTime(), 0.75f, 1e-6f);
  // Another state starts from its beginning without a time.
  animator->Play("Run");
  EXPECT_EQ(State(), "Run");
  EXPECT_EQ(NormalizedTime(), 0.0f);
}

TEST_F(RigFixture, PlayOfAnUnknownStateOrLayerWarnsAndChangesNothing) {
  UseRig();
  Steps(10, 0.02f);
  animator->Play("Nope");
  // Repeated on purpose: the count below expects one warning for both calls.
  animator->Play("Nope");
  animator->Play("Run", 3);
  EXPECT_EQ(State(), "Idle");
  // Ten steps of 0.02 had brought Idle to 0.2, so the failed calls neither changed the state nor
  // restarted it.
  EXPECT_NEAR(NormalizedTime(), 0.2f, 1e-4f);
  int warnings = 0;
  // Each comparison adds 0 or 1, so the sum is the number of matching log lines.
  for (auto& l : log.lines()) warnings += l.text.find("no state 'Nope'") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(log.Contains("layer 3", LogLevel::Error));
}

TEST_F(RigFixture, StateInfoReportsNameHashesLengthAndSpeedMultiplier) {
  UseRig();
  animator->SetFloat("AtkSpeed", 2.0f);
  animator->Play("Attack");
  Steps(10, 0.02f);
  AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Attack"));
  // A state answers to its short name and to its path with the layer in front, but not to the
  // layer name alone.
  EXPECT_TRUE(info.IsName("Base Layer.Attack"));
  EXPECT_FALSE(info.IsName("Idle"));
  EXPECT_FALSE(info.IsName("Base Layer"));
  EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Attack"));
  EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.Attack"));
  // The length stays that of the clip at normal speed; the multiplier is reported separately and
  // is not divided out.
  EXPECT_EQ(info.length, 1.0f);
  EXPECT_EQ(info.speedMultiplier, 2.0f);
  EXPECT_FALSE(info.loop);
  EXPECT_NEAR(info.normalizedTime, 0.4f, 1e-4f);  // 0.2 s at twice the speed
  // A layer that does not exist yields an info with an empty name instead of a failure.
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(5).name, "");
}

TEST_F(RigFixture, NormalizedTimeCountsThePassesOfALoop) {
  UseRig();
  Steps(125, 0.02f);
  // 125 steps of 0.02 are 2.5 seconds of a one-second loop: the whole part counts finished passes,
  // the fraction is the place in the current one. The tolerance is wider because more rounded
  // steps add up.
  EXPECT_NEAR(NormalizedTime(), 2.5f, 1e-3f);
}

TEST_F(RigFixture, SpeedScalesEverythingAndZeroFreezesTime) {
  UseRig();
  animator->speed = 0.5f;
  Steps(10, 0.02f);
  // 0.2 seconds at half speed advance the state by 0.1.
  EXPECT_NEAR(NormalizedTime(), 0.1f, 1e-4f);
  animator->speed = 0.0f;
  Steps(10, 0.02f);
  EXPECT_NEAR(NormalizedTime(), 0.1f, 1e-4f);
  // A frozen animator can still be placed at a time (the baker samples this way).
  animator->Play("Idle", 0, 0.5f);
  animator->Step(0.02f);
  // At speed 0 a step moves no time but still writes the pose, here the Body height half-way
  // through Idle.
  EXPECT_NEAR(body->localPosition().y, 1.5f, 1e-4f);
}

TEST_F(RigFixture, ParametersKeepTheirKindsAndUnknownNamesWarnOncePerName) {
  UseRig();
  animator->SetInteger("Combo", 3);
  animator->SetFloat("AtkSpeed", 4.0f);
  animator->SetBool("isRunning", true);
  EXPECT_EQ(animator->GetInteger("Combo"), 3);
  EXPECT_EQ(animator->GetFloat("AtkSpeed"), 4.0f);
  EXPECT_TRUE(animator->GetBool("isRunning"));
  // Five writes to the same unknown name, of which only the first may warn; a game that does this
  // every frame would otherwise flood the log.
  for (int i = 0; i < 5; ++i) animator->SetBool("isFlying", true);
  animator->SetFloat("isRunning", 1.0f);  // a bool written as a float
  EXPECT_TRUE(animator->GetBool("isRunning"));
  int unknown = 0, kind = 0;
  for (auto& l : log.lines()) {
    unknown += l.text.find("'isFlying' does not exist") != std::string::npos;
    kind += l.text.find("'isRunning' is a bool, not a float") != std::string::npos;
  }
  EXPECT_EQ(unknown, 1);
  EXPECT_EQ(kind, 1);
}

TEST_F(RigFixture, TheFrameLoopStepsEnabledAnimatorsInGameOrUnscaledTime) {
  UseRig();
  auto* other = GameObject::Create("Other");
  auto* realtime = other->AddComponent<Animator>();
  realtime->updateMode = AnimatorUpdateMode::UnscaledTime;
  // The two animators share one controller but keep separate state times, so each can follow its
  // own clock.
  realtime->SetRuntimeAnimatorController(animator->runtimeAnimatorController());
  engine.timeScale = 0.0f;
  engine.Run(30, 0.02f);
  EXPECT_EQ(NormalizedTime(), 0.0f);
  // 30 frames of 0.02 are 0.6 unscaled seconds, while the game-time animator stood still at time
  // scale 0.
  EXPECT_NEAR(realtime->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.6f, 1e-3f);
  engine.timeScale = 1.0f;
  // Needed for the disable below: the test checks that time stands still while disabled, so the
  // state must not be reset as well.
  animator->keepAnimatorStateOnDisable = true;
  engine.Run(10, 0.02f);
  EXPECT_NEAR(NormalizedTime(), 0.2f, 1e-3f);
  animator->SetEnabled(false);
  engine.Run(10, 0.02f);
  EXPECT_NEAR(NormalizedTime(), 0.2f, 1e-3f);
  animator->SetEnabled(true);
  engine.Run(10, 0.02f);
  // The ten disabled frames are not made up for: 0.2 before plus 0.2 after gives 0.4, not 0.6.
  EXPECT_NEAR(NormalizedTime(), 0.4f, 1e-3f);
}

TEST_F(RigFixture, DeactivationResetsStatesAndParametersUnlessAskedToKeepThem) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "reset");
    UseRig();
    animator->keepAnimatorStateOnDisable = keep;
    animator->SetBool("isRunning", true);
    animator->Step(0.02f);
    ASSERT_EQ(State(), "Run");
    // No step runs between switching off and on, so the checks see what deactivation itself did
    // and not the result of a transition.
    model->SetActive(false);
    model->SetActive(true);
    EXPECT_EQ(State(), keep ? "Run" : "Idle");
    EXPECT_EQ(animator->GetBool("isRunning"), keep);
  }
}

TEST_F(RigFixture, ACopyStartsFromTheControllerDefaults) {
  UseRig();
  animator->SetBool("isRunning", true);
  animator->Step(0.02f);
  GameObject* copy = Instantiate(model);
  auto* a = copy->GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  // The controller is shared between original and copy, while the current state and the parameters
  // belong to each animator.
  EXPECT_EQ(a->runtimeAnimatorController(), animator->runtimeAnimatorController());
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Idle");
  EXPECT_FALSE(a->GetBool("isRunning"));
  // The copy animates its own bones.
  a->Play("Idle", 0, 0.5f);
  // A step of zero time writes the pose of the chosen moment without moving past it.
  a->Step(0.0f);
  EXPECT_NEAR(copy->transform()->Find("Body")->localPosition().y, 1.5f, 1e-4f);
  // The original's Body must not have followed: a copy still bound to the source bones would have
  // put it at 1.5 too.
  EXPECT_NE(body->localPosition().y, 1.5f);
}

TEST_F(RigFixture, TransitionCrossFadeIsTrackedAndBlendsThePose) {
  std::string text = R"({"parameters": [{"name": "go", "type": "trigger"}],
    "clips": [{"name": "Low", "length": 1, "loop": true, "curves": [{"path": "Body", "position": [{"t": 0, "v": [0, 0, 0]}]}]},
              {"name": "High", "length": 1, "loop": true, "curves": [{"path": "Body", "position": [{"t": 0, "v": [0, 2, 0]}]}]}],
    "layers": [{"name": "Base", "states": [{"name": "Low", "clip": "Low"}, {"name": "High", "clip": "High"}],
      "transitions": [{"from": "Low", "to": "High", "duration": 0.2, "conditions": [{"mode": "If", "parameter": "go"}]}]}]})";
  animator->SetRuntimeAnimatorController(AnimatorController::Parse(text, "fade.json"));
  animator->Step(0.02f);
  animator->SetTrigger("go");
  // The step that takes the trigger only begins the fade. From then on the current state already
  // reads High, although the pose is still that of Low.
  animator->Step(0.02f);
  EXPECT_EQ(State(), "High");
  EXPECT_TRUE(animator->IsInTransition(0));
  animator->Step(0.1f);
  // 0.1 of the 0.2 second fade is half, so Body stands midway between the constant heights 0 and
  // 2. The step that began the fade does not count towards it.
  EXPECT_NEAR(animator->GetAnimatorTransitionInfo(0).normalizedTime, 0.5f, 1e-4f);
  EXPECT_NEAR(body->localPosition().y, 1.0f, 1e-4f);
  animator->Step(0.1f);
  // The second 0.1 completes the fade, and High alone sets the pose.
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_NEAR(body->localPosition().y, 2.0f, 1e-4f);
}

TEST_F(RigFixture, ClipListGivesNamesAndLengthsInControllerOrder) {
  UseRig();
  std::vector<std::string> names;
  for (auto& c : animator->runtimeAnimatorController()->animationClips())
    names.push_back(c->name + ":" + std::to_string(c->length));
  // std::to_string prints six decimals, hence "0.500000". The order is the controller's own, not
  // alphabetical, as Run comes before Attack.
  EXPECT_EQ(names, (std::vector<std::string>{"Idle:1.000000", "Run:0.500000", "Attack:1.000000"}));
}
