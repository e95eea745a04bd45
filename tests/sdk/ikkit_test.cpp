// The interaction kit stand-in: starting with and without interrupting, pause on reach, resume,
// the notifications on both sides and the hands' goals.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "sdk/ikkit/interaction.h"

using namespace engine;
using sdk::Effector;
using sdk::InteractionObject;
using sdk::InteractionSystem;

namespace {

// Runs hand interactions at 60 frames a second and checks which notifications arrive, and in what
// order. Test objects take 0.5 seconds to reach and 1 second in all, so a hand arrives on frame 30
// and lets go on frame 60, not counting pauses. The system and the objects write to one shared
// event list, in which the system's entry comes before the object's at each change. Take() empties
// the list, so a check sees just what happened since the last one.
constexpr float kDt = 1.0f / 60.0f;

struct IkKitTest : ::testing::Test {
  Engine engine;
  InteractionSystem* ik = nullptr;
  InteractionObject* box = nullptr;
  std::vector<std::string> events;

  void SetUp() override {
    ik = GameObject::Create("Parent")->AddComponent<InteractionSystem>();
    box = MakeObject("Box", {0, 1, 2});
    Listen(ik);
  }
  // Makes an object whose listeners write entries such as "Box:start:LeftHand:Parent": object,
  // event, hand, system. The system's own entries begin with "system:" and end with the object's
  // name, so the two sides can be told apart.
  InteractionObject* MakeObject(const std::string& name, Vector3 pos) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    auto* o = go->AddComponent<InteractionObject>();
    o->reachTime = 0.5f;
    o->duration = 1.0f;
    // Returns a listener with the event's name built in, so one lambda serves all four events. It
    // keeps the name as a bare pointer, which holds because the names passed are string literals.
    auto note = [this, o](const char* what) {
      return [this, o, what](Effector e, InteractionSystem* s) {
        events.push_back(o->gameObject()->name + ":" + what + ":" + sdk::EffectorName(e) + ":" + s->gameObject()->name);
      };
    };
    o->OnInteractionStart.Add(note("start"));
    o->OnInteractionPause.Add(note("pause"));
    o->OnInteractionResume.Add(note("resume"));
    o->OnInteractionStop.Add(note("stop"));
    return o;
  }
  void Listen(InteractionSystem* s) {
    auto note = [this](const char* what) {
      return [this, what](Effector e, InteractionObject* o) {
        events.push_back(std::string("system:") + what + ":" + sdk::EffectorName(e) + ":" + o->gameObject()->name);
      };
    };
    s->OnInteractionStart.Add(note("start"));
    s->OnInteractionPause.Add(note("pause"));
    s->OnInteractionResume.Add(note("resume"));
    s->OnInteractionStop.Add(note("stop"));
  }
  std::vector<std::string> Take() { auto e = events; events.clear(); return e; }
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(IkKitTest, TwoHandsReachPauseOnTheObjectResumeAndLetGo) {
  EXPECT_TRUE(ik->StartInteraction(Effector::LeftHand, box, false));
  EXPECT_TRUE(ik->StartInteraction(Effector::RightHand, box, false));
  EXPECT_EQ(Take(), (V{"system:start:LeftHand:Box", "Box:start:LeftHand:Parent", "system:start:RightHand:Box",
                       "Box:start:RightHand:Parent"}));
  EXPECT_TRUE(ik->IsInInteraction(Effector::LeftHand));
  EXPECT_EQ(ik->GetInteractionObject(Effector::RightHand), box);
  // 29 frames are about 0.483 seconds, just short of the reach time. The next frame completes it,
  // and both hands pause in that same frame, left before right.
  engine.Run(29, kDt);
  EXPECT_TRUE(Take().empty());
  engine.Run(1, kDt);
  EXPECT_EQ(Take(), (V{"system:pause:LeftHand:Box", "Box:pause:LeftHand:Parent", "system:pause:RightHand:Box",
                       "Box:pause:RightHand:Parent"}));
  EXPECT_TRUE(ik->IsPaused(Effector::LeftHand));
  // Two seconds are twice the whole duration, so a hand that didn't wait would have let go by now.
  engine.Run(120, kDt);
  EXPECT_TRUE(ik->IsPaused(Effector::LeftHand)) << "waits on the object until resumed";
  EXPECT_FLOAT_EQ(ik->GetGoal(Effector::LeftHand).weight, 1.0f);
  EXPECT_TRUE(ik->ResumeAll());
  EXPECT_EQ(Take(), (V{"system:resume:LeftHand:Box", "Box:resume:LeftHand:Parent", "system:resume:RightHand:Box",
                       "Box:resume:RightHand:Parent"}));
  EXPECT_FALSE(ik->ResumeAll()) << "nothing paused any more";
  // The pause came halfway through, so half a second is left: 30 frames.
  engine.Run(30, kDt);
  EXPECT_EQ(Take(), (V{"system:stop:LeftHand:Box", "Box:stop:LeftHand:Parent", "system:stop:RightHand:Box",
                       "Box:stop:RightHand:Parent"}));
  EXPECT_FALSE(ik->IsInInteraction());
}

TEST_F(IkKitTest, StartingAgainWithoutInterruptIsRefusedWithInterruptReplaces) {
  InteractionObject* ball = MakeObject("Ball", {1, 0, 0});
  ik->StartInteraction(Effector::LeftHand, box, false);
  engine.Run(30, kDt);  // paused on the box
  Take();
  // A busy hand refuses any start without interrupting, even on the object it already holds. A
  // refusal sends no notification and leaves the running interaction alone.
  EXPECT_FALSE(ik->StartInteraction(Effector::LeftHand, ball, false));
  EXPECT_FALSE(ik->StartInteraction(Effector::LeftHand, box, false));
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(ik->GetInteractionObject(Effector::LeftHand), box);
  EXPECT_TRUE(ik->StartInteraction(Effector::RightHand, ball, false)) << "the other hand is free";
  Take();
  // Interrupting ends the old interaction first: both sides hear the stop on the box before the
  // start on the ball.
  EXPECT_TRUE(ik->StartInteraction(Effector::LeftHand, ball, true));
  EXPECT_EQ(Take(), (V{"system:stop:LeftHand:Box", "Box:stop:LeftHand:Parent", "system:start:LeftHand:Ball",
                       "Ball:start:LeftHand:Parent"}));
  EXPECT_FALSE(ik->IsPaused(Effector::LeftHand)) << "the new interaction starts from the beginning";
}

TEST_F(IkKitTest, PauseAndResumeByHand) {
  // Without this the hand would also stop by itself on frame 30, and the frame count below would
  // not come out.
  box->pauseOnReach = false;
  ik->StartInteraction(Effector::RightHand, box, false);
  engine.Run(10, kDt);
  Take();
  EXPECT_TRUE(ik->PauseInteraction(Effector::RightHand));
  EXPECT_FALSE(ik->PauseInteraction(Effector::RightHand));
  EXPECT_FALSE(ik->PauseInteraction(Effector::LeftHand)) << "nothing running";
  // Longer than the whole duration, yet the interaction is still there afterwards: paused time
  // doesn't count towards it.
  engine.Run(100, kDt);
  EXPECT_TRUE(ik->IsInInteraction(Effector::RightHand));
  EXPECT_TRUE(ik->ResumeInteraction(Effector::RightHand));
  EXPECT_EQ(Take(), (V{"system:pause:RightHand:Box", "Box:pause:RightHand:Parent", "system:resume:RightHand:Box",
                       "Box:resume:RightHand:Parent"}));
  engine.Run(49, kDt);  // 10 + 49 frames: still short of the one second
  EXPECT_TRUE(ik->IsInInteraction(Effector::RightHand));
  engine.Run(1, kDt);
  EXPECT_EQ(Take(), (V{"system:stop:RightHand:Box", "Box:stop:RightHand:Parent"})) << "no pause on reach when off";
}

TEST_F(IkKitTest, GoalsMoveFromTheRestToTheTargetAndBack) {
  auto* hand = GameObject::Create("LeftHandBone")->transform();
  hand->SetPosition({0, 1, 0});
  auto* goal = GameObject::Create("LeftGoal")->transform();
  auto* grip = GameObject::Create("Grip", box->transform())->transform();
  grip->SetLocalPosition({0, 0, 1});  // world (0, 1, 3)
  ik->leftHand = hand;
  ik->leftHandGoal = goal;
  box->leftHandTarget = grip;
  EXPECT_FLOAT_EQ(ik->GetGoal(Effector::LeftHand).weight, 0.0f);
  ik->StartInteraction(Effector::LeftHand, box, false);
  // Smooth step at half the reach gives 3 * 0.25 - 2 * 0.125 = 0.5. The bone rests at z 0 and the
  // grip is at z 3, so the goal stands at 1.5.
  engine.Run(15, kDt);  // half the reach: smooth step weight 0.5
  EXPECT_NEAR(ik->GetGoal(Effector::LeftHand).weight, 0.5f, 1e-3f);
  EXPECT_NEAR(goal->position().z, 1.5f, 2e-3f);
  engine.Run(15, kDt);
  EXPECT_NEAR(goal->position().z, 3.0f, 1e-4f);
  // The right hand has no bone and no target of its own: this object and the box itself.
  EXPECT_TRUE(ik->GetGoal(Effector::RightHand).position == ik->transform()->position());
  // The hand waits on the grip with full weight until resumed. The second half of the duration
  // then takes the goal back to the bone's rest at (0, 1, 0).
  ik->ResumeAll();
  engine.Run(30, kDt);
  EXPECT_NEAR(goal->position().y, 1.0f, 1e-4f);
  EXPECT_NEAR(goal->position().z, 0.0f, 1e-4f);
}

TEST_F(IkKitTest, MissingAndDestroyedObjects) {
  LogCapture log;
  Debug::SetConsoleEnabled(false);
  // A null object is refused with an error in the log, even when interrupting is allowed. The
  // console is off meanwhile because the error is expected; the capture still gets it.
  EXPECT_FALSE(ik->StartInteraction(Effector::LeftHand, nullptr, true));
  EXPECT_TRUE(log.Contains("StartInteraction of LeftHand without an interaction object", LogLevel::Error));
  Debug::SetConsoleEnabled(true);
  ik->StartInteraction(Effector::LeftHand, box, false);
  // The system isn't told to stop. Within two frames it drops the interaction whose object is
  // gone, which leaves nothing to resume and frees the hand for a start without interrupting.
  Object::Destroy(box->gameObject());
  engine.Run(2, kDt);
  EXPECT_FALSE(ik->IsInInteraction());
  EXPECT_FALSE(ik->ResumeAll());
  auto* other = MakeObject("Other", {});
  EXPECT_TRUE(ik->StartInteraction(Effector::LeftHand, other, false));
}

TEST_F(IkKitTest, ACopyStartsWithoutTheOriginalsInteractions) {
  ik->StartInteraction(Effector::LeftHand, box, false);
  // Copied in the middle of a reach: the copy has neither the running interaction nor the
  // listeners, while the original carries on.
  auto* copy = Instantiate(ik);
  EXPECT_FALSE(copy->IsInInteraction());
  EXPECT_TRUE(copy->OnInteractionStart.empty()) << "listeners stay with the original";
  EXPECT_TRUE(ik->IsInInteraction());
}
