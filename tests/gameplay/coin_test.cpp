// Coins: a revealed coin pays 10 into the wallet at once, except on a bonus level where it only
// counts toward the reward; it vanishes into a wall unpaid. Magnet coins cannot be taken on their
// first frame, always pay into the wallet and fly to the magnet at 20 units a second.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/physics/colliders.h"
#include "engine/prefs/prefs.h"
#include "gameplay/coin.h"
#include "gameplay/game_controller1.h"
#include "gameplay/helper.h"
#include "screens/ui_manager.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;  // one physics step a frame

struct CoinTest : ::testing::Test {
  Engine engine;
  GameController1* gc = nullptr;
  GameObject* player = nullptr;

  static void SetUpTestSuite() {
    Templates::Register("CoinTestEffect", [] { return GameObject::Create("PickUpFx"); });
  }
  void SetUp() override {
    PlayerPrefs::DeleteAll();
    GameObject::Create("Helper")->AddComponent<Helper>();
    auto* hub = GameObject::Create("Canvas")->AddComponent<UIManager>();
    gc = GameObject::Create("Controller")->AddComponent<GameController1>();
    gc->SetEnabled(false);  // its scene start is not wanted here
    gc->uiManger = hub;
    gc->cointEffectPrefab = TemplateRef("CoinTestEffect");
    player = GameObject::Create("Player");
    player->tag = "Character";
    player->transform()->SetPosition({0, 0, -10});
    player->AddComponent<Rigidbody>()->SetIsKinematic(true);
    player->AddComponent<BoxCollider>();
  }
  GameObject* MakeCoin(Vector3 at, bool magnet = false) {
    GameObject* c = GameObject::Create("Coin");
    c->transform()->SetPosition(at);
    auto* box = c->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    if (magnet) c->AddComponent<CoinFake>();
    else c->AddComponent<Coin>();
    return c;
  }
  void Touch(GameObject* coin) {
    player->transform()->SetPosition(coin->transform()->position());
    engine.Run(3, kStep);
  }
  int Wallet() const { return PlayerPrefs::GetInt("Coin", 0); }
  int Effects() const { return gc->transform()->childCount(); }
};

}  // namespace

TEST_F(CoinTest, RevealedCoinPaysTheWalletOrOnlyTheBonusReward) {
  struct Case { LevelType type; int wallet; };
  for (Case c : {Case{LevelType::NormalLevel, 10}, Case{LevelType::HardLevel, 10}, Case{LevelType::BonusLevel, 0},
                 Case{LevelType::BossLevel, 10}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    PlayerPrefs::DeleteAll();
    gc->CoinTaken = 0;
    gc->levelType = c.type;
    const int effects = Effects();
    GameObject* coin = MakeCoin({0, 0, 0});
    engine.Run(2, kStep);
    Touch(coin);
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(gc->CoinTaken, 10);
    EXPECT_EQ(Wallet(), c.wallet);
    ASSERT_EQ(Effects(), effects + 1);  // the pick-up effect stands where the coin was
    EXPECT_EQ(gc->transform()->GetChild(effects)->position(), (Vector3{0, 0, 0}));
    player->transform()->SetPosition({0, 0, -10});
    engine.Run(2, kStep);
  }
}

TEST_F(CoinTest, CoinIntoAWallVanishesUnpaid) {
  GameObject* coin = MakeCoin({5, 0, 0});
  coin->AddComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject* wall = GameObject::Create("Wall");
  wall->tag = "Wall";
  wall->transform()->SetPosition({5, 0, 0.3f});
  wall->AddComponent<BoxCollider>();
  engine.Run(3, kStep);
  EXPECT_FALSE(coin->activeSelf());
  EXPECT_EQ(gc->CoinTaken, 0);
  EXPECT_EQ(Wallet(), 0);
  EXPECT_EQ(Effects(), 0);
}

TEST_F(CoinTest, OtherObjectsLeaveTheCoin) {
  GameObject* coin = MakeCoin({0, 0, 0});
  player->tag = "Enemy";
  engine.Run(2, kStep);
  Touch(coin);
  EXPECT_TRUE(coin->activeSelf());
  EXPECT_EQ(gc->CoinTaken, 0);
}

TEST_F(CoinTest, MagnetCoinIsOffOnItsFirstFrameThenPaysTheWalletOnEveryLevel) {
  gc->levelType = LevelType::BonusLevel;
  player->transform()->SetPosition({0, 0, 0});  // standing on it when it appears
  GameObject* coin = MakeCoin({0, 0, 0}, true);
  auto* box = coin->GetComponent<BoxCollider>();
  engine.Frame(kStep);
  EXPECT_FALSE(box->enabled());
  EXPECT_TRUE(coin->activeSelf());
  engine.Run(3, kStep);
  EXPECT_TRUE(box->enabled());
  EXPECT_FALSE(coin->activeSelf());
  EXPECT_EQ(Wallet(), 10);
  EXPECT_EQ(gc->CoinTaken, 0);  // magnet coins are no part of a bonus reward
}

TEST_F(CoinTest, MagnetCoinFliesToTheMagnetOfTheLastZoneAndLandsExactly) {
  GameObject* magnet = GameObject::Create("Magnet");
  magnet->transform()->SetPosition({10, 0, 0});
  GameObject* zone = GameObject::Create("Zone", magnet->transform());
  zone->tag = "MagnetInfluence";
  zone->AddComponent<Rigidbody>()->SetIsKinematic(true);
  zone->AddComponent<SphereCollider>()->SetRadius(20.0f);
  GameObject* coin = MakeCoin({0, 0, 0}, true);
  auto* fake = coin->GetComponent<CoinFake>();
  engine.Run(3, kStep);
  ASSERT_TRUE(fake->check);
  EXPECT_EQ(fake->temp.get(), magnet);
  const float x0 = coin->transform()->position().x;
  engine.Run(10, kStep);
  EXPECT_NEAR(coin->transform()->position().x - x0, 20.0f * kStep * 10, 1e-3f);
  engine.Run(40, kStep);
  EXPECT_EQ(coin->transform()->position(), (Vector3{10, 0, 0}));
  // Leaving the zone does not let it go.
  zone->SetActive(false);
  magnet->transform()->SetPosition({12, 0, 0});
  engine.Run(10, kStep);
  EXPECT_EQ(coin->transform()->position(), (Vector3{12, 0, 0}));
}
