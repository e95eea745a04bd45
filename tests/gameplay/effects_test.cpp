// The effects the game shows are simple objects of our own: each pooled or spawned effect switches
// itself off after its time, and the player's and the parents' effects start hidden.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/templates.h"
#include "gameplay/character.h"
#include "gameplay/data/scene_data.h"
#include "gameplay/object_pooling.h"
#include "gameplay/parents/parent_controller.h"
#include "gameplay/player_rig.h"
#include "gameplay/templates/game_templates.h"

using namespace engine;

TEST(Effects, SpawnedEffectsSwitchThemselvesOff) {
  Engine engine;
  RegisterGameTemplates(SceneAssets::Get());
  for (const char* name : {"Fx_CoinPickUp", "Fx_Smoke", "Fx_LightBolt", "Fx_DestroyTree"}) {
    SCOPED_TRACE(name);
    GameObject* tpl = Templates::Get(name);
    ASSERT_NE(tpl, nullptr);
    auto* off = tpl->GetComponent<AutoDisableParticle>();
    ASSERT_NE(off, nullptr);
    GameObject* copy = Instantiate(tpl);
    engine.RunSeconds(off->t + 0.1f, 0.02f);
    EXPECT_FALSE(copy->activeSelf());
  }
}

TEST(Effects, PlayerAndParentEffectsStartHidden) {
  Engine engine;
  RegisterGameTemplates(SceneAssets::Get());
  Character* c = BuildPlayer(PlayerModelData{});
  for (auto* fx : {&c->footStepFX, &c->footStepSound, &c->shield, &c->WeaponAttackFx, &c->hitCollison, &c->hitSight}) {
    ASSERT_TRUE(*fx);
    EXPECT_FALSE((*fx)->activeSelf()) << (*fx)->name;
  }
  for (const char* parent : {"Mom", "Dad"}) {
    GameObject* tpl = Templates::Get(parent);
    ASSERT_NE(tpl, nullptr);
    auto* pc = tpl->GetComponent<ParentController>();
    ASSERT_TRUE(pc->ForzenFx) << parent;
    EXPECT_FALSE(pc->ForzenFx->activeSelf());
    EXPECT_TRUE(pc->ForzenFx->transform()->IsChildOf(tpl->transform()));
  }
}
