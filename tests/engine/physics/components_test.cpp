// Trigger and collision rules of the physics components, as the game relies on them.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_system.h"

using namespace engine;

namespace {
// Runs small scenes through whole engine frames and checks which contact callbacks, query hits and
// body states come out. A Listener turns the callbacks of its object into text entries in a log
// owned by the fixture, so a check is mostly a count of one exact entry. Objects are built or
// changed first, then stepped, because contacts are reported during a step, while ray casts and
// the attached body are also checked right after a change with no step between. A scene object
// without a Listener takes part in contacts but writes nothing itself.
class Listener : public Behaviour {
  HS_COMPONENT(Listener, Behaviour)
 public:
  std::vector<std::string>* log = nullptr;
  std::string id;
  bool deactivateOnEnter = false;
  bool noteMet = false;  // also which of this side's colliders was met
  // Builds one entry as id, optional "@" and own collider, event, other object, such as
  // "boss@reach:enter:sword". The own collider must be read here, inside the callback, since
  // ReceivingCollider is null outside one.
  void Note(const char* what, Collider* other) {
    if (!log) return;
    std::string met;
    if (noteMet) {
      Collider* own = PhysicsSystem::Get().ReceivingCollider();
      met = std::string("@") + (own ? own->gameObject()->name : "none");
    }
    log->push_back(id + met + ":" + what + ":" + other->gameObject()->name);
  }
  void OnTriggerEnter(Collider* o) override {
    Note("enter", o);
    // Comes after the note, so the contact that switches the object off is still recorded.
    if (deactivateOnEnter) gameObject()->SetActive(false);
  }
  void OnTriggerStay(Collider* o) override { Note("stay", o); }
  void OnTriggerExit(Collider* o) override { Note("exit", o); }
  void OnCollisionEnter(const Collision& c) override { if (log) log->push_back(id + ":collide:" + c.gameObject->name); }
};

// Each test gets a fresh engine and an empty log, so counts start at zero but then add up over all
// steps of that test.
struct PhysicsComponents : ::testing::Test {
  Engine engine;
  std::vector<std::string> log;

  // The collider keeps its default size of one unit, so two unscaled boxes overlap when their
  // centres are less than 1 apart on each axis. Without kinematicBody the object has no Rigidbody
  // at all, which decides whether a trigger reports.
  GameObject* Box(const std::string& name, Vector3 pos, bool trigger, bool kinematicBody, const char* listenerId = nullptr) {
    auto* g = GameObject::Create(name);
    g->transform()->SetPosition(pos);
    auto* c = g->AddComponent<BoxCollider>();
    c->SetIsTrigger(trigger);
    if (kinematicBody) {
      auto* rb = g->AddComponent<Rigidbody>();
      rb->SetIsKinematic(true);
    }
    if (listenerId) {
      auto* l = g->AddComponent<Listener>();
      l->log = &log;
      l->id = listenerId;
    }
    return g;
  }
  // Matches whole entries, so the id, the "@" part if noteMet is set, the event and the name must
  // all be spelled out.
  int Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
  // One frame of 0.02 s is expected to give one physics step; the stay counts below rely on that.
  void Step(int n = 1) { for (int i = 0; i < n; ++i) engine.Frame(0.02f); }
};
}  // namespace

TEST_F(PhysicsComponents, TriggersNeedARigidBodyOnOneSide) {
  Box("zone", {0, 0, 0}, true, false, "zone");
  Box("plain", {0.2f, 0, 0}, false, false, "plain");
  // The boxes overlap by 0.8 on x, so the silence comes from the missing Rigidbody and not from
  // distance.
  Step(3);
  EXPECT_TRUE(log.empty());
  Box("moving", {-0.2f, 0, 0}, false, true, "moving");
  Step(1);
  EXPECT_EQ(Count("zone:enter:moving"), 1);
  EXPECT_EQ(Count("moving:enter:zone"), 1);  // both sides of the pair hear it
}

TEST_F(PhysicsComponents, EnterForOverlapPresentAtCreationAndActivationStayEveryStepNoExitOnDisable) {
  Box("zone", {0, 0, 0}, true, false, "zone");
  auto* p = Box("player", {0.3f, 0, 0}, false, true, "player");
  Step(1);
  EXPECT_EQ(Count("zone:enter:player"), 1);
  Step(3);
  // Four steps have run but only three stays are logged: the step that reports enter does not
  // report stay as well.
  EXPECT_EQ(Count("zone:stay:player"), 3);
  // Switching the object off ends the contact silently, and switching it on again counts as a new
  // meeting, hence the second enter below.
  p->SetActive(false);
  Step(2);
  EXPECT_EQ(Count("zone:exit:player"), 0);
  p->SetActive(true);
  Step(1);
  EXPECT_EQ(Count("zone:enter:player"), 2);
  // Disabling just the collider follows the same rule as deactivating the object: no exit.
  p->GetComponent<BoxCollider>()->SetEnabled(false);
  Step(1);
  EXPECT_EQ(Count("zone:exit:player"), 0);
}

TEST_F(PhysicsComponents, ExitWhenMovedAwayAndEnterAfterTeleport) {
  Box("zone", {0, 0, 0}, true, false, "zone");
  auto* p = Box("player", {5, 0, 0}, false, true);
  Step(1);
  EXPECT_TRUE(log.empty());
  p->transform()->SetPosition({0, 0, 0});
  Step(1);
  EXPECT_EQ(Count("zone:enter:player"), 1);
  // Here the collider stays active and really leaves the overlap, which is what earns an exit,
  // unlike a disable.
  p->transform()->SetPosition({5, 0, 0});
  Step(1);
  EXPECT_EQ(Count("zone:exit:player"), 1);
}

TEST_F(PhysicsComponents, NothingAtTimeScaleZero) {
  Box("zone", {0, 0, 0}, true, false, "zone");
  Box("player", {0, 0, 0}, false, true);
  Time::SetTimeScale(0);
  // The boxes coincide, so the first step would report an enter; frames at scale zero must not run
  // one.
  Step(5);
  EXPECT_TRUE(log.empty());
  Time::SetTimeScale(1);
  Step(1);
  EXPECT_EQ(Count("zone:enter:player"), 1);
}

TEST_F(PhysicsComponents, ContactsOfAnObjectDeactivatedEarlierInTheStepAreDropped) {
  auto* zone = Box("zone", {0, 0, 0}, true, false, "zone");
  zone->GetComponent<Listener>()->deactivateOnEnter = true;
  Box("a", {0.1f, 0, 0}, false, true);
  Box("b", {-0.1f, 0, 0}, false, true);
  Step(1);
  // Either box may be handled first, so the sum is checked: the first enter deactivates the zone
  // and the other contact is dropped.
  EXPECT_EQ(Count("zone:enter:a") + Count("zone:enter:b"), 1);
}

TEST_F(PhysicsComponents, ChildColliderReportsToTheRigidBodyObjectToo) {
  auto* root = GameObject::Create("root");
  auto* rb = root->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  auto* l = root->AddComponent<Listener>();
  l->log = &log;
  l->id = "root";
  // The child has a collider but neither a Rigidbody nor a Listener, so the entry can only come
  // from the parent that carries the body.
  auto* child = GameObject::Create("hand", root->transform());
  child->AddComponent<BoxCollider>()->SetIsTrigger(true);
  Box("prop", {0, 0, 0}, false, false);
  Step(1);
  EXPECT_EQ(Count("root:enter:prop"), 1);
}

TEST_F(PhysicsComponents, TheRigidBodyObjectIsToldWhichOfItsCollidersWasMet) {
  auto* root = Box("body", {0, 0, 0}, true, true);
  auto* l = root->AddComponent<Listener>();
  l->log = &log;
  // The id differs from the object name "body", so an entry tells the listener apart from the
  // collider that was met.
  l->id = "boss";
  l->noteMet = true;
  auto* reach = GameObject::Create("reach", root->transform());
  // Along z the body spans -0.5 to 0.5, the reach 0.3 to 1.3 and the sword 0.1 to 1.1, so the
  // sword overlaps both.
  reach->transform()->SetLocalPosition({0, 0, 0.8f});
  reach->AddComponent<BoxCollider>()->SetIsTrigger(true);
  // Touches both the body and the reach in front of it; the other side hears the same pairs.
  Box("sword", {0, 0, 0.6f}, true, false, "sword")->GetComponent<Listener>()->noteMet = true;
  Step(1);
  EXPECT_EQ(Count("boss@body:enter:sword"), 1);
  EXPECT_EQ(Count("boss@reach:enter:sword"), 1);
  EXPECT_EQ(Count("sword@sword:enter:body"), 1);
  EXPECT_EQ(Count("sword@sword:enter:reach"), 1);
  EXPECT_EQ(PhysicsSystem::Get().ReceivingCollider(), nullptr) << "only inside a callback";
}

TEST_F(PhysicsComponents, QueriesSeeMovedTransformsAndLayers) {
  auto* wall = Box("wall", {0, 0, 5}, false, false);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3::forward(), hit, 100));
  EXPECT_EQ(hit.collider->gameObject(), wall);
  // The wall's centre is at 5 and its near face half a unit closer, at 4.5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4);
  wall->transform()->SetPosition({0, 0, 10});  // moved by game code, no step in between
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3::forward(), hit, 100));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4);
  wall->layer = LayerMask::NameToLayer("Ignore Raycast");
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3::forward(), hit, 100));
  // The default mask of OverlapSphere still includes the layer that Raycast leaves out by default;
  // the next check narrows it to layer 0 and loses the wall.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 10}, 1.0f).size(), 1u);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 10}, 1.0f, 1u << 0).size(), 0u);
}

TEST_F(PhysicsComponents, DynamicBodyFallsAndMovesItsTransformVelocityIgnoredWhenKinematic) {
  auto* g = GameObject::Create("ball");
  g->transform()->SetPosition({0, 10, 0});
  g->AddComponent<SphereCollider>();
  auto* rb = g->AddComponent<Rigidbody>();
  Step(40);  // 0.8 s of free fall is about 3 m
  EXPECT_LT(g->transform()->position().y, 7.5f);
  rb->SetIsKinematic(true);
  float y = g->transform()->position().y;
  // If this took effect, five steps at 50 m/s would lift the ball 5 m. The velocity must read zero
  // as well, so the speed from the fall is gone too.
  rb->SetVelocity({0, 50, 0});
  Step(5);
  EXPECT_FLOAT_EQ(g->transform()->position().y, y);
  EXPECT_EQ(rb->velocity(), Vector3::zero());
}

TEST_F(PhysicsComponents, InstantiatedCollidersGetTheirOwnBodies) {
  GameObject* tpl = nullptr;
  // Objects made inside this callback are templates: their colliders get no body, and only the
  // copies made below do.
  engine.BuildTemplates([&] {
    tpl = GameObject::Create("crate");
    tpl->AddComponent<BoxCollider>();
  });
  GameObject* a = Instantiate(tpl, Vector3(0, 0, 3), Quaternion::identity());
  GameObject* b = Instantiate(tpl, Vector3(0, 0, 6), Quaternion::identity());
  EXPECT_NE(a->GetComponent<BoxCollider>()->bodyId(), b->GetComponent<BoxCollider>()->bodyId());
  EXPECT_EQ(tpl->GetComponent<BoxCollider>()->bodyId(), kNoBody);
  auto hits = Physics::RaycastAll(Ray({0, 0, 0}, Vector3::forward()), 100);
  EXPECT_EQ(hits.size(), 2u);
}

TEST_F(PhysicsComponents, BadSizeIsALoggedErrorNotACrash) {
  // The errors are expected, so they are kept off the console; LogCapture still receives them.
  Debug::SetConsoleEnabled(false);
  RaycastHit hit;
  {
    // On a live box: the error names the size and the box keeps the shape it had.
    LogCapture captured;
    auto* g = GameObject::Create("bad");
    auto* c = g->AddComponent<BoxCollider>();
    c->SetSize({std::nanf(""), 1, 1});
    Step(1);
    EXPECT_TRUE(captured.Contains("box shape has a non-finite value", LogLevel::Error));
    EXPECT_TRUE(captured.Contains("shape kept", LogLevel::Error));
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, -5), Vector3::forward(), hit, 100));
    EXPECT_EQ(hit.collider, c);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f) << "the unit box it was";
    // Removed at once, because the second half casts the same ray through the same place and must
    // hit nothing.
    Object::DestroyImmediate(g);
  }
  {
    // Made with the bad size: no body at all, so nothing to hit.
    LogCapture captured;
    auto* g = GameObject::Create("bad from the start");
    // Inactive while the size is set, so the first attempt to make a body already sees the
    // infinite value.
    g->SetActive(false);
    auto* c = g->AddComponent<BoxCollider>();
    c->SetSize({1, std::numeric_limits<float>::infinity(), 1});
    g->SetActive(true);
    Step(1);
    EXPECT_TRUE(captured.Contains("Collider on 'bad from the start' could not be created", LogLevel::Error));
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, -5), Vector3::forward(), hit, 100));
  }
  Debug::SetConsoleEnabled(true);
}

TEST_F(PhysicsComponents, SeveralCollidersOnOneSimulatedBodyMoveTogether) {
  auto* g = GameObject::Create("crate");
  g->transform()->SetPosition({0, 10, 0});
  g->AddComponent<BoxCollider>();
  auto* top = g->AddComponent<SphereCollider>();
  // The box ends half a unit above the object's position, so the ray cast below at y + 1 passes
  // over it and can only meet this sphere.
  top->SetCenter({0, 1, 0});
  top->SetIsTrigger(true);
  g->AddComponent<Rigidbody>();
  Box("probe", {0, 0, 0}, false, false);
  Step(40);
  float y = g->transform()->position().y;
  EXPECT_LT(y, 7.5f);
  // The second collider follows the object: a ray finds it one unit above the body.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(-5, y + 1, 0), Vector3::right(), hit, 10));
  EXPECT_EQ(hit.collider, top);
}

TEST_F(PhysicsComponents, CollidersOfOneRigidBodyNeverTouchEachOther) {
  // A body with a solid follower inside it and a trigger child: nothing pushes it up or reports.
  auto* g = GameObject::Create("player");
  g->transform()->SetPosition({0, 0.5f, 0});
  g->AddComponent<CapsuleCollider>();
  g->AddComponent<BoxCollider>();
  auto* rb = g->AddComponent<Rigidbody>();
  // With gravity off, a change of position could only come from the body's own colliders pushing
  // each other.
  rb->SetUseGravity(false);
  auto* l = g->AddComponent<Listener>();
  l->log = &log;
  l->id = "player";
  auto* child = GameObject::Create("reach", g->transform());
  child->AddComponent<SphereCollider>()->SetIsTrigger(true);
  Step(20);
  EXPECT_NEAR(Vector3::Distance(g->transform()->position(), {0, 0.5f, 0}), 0.0f, 1e-4f);
  EXPECT_TRUE(log.empty());
  // Another body still meets every part.
  Box("other", {0, 0.5f, 0}, true, true, "other");
  Step(1);
  // The capsule and the box sit on the same object, so both log the name "player"; the child
  // sphere logs its own name, once.
  EXPECT_GE(Count("other:enter:player"), 2);
  EXPECT_EQ(Count("other:enter:reach"), 1);
}

TEST_F(PhysicsComponents, FrozenRotationHoldsForCollidersAddedLaterAndAfterAKinematicSwitch) {
  auto* floor = Box("floor", {0, -0.1f, 0}, false, false);
  // The floor is 0.2 thick around y = -0.1, so its top lies at 0, where the capsule's lower end
  // also is: 0.35 - 0.7 / 2.
  floor->transform()->SetLocalScale({40, 0.2f, 40});
  auto* g = GameObject::Create("runner");
  auto* rb = g->AddComponent<Rigidbody>();
  rb->SetFreezeRotation(true);
  auto* c = g->AddComponent<CapsuleCollider>();  // after the setting
  c->SetCenter({0, 0.35f, 0});
  c->SetRadius(0.3f);
  c->SetHeight(0.7f);
  Step(5);
  // Going kinematic and back must not lose the frozen rotation, which was set before the collider
  // existed.
  rb->SetIsKinematic(true);
  Step(1);
  rb->SetIsKinematic(false);
  // Sliding with friction tips a free capsule over; a frozen one keeps upright at full speed.
  for (int i = 0; i < 25; ++i) {
    // Set again before each step so friction cannot slow the run: 25 steps of 0.02 s at 8 m/s give
    // the 4 m checked below.
    rb->SetVelocity({8, 0, 0});
    Step(1);
  }
  EXPECT_NEAR(Quaternion::Angle(g->transform()->rotation(), Quaternion::identity()), 0.0f, 0.01f);
  EXPECT_NEAR(g->transform()->position().y, 0.0f, 0.02f);
  EXPECT_NEAR(g->transform()->position().x, 4.0f, 0.1f);
}

TEST_F(PhysicsComponents, AKinematicBodyTeleportedByItsTransformLaunchesNothing) {
  auto* carrier = Box("carrier", {-20, 0.5f, 0}, false, true);
  auto* ball = GameObject::Create("ball");
  // The ball's lower end is at 0.9 and the carrier's top at 1.0, a shallow overlap of 0.1.
  ball->transform()->SetPosition({0, 1.4f, 0});  // overlaps where the carrier lands
  ball->AddComponent<SphereCollider>();
  auto* rb = ball->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  Step(1);
  carrier->transform()->SetPosition({0, 0.5f, 0});  // a jump of 20 m in one step
  Step(3);
  // Read as motion, 20 m in 0.02 s would be 1000 m/s; the bound leaves room for a push out of the
  // overlap but not for that.
  EXPECT_LT(rb->velocity().magnitude(), 20.0f);
}

// The collider keeps its rigid body between steps; every change of components or parents must
// reach it: a body added to a parent, re-parenting, a body destroyed, a copy made by Instantiate.
TEST_F(PhysicsComponents, TheAttachedRigidBodyFollowsEveryChangeOfComponentsAndParents) {
  auto* parent = GameObject::Create("parent");
  auto* child = GameObject::Create("child");
  child->transform()->SetParent(parent->transform());
  auto* col = child->AddComponent<BoxCollider>();
  Step(1);
  EXPECT_EQ(col->attachedRigidbody(), nullptr);

  auto* rb = parent->AddComponent<Rigidbody>();
  // Checked without a step in between: the collider must notice the new body at once, and likewise
  // the changes of parent below.
  EXPECT_EQ(col->attachedRigidbody(), rb) << "a body added to the parent";
  Step(1);
  child->transform()->SetParent(nullptr);
  EXPECT_EQ(col->attachedRigidbody(), nullptr) << "re-parented off the body";
  child->transform()->SetParent(parent->transform());
  EXPECT_EQ(col->attachedRigidbody(), rb) << "re-parented back onto it";

  auto* own = child->AddComponent<Rigidbody>();
  EXPECT_EQ(col->attachedRigidbody(), own) << "the nearest body wins";
  Object::DestroyImmediate(own);
  EXPECT_EQ(col->attachedRigidbody(), rb) << "a destroyed body is gone at once";
  Object::Destroy(rb);
  // Destroy waits for the end of the frame, so a frame has to run before the reference is gone,
  // unlike DestroyImmediate above.
  Step(1);
  EXPECT_EQ(col->attachedRigidbody(), nullptr) << "a deferred destroy, at the end of the frame";

  auto* second = child->AddComponent<SphereCollider>();
  EXPECT_TRUE(col->IsPrimaryCollider());
  EXPECT_FALSE(second->IsPrimaryCollider());
  Object::DestroyImmediate(col);
  EXPECT_TRUE(second->IsPrimaryCollider()) << "the next collider leads once the first is gone";

  parent->AddComponent<Rigidbody>();
  GameObject* copy = Instantiate(parent);
  // The box collider was destroyed earlier, so the sphere is the one collider the copied child
  // has.
  auto* copied = copy->transform()->children().front()->gameObject()->GetComponent<SphereCollider>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->attachedRigidbody(), copy->GetComponent<Rigidbody>()) << "a copy's collider uses the copy's body";
}

// A body that turns kinematic (an attack that holds it still) or back keeps the contacts it has:
// what already touches it is not met a second time, and what leaves later still leaves once.
TEST_F(PhysicsComponents, AKinematicSwitchKeepsTheContactsItHas) {
  auto* body = Box("body", {0, 0, 0}, false, true, "body");
  Rigidbody* rb = body->GetComponent<Rigidbody>();
  // Keeps the body from falling out of the overlap while it is simulated.
  rb->SetUseGravity(false);
  auto* weapon = Box("weapon", {0.3f, 0, 0}, true, true, "weapon");
  Step(1);
  ASSERT_EQ(Count("body:enter:weapon"), 1);
  // Box made the body kinematic, so each of the three values is a real switch; one step after each
  // gives the three stays expected below.
  for (bool kinematic : {false, true, false}) {
    rb->SetIsKinematic(kinematic);
    Step(1);
  }
  EXPECT_EQ(Count("body:enter:weapon"), 1) << "met again by a kinematic switch";
  EXPECT_EQ(Count("weapon:enter:body"), 1);
  EXPECT_EQ(Count("body:exit:weapon"), 0);
  EXPECT_EQ(Count("body:stay:weapon"), 3);
  // Shows that the contact survived the switches: leaving now still gives exactly one exit.
  weapon->transform()->SetPosition({5, 0, 0});
  Step(1);
  EXPECT_EQ(Count("body:exit:weapon"), 1);
}
