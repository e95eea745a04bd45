// The level build on small maps: which spots and templates the draws can reach, where the babies
// and parents end up, the side props' templates, bonus levels and the physics-step win test.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/templates.h"
#include "engine/prefs/prefs.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/helper.h"
#include "gameplay/level_manager.h"
#include "gameplay/master_level.h"
#include "gameplay/parents/parent_controller.h"

using namespace engine;

namespace {

// Builds levels from small generated maps and checks what the random draws did. The suite
// registers maps, props and parents as templates once; Fresh then makes a new engine with a
// helper, a disabled controller, a player and the master level, and Build fills in one level and
// loads it. The tests read the outcome from the master's lists, the current map and the
// controller. Random is seeded after Fresh and just before Build, so a seed always stands for the
// same level.
constexpr int kProps = 26;

// A map of `spots` hiding spots, each post 1 m beside its spot, five line-up places.
GameObject* SmallMap(int spots) {
  GameObject* root = GameObject::Create("SmallMap");
  auto* lm = root->AddComponent<LevelManager>();
  for (int i = 0; i < spots; ++i) {
    GameObject* s = GameObject::Create("Spot" + std::to_string(i), root->transform());
    // Spots stand 4 m apart along x at z = 10, so spot 3 is at x = 12. The post with the same
    // index has the same x at z = 9.
    s->transform()->SetLocalPosition(Vector3(static_cast<float>(i) * 4.0f, 0, 10));
    lm->hidePos.push_back(s);
    GameObject* p = GameObject::Create("Post" + std::to_string(i), root->transform());
    p->transform()->SetLocalPosition(Vector3(static_cast<float>(i) * 4.0f, 0, 9));
    lm->ParentPos.push_back(p->transform());
  }
  for (int i = 0; i < 5; ++i) {
    GameObject* c = GameObject::Create("Line" + std::to_string(i), root->transform());
    c->transform()->SetLocalPosition(Vector3(static_cast<float>(i), 0, -5));
    lm->CutScenePos.push_back(c->transform());
  }
  lm->HideGroup = GameObject::Create("HideGroup", root->transform());
  lm->centerAreaRandomSpawm = GameObject::Create("Side", root->transform())->transform();
  // Side props are scattered around the centre within half of this size: at most 3 m in x and 2 m
  // in z.
  lm->size = Vector3(6, 0, 4);
  GameObject* layout = GameObject::Create("Layout", root->transform());
  layout->SetActive(false);
  lm->layoutList.push_back(layout);
  return root;
}

struct LevelSetup : ::testing::Test {
  std::unique_ptr<Engine> engine;
  LevelDatas table;
  GameController1* gc = nullptr;
  MasterLevel* master = nullptr;
  GameObject* player = nullptr;

  static void SetUpTestSuite() {
    // The count is captured by value because the lambda runs later, when the loop variable is
    // gone.
    for (int spots : {2, 3, 4}) Templates::Register("SmallMap" + std::to_string(spots), [spots] { return SmallMap(spots); });
    for (int i = 0; i < kProps; ++i)
      Templates::Register("Prop" + std::to_string(i), [] {
        GameObject* g = GameObject::Create("Prop");
        g->AddComponent<DestroyableObjectScript>()->part = GameObject::Create("Model", g->transform());
        return g;
      });
    for (const char* who : {"TestMom", "TestDad"})
      Templates::Register(who, [] {
        GameObject* g = GameObject::Create("Parent");
        g->AddComponent<ParentController>();
        return g;
      });
  }

  void SetUp() override {
    Debug::SetConsoleEnabled(false);  // props log their pool at error level on their first frame
    Fresh();
  }
  void TearDown() override { Debug::SetConsoleEnabled(true); }
  // A new world: cases that loop over seeds start each from nothing.
  void Fresh() {
    // The old engine is destroyed before the next one is constructed. Assigning make_unique
    // directly would build the second while the first still exists.
    engine.reset();
    engine = std::make_unique<Engine>();
    // Preferences are wiped explicitly, so a level number saved by one seed's run cannot carry
    // over into the next.
    PlayerPrefs::DeleteAll();
    table.Mom = TemplateRef("TestMom");
    table.Dad = TemplateRef("TestDad");
    GameObject::Create("Helper")->AddComponent<Helper>();
    // The controller's own first frame is not wanted here: only its fields and operations.
    auto* controllerObject = GameObject::Create("Controller");
    gc = controllerObject->AddComponent<GameController1>();
    gc->SetEnabled(false);
    player = GameObject::Create("Player");
    player->transform()->SetPosition(Vector3(0, 0, -20));
    gc->player = player;
    master = GameObject::Create("MasterLevel")->AddComponent<MasterLevel>();
    gc->masterLevel = master;
    master->levelData = &table;
  }

  // One level of `babies` on the map with `spots` spots.
  void Build(int spots, int babies, Parent parent = Parent::Mom, LevelType type = LevelType::NormalLevel) {
    LevelData d;
    d.numberTarget = babies;
    d.parent = parent;
    d.levelType = type;
    table.levels = {d};
    master->levelPerfabs = {TemplateRef("SmallMap" + std::to_string(spots))};
    // These are appended, not replaced: a second Build on the same master would add another 26
    // templates. Call Fresh between builds.
    for (int i = 0; i < kProps; ++i)
      master->elements.push_back(Templates::Get("Prop" + std::to_string(i))->GetComponent<DestroyableObjectScript>());
    master->LoadLevel();
  }

  // Turns "Prop7(Clone)" into "Prop7". A name without the suffix comes back whole, because find
  // then returns npos.
  static std::string TemplateOf(const GameObject* copy) {
    std::string n = copy->name;
    return n.substr(0, n.find("(Clone)"));
  }
  std::vector<GameObject*> SideProps() const {
    std::vector<GameObject*> out;
    for (Transform* t : master->currentLevelManager->centerAreaRandomSpawm->children()) out.push_back(t->gameObject());
    return out;
  }
};

// The draws [0, count - 1) skip the last entry of the list as it stands at each draw.
TEST_F(LevelSetup, DrawsNeverReachTheLastSpotOrTemplateUntilOneIsLeft) {
  // allowed[k] lists the indexes that draw k may return. With 4 spots and 3 babies the list holds
  // 4, 3 and then 2 entries, so the draws reach 0 to 2, 0 to 1 and 0. With 3 spots the last draw
  // finds a single entry and takes index 0.
  struct Case { int spots, babies; std::vector<std::set<int>> allowed; };
  for (const Case& c : {Case{3, 3, {{0, 1}, {0}, {0}}},      // as many babies as spots
                        Case{4, 3, {{0, 1, 2}, {0, 1}, {0}}},
                        Case{2, 1, {{0}}}}) {                 // two spots, one baby: always the first
    std::set<int> firstDraws;
    // Sixty fixed seeds are enough to meet each allowed first draw, and they give the same result
    // on each run.
    for (int seed = 0; seed < 60; ++seed) {
      Fresh();
      Random::InitState(seed);
      Build(c.spots, c.babies);
      ASSERT_EQ(master->hideIndex.size(), static_cast<size_t>(c.babies));
      for (int k = 0; k < c.babies; ++k)
        EXPECT_TRUE(c.allowed[static_cast<size_t>(k)].count(master->hideIndex[static_cast<size_t>(k)]))
            << c.spots << " spots, draw " << k << " gave " << master->hideIndex[static_cast<size_t>(k)];
      firstDraws.insert(master->hideIndex[0]);
      // The last authored template never hides a baby, and no template hides two.
      std::set<std::string> used;
      for (auto& prop : master->targetList) used.insert(TemplateOf(prop->gameObject()));
      EXPECT_EQ(used.size(), static_cast<size_t>(c.babies));
      EXPECT_FALSE(used.count("Prop" + std::to_string(kProps - 1)));
      if (c.spots == 4) {  // the last authored spot stays free when a spot is left over
        // Spot 3 is the last one, at x = 3 * 4 = 12.
        for (auto& prop : master->targetList) EXPECT_NE(prop->HidePos.x, 12.0f);
      }
      if (c.spots == 2) {
        EXPECT_EQ(master->targetList[0]->HidePos, Vector3(0, 0, 10));
      }
    }
    // Comparing whole sets also fails when an allowed spot never comes up, which the check on
    // single draws would miss.
    EXPECT_EQ(firstDraws, c.allowed[0]) << "every allowed spot is drawn for " << c.spots << " spots";
  }
}

TEST_F(LevelSetup, BabiesStandInLineInsideTheHiddenGroup) {
  Random::InitState(3);
  Build(4, 3);
  LevelManager* lm = master->currentLevelManager.get();
  ASSERT_EQ(master->targetList.size(), 3u);
  EXPECT_FALSE(lm->HideGroup->activeSelf());
  // Three of the four spots are used, which leaves one.
  EXPECT_EQ(lm->hidePos.size(), 1u) << "each used spot leaves the list";
  for (int i = 0; i < 3; ++i) {
    DestroyableObjectScript* prop = master->targetList[static_cast<size_t>(i)].get();
    EXPECT_EQ(prop->id, i);
    EXPECT_EQ(prop->targetClass, TargetClass::MainTarget);
    EXPECT_EQ(prop->transform()->parent(), lm->HideGroup->transform());
    // A baby waits at its line-up place at z = -5, while HidePos remembers its hiding spot at z =
    // 10. The two must not be mixed up.
    EXPECT_EQ(prop->transform()->position(), lm->CutScenePos[static_cast<size_t>(i)]->position());
    EXPECT_FALSE(prop->part->activeSelf());
    EXPECT_EQ(prop->HidePos.z, 10.0f);
  }
  EXPECT_EQ(gc->levelType, LevelType::NormalLevel);
  // The controller holds the posts of all four spots, although the spot list itself has shrunk to
  // one.
  EXPECT_EQ(gc->ParentInitPos.size(), 4u);
}

TEST_F(LevelSetup, SidePropIUsesTheIthTemplateLeft) {
  Random::InitState(11);
  Build(4, 3);
  std::vector<std::string> left;
  for (auto& e : master->elements) left.push_back(e->gameObject()->name);
  // A template used for a baby leaves the list, so 26 - 3 = 23 remain. That is more than the 20
  // side props, so each prop index has a template.
  ASSERT_EQ(left.size(), static_cast<size_t>(kProps - 3));
  std::vector<GameObject*> side = SideProps();
  ASSERT_EQ(side.size(), 20u);
  LevelManager* lm = master->currentLevelManager.get();
  for (size_t i = 0; i < side.size(); ++i) {
    EXPECT_EQ(TemplateOf(side[i]), left[i]);
    EXPECT_EQ(side[i]->GetComponent<DestroyableObjectScript>()->targetClass, TargetClass::SideTarget);
    Vector3 d = side[i]->transform()->position() - lm->centerAreaRandomSpawm->position();
    EXPECT_LE(std::fabs(d.x), 3.0f);
    EXPECT_LE(std::fabs(d.z), 2.0f);
    EXPECT_EQ(d.y, 0.0f);
    float yaw = side[i]->transform()->eulerAngles().y;
    // The yaw is drawn as a whole number; the tolerance covers the conversion through a
    // quaternion.
    EXPECT_NEAR(yaw, std::round(yaw), 1e-3f) << "whole degrees";
  }
}

TEST_F(LevelSetup, ParentsTakeThePostsOfTheDrawnSpots) {
  struct Case { Parent parent; int babies; };
  for (Case c : {Case{Parent::Mom, 2}, Case{Parent::Dad, 1}, Case{Parent::Both, 1}, Case{Parent::Both, 3}}) {
    Fresh();
    Random::InitState(5);
    Build(4, c.babies, c.parent);
    size_t expected = c.parent == Parent::Both ? 2u : 1u;
    ASSERT_EQ(gc->parentsController.size(), expected);
    // The value in hideIndex is used directly as an index into the posts: the first parent goes by
    // the first draw, the second by the last.
    Transform* first = gc->ParentInitPos[static_cast<size_t>(master->hideIndex.front())].get();
    Transform* last = gc->ParentInitPos[static_cast<size_t>(master->hideIndex.back())].get();
    EXPECT_EQ(gc->parentsController[0]->waitPos.get(), first);
    EXPECT_EQ(gc->parentsController[0]->transform()->position(), first->position());
    if (c.parent == Parent::Both) {
      EXPECT_EQ(gc->parentsController[1]->waitPos.get(), last);
      if (c.babies == 1) {
        // With a single draw, front and back are the same entry.
        EXPECT_EQ(first, last) << "one baby: both parents share the post";
      }
    }
    // Each parent faces the player.
    Vector3 toPlayer = (player->transform()->position() - gc->parentsController[0]->transform()->position()).normalized();
    // A dot product above 0.999 means the parent faces the player to within about 2.6 degrees.
    EXPECT_GT(Vector3::Dot(gc->parentsController[0]->transform()->forward(), toPlayer), 0.999f);
  }
}

TEST_F(LevelSetup, BonusLevelHasOnlySidePropsAndNoPhysicsWin) {
  Random::InitState(2);
  // Both parents are requested on purpose: the bonus type must still leave the parent list empty.
  Build(4, 0, Parent::Both, LevelType::BonusLevel);
  EXPECT_TRUE(master->targetList.empty());
  EXPECT_TRUE(gc->parentsController.empty());
  EXPECT_TRUE(master->hideIndex.empty());
  EXPECT_EQ(SideProps().size(), 20u);
  EXPECT_EQ(gc->levelType, LevelType::BonusLevel);
  gc->GameStage = GameStage::InGame;
  engine->RunSeconds(0.5f);
  // The target list is empty and the stage is InGame, which on a normal level would win at the
  // next physics step.
  EXPECT_EQ(gc->GameStage, GameStage::InGame);
  EXPECT_EQ(PlayerPrefs::GetInt("Level", 0), 0);
}

TEST_F(LevelSetup, PhysicsStepWinsOnceTheListIsEmptyInPlay) {
  Random::InitState(4);
  Build(4, 2);
  engine->RunSeconds(0.2f);  // Lobby: nothing happens even with the list emptied
  // The loop runs over a copy because completing a target takes it out of targetList, which would
  // invalidate iterators into the list itself.
  for (auto prop : std::vector<Ref<DestroyableObjectScript>>(master->targetList)) master->CompleteFoundTarget(prop.get(), prop->id);
  engine->RunSeconds(0.2f);
  EXPECT_EQ(gc->GameStage, GameStage::Lobby);
  gc->GameStage = GameStage::InGame;
  engine->Frame(0.021f);  // one physics step
  EXPECT_EQ(gc->GameStage, GameStage::EndGame);
  EXPECT_TRUE(gc->isGameWin);
  EXPECT_EQ(PlayerPrefs::GetInt("Level", 0), 1);
  engine->RunSeconds(0.5f);
  master->CheckLeftTarget();  // the HUD's route after the pop finds the stage over
  // The second route must not count the win again, so the stored level stays at 1 instead of going
  // to 2.
  EXPECT_EQ(PlayerPrefs::GetInt("Level", 0), 1);
}

TEST_F(LevelSetup, TooSmallMapIsALoggedErrorNotACrash) {
  // The capture still receives the error although SetUp switched the console off.
  LogCapture log;
  Random::InitState(1);
  Build(2, 3);  // three babies, two spots
  // The two babies that fit are placed and the third is dropped; the side props are still built in
  // full.
  EXPECT_EQ(master->targetList.size(), 2u);
  EXPECT_TRUE(log.Contains("baby 3 of 3 has no hiding spot", LogLevel::Error));
  EXPECT_EQ(SideProps().size(), 20u);
}

}  // namespace
