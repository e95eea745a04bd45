// Clip events: once per pass at their time, scaled by the speed parameter, every crossed loop of a
// big jump (up to the cap), with their argument, and safe when a receiver switches the object off.
#include <gtest/gtest.h>

#include "rig_fixture.h"

using namespace engine;
using animtest::EventLog;
using animtest::RigFixture;

namespace {
const std::vector<std::string> kAttackEvents = {"activeWeapon", "EnnableHitBox", "DisableHitbox", "DisableWeapon"};
const float kAttackTimes[] = {0.1f, 0.3f, 0.6f, 0.9f};
}  // namespace

TEST_F(RigFixture, AttackEventsFireOnceEachInOrderAtTheirTimesAtEverySpeed) {
  const float dt = 1.0f / 100;
  for (float atkSpeed : {1.0f, 2.0f, 4.0f}) {
    SCOPED_TRACE("AtkSpeed " + std::to_string(atkSpeed));
    UseRig();
    events->entries.clear();
    animator->SetFloat("AtkSpeed", atkSpeed);
    animator->SetTrigger("Attack");
    animator->Step(dt);  // Idle -> Attack
    ASSERT_EQ(State(), "Attack");
    int steps = 0;
    size_t seen = 0;
    std::vector<float> arrivals;  // seconds after entering Attack
    while (State() == "Attack" && steps < 1000) {
      animator->Step(dt);
      ++steps;
      for (; seen < events->entries.size(); ++seen) arrivals.push_back(steps * dt);
    }
    ASSERT_EQ(events->Names(), kAttackEvents);
    for (size_t i = 0; i < arrivals.size(); ++i) {
      // Fired in the step that passed the event's time, at AtkSpeed times the clip's pace.
      float due = kAttackTimes[i] / atkSpeed;
      EXPECT_GE(arrivals[i], due - 1e-4f) << kAttackEvents[i];
      EXPECT_LT(arrivals[i], due + dt + 1e-4f) << kAttackEvents[i];
      EXPECT_GE(events->entries[i].normalizedTime, kAttackTimes[i] - 1e-4f);
    }
    EXPECT_EQ(events->entries[3].arg, "end");
    // The one-shot is over: nothing fires again while it sits in Idle.
    size_t after = events->Count("activeWeapon");
    Steps(50, dt);
    EXPECT_EQ(events->Count("activeWeapon"), static_cast<int>(after));
  }
}

TEST_F(RigFixture, ALoopFiresItsEventOncePerPassWithItsArgument) {
  UseRig();
  const float dt = 1.0f / 64;
  Steps(16, dt);  // 0.25: on the event's time
  ASSERT_EQ(events->Count("Step"), 1);
  EXPECT_EQ(events->entries[0].arg, "7");
  Steps(64 * 3, dt);
  EXPECT_EQ(events->Count("Step"), 4);
}

TEST_F(RigFixture, AnEventAtTheStartTimeOfAPassFiresInItsFirstStep) {
  UseRig();
  animator->Play("Idle", 0, 0.25f);
  animator->Step(0.0f);
  EXPECT_EQ(events->Count("Step"), 1);
  animator->Step(0.0f);
  animator->Play("Idle");  // same state, no restart: no new pass
  animator->Step(0.0f);
  EXPECT_EQ(events->Count("Step"), 1);
}

TEST_F(RigFixture, AJumpOverSeveralLoopsFiresEachCrossedEventOncePerLoopUpToTheCap) {
  struct Case {
    float speed;
    int expected;
  };
  // One step of 1/4 s: at speed 12 it crosses 3 loops of the 1 s clip; at 400, 100 loops (capped).
  for (Case c : {Case{12.0f, 3}, Case{400.0f, 16}}) {
    SCOPED_TRACE(c.speed);
    UseRig();
    events->entries.clear();
    animator->speed = c.speed;
    animator->Step(0.25f);
    EXPECT_EQ(events->Count("Step"), c.expected);
  }
}

TEST_F(RigFixture, PlayWithATimeStartsANewPassWhoseLaterEventsFireAgain) {
  UseRig();
  animator->Play("Attack");
  Steps(100, 0.01f);
  ASSERT_EQ(events->Count("DisableWeapon"), 1);
  // Halfway in: only the events after 0.5 come again.
  animator->Play("Attack", 0, 0.5f);
  Steps(60, 0.01f);
  EXPECT_EQ(events->Count("activeWeapon"), 1);
  EXPECT_EQ(events->Count("EnnableHitBox"), 1);
  EXPECT_EQ(events->Count("DisableHitbox"), 2);
  EXPECT_EQ(events->Count("DisableWeapon"), 2);
}

TEST_F(RigFixture, EventsGoThroughTheFrameLoopToEveryReceiverOnTheObject) {
  UseRig();
  auto* second = model->AddComponent<EventLog>();
  animator->Play("Attack");
  engine.Run(70, 1.0f / 60);
  EXPECT_EQ(events->Names(), kAttackEvents);
  EXPECT_EQ(second->Names(), kAttackEvents);
  // Game time at arrival: within a frame after the event's time (entered at frame 0's time).
  EXPECT_NEAR(events->entries[1].gameTime, 0.3, 1.0 / 60 + 1e-6);
}

TEST_F(RigFixture, AnEventWithoutAReceiverIsReportedOnce) {
  UseRig();
  Object::DestroyImmediate(events);
  events = nullptr;
  animator->Play("Attack");
  Steps(100, 0.01f);
  animator->Play("Attack", 0, 0.0f);
  Steps(100, 0.01f);
  int reports = 0;
  for (auto& l : log.lines())
    reports += l.level == LogLevel::Error && l.text.find("'activeWeapon' of clip 'Attack' has no receiver on 'Model'") !=
                                                 std::string::npos;
  EXPECT_EQ(reports, 1);
}

TEST_F(RigFixture, AReceiverThatSwitchesTheObjectOffStopsTheRestOfThatStepsEvents) {
  UseRig();
  events->deactivateOn = "activeWeapon";
  animator->Play("Attack");
  animator->Step(0.5f);  // passes activeWeapon and EnnableHitBox in one step
  EXPECT_EQ(events->Names(), (std::vector<std::string>{"activeWeapon"}));
  EXPECT_FALSE(model->activeSelf());
}

TEST_F(RigFixture, EventsCanBeSwitchedOffAndAStatePlayedBackwardsIsSilent) {
  UseRig();
  animator->fireEvents = false;
  animator->Play("Attack");
  Steps(100, 0.01f);
  EXPECT_TRUE(events->entries.empty());
  animator->fireEvents = true;
  animator->Play("Attack", 0, 1.0f);
  animator->speed = -1.0f;
  Steps(50, 0.01f);
  EXPECT_TRUE(events->entries.empty());
  EXPECT_NEAR(NormalizedTime(), 0.5f, 1e-3f);
}
