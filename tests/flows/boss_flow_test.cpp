// The boss fight in "GameScene", driven headless: the offer over the lobby's menu of every fifth
// level (the first fight free, later ones by the "levelBoss" video, no video leaving it open,
// declining putting a fresh normal level in place of the standing one), then the boss itself:
// its attack schedule, its marks lost to the player's weapon and its death, which ends nothing.
// Buttons are pressed through the pointer: a click at the button's place that hit-tests.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input_script.h"
#include "engine/physics/colliders.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/offscreen_indicator.h"
#include "gameplay/boss/level_boss.h"
#include "gameplay/character.h"
#include "gameplay/coin_list.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/level_manager.h"
#include "gameplay/master_level.h"
#include "gameplay/object_pooling.h"
#include "gameplay/parents/parent_controller.h"
#include "scenes/game_scene.h"
#include "screens/boss_fight_panel.h"
#include "screens/game_play_ui.h"
#include "screens/main_menu_panel.h"
#include "screens/ui_manager.h"
#include "sdk/mediation/mediation.h"
#include "support/game_scene_fixture.h"

using namespace engine;
using nlohmann::json;

namespace {

const char* kPlay = "Canvas/bossFightPanel/Box/PlayButtons/playBtn";
const char* kAdsPlay = "Canvas/bossFightPanel/Box/PlayButtons/adsPLayBtn";
const char* kNoThanks = "Canvas/bossFightPanel/Box/noThanksBtn";
const char* kTapToPlay = "Canvas/mainMenuPanel/mainMenuPanel/taptoPlay";

struct BossFlow : testing_support::GameSceneFlowTest {
  std::function<void(const json&)> onTrace;  // sees each trace line as it is written

  static void Listen(const json& line, void* self) {
    auto* t = static_cast<BossFlow*>(self);
    t->trace.push_back(line);
    if (t->onTrace) t->onTrace(line);
  }
  void SetUp() override {
    GameSceneFlowTest::SetUp();
    Trace::SetListener(&Listen, this);
  }
  // The lobby of level index `level`, with the ad SDK started (its outcome set first).
  void Launch(int level, bool freeFightUsed = false, sdk::AdOutcome outcome = sdk::AdOutcome::Reward) {
    onTrace = nullptr;
    sdks->FreshAds(outcome);
    // Consent given: no popup over the lobby.
    GameSceneFlowTest::Launch({{"Level", level}, {"gdprnew", 1}, {"isFirstTimePlayBoss", freeFightUsed ? 1 : 0}}, 11);
    Seconds(0.7f);  // the ad SDK starts
  }
  // One event of the headless input script, `after` frames from now; false (with the reader's
  // reason) when the reader refuses it.
  ::testing::AssertionResult Schedule(json event, int after) {
    event["frame"] = engine->frameCount + after;
    std::string error;
    auto script = InputScript::Parse(json{{"events", json::array({event})}}.dump(), "flow", &error);
    if (!script) return ::testing::AssertionFailure() << error;
    InputScript::Install(std::move(script));
    return ::testing::AssertionSuccess();
  }
  // A finger's tap on the screen `after` frames from now: the lifted finger swings the weapon.
  ::testing::AssertionResult SwingAfter(int after) { return Schedule({{"do", "tap"}, {"x", 540}, {"y", 800}}, after); }
  // The player stands 1.9 m in front of the boss, facing it.
  void FaceTheBoss(LevelBoss* b) {
    Vector3 at = b->transform()->position() + Vector3(0, 0, 1.9f);
    gc()->charactor->transform()->SetPositionAndRotation(Vector3(at.x, 0, at.z), Quaternion::Euler(0, 180, 0));
  }
  // A pointer click on the UI object at `path`; false (with the reason) when it could not land.
  ::testing::AssertionResult Click(const std::string& path) {
    size_t before = trace.size();
    if (auto scheduled = Schedule({{"do", "click"}, {"target", path}}, 1); !scheduled) return scheduled;
    engine->Run(2, kDt);
    for (size_t i = before; i < trace.size(); ++i)
      if (trace[i].value("type", "") == "input")
        return ::testing::AssertionFailure() << "click on " << path << ": " << trace[i].dump();
    return ::testing::AssertionSuccess();
  }

  BossFightPanel* offer() const { return hub()->bossFightPanel.get(); }
  GameObject* FreeMark() const {
    Transform* t = offer()->playBtn->transform()->Find("FreeMark");
    return t ? t->gameObject() : nullptr;
  }
  bool OfferOpen() const { return offer()->gameObject()->activeSelf(); }
  LevelBoss* boss() const {
    return gc()->levelResource ? gc()->levelResource->GetComponentInChildren<LevelBoss>() : nullptr;
  }
  int Maps() const {
    int n = 0;
    for (GameObject* r : engine->activeScene().GetRootGameObjects())
      if (r->activeInHierarchy() && r->GetComponent<LevelManager>()) ++n;
    return n;
  }
  // Level index 4's free fight taken and in play, as the role choice would start it (the 3-2-1,
  // then play), with the parents away so that nothing catches the player meanwhile: the boss.
  LevelBoss* FightInPlay() {
    Launch(4);
    EXPECT_TRUE(Click(kPlay));
    hub()->mainMenuPanel->_SetActive(false);
    hub()->gameplayPanel->_SetActive(true);
    gc()->DoneSelectRole();
    Seconds(3.1f);
    EXPECT_EQ(gc()->GameStage, GameStage::InGame);
    for (auto& p : gc()->parentsController) p->gameObject()->SetActive(false);
    return boss();
  }
};

}  // namespace

TEST_F(BossFlow, TheOfferOpensInTheLobbyOfEveryFifthLevelAboveTheMenu) {
  struct Case { int level; bool opens; };
  for (Case c : {Case{0, false}, Case{3, false}, Case{4, true}, Case{5, false}, Case{9, true}, Case{14, true}}) {
    SCOPED_TRACE(c.level);
    Launch(c.level);
    EXPECT_EQ(OfferOpen(), c.opens);
    EXPECT_EQ(gc()->levelBossDisplayObject->activeSelf(), c.opens) << "the boss stands as a preview";
    EXPECT_EQ(Maps(), 1);
    EXPECT_EQ(boss(), nullptr);
    if (!c.opens) continue;
    EXPECT_GT(offer()->transform()->GetSiblingIndex(), hub()->mainMenuPanel->transform()->GetSiblingIndex());
    // The menu's play button lies under the offer: a click there reaches the offer, not the menu.
    EXPECT_FALSE(Click(kTapToPlay));
    EXPECT_EQ(Count("analytics", "event", "level_start"), 0);
    EXPECT_TRUE(OfferOpen());
  }
}

TEST_F(BossFlow, TheFirstFightIsFreeAndItsMarkIsStoredBeforeTheBossIsBuilt) {
  Launch(4);
  ASSERT_TRUE(OfferOpen());
  GameObject* free = FreeMark();
  ASSERT_NE(free, nullptr);
  EXPECT_TRUE(free->activeSelf()) << "the free fight is marked";
  EXPECT_EQ(offer()->playBtn->transform()->GetSiblingIndex(), 1) << "the free play is drawn on top";
  bool bossBuiltWhenStored = true;
  onTrace = [&](const json& l) {
    if (l.value("type", "") == "pref" && l.value("key", "") == "isFirstTimePlayBoss")
      bossBuiltWhenStored = static_cast<bool>(gc()->levelResource);
  };
  ASSERT_TRUE(Click(kPlay));
  EXPECT_FALSE(bossBuiltWhenStored);
  EXPECT_EQ(PlayerPrefs::GetInt("isFirstTimePlayBoss", 0), 1);
  EXPECT_EQ(ads()->counts().rewardedShows, 0) << "no video for the free fight";
  EXPECT_FALSE(OfferOpen());
  EXPECT_FALSE(gc()->levelBossDisplayObject->activeSelf());
  ASSERT_NE(boss(), nullptr);
  EXPECT_EQ(Maps(), 1) << "the boss comes beside the level that stands";
  EXPECT_EQ(gc()->GameStage, GameStage::Lobby);
  EXPECT_TRUE(hub()->mainMenuPanel->gameObject()->activeSelf());
  // Arena 0 ("bossIndex" is never written) and every mark shown.
  auto* arenas = gc()->levelResource->GetComponent<SpawnBossLevel>();
  ASSERT_EQ(arenas->listLevelBoss.size(), 2u);
  EXPECT_TRUE(arenas->listLevelBoss[0]->activeSelf());
  EXPECT_FALSE(arenas->listLevelBoss[1]->activeSelf());
  for (auto& mark : boss()->fullBlood) EXPECT_TRUE(mark->activeInHierarchy());
}

TEST_F(BossFlow, ALaterFightIsPlayedByTheVideoWhenItCloses) {
  // Watched to the end, closed early, or rewarded after the close: the fight starts on the close.
  for (sdk::AdOutcome outcome : {sdk::AdOutcome::Reward, sdk::AdOutcome::Close, sdk::AdOutcome::Late}) {
    SCOPED_TRACE(sdk::AdOutcomeName(outcome));
    Launch(9, true, outcome);
    ads()->delivery = sdk::Delivery::FramesLater;
    ads()->framesLater = 20;
    ASSERT_TRUE(OfferOpen());
    ASSERT_NE(FreeMark(), nullptr);
    EXPECT_FALSE(FreeMark()->activeSelf());
    EXPECT_EQ(offer()->playBtn->transform()->GetSiblingIndex(), 0) << "the video's button is drawn on top";
    ASSERT_TRUE(Click(kAdsPlay));
    EXPECT_EQ(ads()->counts().rewardedShows, 1);
    ASSERT_EQ(ads()->placements().size(), 1u);
    EXPECT_EQ(ads()->placements()[0], "levelBoss");
    EXPECT_FALSE(OfferOpen()) << "hidden right after the request";
    EXPECT_EQ(Time::timeScale(), 0.0f) << "the game waits while the video plays";
    EXPECT_EQ(boss(), nullptr) << "not before the video closes";
    Seconds(1.0f);
    ASSERT_NE(boss(), nullptr);
    EXPECT_EQ(Maps(), 1);
    EXPECT_EQ(gc()->GameStage, GameStage::Lobby);
    EXPECT_FALSE(gc()->levelBossDisplayObject->activeSelf());
  }
}

TEST_F(BossFlow, WithNoVideoTheOfferStaysOpenAndCanBeDeclined) {
  Launch(9, true, sdk::AdOutcome::Unavailable);
  ASSERT_TRUE(Click(kAdsPlay));
  EXPECT_EQ(ads()->counts().rewardedShows, 0);
  EXPECT_TRUE(OfferOpen());
  EXPECT_EQ(boss(), nullptr);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  ASSERT_TRUE(Click(kNoThanks));
  EXPECT_FALSE(OfferOpen());
  EXPECT_EQ(boss(), nullptr);
}

TEST_F(BossFlow, DecliningPutsAFreshNormalLevelInPlaceOfTheStandingOne) {
  Launch(4);
  Ref<GameObject> oldMap = master()->currentLevelManager->gameObject();
  std::vector<Ref<GameObject>> oldParents;
  for (auto& p : gc()->parentsController) oldParents.emplace_back(p->gameObject());
  const size_t babies = master()->targetList.size();
  ASSERT_GT(babies, 0u);
  ASSERT_FALSE(oldParents.empty());
  ASSERT_TRUE(Click(kNoThanks));
  EXPECT_FALSE(OfferOpen());
  EXPECT_FALSE(gc()->levelBossDisplayObject->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("isStartBossLevel", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("isFirstTimePlayBoss", 0), 0) << "the free fight is kept for later";
  EXPECT_EQ(boss(), nullptr);
  EXPECT_FALSE(oldMap);
  for (auto& p : oldParents) EXPECT_FALSE(p);
  EXPECT_EQ(Maps(), 1);
  EXPECT_EQ(master()->targetList.size(), babies);
  EXPECT_EQ(gc()->parentsController.size(), oldParents.size());
  GamePlayUI* hud = hub()->gameplayPanel.get();
  EXPECT_EQ(hud->MainTargetObject.size(), babies);
  EXPECT_EQ(hud->TargetHolder->transform()->childCount(), static_cast<int>(babies));
  EXPECT_EQ(gc()->GameStage, GameStage::Lobby);
  // And the level goes on: the menu's tap starts it with the role choice.
  ASSERT_TRUE(Click(kTapToPlay));
  EXPECT_EQ(Count("analytics", "event", "level_start"), 1);
  EXPECT_FALSE(hub()->mainMenuPanel->gameObject()->activeSelf());
  EXPECT_TRUE(hub()->mainMenuPanel->chooseRole->activeSelf());
}

TEST_F(BossFlow, TheBossAttacksOnItsScheduleWhateverTheStageAndNotWhileTimeStands) {
  Launch(4);
  ASSERT_TRUE(Click(kPlay));
  engine->Frame(kDt);  // the boss's first frame
  LevelBoss* b = boss();
  ASSERT_NE(b, nullptr);
  // The player stays in the lobby, out of the boss's zone: only the schedule attacks.
  Seconds(29.8f);
  EXPECT_EQ(b->count, 0);
  EXPECT_EQ(gc()->GameStage, GameStage::Lobby);
  Seconds(0.3f);
  EXPECT_EQ(b->count, 1) << "the first attack 30 s after the boss's first frame";
  EXPECT_TRUE(b->lockedmove);
  EXPECT_TRUE(b->anim->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
  Seconds(0.8f);
  EXPECT_FALSE(b->lockedmove);
  Seconds(9.3f);
  EXPECT_EQ(b->count, 2) << "then every 10 s";
  // Time stands (settings open): no attack comes.
  Time::SetTimeScale(0.0f);
  Seconds(30.0f);
  EXPECT_EQ(b->count, 2);
  Time::SetTimeScale(1.0f);
  Seconds(10.0f);
  EXPECT_EQ(b->count, 0) << "the third attack, AttackS, puts the counter back";
  EXPECT_TRUE(b->anim->GetCurrentAnimatorStateInfo(0).IsName("AttackS"));
}

TEST_F(BossFlow, ThePlayersWeaponTakesAMarkAHitAndTheFifthKillsTheBossWhichEndsNothing) {
  LevelBoss* b = FightInPlay();
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(gc()->GameStage, GameStage::InGame);
  Character* player = gc()->charactor.get();
  Vector3 at = b->transform()->position() + Vector3(0, 0, -1.9f);
  player->transform()->SetPositionAndRotation(Vector3(at.x, 0, at.z), Quaternion::identity());
  Seconds(0.3f);
  const float scale0 = player->transform()->localScale().x;
  for (int hit = 1; hit <= 5; ++hit) {
    SCOPED_TRACE(hit);
    // A lifted finger swings the weapon; the clip switches its hit box on against the boss.
    ASSERT_TRUE(SwingAfter(1));
    Seconds(1.5f);
    EXPECT_EQ(b->totalBlood, 5 - hit);
    int shown = 0;
    for (auto& mark : b->fullBlood) shown += mark->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 5 - hit);
    EXPECT_NEAR(player->transform()->localScale().x, scale0 + 1.5f * static_cast<float>(hit), 1e-3f);
  }
  EXPECT_TRUE(b->isThisObjectDie);
  EXPECT_TRUE(b->Blood->activeSelf());
  EXPECT_FALSE(b->boxcollider->enabled());
  EXPECT_FALSE(b->GetComponent<OffScreenIndicator>()->enabled());
  Seconds(1.0f);
  EXPECT_TRUE(b->anim->GetCurrentAnimatorStateInfo(0).IsName("Die"));
  EXPECT_EQ(b->totalBlood, 0);
  EXPECT_EQ(gc()->GameStage, GameStage::InGame) << "the boss's death ends nothing";
  EXPECT_FALSE(gc()->isGameWin);
}

TEST_F(BossFlow, ASwingInFrontOfAnAttackingBossTakesOneMark) {
  LevelBoss* b = FightInPlay();
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(gc()->GameStage, GameStage::InGame);
  Character* player = gc()->charactor.get();
  // In front of the boss, facing it: the weapon's reach takes in the boss's body and the place
  // where its attack box comes on. Walking into its zone makes it attack 0.2 s later.
  FaceTheBoss(b);
  ASSERT_TRUE(SwingAfter(22));
  LogCapture log;
  int bothOn = 0;
  for (int f = 0; f < 90; ++f) {
    engine->Frame(kDt);
    if (b->HitboxDame->activeInHierarchy() && player->hitCollison->activeInHierarchy()) ++bothOn;
  }
  ASSERT_EQ(b->count, 1) << "the zone made the boss attack once";
  ASSERT_GT(bothOn, 0) << "the attack box came on while the weapon's was on";
  EXPECT_EQ(b->totalBlood, 4) << "one swing, one mark";
  int shown = 0;
  for (auto& mark : b->fullBlood) shown += mark->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 4);
  int hits = 0;
  for (auto& l : log.lines()) hits += l.text == "tessssaaaaaaaaaaaaaaaaaaaaaaa4" ? 1 : 0;
  EXPECT_EQ(hits, 1);
}

// The swing lands just before or as the attack the zone asked for starts, and the weapon is still
// in the boss when the boss stands still for its attack and when it is let go again: neither
// change makes the same swing meet the boss a second time.
TEST_F(BossFlow, ASwingThatLandsAsTheBossStartsAnAttackTakesOneMark) {
  for (int tapAfter : {1, 3, 5}) {
    SCOPED_TRACE(tapAfter);
    LevelBoss* b = FightInPlay();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(gc()->GameStage, GameStage::InGame);
    FaceTheBoss(b);
    ASSERT_TRUE(SwingAfter(tapAfter));
    bool hitBeforeAttack = false;
    for (int f = 0; f < 90; ++f) {
      engine->Frame(kDt);
      if (b->count == 0 && b->totalBlood < 5) hitBeforeAttack = true;
    }
    ASSERT_EQ(b->count, 1) << "the zone made the boss attack once";
    if (tapAfter == 1) {
      EXPECT_TRUE(hitBeforeAttack) << "the swing landed before the attack began";
    }
    EXPECT_EQ(b->totalBlood, 4) << "one swing, one mark";
  }
}

TEST_F(BossFlow, DecliningGivesTheStandingLevelsPooledCopiesBackToTheirPools) {
  Launch(4);
  ASSERT_TRUE(OfferOpen());
  LogCapture log;
  ASSERT_TRUE(Click(kNoThanks));
  Seconds(0.5f);  // the old map is gone; the side props have taken their copies
  // Play: the babies' props take theirs when the intro shows them.
  ASSERT_TRUE(Click(kTapToPlay));
  ASSERT_TRUE(Click("Canvas/chooseRole/Box/Nothank"));
  Seconds(7.0f);
  ASSERT_EQ(gc()->GameStage, GameStage::InGame);
  for (const auto& l : log.lines())
    EXPECT_EQ(l.text.find("ObjectPooling"), std::string::npos) << l.text;
  for (ObjectPooling* pool : {gc()->destroyTree.get(), gc()->coinGroup.get(), gc()->babyPool.get(),
                              gc()->VfxLightBolt.get(), gc()->VfxSmoke.get()}) {
    ASSERT_NE(pool, nullptr);
    SCOPED_TRACE(pool->gameObject()->name);
    for (const auto& copy : pool->copies()) EXPECT_TRUE(copy) << "a pooled copy went with the old map";
  }
  std::vector<DestroyableObjectScript*> props =
      master()->currentLevelManager->gameObject()->GetComponentsInChildren<DestroyableObjectScript>(true);
  ASSERT_GT(props.size(), master()->targetList.size()) << "the side props too";
  auto inPool = [](ObjectPooling* pool, GameObject* g) {
    for (const auto& copy : pool->copies())
      if (copy.get() == g) return true;
    return false;
  };
  for (DestroyableObjectScript* prop : props) {
    SCOPED_TRACE(prop->gameObject()->name);
    ASSERT_FALSE(prop->CoinShow.empty());
    for (const auto& coin : prop->CoinShow) EXPECT_TRUE(coin) << "a coin of a dead group";
    if (prop->CoinShow.front()) {
      CoinList* group = prop->CoinShow.front()->GetComponentInParent<CoinList>();
      ASSERT_NE(group, nullptr);
      EXPECT_TRUE(inPool(gc()->coinGroup.get(), group->gameObject()));
    }
    if (prop->targetClass != TargetClass::MainTarget) continue;
    EXPECT_TRUE(prop->BabyHide && inPool(gc()->babyPool.get(), prop->BabyHide.get()));
    EXPECT_TRUE(prop->Vfx && inPool(gc()->VfxSmoke.get(), prop->Vfx.get()));
    EXPECT_TRUE(prop->VFXLightBolt && inPool(gc()->VfxLightBolt.get(), prop->VFXLightBolt.get()));
  }
}
