// A small test rig (Model/Body/ArmR, Body/Head, shoulder-elbow-hand chain) with an animator and a
// receiver that records the clip events it gets.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace animtest {

using namespace engine;

// Builds a small transform hierarchy under one model object, puts an animator and a recording
// component on it, and lets tests step the animator by hand. SetUp registers the recorder's
// handlers by name before a test can play a clip, and each call to one of them becomes an entry
// the test can query afterwards. No controller is loaded until UseRig is called, so a test may
// supply its own instead. The console is silenced while a test runs and the log is captured.
inline std::string DataPath(const std::string& rel) { return std::string(HS_SOURCE_DIR) + "/tests/data/" + rel; }

// Records every clip event with the state time at which it arrived.
class EventLog : public Behaviour {
  HS_COMPONENT(EventLog, Behaviour)

 public:
  struct Entry {
    std::string name;
    std::string arg;
    float normalizedTime;
    double gameTime;
  };
  std::vector<Entry> entries;
  Ref<Animator> animator;
  std::string deactivateOn;  // a method name whose call switches the object off

  void Record(const std::string& name, const std::string& arg) {
    // Read at the moment of the call, so the entry shows where the state stood then. Without an
    // animator the event is still recorded, with time 0.
    float nt = animator ? animator->GetCurrentAnimatorStateInfo(0).normalizedTime : 0.0f;
    entries.push_back({name, arg, nt, Engine::Current().time});
    // The entry is stored before the object is switched off, so the event that causes the switch
    // is in the log too.
    if (name == deactivateOn) gameObject()->SetActive(false);
  }
  void activeWeapon() { Record("activeWeapon", ""); }
  void EnnableHitBox() { Record("EnnableHitBox", ""); }
  void DisableHitbox() { Record("DisableHitbox", ""); }
  void DisableWeapon(const std::string& s) { Record("DisableWeapon", s); }
  // Registered and recorded as "Step", not under its C++ name. The number becomes text to share
  // the arg field: StepEvent(3) stores {"Step", "3"}.
  void StepEvent(int i) { Record("Step", std::to_string(i)); }

  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& e : entries) out.push_back(e.name);
    return out;
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (auto& e : entries) n += e.name == name;
    return n;
  }

  static void Register() {
    MethodRegistry::Add("activeWeapon", &EventLog::activeWeapon);
    MethodRegistry::Add("EnnableHitBox", &EventLog::EnnableHitBox);
    MethodRegistry::Add("DisableHitbox", &EventLog::DisableHitbox);
    MethodRegistry::Add("DisableWeapon", &EventLog::DisableWeapon);
    MethodRegistry::Add("Step", &EventLog::StepEvent);
  }
};

struct RigFixture : ::testing::Test {
  // Declared before the log and the pointers, so it is constructed first and destroyed last. The
  // raw pointers below do not own their objects.
  Engine engine;
  LogCapture log;
  GameObject* model = nullptr;
  Transform* body = nullptr;
  Transform* arm = nullptr;
  Transform* head = nullptr;
  Transform* shoulder = nullptr;
  Transform* elbow = nullptr;
  Transform* hand = nullptr;
  Animator* animator = nullptr;
  EventLog* events = nullptr;

  void SetUp() override {
    Debug::SetConsoleEnabled(false);
    EventLog::Register();
    model = GameObject::Create("Model");
    body = GameObject::Create("Body", model->transform())->transform();
    arm = GameObject::Create("ArmR", body)->transform();
    head = GameObject::Create("Head", body)->transform();
    head->SetLocalPosition({0, 0.8f, 0});
    shoulder = GameObject::Create("ShoulderR", body)->transform();
    shoulder->SetLocalPosition({0.3f, 0.5f, 0});
    elbow = GameObject::Create("ElbowR", shoulder)->transform();
    elbow->SetLocalPosition({0, -0.3f, 0.05f});  // a slight bend so the chain has a bending plane
    hand = GameObject::Create("RightHand", elbow)->transform();
    // The two offsets add up to (0, -0.6, 0): the hand hangs straight below the shoulder while the
    // elbow stands 0.05 out of that line.
    hand->SetLocalPosition({0, -0.3f, -0.05f});
    animator = model->AddComponent<Animator>();
    events = model->AddComponent<EventLog>();
    events->animator = animator;
  }
  void TearDown() override { Debug::SetConsoleEnabled(true); }

  void UseRig() { animator->SetRuntimeAnimatorController(AnimatorController::Load(DataPath("anim/test_rig.json"))); }
  std::string State() const { return animator->GetCurrentAnimatorStateInfo(0).name; }
  float NormalizedTime() const { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }
  // Steps the animator alone (no frame loop), n times.
  void Steps(int n, float dt) {
    for (int i = 0; i < n; ++i) animator->Step(dt);
  }
};

}  // namespace animtest
