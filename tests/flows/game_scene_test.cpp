// Whole "GameScene" runs driven frame by frame with scripted keys: the lobby a fresh store
// reaches, the routes to a win, the debug keys, the one-time gifts and prompts, bonus rewards and
// the stored equipment. The role choice and the intro, which start play, stand in as a direct
// call of DoneSelectRole; a found baby as the level set-up's CompleteFoundTarget.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/input/input_script.h"
#include "engine/physics/colliders.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/offscreen_indicator.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "gameplay/character.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/level_manager.h"
#include "gameplay/master_level.h"
#include "gameplay/object_pooling.h"
#include "gameplay/parents/parent_controller.h"
#include "gameplay/player_rig.h"
#include "gameplay/weapon_position.h"
#include "scenes/game_scene.h"
#include "screens/game_play_ui.h"
#include "screens/main_menu_panel.h"
#include "screens/game_over_panel.h"
#include "screens/ui_controller.h"
#include "screens/ui_manager.h"
#include "support/game_scene_fixture.h"

using namespace engine;
using nlohmann::json;

namespace {

struct GameSceneFlow : testing_support::GameSceneFlowTest {
  // Keys pressed `after` frames from now, through the headless input script.
  void Key(const char* key, int after = 1) {
    std::string error;
    std::string text = R"({"events":[{"frame":)" + std::to_string(engine->frameCount + after) + R"(,"do":"key","key":")" +
                       key + R"("}]})";
    auto script = InputScript::Parse(text, "flow", &error);
    ASSERT_TRUE(script) << error;
    InputScript::Install(std::move(script));
    engine->Run(after + 2, kDt);
  }
  // Every hidden baby found, as the found step of a broken prop reports it.
  void FindAll() {
    for (auto prop : std::vector<Ref<DestroyableObjectScript>>(master()->targetList))
      master()->CompleteFoundTarget(prop.get(), prop->id);
  }
};

TEST_F(GameSceneFlow, FreshStoreReachesLobbyWithTheLevelBuilt) {
  Launch();
  engine->Run(2, kDt);  // the props' own first frames
  EXPECT_EQ(gc()->GameStage, GameStage::Lobby);
  EXPECT_EQ(Count("stage", "value", "Lobby"), 1);

  // The map with one layout shown.
  LevelManager* lm = master()->currentLevelManager.get();
  ASSERT_NE(lm, nullptr);
  EXPECT_TRUE(lm->gameObject()->activeInHierarchy());
  int layouts = 0;
  for (auto& l : lm->layoutList) layouts += l->activeSelf() ? 1 : 0;
  EXPECT_EQ(layouts, 1);

  // Level 0 hides one baby: lined up for the intro inside the hidden group, with its HUD icon.
  ASSERT_EQ(master()->targetList.size(), 1u);
  DestroyableObjectScript* baby = master()->targetList[0].get();
  EXPECT_EQ(baby->transform()->position(), lm->CutScenePos[0]->position());
  EXPECT_FALSE(lm->HideGroup->activeSelf());
  EXPECT_FALSE(baby->part->activeSelf());
  EXPECT_EQ(hub()->gameplayPanel->MainTargetObject.size(), 1u);

  // Mom at the post of the drawn spot, facing the player.
  ASSERT_EQ(gc()->parentsController.size(), 1u);
  ParentController* mom = gc()->parentsController[0].get();
  EXPECT_EQ(mom->parentRole, ParentRole::Mom);
  EXPECT_EQ(mom->waitPos.get(), lm->ParentPos[static_cast<size_t>(master()->hideIndex[0])].get());
  // On the post, standing on the baked navigation mesh (which floats a few centimetres over the floor).
  Vector3 momAt = mom->transform()->position(), post = mom->waitPos->position();
  EXPECT_FLOAT_EQ(momAt.x, post.x);
  EXPECT_FLOAT_EQ(momAt.z, post.z);
  EXPECT_NEAR(momAt.y, post.y, 0.1f);

  // Twenty side props, each with its coin group from the pool.
  ASSERT_EQ(lm->centerAreaRandomSpawm->childCount(), 20);
  for (Transform* t : lm->centerAreaRandomSpawm->children()) {
    auto* prop = t->gameObject()->GetComponent<DestroyableObjectScript>();
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->targetClass, TargetClass::SideTarget);
    EXPECT_FALSE(prop->CoinShow.empty());
  }
  EXPECT_EQ(gc()->coinGroup->copies().size(), 30u) << "20 groups handed out without growing";

  // First-run keys.
  EXPECT_EQ(Stored("Skin0", -1), 0);
  EXPECT_EQ(Stored("item0"), 1);
  EXPECT_EQ(Stored("skin0"), 1);
  EXPECT_EQ(Stored("isNull"), 1);
  float firstPlay = PlayerPrefs::GetFloat("FirstTimePlay", 0.0f);
  EXPECT_GT(firstPlay, 7.0e8f) << "seconds since 2000";

  // The stored equipment: weapon 0 in the hand at its offset, diaper 0, no hat.
  ASSERT_TRUE(gc()->Weapon);
  EXPECT_EQ(gc()->Weapon->name, "Weapon_Hammer(Clone)");
  EXPECT_EQ(gc()->Weapon->transform()->parent(), gc()->charactor->hand.get());
  EXPECT_TRUE(gc()->charactor->Diapers[0]->activeSelf());
  for (auto& h : gc()->charactor->Hats) EXPECT_FALSE(h->activeSelf());

  // A reload keeps the first-play time.
  gc()->RetryLevel();
  Seconds(0.6f);
  EXPECT_EQ(Count("scene", "name", "GameScene"), 2);
  EXPECT_EQ(PlayerPrefs::GetFloat("FirstTimePlay", 0.0f), firstPlay);
}

TEST_F(GameSceneFlow, BothRoutesToTheWinRaiseTheLevelOnce) {
  Developer();  // Home, late
  Launch({{"Level", 3}});  // two babies
  ASSERT_EQ(master()->targetList.size(), 2u);
  Play();
  FindAll();
  engine->Frame(kDt);  // the physics step after the list emptied wins
  EXPECT_EQ(gc()->GameStage, GameStage::EndGame);
  EXPECT_EQ(Stored("Level"), 4);
  Seconds(1.0f);  // the icons pop in real time and get their marks; the HUD is hidden by the win
  for (auto& icon : hub()->gameplayPanel->MainTargetObject) EXPECT_TRUE(icon->CompleteUI->activeSelf());
  EXPECT_FALSE(hub()->gameplayPanel->gameObject()->activeSelf());
  master()->CheckLeftTarget();  // the HUD's route, late: the stage is over
  Key("Home");
  Seconds(2.0f);
  EXPECT_EQ(Stored("Level"), 4);
  EXPECT_EQ(Count("stage", "value", "EndGame"), 1);
  EXPECT_EQ(Count("analytics", "event", "level_win"), 1);
  EXPECT_TRUE(hub()->gameWinUI->activeSelf());
  EXPECT_FALSE(hub()->gameOverUI) << "a won level has no game-over screen";
}

TEST_F(GameSceneFlow, HomeWinsOnlyInPlay) {
  struct Case { const char* name; int stage; int levelAfter; };  // stage: 0 Lobby, 1 play, 3 after a loss
  Developer();
  for (Case c : {Case{"lobby", 0, 2}, Case{"in play", 1, 3}, Case{"after a loss", 3, 2}}) {
    Launch({{"Level", 2}});
    if (c.stage >= 1) Play();
    if (c.stage == 3) gc()->GameOver();
    Key("Home");
    EXPECT_EQ(Stored("Level"), c.levelAfter) << c.name;
    EXPECT_EQ(gc()->isGameWin, c.stage == 1) << c.name;
    EXPECT_EQ(gc()->GameStage, c.stage == 0 ? GameStage::Lobby : GameStage::EndGame) << c.name;
    EXPECT_FALSE(gc()->charactor->hitSight->activeSelf()) << c.name;  // hidden on every Home
  }
}

TEST_F(GameSceneFlow, TutorialGiftOnlyAtTheSecondLevelOnce) {
  struct Case { int level, finishTut, coinsAfter; bool tut; };
  for (Case c : {Case{1, 0, 600, true}, Case{1, 1, 100, false}, Case{0, 0, 100, false}, Case{2, 0, 100, false}}) {
    Launch({{"Level", c.level}, {"finishTut", c.finishTut}, {"Coin", 100}});
    EXPECT_EQ(Stored("Coin"), c.coinsAfter) << c.level << "/" << c.finishTut;
    EXPECT_EQ(hub()->coinText->text, std::to_string(c.coinsAfter));
    EXPECT_EQ(gc()->Tut->activeSelf(), c.tut);
    EXPECT_EQ(Stored("finishTut"), c.tut ? 1 : c.finishTut);
    EXPECT_EQ(gc()->Hand->activeSelf(), c.level < 2);
  }
}

TEST_F(GameSceneFlow, RatePromptOnlyAtTheSeventhLevelOnce) {
  struct Case { int level, showedRate; bool shown; };
  for (Case c : {Case{6, 0, true}, Case{6, 1, false}, Case{5, 0, false}, Case{7, 0, false}, Case{1, 0, false}}) {
    Launch({{"Level", c.level}, {"ShowedRate", c.showedRate}});
    EXPECT_EQ(hub()->mainMenuPanel->RateUsPanel->activeSelf(), c.shown) << c.level << "/" << c.showedRate;
    EXPECT_EQ(Stored("ShowedRate"), c.shown ? 1 : c.showedRate);
    if (c.shown) {
      EXPECT_EQ(hub()->NumberOfStartRate, 5);
    }
    // The spin and skin buttons appear from the second level on.
    EXPECT_EQ(hub()->mainMenuPanel->spinButton->gameObject()->activeSelf(), c.level >= 1);
  }
}

TEST_F(GameSceneFlow, CountdownShowsTheGoalThenStartsPlay) {
  struct Case { int level; const char* goal; bool timer; bool boosters; bool icons; };
  for (Case c : {Case{0, "Find the hiding baby", false, true, true}, Case{4, "Find the hiding baby in 86s", true, true, true},
                 Case{7, "Bonus Level", true, false, false}, Case{9, "Boss Fight", false, true, true}}) {
    Launch({{"Level", c.level}});
    GamePlayUI* hud = hub()->gameplayPanel.get();
    hud->_SetActive(true);
    gc()->DoneSelectRole();
    EXPECT_TRUE(hud->CoutDownPanel->activeSelf());
    EXPECT_EQ(hud->TargetText->text, c.goal);
    EXPECT_EQ(hud->StartIn3s->text, "STARTING IN 3");
    Seconds(1.05f);
    EXPECT_EQ(hud->StartIn3s->text, "STARTING IN 2");
    EXPECT_EQ(gc()->GameStage, GameStage::Lobby);
    Seconds(2.05f);
    EXPECT_EQ(gc()->GameStage, GameStage::InGame) << c.goal;
    EXPECT_FALSE(hud->CoutDownPanel->activeSelf());
    EXPECT_TRUE(gc()->charactor->hitSight->activeSelf());
    EXPECT_FALSE(gc()->charactor->box->isTrigger());
    EXPECT_EQ(hud->TimeLeft->activeSelf(), c.timer);
    EXPECT_EQ(hud->BoostGroup->activeSelf(), c.boosters);
    EXPECT_EQ(hud->TargetHolder->activeSelf(), c.icons);
    for (auto& prop : master()->targetList) EXPECT_TRUE(prop->arrow->enabled());
    if (c.timer) {
      int limit = c.level == 7 ? master()->currentLevelData->TimePlayBonusLevel : master()->currentLevelData->TimePlayHard;
      EXPECT_EQ(hud->TimeLeftText->text, std::to_string(limit));
      Seconds(1.0f);
      EXPECT_EQ(hud->TimeLeftText->text, std::to_string(limit - 1));
      EXPECT_NEAR(hud->TimeLeftImage->fillAmount, static_cast<float>(limit - 1) / static_cast<float>(limit), 1e-5f);
    }
  }
}

TEST_F(GameSceneFlow, ALossSwitchesTheArrowsOffAndShowsTheGameOverScreen) {
  Launch({{"Level", 3}});
  Play();
  gc()->GameOver();
  for (auto& prop : master()->targetList) EXPECT_FALSE(prop->arrow->enabled());
  Seconds(0.9f);
  EXPECT_FALSE(hub()->gameOverPanel->gameObject()->activeSelf());
  Seconds(0.2f);
  EXPECT_TRUE(hub()->gameOverPanel->gameObject()->activeSelf()) << "one second after the loss";
  EXPECT_EQ(Count("analytics", "event", "level_lose"), 1);
}

TEST_F(GameSceneFlow, BonusLevelPaysTheCoinsPickedUp) {
  LevelData& bonus = LevelDatas::Get().At(7);
  ASSERT_EQ(bonus.levelType, LevelType::BonusLevel);
  const int authored = bonus.reward;

  // Won by Home: the reward becomes the coins of this attempt.
  Developer();
  Launch({{"Level", 7}});
  EXPECT_TRUE(master()->targetList.empty());
  EXPECT_TRUE(gc()->parentsController.empty());
  Play();
  gc()->CoinTaken = 40;  // four coins picked up
  Seconds(1.0f);
  EXPECT_EQ(gc()->GameStage, GameStage::InGame) << "an empty target list does not win a bonus level";
  Key("Home");
  EXPECT_EQ(bonus.reward, 40);
  EXPECT_EQ(Stored("Level"), 8);

  // Played again in the same process: it starts from that value; the timer's end wins it.
  Launch({{"Level", 7}});
  EXPECT_EQ(master()->currentLevelData->reward, 40);
  Play();
  gc()->CoinTaken = 20;
  Seconds(static_cast<float>(bonus.TimePlayBonusLevel) - 0.5f);
  EXPECT_EQ(gc()->GameStage, GameStage::InGame);
  Seconds(2.0f);  // the timer ends one second after it shows 0
  EXPECT_EQ(gc()->GameStage, GameStage::EndGame);
  EXPECT_TRUE(gc()->isGameWin);
  EXPECT_EQ(bonus.reward, 20);
  EXPECT_EQ(Count("analytics", "event", "level_lose"), 0);
  bonus.reward = authored;
}

TEST_F(GameSceneFlow, HardLevelWonWithTimeLeftIsNeverLost) {
  Launch({{"Level", 4}});
  ASSERT_EQ(gc()->levelType, LevelType::HardLevel);
  Play();
  FindAll();
  Seconds(static_cast<float>(master()->currentLevelData->TimePlayHard) + 5.0f);
  EXPECT_TRUE(gc()->isGameWin);
  EXPECT_EQ(Count("analytics", "event", "level_lose"), 0);
  EXPECT_EQ(Count("stage", "value", "EndGame"), 1);
}

TEST_F(GameSceneFlow, HardLevelTimerStopsAtACatch) {
  Launch({{"Level", 4}});
  Play();
  // A catch ends play and the timer with it: the level is lost once, not again when the time
  // would have run out behind the game-over screen.
  gc()->Catched = true;
  gc()->GameOver();
  Seconds(1.2f);
  EXPECT_TRUE(hub()->gameOverPanel->gameObject()->activeSelf());
  const std::string left = hub()->gameplayPanel->TimeLeftText->text;
  Seconds(static_cast<float>(master()->currentLevelData->TimePlayHard) + 2.0f);
  EXPECT_EQ(Count("analytics", "event", "level_lose"), 1);
  EXPECT_EQ(hub()->gameplayPanel->TimeLeftText->text, left) << "the clock stands";
  EXPECT_EQ(Stored("Level"), 4);
}

TEST_F(GameSceneFlow, StoredEquipmentAcrossTheCatalogueLists) {
  struct Case { int type, index; const char* model; int hat; const char* hatModel; };
  // Weapon ids run over both kinds (4 hammers, then swords); hat ids follow the 8 diapers.
  for (Case c : {Case{0, 0, "Weapon_Hammer", -1, nullptr}, Case{0, 3, "Weapon_Axe", 8, "hat_cap"},
                 Case{1, 4, "Weapon_Sword", 11, "hat_cowboy"}, Case{1, 6, "Weapon_Saber", 5, nullptr}}) {
    Launch({{"WeaponType", c.type}, {"WeaponIndex", c.index}, {"Skin1", c.hat}, {"Skin0", 2}});
    ASSERT_TRUE(gc()->Weapon) << c.model;
    EXPECT_EQ(gc()->Weapon->name, std::string(c.model) + "(Clone)");
    EXPECT_EQ(gc()->currentWeapon->id, c.index);
    EXPECT_EQ(gc()->Weapon->transform()->localPosition(),
              gc()->Weapon->GetComponent<weaponPosition>()->weaponPositionLocation);
    std::string shownHat;
    for (auto& h : gc()->charactor->Hats)
      if (h->activeSelf()) shownHat = h->name;
    EXPECT_EQ(shownHat, c.hatModel ? c.hatModel : "") << "Skin1 = " << c.hat;
    EXPECT_TRUE(gc()->charactor->Diapers[2]->activeSelf());
  }

  // A lent weapon lasts for the attempt and is never marked owned.
  Launch({{"WeaponType", 0}, {"WeaponIndex", 1}});
  gc()->ChangeWeapon(1, 5, true);
  engine->Frame(kDt);
  EXPECT_EQ(gc()->Weapon->name, "Weapon_Katana(Clone)");
  EXPECT_EQ(gc()->charactor->hand->childCount(), 1) << "the old model is gone at the end of the frame";
  EXPECT_EQ(Stored("item5"), 0);
  gc()->RetryLevel();
  Seconds(0.6f);
  EXPECT_EQ(gc()->Weapon->name, "Weapon_Mallet(Clone)");

  // A kept change: the caller stores the choice, the change marks it owned.
  PlayerPrefs::SetInt("WeaponType", 1);
  PlayerPrefs::SetInt("WeaponIndex", 6);
  gc()->ChangeWeapon(-1, -1, false);
  EXPECT_EQ(gc()->Weapon->name, "Weapon_Saber(Clone)");
  EXPECT_EQ(Stored("item6"), 1);
}

TEST_F(GameSceneFlow, StatBoostsLastForTheAttempt) {
  Launch();
  for (int i = 0; i < 3; ++i) gc()->UpdateStatusOfPlayer("Size", 0);
  gc()->UpdateStatusOfPlayer("MoveSpeed", 0);
  gc()->UpdateStatusOfPlayer("MoveSpeed", 0);
  gc()->UpdateStatusOfPlayer("AttackSpeed", 0);
  gc()->UpdateStatusOfPlayer("Jump", 0);
  EXPECT_EQ(gc()->player->transform()->localScale(), Vector3::one() * (8 * kPlayerStandScale));
  EXPECT_FLOAT_EQ(gc()->charactor->moveSpeed, 8.0f * 1.5f * 1.5f);
  EXPECT_FLOAT_EQ(gc()->charactor->attackSpeed, 4.0f);
  gc()->RetryLevel();
  Seconds(0.6f);
  EXPECT_EQ(gc()->player->transform()->localScale(), Vector3::one() * kPlayerStandScale);
  EXPECT_FLOAT_EQ(gc()->charactor->moveSpeed, 8.0f);
}

TEST_F(GameSceneFlow, DeleteWipesTheStoreAndInsertAddsCoins) {
  Developer();
  Launch({{"Coin", 5}, {"Level", 3}});
  Key("Insert");
  EXPECT_EQ(Stored("Coin"), 10005);
  EXPECT_EQ(hub()->coinText->text, "10K");
  Key("Delete");
  EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
  EXPECT_FALSE(PlayerPrefs::HasKey("isNull"));
  EXPECT_EQ(Stored("Coin"), 0);
}

TEST_F(GameSceneFlow, WithoutTheDeveloperSwitchTheDebugKeysDoNothing) {
  struct Case { const char* key; bool inPlay; };
  for (Case c : {Case{"Insert", false}, Case{"Delete", false}, Case{"Home", false}, Case{"Home", true},
                 Case{"Delete", true}, Case{"Insert", true}}) {
    SCOPED_TRACE(std::string(c.key) + (c.inPlay ? " in play" : " in the lobby"));
    Launch({{"Coin", 5}, {"Level", 3}});
    if (c.inPlay) Play();
    else Seconds(0.5f);  // the lobby's own start-up writes are done
    const size_t before = trace.size();
    const GameStage stage = gc()->GameStage;
    Key(c.key);
    Seconds(2.2f);  // past a win's screen, had there been one
    EXPECT_EQ(Stored("Coin"), 5);
    EXPECT_EQ(Stored("Level"), 3);
    EXPECT_TRUE(PlayerPrefs::HasKey("isNull")) << "the store is kept";
    EXPECT_EQ(hub()->coinText->text, "5");
    EXPECT_EQ(gc()->GameStage, stage);
    EXPECT_FALSE(gc()->isGameWin);
    EXPECT_FALSE(hub()->gameWinUI->activeSelf());
    EXPECT_TRUE(hub()->gameOverUI) << "the game-over screen is kept";
    for (size_t i = before; i < trace.size(); ++i) EXPECT_NE(trace[i].value("type", ""), "pref") << trace[i].dump();
  }
}

TEST_F(GameSceneFlow, HomeOutsidePlayLeavesTheNextLossItsGameOverScreen) {
  Developer();
  Launch({{"Level", 2}});
  Key("Home");  // in the lobby: no win
  ASSERT_EQ(gc()->GameStage, GameStage::Lobby);
  ASSERT_TRUE(hub()->gameOverUI) << "nothing was won";
  Play();
  // The mom sees the player 10 m ahead, runs at it and catches it.
  Seconds(1.2f);
  ParentController* mom = gc()->parentsController.at(0).get();
  Transform* t = mom->transform();
  player()->transform()->SetPositionAndRotation(t->position() + t->forward() * 10.0f, Quaternion::identity());
  for (int i = 0; i < 600 && !gc()->Catched; ++i) Frames(1);
  ASSERT_TRUE(gc()->Catched);
  Seconds(1.1f);
  ASSERT_TRUE(hub()->gameOverUI);
  EXPECT_TRUE(hub()->gameOverPanel->gameObject()->activeInHierarchy()) << "the loss has its screen";
  // And its way out: no thanks reloads the scene for another try.
  Press(hub()->gameOverPanel->nothanksBtn.get());
  Seconds(1.0f);
  EXPECT_EQ(Count("scene", "name", "GameScene"), 2) << "loaded again";
  EXPECT_EQ(Stored("Level"), 2);
}

TEST_F(GameSceneFlow, TheOldCheatCornerIsOnlySteeringWithoutTheDeveloperSwitch) {
  Launch({{"Coin", 5}, {"Level", 1}, {"finishTut", 1}});
  Play();
  EXPECT_FALSE(hub()->CheatBtn->gameObject()->activeInHierarchy()) << "no hidden button over the stick";
  const Vector3 from = player()->transform()->position();
  const size_t before = trace.size();
  // A finger put down in the bottom-left corner steers; lifted there, it swings the weapon; a tap
  // there is another swing.
  std::string error;
  const int f = engine->frameCount;
  auto script = InputScript::Parse(json{{"events", json::array({
      {{"frame", f + 1}, {"do", "down"}, {"x", 30}, {"y", 30}},
      {{"frame", f + 2}, {"do", "move"}, {"x", 130}, {"y", 230}},
      {{"frame", f + 40}, {"do", "move"}, {"x", 30}, {"y", 30}},
      {{"frame", f + 41}, {"do", "up"}, {"x", 30}, {"y", 30}},
      {{"frame", f + 80}, {"do", "tap"}, {"x", 30}, {"y", 30}}})}}.dump(),
      "flow", &error);
  ASSERT_TRUE(script) << error;
  InputScript::Install(std::move(script));
  Frames(100);
  EXPECT_GT((player()->transform()->position() - from).magnitude(), 1.0f) << "the corner steered the player";
  EXPECT_EQ(Stored("Coin"), 5);
  EXPECT_FALSE(PlayerPrefs::HasKey("isCheat"));
  EXPECT_EQ(hub()->coinText->text, "5");
  for (size_t i = before; i < trace.size(); ++i) {
    EXPECT_NE(trace[i].value("key", ""), "isCheat");
    EXPECT_NE(trace[i].value("type", ""), "input") << "refused: " << trace[i].dump();
  }
}

TEST_F(GameSceneFlow, WithTheDeveloperSwitchTheCheatButtonIsShownLabelledAndWorks) {
  Developer();
  Launch({{"Coin", 5}, {"Level", 1}, {"finishTut", 1}});
  Button* cheat = hub()->CheatBtn.get();
  ASSERT_TRUE(cheat->gameObject()->activeInHierarchy());
  Text* label = cheat->GetComponentInChildren<Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "CHEAT");
  EXPECT_GT(cheat->targetGraphic->color.a, 0.5f) << "it can be seen";
  Play();
  Press(cheat);
  EXPECT_EQ(Stored("Coin"), 100000000);
  EXPECT_EQ(Stored("isCheat"), 1);
  EXPECT_EQ(hub()->coinText->text, "100000000");
}

}  // namespace
