// A cone-driven parent on a template of our own, on a baked floor with the player: it widens its
// cone on sight, runs after the player at a speed tied to the player's, raises its catch event
// below 1.5 units (not at 1.5), and lifts the player's pick-up object through the interaction kit
// on the fifth counted physics step of contact, only in play and outside the carton box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/colliders.h"
#include "engine/prefs/prefs.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "gameplay/character.h"
#include "gameplay/game_controller1.h"
#include "gameplay/helper.h"
#include "gameplay/layers.h"
#include "gameplay/parents/parent_field_of_view_controller.h"
#include "sdk/ikkit/interaction.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;  // one physics step a frame

// Our cone parent: a kinematic body on a navigation agent, the "Parent" animator on its model, the
// cone on a child at chest height, the interaction kit with a hold point, and a catch trigger.
GameObject* BuildConeParent() {
  GameObject* root = GameObject::Create("ConeParent");
  root->AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* agent = root->AddComponent<NavMeshAgent>();
  agent->SetRadius(0.4f);
  agent->SetAcceleration(100.0f);
  GameObject* model = GameObject::Create("Model", root->transform());
  GameObject* spine = GameObject::Create("Spine", model->transform());
  for (const char* arm : {"ArmR", "ArmL"}) GameObject::Create(arm, spine->transform());
  auto* animator = model->AddComponent<Animator>();
  animator->SetRuntimeAnimatorController(AnimatorController::Load("Parent"));
  GameObject* coneObject = GameObject::Create("Cone", root->transform());
  coneObject->transform()->SetLocalPosition({0, 1, 0});
  coneObject->AddComponent<MeshFilter>();
  coneObject->AddComponent<MeshRenderer>();
  auto* cone = coneObject->AddComponent<Vistrel::FieldOfView>();
  cone->SetupDefaultSettings();
  cone->SetupDefaultSkinMaterial();
  cone->SetViewRadius(4.0f);
  cone->SetViewAngle(60);
  cone->SetTargetsLayer(game_layers::PlayerMask());
  auto* kit = root->AddComponent<sdk::InteractionSystem>();
  GameObject* hold = GameObject::Create("HoldPoint", root->transform());
  GameObject* zone = GameObject::Create("CatchZone", root->transform());
  zone->transform()->SetLocalPosition({0, 1, 0.6f});
  auto* trigger = zone->AddComponent<BoxCollider>();
  trigger->SetSize({1.4f, 1.0f, 1.4f});
  trigger->SetIsTrigger(true);
  auto* pc = root->AddComponent<ParentFieldOfViewController>();
  pc->anim = animator;
  pc->_fieldOfView = cone;
  pc->_navMeshAgent = agent;
  pc->interactionSystem = kit;
  pc->holdPoint = hold->transform();
  return root;
}

struct ConeParentFlow : ::testing::Test {
  Engine engine;
  GameController1* gc = nullptr;
  Character* player = nullptr;
  Rigidbody* playerBody = nullptr;
  ParentFieldOfViewController* parent = nullptr;
  Vistrel::FieldOfView* cone = nullptr;
  NavMeshAgent* agent = nullptr;
  std::vector<std::string> caught;
  int caughtId = 0;

  void SetUp() override {
    PlayerPrefs::DeleteAll();
    game_layers::Register();
    GameObject* map = GameObject::Create("Map");
    GameObject* floor = GameObject::Create("Floor", map->transform());
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    NavSystem::Get().BakeFromColliders(map);

    GameObject::Create("Helper")->AddComponent<Helper>();
    gc = GameObject::Create("Controller")->AddComponent<GameController1>();
    gc->SetEnabled(false);
    gc->GameStage = GameStage::InGame;

    GameObject* p = GameObject::Create("Player");
    p->tag = "Character";
    p->layer = game_layers::kPlayer;
    p->transform()->SetPosition({0, 0, 3.0f});
    // Standing on the floor with its position at the feet, as the game's player does.
    auto* body = p->AddComponent<CapsuleCollider>();
    body->SetRadius(0.4f);
    body->SetCenter({0, 1.05f, 0});
    playerBody = p->AddComponent<Rigidbody>();
    playerBody->SetUseGravity(false);
    player = p->AddComponent<Character>();
    player->SetEnabled(false);  // moved by the test, not by input
    GameObject* pickup = GameObject::Create("Pickup", p->transform());
    pickup->transform()->SetLocalPosition({0, 1, 0});
    player->pickupObject = pickup->AddComponent<sdk::InteractionObject>();
    gc->player = p;
    gc->charactor = player;

    Templates::Register("ConeParent", BuildConeParent);
    GameObject* copy = Instantiate(Templates::Get("ConeParent"), Vector3(0, 0, 0), Quaternion::identity());
    parent = copy->GetComponent<ParentFieldOfViewController>();
    cone = parent->_fieldOfView.get();
    agent = parent->_navMeshAgent.get();
    caughtId = ParentFieldOfViewController::AddTargetCaught(
        [this](Vistrel::TargetRef t) { caught.push_back(t ? t->name : "?"); });
  }
  void TearDown() override { ParentFieldOfViewController::RemoveTargetCaught(caughtId); }
  void PlacePlayer(Vector3 at) {
    playerBody->transform()->SetPosition(at);
    playerBody->SetVelocity(Vector3::zero());
  }
};

}  // namespace

TEST_F(ConeParentFlow, WidensOnSightAndRunsAtTheSpeedTiedToThePlayers) {
  ASSERT_TRUE(cone && agent);
  EXPECT_FLOAT_EQ(parent->_initialRadius, 4.0f);
  EXPECT_EQ(parent->_initialAngle, 60);
  PlacePlayer({0, 0, -6});  // behind the parent: not seen
  engine.Run(3, kStep);
  EXPECT_FLOAT_EQ(cone->ViewRadius(), 4.0f);
  EXPECT_EQ(cone->ViewAngle(), 60);

  LogCapture log;
  PlacePlayer({0, 0, 3.5f});
  engine.Run(2, kStep);  // seen in the late pass, acted on in the next frame's step
  EXPECT_FLOAT_EQ(cone->ViewRadius(), 5.0f);
  EXPECT_EQ(cone->ViewAngle(), 80);
  EXPECT_TRUE(log.Contains("I guess I spot Player"));
  EXPECT_FLOAT_EQ(agent->speed(), 4.0f);  // the player stands still
  EXPECT_TRUE(parent->anim->GetBool("isRunning"));
  EXPECT_NEAR(agent->destination().z, 3.5f, 0.3f);

  // The player runs away at 10 units a second: the parent follows at 9.
  playerBody->SetVelocity({0, 0, 10});
  engine.Run(2, kStep);
  EXPECT_NEAR(agent->speed(), 9.0f, 0.05f);
  EXPECT_GT(parent->transform()->position().z, 0.05f);
  EXPECT_TRUE(caught.empty());

  // Out of reach: back to the first size; the agent keeps its last speed.
  playerBody->SetVelocity(Vector3::zero());
  PlacePlayer({0, 0, -20});
  engine.Run(3, kStep);
  EXPECT_FLOAT_EQ(cone->ViewRadius(), 4.0f);
  EXPECT_EQ(cone->ViewAngle(), 60);
  EXPECT_TRUE(log.Contains("I cannot see Player anymore"));
}

TEST_F(ConeParentFlow, CatchesStrictlyBelowOneAndAHalfUnitsAndOnlyInPlay) {
  agent->SetIsStopped(true);  // the parent stands, so the distance is the one we set
  engine.Frame(kStep);
  // Exactly 1.5 from the parent (3-D, from its position, wherever the agent stood it).
  const Vector3 at = parent->transform()->position();
  PlacePlayer(at + Vector3(0, 0, 1.5f));
  engine.Run(4, kStep);
  EXPECT_TRUE(caught.empty());
  EXPECT_TRUE(parent->_continueSearch);

  // Outside play nothing of the per-frame steps runs.
  gc->GameStage = GameStage::Pause;
  PlacePlayer(at + Vector3(0, 0, 1.2f));
  engine.Run(4, kStep);
  EXPECT_TRUE(caught.empty());

  gc->GameStage = GameStage::InGame;
  engine.Run(2, kStep);
  EXPECT_EQ(caught, std::vector<std::string>{"Player"});
  EXPECT_FALSE(parent->_continueSearch);
  // After the catch the search has stopped for good: the cone keeps its widened size.
  PlacePlayer({0, 0, -20});
  engine.Run(3, kStep);
  EXPECT_EQ(caught.size(), 1u);
  EXPECT_FLOAT_EQ(cone->ViewRadius(), 5.0f);
}

TEST_F(ConeParentFlow, LiftsThePickUpOnTheFifthCountedStepOfContact) {
  agent->SetIsStopped(true);
  sdk::InteractionSystem* kit = parent->interactionSystem.get();
  // In the carton box, or outside play, no step is counted.
  player->_isBox = true;
  PlacePlayer({0, 0, 0.6f});
  engine.Run(6, kStep);
  EXPECT_FLOAT_EQ(parent->waitTimeToCatch, 0.0f);
  player->_isBox = false;
  gc->GameStage = GameStage::Lobby;
  engine.Run(6, kStep);
  EXPECT_FLOAT_EQ(parent->waitTimeToCatch, 0.0f);

  gc->GameStage = GameStage::InGame;
  int frames = 0;
  while (parent->waitTimeToCatch < 4 && frames < 20) {
    engine.Frame(kStep);
    ++frames;
    EXPECT_FALSE(kit->IsInInteraction(sdk::Effector::LeftHand));
  }
  ASSERT_FLOAT_EQ(parent->waitTimeToCatch, 4.0f);
  engine.Frame(kStep);  // the fifth counted step
  EXPECT_TRUE(kit->IsInInteraction(sdk::Effector::LeftHand));
  EXPECT_TRUE(kit->IsInInteraction(sdk::Effector::RightHand));
  EXPECT_EQ(kit->GetInteractionObject(sdk::Effector::LeftHand), player->pickupObject.get());
  EXPECT_FLOAT_EQ(parent->waitTimeToCatch, 0.0f);
  EXPECT_FALSE(parent->anim->GetBool("isRunning"));
  EXPECT_FALSE(parent->holding);
  engine.RunSeconds(0.6f, kStep);
  EXPECT_TRUE(parent->holding);
}

TEST_F(ConeParentFlow, HandlersLeaveWithTheParentAndAStrangerInTheTriggerIsIgnored) {
  agent->SetIsStopped(true);
  // A "Character" without a Character component in the trigger counts nothing.
  GameObject* stranger = GameObject::Create("Stranger");
  stranger->tag = "Character";
  stranger->transform()->SetPosition({0, 1, 0.6f});
  stranger->AddComponent<SphereCollider>();
  stranger->AddComponent<Rigidbody>()->SetUseGravity(false);
  PlacePlayer({0, 0, -20});
  engine.Run(6, kStep);
  EXPECT_FLOAT_EQ(parent->waitTimeToCatch, 0.0f);

  sdk::InteractionSystem* kit = parent->interactionSystem.get();
  EXPECT_EQ(cone->TargetSpotted.size(), 1u);
  EXPECT_EQ(kit->OnInteractionStart.size(), 1u);
  parent->SetEnabled(false);
  EXPECT_EQ(cone->TargetSpotted.size(), 0u);
  EXPECT_EQ(kit->OnInteractionPause.size(), 0u);
  parent->SetEnabled(true);
  EXPECT_EQ(cone->TargetLost.size(), 1u);
  EXPECT_EQ(kit->OnInteractionResume.size(), 1u);
  Object::Destroy(parent);
  engine.Frame(kStep);
  EXPECT_EQ(cone->TargetDetected.size(), 0u);
  EXPECT_EQ(kit->OnInteractionStart.size(), 0u);
}
