// GameSceneFlowTest: the flow tests' start of "GameScene" as a new process makes it: an empty
// store with the given ints, a fresh engine, a seeded random, the scene loaded and its first
// frames run; then the 3-2-1 start and the accessors every flow reads. The trace is collected.
// The reward loop's road is here too, for every flow that needs it: the tap to play up to play,
// a win (the developer's key) up to the win screen, a catch up to the game-over screen.
// The vendor SDKs are scripted as in a headless run of the game: no ad is available and every
// callback comes in the frame order, and the network is off as in a headless run (the menu's
// reachability probe fails at the next frame instead of whenever a lookup gives up), so that the
// wall clock never decides what a flow sees. The developer switch is off, as in a player's run;
// a flow that uses the developer controls turns it on with Developer().
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/net/http.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "gameplay/character.h"
#include "gameplay/game_controller1.h"
#include "gameplay/master_level.h"
#include "gameplay/parents/parent_controller.h"
#include "scenes/game_scene.h"
#include "screens/boss_fight_panel.h"
#include "screens/game_over_panel.h"
#include "screens/game_play_ui.h"
#include "screens/game_win_panel.h"
#include "screens/main_menu_panel.h"
#include "screens/rank_controller.h"
#include "screens/ui_manager.h"
#include "sdk/mediation/mediation.h"
#include "support/headless_sdks.h"
#include "support/played_store.h"
#include "support/ui_tap.h"

namespace testing_support {

class GameSceneFlowTest : public ::testing::Test {
 public:
  static constexpr float kDt = 1.0f / 60.0f;
  using Prefs = std::initializer_list<std::pair<const char*, int>>;

  std::unique_ptr<engine::Engine> engine;
  std::vector<nlohmann::json> trace;  // since the last Launch
  std::unique_ptr<HeadlessSdks> sdks;  // from SetUp to TearDown

  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    engine::PlayerPrefs::DeleteAll();
    engine::Trace::SetListener(&Listen, this);
    engine::HttpClient::SetOffline(true);
    engine::Application::SetDeveloperMode(false);
    sdks = std::make_unique<HeadlessSdks>();
  }
  void TearDown() override {
    engine.reset();
    sdks.reset();
    engine::HttpClient::SetOffline(false);
    engine::Application::SetDeveloperMode(false);
    engine::Trace::SetListener(nullptr, nullptr);
    engine::Debug::SetConsoleEnabled(true);
  }

  // A start of "GameScene" with these stored ints (on top of what is stored), random seeded with
  // `seed`, run for `frames` frames of kDt. One engine at a time: the previous one goes first.
  void Launch(Prefs prefs = {}, int seed = 7, int frames = 1) {
    engine.reset();
    trace.clear();
    for (auto& [key, value] : prefs) engine::PlayerPrefs::SetInt(key, value);
    engine = std::make_unique<engine::Engine>();
    engine::Random::InitState(seed);
    RegisterGameScene();
    ASSERT_TRUE(engine->LoadSceneNow("GameScene"));
    engine->Run(frames, kDt);
  }
  void LaunchLevel(int level, int seed = 7, int frames = 1) { Launch({{"Level", level}}, seed, frames); }
  // The same on a store that has played the first level (kPlayedFirstLevel), `prefs` on top.
  void LaunchPlayed(Prefs prefs = {}, int seed = 7, int frames = 1) {
    engine.reset();
    for (const char* key : kPlayedFirstLevel) engine::PlayerPrefs::SetInt(key, 1);
    Launch(prefs, seed, frames);
  }
  // The developer switch (the game's --dev), before a Launch: the scene reads it when it starts.
  void Developer(bool on = true) { engine::Application::SetDeveloperMode(on); }

  // The level starts as the role choice or the intro would start it: the HUD, the 3-2-1, play.
  void Play() {
    hub()->gameplayPanel->_SetActive(true);
    menu()->_SetActive(false);  // as the tap to play hides it
    gc()->DoneSelectRole();
    Seconds(3.1f);
    ASSERT_EQ(gc()->GameStage, GameStage::InGame);
  }
  void Seconds(float s) { engine->RunSeconds(s, kDt); }
  void Frames(int n) { engine->Run(n, kDt); }
  // The player's press: a tap at the control's centre in the next frame, hit-tested. A press that
  // cannot land (covered, hidden, locked) fails the test and presses nothing.
  void Press(const engine::Component* control) {
    ASSERT_NE(control, nullptr);
    if (auto* s = dynamic_cast<const engine::Selectable*>(control)) {
      ASSERT_TRUE(s->IsInteractable()) << engine::UIPath(control->gameObject()) << " is not interactable";
    }
    TapUI(*engine, control->gameObject());
  }
  // The same tap on whatever is there, locked or not: a flow that shows a locked button changing
  // nothing taps it so. Hidden or covered, it still fails.
  void Tap(engine::GameObject* target) { TapUI(*engine, target, kDt); }
  void Tap(const engine::Component* control) { Tap(control ? control->gameObject() : nullptr); }
  // A key pressed in one frame and released in the next.
  void PressKey(engine::KeyCode key) {
    engine::InputFeed::KeyDown(key);
    Frames(1);
    engine::InputFeed::KeyUp(key);
    Frames(1);
  }

  // The menu's tap to play, the intro and the 3-2-1, up to play. From the third level on the role
  // choice comes first; its way on is the controller's start (the role choice has flows of its own).
  void StartLevel() {
    // Every fifth level's lobby opens the boss offer over the menu: its buttons are its own business.
    if (hub()->bossFightPanel) hub()->bossFightPanel->_SetActive(false);
    Tap(menu()->taptoPlay);
    if (menu()->chooseRole->activeSelf()) {
      menu()->chooseRole->SetActive(false);
      hud()->_SetActive(true);
      gc()->DoneSelectRole();
    }
    for (int i = 0; i < 900 && gc()->GameStage != GameStage::InGame; ++i) Frames(1);
    ASSERT_EQ(gc()->GameStage, GameStage::InGame);
  }
  // The Home key (a developer's) wins; the win screen shows 2 s later. Returns on the frame after
  // it shows (its first frame's set-up has run).
  void WinToScreen() {
    Developer();
    PressKey(engine::KeyCode::Home);
    for (int i = 0; i < 200 && !win()->gameObject()->activeInHierarchy(); ++i) Frames(1);
    ASSERT_TRUE(win()->gameObject()->activeInHierarchy());
    Frames(1);
  }
  // A parent's catch; returns on the frame the game-over screen shows, 1 s later.
  void CaughtToScreen() {
    ASSERT_FALSE(gc()->parentsController.empty());
    player()->Catch(gc()->parentsController[0].get());
    for (int i = 0; i < 66 && !over()->gameObject()->activeInHierarchy(); ++i) Frames(1);
    ASSERT_TRUE(over()->gameObject()->activeInHierarchy()) << "no game-over screen 1.1 s after the catch";
  }
  // Nobody catches the player (the parents stand still).
  void StillParents() {
    for (auto& p : gc()->parentsController) p->_isForzen = true;
  }

  GameController1* gc() const { return GameController1::Ins.get(); }
  MasterLevel* master() const { return MasterLevel::Ins.get(); }
  UIManager* hub() const { return UIManager::Ins.get(); }
  MainMenuPanel* menu() const { return hub()->mainMenuPanel.get(); }
  GamePlayUI* hud() const { return hub()->gameplayPanel.get(); }
  Character* player() const { return gc()->charactor.get(); }
  GameWinPanel* win() const { return hub()->gameWinPanel.get(); }
  GameOverPanel* over() const { return hub()->gameOverPanel.get(); }
  RankController* rank() const { return hub()->rankController.get(); }
  // The scripted ad network of the run: how its full-screen ads end (`outcome`), what it was asked.
  sdk::ScriptedMediation* ads() const { return sdks->ads.get(); }

  int Stored(const char* key, int def = 0) const { return engine::PlayerPrefs::GetInt(key, def); }
  // Trace lines of `type` whose `field` is `value`.
  int Count(const std::string& type, const std::string& field, const std::string& value) const {
    int n = 0;
    for (auto& l : trace)
      if (l.value("type", "") == type && l.contains(field) && l[field] == value) ++n;
    return n;
  }

 private:
  static void Listen(const nlohmann::json& line, void* self) {
    static_cast<GameSceneFlowTest*>(self)->trace.push_back(line);
  }
};

}  // namespace testing_support
