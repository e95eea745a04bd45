// Coins and hide spots in "GameScene": a broken side prop's coin is picked up by walking into it
// (into the wallet, or on a bonus level into the level's reward), with its pick-up effect; walking
// up to a hideable object of the map shows the hide button over it; every map carries hideable
// objects and moving decorations.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/physics/colliders.h"
#include "engine/prefs/prefs.h"
#include "gameplay/character.h"
#include "gameplay/coin.h"
#include "gameplay/data/scene_data.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/hide_spots.h"
#include "gameplay/level_manager.h"
#include "gameplay/master_level.h"
#include "gameplay/tween_upandown.h"
#include "scenes/game_scene.h"
#include "screens/game_play_ui.h"
#include "screens/ui_controller.h"
#include "screens/main_menu_panel.h"
#include "screens/ui_manager.h"
#include "support/game_scene_fixture.h"

using namespace engine;

namespace {

// Runs a level straight into play and moves the player by setting its position, so the tests
// depend on where things stand and not on steering or on the timing of a swing.
struct CoinHideFlow : testing_support::GameSceneFlowTest {
  // The level in play.
  void Start(int level) {
    LaunchLevel(level, 9, 3);
    Play();
  }
  void PutPlayer(Vector3 at) { player()->transform()->SetPosition(at); }
  // A side prop broken where it stands, as a swing would break it, with the player away.
  DestroyableObjectScript* BreakSideProp() {
    auto* prop = master()->currentLevelManager->centerAreaRandomSpawm->GetChild(0)->gameObject()
                     ->GetComponent<DestroyableObjectScript>();
    // The weapon's hit box is switched on by hand and laid over the prop, so no swing clip has to
    // play.
    player()->hitCollison->SetActive(true);
    Vector3 hitAt = prop->transform()->position();
    Transform* box = player()->hitCollison->transform();
    // The local place is saved, not the world one, so that the box goes back to the same spot
    // relative to its parent.
    Vector3 saved = box->localPosition();
    box->SetPosition(hitAt + Vector3(0, 0.5f, 0));
    // The box has to stay on the prop while these frames run, since contacts are only found as the
    // engine steps.
    engine->Run(2, kDt);
    box->SetLocalPosition(saved);
    player()->hitCollison->SetActive(false);
    return prop;
  }
};

}  // namespace

TEST_F(CoinHideFlow, WalkingIntoARevealedCoinPaysTenWithItsEffect) {
  // `wallet` is how much the stored "Coin" should grow and `taken` is what `CoinTaken` should
  // read: level 7 counts its ten in the second while the first stays at 0.
  struct Case { int level; int wallet; int taken; };
  for (Case c : {Case{3, 10, 10}, Case{7, 0, 10}}) {  // a normal level and a bonus level
    SCOPED_TRACE(c.level);
    // Wiped for each case, so the ten coins stored by the first do not carry into the second.
    PlayerPrefs::DeleteAll();
    Start(c.level);
    // Far from the prop, so that the coin is still there to be found once the prop breaks.
    PutPlayer({-15, 0, -17});
    engine->Run(2, kDt);
    const int before = PlayerPrefs::GetInt("Coin", 0);
    DestroyableObjectScript* prop = BreakSideProp();
    ASSERT_TRUE(prop->temp);
    GameObject* coin = nullptr;
    // Entries may be null or switched off; the first one that is on is the coin to walk into.
    for (auto& g : prop->CoinShow)
      if (g && g->activeSelf()) { coin = g.get(); break; }
    ASSERT_NE(coin, nullptr) << "the broken prop shows a coin";
    ASSERT_NE(coin->GetComponent<Coin>(), nullptr);
    // The count also serves as an index: with 4 children before the pick-up, the effect becomes
    // the fifth, which is `GetChild(4)` below.
    const int effects = gc()->transform()->childCount();
    Vector3 at = coin->transform()->position();
    PutPlayer({at.x, 0, at.z});
    engine->Run(3, kDt);
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(gc()->CoinTaken, c.taken);
    // `CoinTaken` holds its full value within three frames, but the wallet is read only after this
    // wait.
    engine->RunSeconds(0.5f, kDt);  // the counter counts up
    EXPECT_EQ(PlayerPrefs::GetInt("Coin", 0) - before, c.wallet);
    EXPECT_EQ(gc()->transform()->childCount(), effects + 1) << "the pick-up effect";
    // The effect must still exist after this, switched off and not destroyed, or the index would
    // no longer reach it.
    engine->RunSeconds(1.0f, kDt);
    EXPECT_FALSE(gc()->transform()->GetChild(effects)->gameObject()->activeSelf()) << "it switches itself off";
  }
}

TEST_F(CoinHideFlow, NextToAHideableObjectTheHideButtonShowsOverIt) {
  Start(3);
  LevelManager* lm = master()->currentLevelManager.get();
  std::vector<itemHideAble*> items = lm->gameObject()->GetComponentsInChildren<itemHideAble>();
  ASSERT_FALSE(items.empty());
  HideButton* button = hub()->HideButton.get();
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->gameObject()->activeSelf()) << "off until a zone meets a hideable object";
  Transform* item = items.front()->transform();
  // Steps 1.6 units from the object towards the middle of the map, with height left out. An object
  // at (8, 0, 6) gives (-8, 0, -6), of length 10, so the player stands at (6.72, 0, 5.04).
  Vector3 toward = (Vector3{0, 0, 0} - item->position());
  toward.y = 0;
  Vector3 beside = item->position() + toward.normalized() * 1.6f;
  PutPlayer({beside.x, 0, beside.z});
  engine->Run(3, kDt);
  EXPECT_TRUE(button->gameObject()->activeSelf());
  EXPECT_EQ(button->ItemHideAble.get(), items.front());
  // Walking away must hide the button again, not just leave it without an object.
  PutPlayer({0, 0, -15});
  engine->Run(3, kDt);
  EXPECT_FALSE(button->gameObject()->activeSelf());
}

TEST(MapContent, EveryMapHasHideablesAndMovingDecorations) {
  Engine engine;
  const SceneAssets& assets = SceneAssets::Get();
  ASSERT_FALSE(assets.maps.empty());
  RegisterGameScene();  // registers the templates
  ASSERT_TRUE(engine.LoadSceneNow("GameScene"));
  for (const MapData& m : assets.maps) {
    SCOPED_TRACE(m.name);
    EXPECT_GE(m.hideables.size(), 2u);
    EXPECT_GE(m.decorations.size(), 3u);
    GameObject* tpl = Templates::Get(m.name);
    ASSERT_NE(tpl, nullptr);
    auto items = tpl->GetComponentsInChildren<itemHideAble>(true);
    // An exact match with the map's data, so a hideable neither gets lost nor is built twice.
    ASSERT_EQ(items.size(), m.hideables.size());
    for (itemHideAble* h : items) {
      EXPECT_EQ(h->gameObject()->tag, "HideAble");
      EXPECT_NE(h->GetComponent<Collider>(), nullptr);
    }
    std::set<int> types;
    for (TweenUpandown* t : tpl->GetComponentsInChildren<TweenUpandown>(true)) {
      types.insert(t->type);
      EXPECT_EQ(t->GetComponent<Collider>(), nullptr) << "decorations are not solid";
    }
    // The set drops repeats: types 1, 2, 2, 3 pass, while a missing type or a fourth one fails.
    EXPECT_EQ(types, (std::set<int>{1, 2, 3}));
  }
}
