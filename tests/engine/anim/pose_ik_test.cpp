// Posing bones by path, layer weights, and the IK pass: who gets OnAnimatorIK, the look-at and limb
// goals with their weights, and the animated pose coming back once the goals are let go.
#include <gtest/gtest.h>

#include "engine/anim/ik.h"
#include "engine/core/transform.h"
#include "rig_fixture.h"

using namespace engine;
using animtest::RigFixture;

namespace {
// Sets goals as the game's IK components do: in every pass, full weights or none.
class IKDriver : public Behaviour {
  HS_COMPONENT(IKDriver, Behaviour)

 public:
  Ref<Animator> animator;
  std::vector<int> passes;
  bool ikActive = true;
  bool look = false, rightHand = false;
  Vector3 lookPos, handPos;
  Quaternion handRot;
  float lookWeight = 1, clamp = 0, handRotWeight = 0;

  void OnAnimatorIK(int layer) override {
    passes.push_back(layer);
    if (!ikActive) {
      animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 0);
      animator->SetIKRotationWeight(AvatarIKGoal::RightHand, 0);
      animator->SetLookAtWeight(0);
      return;
    }
    if (look) {
      animator->SetLookAtWeight(lookWeight, 0, 1, 0, clamp);
      animator->SetLookAtPosition(lookPos);
    }
    if (rightHand) {
      animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
      animator->SetIKRotationWeight(AvatarIKGoal::RightHand, handRotWeight);
      animator->SetIKPosition(AvatarIKGoal::RightHand, handPos);
      animator->SetIKRotation(AvatarIKGoal::RightHand, handRot);
    }
  }
};

void ExpectNear(Vector3 a, Vector3 b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

struct IKFixture : RigFixture {
  IKDriver* driver = nullptr;
  void SetUp() override {
    RigFixture::SetUp();
    UseRig();
    animator->avatar.rightHand = "RightHand";
    animator->speed = 0;  // Idle at time 0: Body at y = 1, so the shoulder is at (0.3, 1.5, 0)
    driver = model->AddComponent<IKDriver>();
    driver->animator = animator;
    animator->Step(0);  // the animated pose, before any goal
  }
};
}  // namespace

TEST_F(RigFixture, ClipsPoseTheBonesTheyNameByPath) {
  UseRig();
  animator->Play("Idle", 0, 0.5f);
  animator->Step(0);
  EXPECT_NEAR(body->localPosition().y, 1.5f, 1e-5f);
  animator->SetBool("isRunning", true);  // else Run goes straight back to Idle
  animator->Play("Run", 0, 0.5f);  // 0.25 s of the 0.5 s clip: half of 90 degrees about X
  animator->Step(0);
  EXPECT_TRUE(arm->localRotation() == Quaternion::Euler(45, 0, 0));
  // Run leaves Body alone.
  EXPECT_NEAR(body->localPosition().y, 1.5f, 1e-5f);
}

TEST_F(RigFixture, ABoneMissingFromTheRigIsReportedOnceAndTheOthersStillMove) {
  std::string text = R"({"clips": [{"name": "C", "length": 1, "curves": [
      {"path": "Body/Tail", "position": [{"t": 0, "v": [9, 9, 9]}]},
      {"path": "Body", "position": [{"t": 0, "v": [0, 3, 0]}]}]}],
    "layers": [{"name": "Base", "states": [{"name": "S", "clip": "C"}]}]})";
  animator->SetRuntimeAnimatorController(AnimatorController::Parse(text, "tail.json"));
  Steps(3, 0.02f);
  EXPECT_NEAR(body->localPosition().y, 3.0f, 1e-5f);
  int reports = 0;
  for (auto& l : log.lines()) reports += l.text.find("'Body/Tail', which is not in the rig") != std::string::npos;
  EXPECT_EQ(reports, 1);
}

TEST_F(RigFixture, AnUpperLayerBlendsOverTheOneBelowByItsWeight) {
  std::string text = R"({"clips": [{"name": "Low", "length": 1, "curves": [{"path": "Body", "position": [{"t": 0, "v": [0, 0, 0]}]}]},
                {"name": "High", "length": 1, "curves": [{"path": "Body", "position": [{"t": 0, "v": [0, 4, 0]}]}]}],
    "layers": [{"name": "Base", "states": [{"name": "L", "clip": "Low"}]},
               {"name": "Top", "weight": 0.25, "states": [{"name": "H", "clip": "High"}]}]})";
  animator->SetRuntimeAnimatorController(AnimatorController::Parse(text, "layers.json"));
  animator->Step(0.02f);
  EXPECT_NEAR(body->localPosition().y, 1.0f, 1e-5f);
  animator->SetLayerWeight(animator->GetLayerIndex("Top"), 1.0f);
  animator->SetLayerWeight(0, 0.0f);  // the first layer stays at full weight
  animator->Step(0.02f);
  EXPECT_NEAR(body->localPosition().y, 4.0f, 1e-5f);
  EXPECT_EQ(animator->GetLayerWeight(0), 1.0f);
}

TEST_F(IKFixture, OnAnimatorIKRunsOncePerStepForALayerWithTheIKPassOnEnabledBehavioursOnly) {
  driver->passes.clear();
  auto* off = model->AddComponent<IKDriver>();
  off->animator = animator;
  off->SetEnabled(false);
  Steps(3, 0.02f);
  EXPECT_EQ(driver->passes, (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(off->passes.empty());
  // Without the pass on the layer nobody is called.
  std::string text = R"({"layers": [{"name": "Base", "states": [{"name": "S"}]}]})";
  animator->SetRuntimeAnimatorController(AnimatorController::Parse(text, "noik.json"));
  Steps(3, 0.02f);
  EXPECT_EQ(driver->passes.size(), 3u);
}

TEST_F(IKFixture, LookAtTurnsTheHeadTowardTheTargetByItsWeightAndClamp) {
  struct Case {
    Vector3 offset;  // of the target from the head
    float weight, clamp;
    float expectedTurn;  // degrees away from straight ahead (+Z)
  };
  const Case cases[] = {
      {{5, 0, 0}, 1, 0, 90},      // full weight, free: looks right at it
      {{5, 0, 0}, 0.5f, 0, 45},   // half weight: half way
      {{0, 0, -5}, 1, 0.5f, 90},  // behind, clamped to half the range
      {{0, 0, 5}, 1, 0, 0},       // straight ahead already
      {{5, 0, 0}, 0, 0, 0},       // no weight: the animation's head
  };
  Vector3 headPos{0, 1.8f, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "weight " << c.weight << " clamp " << c.clamp);
    driver->look = true;
    driver->lookWeight = c.weight;
    driver->clamp = c.clamp;
    driver->lookPos = headPos + c.offset;
    animator->Step(0);
    ExpectNear(head->position(), headPos, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(head->forward(), Vector3::forward()), c.expectedTurn, 0.05f);
    if (c.weight == 1 && c.clamp == 0) {
      EXPECT_NEAR(Vector3::Angle(head->forward(), c.offset), 0.0f, 0.05f);
    }
  }
}

TEST_F(IKFixture, AHandGoalBendsShoulderAndElbowSoTheHandReachesIt) {
  const Vector3 shoulderPos{0.3f, 1.5f, 0};
  const Vector3 handRest = hand->position();
  Vector3 elbowRest = elbow->localPosition(), handLocal = hand->localPosition();
  driver->rightHand = true;
  for (Vector3 offset : {Vector3{0.2f, -0.3f, 0.1f}, Vector3{0, -0.2f, 0.3f}, Vector3{-0.25f, 0.1f, 0.2f},
                         Vector3{0.1f, 0.35f, 0}}) {
    SCOPED_TRACE(::testing::Message() << offset.x << "," << offset.y << "," << offset.z);
    driver->handPos = shoulderPos + offset;
    animator->Step(0);
    ExpectNear(hand->position(), driver->handPos, 1e-3f);
    // Bones keep their lengths: only rotations changed.
    ExpectNear(elbow->localPosition(), elbowRest, 1e-6f);
    ExpectNear(hand->localPosition(), handLocal, 1e-6f);
  }
  // Out of reach: the limb stretches straight toward the target.
  driver->handPos = shoulderPos + Vector3{3, 0, 0};
  animator->Step(0);
  float reach = elbowRest.magnitude() + handLocal.magnitude();
  ExpectNear(hand->position(), shoulderPos + Vector3{reach, 0, 0}, 2e-3f);
  // Rotation goal at full weight: the hand takes the goal's world rotation.
  driver->handPos = shoulderPos + Vector3{0.2f, -0.3f, 0.1f};
  driver->handRot = Quaternion::Euler(10, 20, 30);
  driver->handRotWeight = 1;
  animator->Step(0);
  EXPECT_TRUE(hand->rotation() == Quaternion::Euler(10, 20, 30));
  // Let go (as an IK component does when switched off): the animated pose comes back.
  driver->ikActive = false;
  animator->Step(0);
  ExpectNear(hand->position(), handRest, 1e-5f);
  EXPECT_TRUE(shoulder->localRotation() == Quaternion::identity());
}

TEST_F(IKFixture, LeftHandGoalKeepsItsWeightWhenOnlyTheRightIsSwitchedOff) {
  // The game's IK component zeroes only the right hand and the look-at when switched off.
  driver->rightHand = true;
  driver->handPos = {0.5f, 1.2f, 0.1f};
  animator->Step(0);  // the bones are looked up with the default names here
  animator->avatar.leftHand = "Body";  // no limb inside the rig above it: the bone is placed
  driver->ikActive = false;
  animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
  animator->SetIKPosition(AvatarIKGoal::LeftHand, {2, 2, 2});
  animator->Step(0);
  ExpectNear(body->position(), {2, 2, 2}, 1e-5f);
  EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 1.0f);
  EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);
}

TEST_F(IKFixture, HalfAGoalWeightMovesTheHandHalfWayEveryStepWithoutCreeping) {
  Vector3 rest = hand->position();
  Vector3 goal = rest + Vector3{0.1f, 0.1f, 0.1f};
  animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 0.5f);
  animator->SetIKPosition(AvatarIKGoal::RightHand, goal);
  driver->ikActive = true;
  for (int i = 0; i < 5; ++i) {
    animator->Step(0);
    ExpectNear(hand->position(), Vector3::Lerp(rest, goal, 0.5f), 1e-3f);
  }
}

TEST(TwoBoneIK, ReachesTargetsAroundAStraightOrBentLimb) {
  Engine engine;
  for (bool straight : {false, true}) {
    SCOPED_TRACE(straight ? "straight" : "bent");
    auto* a = GameObject::Create("upper")->transform();
    auto* b = GameObject::Create("lower", a)->transform();
    auto* c = GameObject::Create("end", b)->transform();
    b->SetLocalPosition({0, -1, straight ? 0.0f : 0.2f});
    c->SetLocalPosition({0, -1, straight ? 0.0f : -0.2f});
    for (Vector3 t : {Vector3{0.5f, -1, 0}, Vector3{0, -1.2f, 0.8f}, Vector3{1, 0.5f, -0.5f}, Vector3{0.1f, -0.4f, 0}}) {
      SolveTwoBoneIK(*a, *b, *c, t);
      EXPECT_NEAR((c->position() - t).magnitude(), 0.0f, 1e-3f);
    }
    Object::DestroyImmediate(a->gameObject());
  }
}
