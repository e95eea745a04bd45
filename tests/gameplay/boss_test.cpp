// The boss level's components on their own: which hit boxes count, the hitter's growth, the marks
// and the death, the zone's one attack per stay, the arena chooser, the free-fight mark, and the
// boss data that the reader refuses.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/colliders.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/offscreen_indicator.h"
#include "gameplay/boss/level_boss.h"
#include "gameplay/data/scene_data.h"

using namespace engine;

namespace {

// Each test gets a fresh engine and a boss assembled in code, with one component for each thing
// the tests read back. The `marks` list is a second set of references to the same objects as
// `fullBlood`, so a test can look at them without going through the boss.
struct BossTest : ::testing::Test {
  Engine engine;
  LevelBoss* boss = nullptr;
  std::vector<Ref<GameObject>> marks;

  void SetUp() override {
    Debug::SetConsoleEnabled(false);  // the bare boss has no rig for its clips
    // Stored preferences are not part of the engine member, so a `bossIndex` set by one test would
    // otherwise reach the next.
    PlayerPrefs::DeleteAll();
    GameObject* g = GameObject::Create("Boss");
    g->AddComponent<Rigidbody>()->SetUseGravity(false);
    g->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
    g->AddComponent<Animator>()->SetRuntimeAnimatorController(AnimatorController::Load("Boss"));
    g->AddComponent<OffScreenIndicator>();
    // Added after the body, collider, animator and indicator, so these are already on the object
    // when the boss has its first frame.
    boss = g->AddComponent<LevelBoss>();  // defaults: growth 1.5 per hit
    boss->DieAnimString = "Die";
    for (int i = 0; i < LevelBoss::kMarks; ++i) {
      marks.emplace_back(GameObject::Create("Mark" + std::to_string(i), g->transform()));
      boss->fullBlood.push_back(marks.back());
    }
    boss->Blood = GameObject::Create("Blood", g->transform());
    boss->Blood->SetActive(false);
    boss->HitboxDame = GameObject::Create("HitboxDame", g->transform());
    boss->HitboxSight = GameObject::Create("HitboxSight", g->transform());
    engine.Frame(0.02f);  // its first frame
  }
  // The console switch is global too; left off, it would stay off for whatever test runs next in
  // the same process.
  void TearDown() override { Debug::SetConsoleEnabled(true); }
  // A hit box tagged `tag` on a hand of a character: hitter -> arm -> hit box.
  struct Hitter { Ref<GameObject> who; Collider* box; };
  // Without a grandparent the hit box is a root object. The hitter and arm are still created but
  // have no link to it, so the returned `who` can show that nothing else was scaled.
  Hitter Make(const std::string& tag, bool withGrandparent = true) {
    GameObject* who = GameObject::Create("Hitter");
    GameObject* arm = GameObject::Create("Arm", who->transform());
    GameObject* hb = GameObject::Create("HitBox", withGrandparent ? arm->transform() : nullptr);
    hb->tag = tag;
    auto* c = hb->AddComponent<BoxCollider>();
    c->SetIsTrigger(true);
    return {who, c};
  }
  // Counts the marks' own active flags, so it does not matter which of them are hidden, only how
  // many.
  int MarksShown() const {
    int n = 0;
    for (auto& m : marks) n += m->activeSelf() ? 1 : 0;
    return n;
  }
};

}  // namespace

TEST_F(BossTest, ThreeOfTheSixWeaponsAndTheSlimeHurtItAndGrowTheHitter) {
  // A null `line` means that no log text is looked for; it does not check that the log stayed
  // empty.
  struct Case { const char* tag; bool counts; const char* line; };
  const Case cases[] = {
      {"PlayerHitBoxSword", false, nullptr},     {"PlayerHitBoxAssasin", false, nullptr},
      {"PlayerHitBoxHunter", false, nullptr},    {"Character", false, nullptr},
      {"PlayerHitBoxCaptain", true, "tessssaaaaaaaaaaaaaaaaaaaaaaa4"},
      {"PlayerHitBoxGun", true, "tessssaaaaaaaaaaaaaaaaaaaaaaa5"},
      {"MonsterSlimPlayer", true, "tessssaaaaaaaaaaaaaaaaaaaaaaa6"},
      {"PlayerHitBoxTrapper", true, "tessssaaaaaaaaaaaaaaaaaaaaaaa6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    // One boss serves all cases, so its blood and marks are put back each time. The hitter is made
    // anew because growth stays on the object.
    boss->totalBlood = 5;
    for (auto& m : marks) m->SetActive(true);
    Hitter h = Make(c.tag);
    LogCapture log;
    boss->OnTriggerEnter(h.box);
    EXPECT_EQ(boss->totalBlood, c.counts ? 4 : 5);
    // Blood falls from 5 to 4 and the mark at the new value, index 4, is hidden; the marks go from
    // the highest index down.
    EXPECT_EQ(marks[4]->activeSelf(), !c.counts) << "mark 4 is the first to go";
    // A counted hit adds 1.5 to each axis of the hitter: 1 + 1.5 = 2.5.
    EXPECT_EQ(h.who->transform()->localScale(), c.counts ? Vector3(2.5f, 2.5f, 2.5f) : Vector3::one());
    if (c.line) {
      EXPECT_TRUE(log.Contains(c.line, LogLevel::Info));
    }
    boss->GhostState = true;  // while set, nothing counts
    boss->OnTriggerEnter(h.box);
    // For a counting tag the value stays at 4, the result of the first hit; a second counted hit
    // would give 3.
    EXPECT_EQ(boss->totalBlood, c.counts ? 4 : 5);
    boss->GhostState = false;
  }
}

TEST_F(BossTest, FiveHitsKillItAndLaterHitsChangeNothing) {
  Hitter h = Make("PlayerHitBoxGun");
  // The hits are direct calls with no frame between them, so blood, marks and the death flag must
  // all be updated inside the call. Blood runs 4, 3, 2, 1, 0 and the flag turns true only at 0.
  for (int hit = 1; hit <= 5; ++hit) {
    boss->OnTriggerEnter(h.box);
    EXPECT_EQ(boss->totalBlood, 5 - hit);
    EXPECT_EQ(MarksShown(), 5 - hit);
    EXPECT_EQ(boss->isThisObjectDie, hit == 5);
  }
  EXPECT_EQ(h.who->transform()->localScale(), Vector3(8.5f, 8.5f, 8.5f));  // 1 + 5 x 1.5
  EXPECT_TRUE(boss->Blood->activeSelf());
  EXPECT_TRUE(boss->lockedmove);
  EXPECT_TRUE(boss->rb->isKinematic());
  EXPECT_FALSE(boss->boxcollider->enabled());
  EXPECT_FALSE(boss->GetComponent<OffScreenIndicator>()->enabled());
  EXPECT_FALSE(boss->HitboxDame->activeSelf());
  // A hit through another collider after death: no mark below 0, no growth, no error.
  boss->OnTriggerEnter(h.box);
  boss->DieByPlayer();
  EXPECT_EQ(boss->totalBlood, 0);
  EXPECT_EQ(h.who->transform()->localScale(), Vector3(8.5f, 8.5f, 8.5f));
  // Dead: the death state every frame, and no attack is ever taken up again.
  boss->DoAttack();
  engine.Run(3, 0.02f);
  // `count` moves on when an attack is accepted, so 0 shows that the request made after death was
  // refused.
  EXPECT_EQ(boss->count, 0);
  EXPECT_EQ(boss->anim->GetCurrentAnimatorStateInfo(0).name, "Die");
}

TEST_F(BossTest, AHitBoxWithoutAGrandparentStillCounts) {
  Hitter h = Make("PlayerHitBoxCaptain", false);
  boss->OnTriggerEnter(h.box);
  EXPECT_EQ(boss->totalBlood, 4);
  // The hitter keeps its scale because the hit box is not below it; the hit still costs the boss
  // one blood.
  EXPECT_EQ(h.who->transform()->localScale(), Vector3::one());
}

TEST_F(BossTest, AttacksTakeTurnsAndDropRequestsWhileOneRuns) {
  // Six rounds take `count` through 1, 2, 0 twice, which shows that the turn wraps after the third
  // attack.
  for (int i = 0; i < 6; ++i) {
    boss->DoAttack();
    EXPECT_TRUE(boss->lockedmove);
    EXPECT_TRUE(boss->rb->isKinematic());
    boss->DoAttack();  // dropped, not queued
    // Checked after both requests: in the first round an accepted second one would give 2 instead
    // of 1.
    EXPECT_EQ(boss->count, (i + 1) % 3);
    // Long enough for the running attack to end and release the lock and the body. The next round
    // depends on this, since its request would otherwise be dropped.
    engine.RunSeconds(0.72f, 0.02f);
    EXPECT_FALSE(boss->lockedmove);
    EXPECT_FALSE(boss->rb->isKinematic());
  }
}

TEST_F(BossTest, TheZoneAttacksOncePerStay) {
  GameObject* zoneObject = GameObject::Create("Zone");
  auto* zone = zoneObject->AddComponent<BossLevelSign>();
  zone->levelBoss = boss;
  GameObject* player = GameObject::Create("Player");
  player->tag = "Character";
  auto* body = player->AddComponent<BoxCollider>();
  GameObject* enemy = GameObject::Create("Enemy");
  enemy->tag = "Enemy";
  auto* enemyBody = enemy->AddComponent<BoxCollider>();
  GameObject* other = GameObject::Create("Prop");
  auto* otherBody = other->AddComponent<BoxCollider>();
  engine.Frame(0.02f);

  // In and out within 0.2 s: no attack.
  zone->OnTriggerEnter(body);
  engine.RunSeconds(0.1f, 0.02f);
  zone->OnTriggerExit(body);
  // Runs past 0.2 s counted from the entry, so an attack still pending after the exit would show
  // up in `count`.
  engine.RunSeconds(0.3f, 0.02f);
  EXPECT_EQ(boss->count, 0);
  // Staying: one attack, however long.
  zone->OnTriggerEnter(body);
  engine.RunSeconds(3.0f, 0.02f);
  EXPECT_EQ(boss->count, 1);
  EXPECT_TRUE(zone->isAttacked);
  // A second one in and out: either exit clears the stay; the next entry attacks again.
  zone->OnTriggerEnter(enemyBody);
  zone->OnTriggerExit(enemyBody);
  // The player never left, yet the enemy's exit clears both flags: the stay is one shared flag,
  // not a count of who is inside.
  EXPECT_FALSE(zone->isTarget);
  EXPECT_FALSE(zone->isAttacked);
  zone->OnTriggerEnter(body);
  engine.RunSeconds(0.3f, 0.02f);
  EXPECT_EQ(boss->count, 2);
  // Untagged objects are ignored.
  zone->OnTriggerExit(otherBody);
  EXPECT_TRUE(zone->isTarget);
  // The zone's request during a running attack is dropped, but the stay counts as attacked.
  zone->OnTriggerExit(body);
  // Lets the second attack finish, so that the direct request below is accepted as the third.
  engine.RunSeconds(1.0f, 0.02f);
  boss->DoAttack();
  zone->OnTriggerEnter(body);
  // The zone's 0.2 s delay ends while that attack is still running. The third attack wraps `count`
  // from 2 to 0; had the zone's request been accepted too, it would be 1.
  engine.RunSeconds(0.3f, 0.02f);
  EXPECT_EQ(boss->count, 0) << "only the scheduled attack ran (the third: AttackS)";
  EXPECT_TRUE(zone->isAttacked);
}

TEST_F(BossTest, TheArenaIsTheStoredOneAndAnIndexOutOfRangeShowsTheFirst) {
  struct Case { int stored; int shown; bool error; };
  // Two arenas make 2 the first index past the end; -1 covers the other side.
  for (Case c : {Case{0, 0, false}, Case{1, 1, false}, Case{2, 0, true}, Case{-1, 0, true}}) {
    SCOPED_TRACE(c.stored);
    PlayerPrefs::SetInt("bossIndex", c.stored);
    GameObject* g = GameObject::Create("Arenas");
    auto* chooser = g->AddComponent<SpawnBossLevel>();
    for (int i = 0; i < 2; ++i) {
      GameObject* a = GameObject::Create("Arena" + std::to_string(i), g->transform());
      // Hidden beforehand, so an arena found active was switched on by the chooser.
      a->SetActive(false);
      chooser->listLevelBoss.emplace_back(a);
    }
    LogCapture log;
    engine.Frame(0.02f);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(chooser->listLevelBoss[static_cast<size_t>(i)]->activeSelf(), i == c.shown);
    EXPECT_EQ(log.Contains("bossIndex", LogLevel::Error), c.error);
  }
}

TEST_F(BossTest, TheFreeFightMarkShowsUntilTheFreeFightIsTaken) {
  struct Case { int stored; bool templateShows; bool shown; };
  // The last case has the free fight taken but a mark that already shows, and it stays shown: the
  // component switches the mark on and leaves it alone otherwise.
  for (Case c : {Case{0, false, true}, Case{1, false, false}, Case{1, true, true}}) {
    PlayerPrefs::SetInt("isFirstTimePlayBoss", c.stored);
    GameObject* g = GameObject::Create("Play");
    GameObject* mark = GameObject::Create("Free", g->transform());
    mark->SetActive(c.templateShows);
    g->AddComponent<LevelBossCheckUI>()->button = mark;
    engine.Frame(0.02f);
    EXPECT_EQ(mark->activeSelf(), c.shown);
  }
}

TEST(BossData, TheReaderRefusesFewerThanFiveMarks) {
  // Builds the same document with a chosen number of marks, so the accepted and the refused text
  // differ in nothing else.
  auto text = [](int marks) {
    std::string list;
    for (int i = 0; i < marks; ++i) list += std::string(i ? "," : "") + R"({"name":"M","shape":"sphere"})";
    return R"({"name":"LevelBoss","listLevelBoss":[{"name":"A","pieces":[{"name":"R"}]}],"fullBlood":[)" + list +
           R"(],"attackNomal":"a","attackS":"b"})";
  };
  BossData ok, shortList;
  EXPECT_TRUE(ReadJson(text(5), "assets/props/boss.json", ok).ok());
  auto result = ReadJson(text(4), "assets/props/boss.json", shortList);
  // Stops the test here on an unexpected success, because the next lines read the first error.
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.errors()[0].Text().find("fullBlood"), std::string::npos) << result.errors()[0].Text();
  EXPECT_NE(result.errors()[0].Text().find("boss.json"), std::string::npos);
}
