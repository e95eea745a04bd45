// The parent's IK pass: with the IK on the head follows the player and the hands take the goals of
// the objects that are set; with it off the right hand and the look-at weights drop to 0.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "gameplay/character.h"
#include "gameplay/game_controller1.h"
#include "gameplay/helper.h"
#include "gameplay/parents/parent_controller.h"
#include "gameplay/parents/parent_ik_controller.h"

using namespace engine;

namespace {

// Runs the IK component on a hand-built skeleton and reads the result from the animator's weights
// and goals and from the bones. The fixture creates a player known to the controller, and a parent
// whose model carries the animator and the IK component. Each test sets ikActive and the hand
// objects, then runs frames; the component takes its animator and look target by itself in the
// first frame, so the tests set neither.
struct ParentIkTest : ::testing::Test {
  Engine engine;
  Character* player = nullptr;
  Animator* anim = nullptr;
  ParentIkController* ik = nullptr;

  void SetUp() override {
    PlayerPrefs::DeleteAll();
    GameObject::Create("Helper")->AddComponent<Helper>();
    auto* gc = GameObject::Create("Controller")->AddComponent<GameController1>();
    gc->SetEnabled(false);
    GameObject* p = GameObject::Create("Player");
    p->transform()->SetPosition({4, 0, 6});
    player = p->AddComponent<Character>();
    gc->charactor = player;
    gc->player = p;

    GameObject* parent = GameObject::Create("Mom");
    auto* pc = parent->AddComponent<ParentController>();
    // The parent's own frame logic stays off; the component serves here as the place where the IK
    // finds its animator.
    pc->SetEnabled(false);
    GameObject* model = GameObject::Create("Model", parent->transform());
    GameObject* spine = GameObject::Create("Spine", model->transform());
    spine->transform()->SetLocalPosition({0, 1.1f, 0});
    GameObject::Create("Head", spine->transform())->transform()->SetLocalPosition({0, 1.2f, 0});
    for (const char* side : {"L", "R"}) {
      GameObject* arm = GameObject::Create(std::string("Arm") + side, spine->transform());
      // The shoulders sit at height 1.1 + 0.8 = 1.9, 0.6 to each side. Two segments of 0.5 below
      // them give an arm reach of 1.0.
      arm->transform()->SetLocalPosition({side[0] == 'L' ? -0.6f : 0.6f, 0.8f, 0});
      GameObject* fore = GameObject::Create(std::string("Fore") + side, arm->transform());
      fore->transform()->SetLocalPosition({0, -0.5f, 0});
      GameObject::Create(std::string("Hand") + side, fore->transform())->transform()->SetLocalPosition({0, -0.5f, 0});
    }
    anim = model->AddComponent<Animator>();
    // The avatar finds the hand bones by object name, so these must match the names created above.
    anim->avatar.leftHand = "HandL";
    anim->avatar.rightHand = "HandR";
    anim->SetRuntimeAnimatorController(AnimatorController::Load("Parent"));
    pc->anim = anim;
    ik = model->AddComponent<ParentIkController>();
    ik->parentController = pc;
  }
  Transform* Goal(Vector3 at) {
    Transform* t = GameObject::Create("Goal")->transform();
    t->SetPosition(at);
    t->SetRotation(Quaternion::Euler(0, 90, 0));
    return t;
  }
};

}  // namespace

TEST_F(ParentIkTest, FirstFrameTakesTheAnimatorAndThePlayer) {
  engine.Frame(0.02f);
  EXPECT_EQ(ik->animator.get(), anim);
  EXPECT_EQ(ik->lookObj.get(), player->transform());
}

TEST_F(ParentIkTest, OnWithoutHandsOnlyTheHeadFollowsThePlayer) {
  ik->ikActive = true;
  engine.Run(2, 0.02f);
  EXPECT_FLOAT_EQ(anim->lookAtWeight(), 1.0f);
  for (AvatarIKGoal g : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
    // No hand object is set, so the hands get no weight even though the IK is on.
    EXPECT_FLOAT_EQ(anim->GetIKPositionWeight(g), 0.0f);
    EXPECT_FLOAT_EQ(anim->GetIKRotationWeight(g), 0.0f);
  }
  Transform* head = anim->transform()->Find("Spine/Head");
  Vector3 toPlayer = (player->transform()->position() - head->position()).normalized();
  // Above 0.9 means within about 26 degrees, so the head need not point exactly at the player.
  EXPECT_GT(Vector3::Dot(head->forward(), toPlayer), 0.9f);
  // Through a catch the player's transform stays the one followed.
  player->transform()->SetPosition({-3, 0, 5});
  engine.Run(2, 0.02f);
  toPlayer = (player->transform()->position() - head->position()).normalized();
  EXPECT_GT(Vector3::Dot(head->forward(), toPlayer), 0.9f);
}

TEST_F(ParentIkTest, HandsTakeTheGoalsOfTheirObjects) {
  ik->ikActive = true;
  ik->rightHandObj = Goal({1, 1.5f, 0.8f});
  ik->leftHandObj = Goal({-1, 1.5f, 0.8f});
  engine.Run(2, 0.02f);
  EXPECT_FLOAT_EQ(anim->GetIKPositionWeight(AvatarIKGoal::RightHand), 1.0f);
  EXPECT_FLOAT_EQ(anim->GetIKRotationWeight(AvatarIKGoal::LeftHand), 1.0f);
  EXPECT_EQ(anim->GetIKPosition(AvatarIKGoal::RightHand), (Vector3{1, 1.5f, 0.8f}));
  EXPECT_EQ(anim->GetIKPosition(AvatarIKGoal::LeftHand), (Vector3{-1, 1.5f, 0.8f}));
  // The goal is about 0.98 from the right shoulder at (0.6, 1.9, 0), just inside the reach of 1.0.
  // A goal further out could not be met within this tolerance.
  EXPECT_NEAR(Vector3::Distance(anim->transform()->Find("Spine/ArmR/ForeR/HandR")->position(), {1, 1.5f, 0.8f}), 0.0f,
              1e-3f);
}

TEST_F(ParentIkTest, OffClearsTheRightHandAndTheLookAtOnly) {
  ik->ikActive = true;
  ik->rightHandObj = Goal({1, 1.5f, 0.8f});
  ik->leftHandObj = Goal({-1, 1.5f, 0.8f});
  engine.Run(2, 0.02f);
  ik->ikActive = false;
  // One frame is enough to clear the weights; they drop at once and do not fade.
  engine.Run(1, 0.02f);
  EXPECT_FLOAT_EQ(anim->lookAtWeight(), 0.0f);
  EXPECT_FLOAT_EQ(anim->GetIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);
  EXPECT_FLOAT_EQ(anim->GetIKRotationWeight(AvatarIKGoal::RightHand), 0.0f);
  // The left hand keeps the weight from the active frames. Code that turns the IK off cannot count
  // on that hand being released.
  EXPECT_FLOAT_EQ(anim->GetIKPositionWeight(AvatarIKGoal::LeftHand), 1.0f);
}

TEST_F(ParentIkTest, WithoutAnAnimatorNothingHappens) {
  // The link is cut before the first frame, so the component never gets an animator and must cope
  // with ikActive being on without one.
  ik->parentController = nullptr;
  ik->ikActive = true;
  engine.Run(2, 0.02f);
  EXPECT_FALSE(ik->animator);
  EXPECT_FLOAT_EQ(anim->lookAtWeight(), 0.0f);
}
