// The view cone's sample scenes played headless to their ends, with taps and clicks at the screen
// points of what the player aims at: the escape scene ("Main") won at the exit, lost to a guard
// and restarted by Escape; the distraction scene to "You win!" and to "Game Over!"; the crowd scene
// for a minute with its frame-rate label.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "samples/crowd_sample.h"
#include "samples/distraction_sample.h"
#include "samples/escape_sample.h"
#include "samples/sample_scenes.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct SampleFlow : ::testing::Test {
  std::unique_ptr<Engine> engine;
  void SetUp() override {
    Random::InitState(7);
    engine = std::make_unique<Engine>();
    samples::RegisterSampleScenes();
  }
  void TearDown() override { Time::SetTimeScale(1); }
  GameObject* Find(const std::string& name) { return GameObject::Find(name); }
  Vector2 ScreenOf(Vector3 world) {
    Vector3 s = Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // A finger (the primary pointer) down and up on the ground at `world`.
  void Tap(Vector3 world) {
    InputFeed::PointerDown(0, ScreenOf(world));
    engine->Frame(kDt);
    InputFeed::PointerUp(0, ScreenOf(world));
    engine->Frame(kDt);
  }
  void Key(KeyCode k) {
    InputFeed::KeyDown(k);
    engine->Frame(kDt);
    InputFeed::KeyUp(k);
    engine->Frame(kDt);
  }
  Text* Label(const std::string& name) {
    GameObject* g = Find(name);
    return g ? g->GetComponent<Text>() : nullptr;
  }
  // Runs until `done` or `seconds` of frames have passed; true when done.
  template <class F>
  bool RunUntil(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      if (done()) return true;
      engine->Frame(kDt);
    }
    return done();
  }
};

}  // namespace

TEST_F(SampleFlow, EscapeIsWonAtTheExitAndRestartedByEscape) {
  ASSERT_TRUE(engine->LoadSceneNow("Main"));
  engine->Run(3, kDt);
  Text* text = Label("TextDisplay");
  ASSERT_NE(text, nullptr);
  GameObject* player = Find("Player");
  // Along the left wall, behind the first guard's back, then to the exit.
  for (Vector3 step : {Vector3(-7, 0, -10), Vector3(-7.2f, 0, 1), Vector3(-6.8f, 0, 10), Vector3(0, 0, 11)}) {
    Tap(step);
    RunUntil([&] { return Vector3::Distance(player->transform()->position(), step) < 0.6f || Time::timeScale() == 0; }, 12);
    if (Time::timeScale() == 0) break;
  }
  RunUntil([&] { return Time::timeScale() == 0; }, 10);
  EXPECT_EQ(text->text, "You win. Escape to restart.");
  EXPECT_EQ(text->color, Color(0, 1, 0, 1));
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);

  Key(KeyCode::Escape);
  engine->Run(2, kDt);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  Text* fresh = Label("TextDisplay");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->text, "");
  EXPECT_LT(Find("Player")->transform()->position().z, -9.0f);  // back at the start
}

TEST_F(SampleFlow, EscapeIsLostToAGuardAndTapsToggleTheCone) {
  ASSERT_TRUE(engine->LoadSceneNow("Main"));
  engine->Run(3, kDt);
  // A tap on a guard switches its cone's always-visible rule, a second tap back.
  GameObject* guard = Find("Guard1");
  auto* cone = guard->GetComponentInChildren<Vistrel::FieldOfView>();
  using Rule = Vistrel::FieldOfView::VisibilityRules;
  ASSERT_TRUE(cone->IsVisibilityRuleEnabled(Rule::AlwaysVisible));
  Tap(guard->transform()->position() + Vector3(0, 1.9f, 0));
  EXPECT_FALSE(cone->IsVisibilityRuleEnabled(Rule::AlwaysVisible));
  Tap(guard->transform()->position() + Vector3(0, 1.9f, 0));
  EXPECT_TRUE(cone->IsVisibilityRuleEnabled(Rule::AlwaysVisible));

  LogCapture log;
  // Straight into the first guard's patrol.
  Tap(guard->transform()->position() + guard->transform()->forward() * 2.0f);
  ASSERT_TRUE(RunUntil([] { return Time::timeScale() == 0; }, 20));
  Text* text = Label("TextDisplay");
  EXPECT_EQ(text->text, "You lose. Escape to restart.");
  EXPECT_EQ(text->color, Color(1, 0, 0, 1));
  EXPECT_TRUE(log.Contains("I guess I spot Player"));
  Key(KeyCode::Escape);
  engine->Run(2, kDt);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(Label("TextDisplay")->text, "");
}

TEST_F(SampleFlow, DistractionEndsInAWinAtTheGoal) {
  ASSERT_TRUE(engine->LoadSceneNow("Distraction"));
  engine->Run(3, kDt);
  LogCapture log;
  GameObject* player = Find("Player");
  GameObject* goal = Find("Goal");
  auto click = [&](Vector3 at) {
    InputFeed::PointerDown(0, ScreenOf(at));
    engine->Frame(kDt);
    InputFeed::PointerUp(0, ScreenOf(at));
    engine->Frame(kDt);
  };
  for (Vector3 step : {Vector3(7, 0, -1), Vector3(7, 0, 10), goal->transform()->position()}) {
    click(step);
    RunUntil([&] { return Vector3::Distance(player->transform()->position(), step) < 0.3f || Time::timeScale() == 0; }, 15);
    if (Time::timeScale() == 0) break;
  }
  RunUntil([] { return Time::timeScale() == 0; }, 5);
  EXPECT_TRUE(log.Contains("You win!"));
  EXPECT_FALSE(Find("GameStateManager")->GetComponent<DistractionSample::GameStateManager>()->enabled());
  EXPECT_FALSE(log.Contains("Game Over!"));
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(SampleFlow, DistractionEndsInGameOverAfterACoinThrow) {
  ASSERT_TRUE(engine->LoadSceneNow("Distraction"));
  engine->Run(3, kDt);
  LogCapture log;
  // A right click throws the coin ahead of the player; the player holds it no more.
  auto* p = Find("Player")->GetComponent<DistractionSample::Player>();
  ASSERT_TRUE(p->_hasCoin);
  InputFeed::PointerMove(0, ScreenOf(Vector3(3, 0, -6)));
  InputFeed::MouseButtonDown(1);
  engine->Frame(kDt);
  InputFeed::MouseButtonUp(1);
  engine->Frame(kDt);
  EXPECT_FALSE(p->_hasCoin);
  EXPECT_TRUE(p->_coin->activeSelf());
  // Then walk into the first guard's route.
  InputFeed::PointerDown(0, ScreenOf(Vector3(-2, 0, -5)));
  engine->Frame(kDt);
  InputFeed::PointerUp(0, ScreenOf(Vector3(-2, 0, -5)));
  ASSERT_TRUE(RunUntil([] { return Time::timeScale() == 0; }, 30));
  EXPECT_TRUE(log.Contains("Game Over!"));
  EXPECT_FALSE(log.Contains("You win!"));
}

TEST_F(SampleFlow, CrowdRunsAMinuteWithItsFrameRateLabel) {
  ASSERT_TRUE(engine->LoadSceneNow("Crowd"));
  engine->Frame(kDt);
  auto* spawner = Find("Spawner")->GetComponent<CrowdSample::Spawner>();
  ASSERT_EQ(spawner->_players.size(), 50u);
  int guards = 0;
  for (GameObject* root : SceneManager::GetActiveScene().GetRootGameObjects())
    if (root->GetComponentInChildren<Vistrel::FieldOfView>() && root->activeSelf()) ++guards;
  EXPECT_EQ(guards, 50);
  EXPECT_EQ(spawner->_players[1]->transform()->position(), Vector3(-20, 1, 7));
  Text* label = Label("FpsLabel");
  ASSERT_NE(label, nullptr);
  auto* meter = label->GetComponent<CrowdSample::FpsMeter>();
  std::string last;
  int readings = 0, toggles = 0, activeBefore = -1;
  float due = meter->updateInterval;
  for (int i = 0; i < 60 * 60; ++i) {
    engine->Frame(kDt);
    last = label->text;
    if (meter->updateInterval != due) {  // a reading was written to the label
      due = meter->updateInterval;
      ++readings;
    }
    int active = 0;
    for (auto& t : spawner->_players) active += t->activeSelf() ? 1 : 0;
    if (active != activeBefore && activeBefore >= 0) ++toggles;
    activeBefore = active;
  }
  EXPECT_EQ(last, "FPS: 60.00");
  EXPECT_EQ(label->color, CrowdSample::FpsMeter::ColorFor(60));
  EXPECT_GE(readings, 59);  // once a second after the first half second
  EXPECT_GE(toggles, 8);  // a draw every 5 s
  EXPECT_GT(activeBefore, 10);
  EXPECT_LT(activeBefore, 40);
  // The colour's ends and its middle.
  EXPECT_EQ(CrowdSample::FpsMeter::ColorFor(25), Color(1.0f - 0.99f * 0.5f, 0.25f, 0, 1));
  EXPECT_EQ(CrowdSample::FpsMeter::ColorFor(500), Color(1.0f - 0.99f, 0.5f, 0, 1));
  EXPECT_EQ(CrowdSample::FpsMeter::ColorFor(0), Color(1, 0, 0, 1));
}
