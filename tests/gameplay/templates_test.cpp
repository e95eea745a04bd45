// The game's templates as the data describes them: maps with their spots, posts, line-up and one
// layout shown; props, parents and weapons with their components; pooled coins and babies.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/templates.h"
#include "gameplay/coin_list.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/level_manager.h"
#include "gameplay/object_pooling.h"
#include "gameplay/parents/parent_controller.h"
#include "gameplay/templates/game_templates.h"
#include "gameplay/weapon_position.h"

using namespace engine;

namespace {

// Compares the registered templates with the scene assets they were made from. The fixture owns an
// engine and registers the templates before each test, so a test can fetch one by name at once.
// Some tests read a template's components directly; others instantiate it and inspect the copy.
// The map tests also run a frame, because a layout is shown only then. Where a choice is random,
// the seed is set first, which makes the outcome the same on every run.
struct TemplatesTest : ::testing::Test {
  Engine engine;
  const SceneAssets& assets = SceneAssets::Get();
  void SetUp() override { RegisterGameTemplates(assets); }
};

// An empty list also gives 0, so tests that expect 0 check the list's size separately to prove
// there was something to count.
int ActiveCount(const std::vector<Ref<GameObject>>& list) {
  int n = 0;
  for (auto& g : list) n += g->activeSelf() ? 1 : 0;
  return n;
}

TEST_F(TemplatesTest, EveryMapCopyHoldsItsDataAndShowsOneLayout) {
  ASSERT_EQ(assets.maps.size(), 3u);
  for (const MapData& m : assets.maps) {
    GameObject* copy = Instantiate(Templates::Get(m.name));
    ASSERT_NE(copy, nullptr) << m.name;
    auto* lm = copy->GetComponent<LevelManager>();
    ASSERT_NE(lm, nullptr) << m.name;
    EXPECT_NE(copy->GetComponent<LevelInfo>(), nullptr);
    // The sizes are asserted, not just expected, because the loop below indexes the copy's lists
    // by the data's length and must not run past their end.
    ASSERT_EQ(lm->hidePos.size(), m.hidePos.size());
    ASSERT_EQ(lm->ParentPos.size(), m.ParentPos.size());
    ASSERT_EQ(lm->CutScenePos.size(), m.CutScenePos.size());
    for (size_t i = 0; i < m.hidePos.size(); ++i) {
      // The position check alone could not tell the copy's spot from the template's, since both
      // can hold the same coordinates. Being a child of the copy proves that the reference was
      // moved over.
      EXPECT_TRUE(lm->hidePos[i]->transform()->IsChildOf(copy->transform())) << "remapped into the copy";
      EXPECT_EQ(lm->hidePos[i]->transform()->position(), m.hidePos[i]);
      EXPECT_EQ(lm->ParentPos[i]->position(), m.ParentPos[i]);
    }
    EXPECT_EQ(lm->centerAreaRandomSpawm->position(), m.centerAreaRandomSpawm);
    EXPECT_EQ(lm->size, m.size);
    ASSERT_TRUE(lm->HideGroup);
    EXPECT_EQ(lm->HideGroup->transform()->childCount(), 0);
    ASSERT_GE(lm->layoutList.size(), 2u);
    // Checked before the frame and again after it: the first count shows that instantiating alone
    // picks nothing, the second that exactly one layout was picked. Earlier maps' copies are still
    // alive, but each count reads only its own copy's list.
    EXPECT_EQ(ActiveCount(lm->layoutList), 0) << "layouts wait for the first frame";
    engine.Frame(1 / 60.0f);
    EXPECT_EQ(ActiveCount(lm->layoutList), 1) << m.name;
  }
}

TEST_F(TemplatesTest, EveryLayoutCanBeTheOneShown) {
  const MapData& m = assets.maps.front();
  std::vector<int> seen(m.layoutList.size(), 0);
  for (int seed = 0; seed < 40; ++seed) {
    // Seeded before both the copy and its first frame, so the draw depends on this round's seed
    // and not on earlier rounds.
    Random::InitState(seed);
    auto* lm = Instantiate(Templates::Get(m.name))->GetComponent<LevelManager>();
    engine.Frame(1 / 60.0f);
    for (size_t j = 0; j < lm->layoutList.size(); ++j) seen[j] += lm->layoutList[j]->activeSelf() ? 1 : 0;
    // Removes this round's map so that copies do not pile up over the 40 rounds.
    Object::Destroy(lm->gameObject());
  }
  for (size_t j = 0; j < seen.size(); ++j) EXPECT_GT(seen[j], 0) << "layout " << j;
}

TEST_F(TemplatesTest, PropsParentsAndWeaponsCarryTheirComponents) {
  ASSERT_GE(assets.scene.elements.size(), 30u);
  for (const std::string& name : assets.scene.elements) {
    GameObject* t = Templates::Get(name);
    ASSERT_NE(t, nullptr) << name;
    auto* prop = t->GetComponent<DestroyableObjectScript>();
    ASSERT_NE(prop, nullptr) << name;
    EXPECT_EQ(prop->targetClass, TargetClass::SideTarget);
    EXPECT_FALSE(prop->ElementIcon.empty());
    ASSERT_TRUE(prop->part) << name;
    EXPECT_GT(prop->part->transform()->childCount(), 0);
  }
  for (const char* name : {"Mom", "Dad"}) {
    GameObject* t = Templates::Get(name);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->GetComponent<ParentController>(), nullptr);
    // The expected role follows from the name. The conversion to std::string is needed because
    // comparing two const char pointers would compare addresses, not letters.
    EXPECT_EQ(t->GetComponent<ParentController>()->parentRole, std::string(name) == "Mom" ? ParentRole::Mom : ParentRole::Dad);
  }
  for (const WeaponData& w : assets.weapons.weapons) {
    GameObject* t = Templates::Get(w.name);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->GetComponent<weaponPosition>(), nullptr);
    EXPECT_EQ(t->GetComponent<weaponPosition>()->weaponPositionLocation, w.weaponPositionLocation);
  }
}

TEST_F(TemplatesTest, PooledTemplates) {
  GameObject* group = Instantiate(Templates::Get(assets.scene.coinGroup.prefab));
  auto* coins = group->GetComponent<CoinList>();
  ASSERT_NE(coins, nullptr);
  ASSERT_GE(coins->coin.size(), 1u);
  EXPECT_EQ(ActiveCount(coins->coin), 0) << "coins wait for a broken prop";

  // A baby shows one hat and one diaper, never the last of either list.
  for (int seed = 0; seed < 30; ++seed) {
    // No frame runs before the counts below, so the skin is chosen while the copy is being made
    // and the seed has to be set before Instantiate.
    Random::InitState(seed);
    auto* skin = Instantiate(Templates::Get(assets.scene.babyPool.prefab))->GetComponent<RandomSkinForHideBB>();
    ASSERT_NE(skin, nullptr);
    // The last entry is never shown, so a list needs two entries to leave a choice. With four
    // hats, only indices 0 to 2 may appear.
    ASSERT_GE(skin->Hat.size(), 2u);
    EXPECT_EQ(ActiveCount(skin->Hat), 1);
    EXPECT_EQ(ActiveCount(skin->Diaper), 1);
    EXPECT_FALSE(skin->Hat.back()->activeSelf());
    EXPECT_FALSE(skin->Diaper.back()->activeSelf());
  }
  for (const PoolData* p : {&assets.scene.destroyTree, &assets.scene.VfxLightBolt, &assets.scene.VfxSmoke}) {
    GameObject* t = Templates::Get(p->prefab);
    ASSERT_NE(t, nullptr) << p->prefab;
    ASSERT_NE(t->GetComponent<AutoDisableParticle>(), nullptr) << p->prefab;
    EXPECT_GT(t->GetComponent<AutoDisableParticle>()->t, 0.0f);
  }
}

}  // namespace
