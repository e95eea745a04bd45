// The profile over the store: defaults of a fresh store, the shared item key, a wiped store.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "gameplay/helper.h"

using engine::PlayerPrefs;

namespace {
// Pins down how a profile component maps onto the key-value store: the default behind each missing
// key, the exact key strings, and values that must survive or reset. The fixture wipes the store
// before the component is added, so nothing left by an earlier test can be read. Tests then write
// on one side and read on the other.
struct HelperTest : ::testing::Test {
  engine::Engine engine;
  Helper* h = nullptr;
  void SetUp() override {
    PlayerPrefs::DeleteAll();
    h = engine::GameObject::Create("profile")->AddComponent<Helper>();
  }
};
}  // namespace

TEST_F(HelperTest, FreshStoreDefaults) {
  EXPECT_EQ(Helper::Ins.get(), h);
  EXPECT_EQ(h->getLevel(), 0);
  EXPECT_EQ(h->getCoin(), 0);
  EXPECT_EQ(h->getPlayerScore(), 0);
  EXPECT_EQ(h->GetPlayerRank(), 9999);
  EXPECT_EQ(h->getName(), "You");
  EXPECT_EQ(h->getWeaponId(), 0);
  EXPECT_EQ(h->getWeaponType(), TypeItem::hummer);
  EXPECT_EQ(h->GetSkinIndex(0), -1);
  EXPECT_EQ(h->GetSkinIndex(1), -1);
  EXPECT_EQ(h->GetItemsOwend("item", 3), 0);
  EXPECT_EQ(h->GetMusicMute(), 0);
  EXPECT_EQ(h->GetSoundMute(), 0);
  EXPECT_TRUE(h->getVibra());
  EXPECT_EQ(h->GetRewardIndex(), 1);
  EXPECT_EQ(h->GetRewardType(), 0);
  EXPECT_EQ(h->GetRewardProg(), 0);
}

TEST_F(HelperTest, KeysAreBuiltAsTheStoredDataExpects) {
  h->SetItemsOwend("item", 5, 1);
  h->SetSkin(1, 9);
  h->LevelUp();
  h->LevelUp();
  EXPECT_EQ(PlayerPrefs::GetInt("item5"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("Skin1"), 9);
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 2);
  h->SetSoundMute(1);
  // The key is compared letter for letter; a respelled one would make values already stored read
  // as missing.
  EXPECT_EQ(PlayerPrefs::GetInt("SoungMute"), 1);
  PlayerPrefs::SetInt("VibarIsOn", 2);
  EXPECT_FALSE(h->getVibra());  // only 1 means on
}

TEST_F(HelperTest, LevelUpAtTheLastIndexStaysThere) {
  // From max - 1 the step still lands on max; from max itself one more would overflow a signed
  // int, so the level has to stay put.
  for (int stored : {std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max()}) {
    PlayerPrefs::SetInt("Level", stored);
    h->LevelUp();
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), std::numeric_limits<int>::max()) << stored;
  }
}

TEST_F(HelperTest, OwnedFlagAndWatchedCountShareOneKey) {
  h->AddNumberAdsWatched("skin", 4);
  EXPECT_EQ(h->GetItemsOwend("skin", 4), 1);
  h->AddNumberAdsWatched("skin", 4);
  EXPECT_EQ(h->getNumberAfsWatched("skin", 4), 2);
  // Writing the flag overwrites the count: 2 becomes 1.
  h->SetItemsOwend("skin", 4, 1);
  EXPECT_EQ(h->getNumberAfsWatched("skin", 4), 1);
}

TEST_F(HelperTest, WipedStoreReturnsEveryDefaultAgain) {
  h->setName("Ana");
  h->AddCoin(300);
  // The component stays alive through the wipe, so its getters must not answer from a stale copy.
  PlayerPrefs::DeleteAll();
  EXPECT_EQ(h->getName(), "You");
  EXPECT_EQ(h->getCoin(), 0);
}
