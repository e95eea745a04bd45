// The offer countdown labels: their formats at the edges, the label kept once the offer is over
// (or with no first start stored), and the pack label hiding itself once its pack is bought.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/game_controller1.h"
#include "screens/offer_countdown.h"

#include <limits>

using namespace engine;

namespace {

// Checks the countdown labels on two levels: the pure formatting of a number of seconds, then
// label components in a running engine under a fake clock that a test moves forward by hand. The
// label tests share two pieces of state, that clock and the first start kept in PlayerPrefs under
// FirstTimePlay. A label counts what is left of its packLifeTime from that start, so a test that
// wants a running countdown stores the start before its first frame.
TEST(OfferCountdown, LabelFormats) {
  struct Case { float t; const char* rank; const char* pack; };
  // The third row is 93784 s: the rank label splits off the day (1 day 2:03:04), while the pack
  // label folds it into 26 hours and drops the hours field below one hour. The last two rows stop
  // at 2147483520 s, the largest float below 2^31, which is 24855 days 3:12:00 or 596523 hours 12
  // minutes.
  const Case cases[] = {
      {59 * 60 + 59, " 00:00:59:59", " 59:59"},
      {3600, " 00:01:00:00", " 01:00:00"},
      {86400 + 2 * 3600 + 3 * 60 + 4, " 01:02:03:04", " 26:03:04"},
      {100 * 3600, " 04:04:00:00", " 100:00:00"},
      {0.5f, " 00:00:00:00", " 00:00"},
      {61.9f, " 00:00:01:01", " 01:01"},
      // A first start stored far in the future (a broken store) reads as the longest time that fits.
      {3e38f, " 24855:03:12:00", " 596523:12:00"},
      {std::numeric_limits<float>::infinity(), " 24855:03:12:00", " 596523:12:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(offer_countdown::RankLabel(c.t), c.rank);
    EXPECT_EQ(offer_countdown::PackLabel(c.t), c.pack);
  }
  // 7199 s is 1:59:59, so the hours are cut off, not rounded.
  EXPECT_EQ(HeroPack::GetHours(7199.0f), 1);
  // One day and one second past 1 January 2000 gives 86400 + 1, so these seconds count from the
  // start of 2000, not from 1970.
  EXPECT_EQ(CoundTimeDownRank::ConvertToUnixTime(DateTime(2000, 1, 2, 0, 0, 1, DateTimeKind::Utc)), 86401.0);
}

// Members are destroyed in reverse order, so the engine goes first, while the fake clock is still
// installed.
struct OfferLabels : ::testing::Test {
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(DateTime(2026, 5, 1, 12, 0, 0, DateTimeKind::Utc));
  ScopedClock scoped{clock};
  Engine engine;

  void SetUp() override {
    Debug::SetConsoleEnabled(false);
    PlayerPrefs::DeleteAll();
  }
  void TearDown() override {
    PlayerPrefs::DeleteAll();
    Debug::SetConsoleEnabled(true);
  }
  Text* MakeLabel(const std::string& name) {
    GameObject* g = GameObject::CreateWith(std::make_unique<RectTransform>(), name);
    auto* t = g->AddComponent<Text>();
    t->text = "scene text";
    return t;
  }
  // The first start stored now, as the level controller writes it.
  void StartedNow() {
    PlayerPrefs::SetFloat("FirstTimePlay", static_cast<float>(CoundTimeDownRank::ConvertToUnixTime(clock->UtcNow())));
  }
};

TEST_F(OfferLabels, CountDownEveryFrameThenKeepTheirLastText) {
  StartedNow();
  Text* rankText = MakeLabel("Rank");
  auto* rank = rankText->gameObject()->AddComponent<CoundTimeDownRank>();
  rank->countDownText = rankText;
  rank->packLifeTime = 2 * 86400 - 3600;
  Text* packText = MakeLabel("Pack");
  auto* pack = packText->gameObject()->AddComponent<HeroPack>();
  pack->countDownText = packText;
  pack->packLifeTime = 3600;
  pack->typePack = 2;
  Text* dailyText = MakeLabel("Daily");
  auto* daily = dailyText->gameObject()->AddComponent<HeroPackDailyRewardManager>();
  daily->countDownText = dailyText;
  daily->packLifeTime = 30 * 3600;
  engine.Frame(1.0f / 60.0f);
  // The stored first start has single precision: at this date its steps are 64 s.
  const float stamp = PlayerPrefs::GetFloat("FirstTimePlay");
  const double exact = CoundTimeDownRank::ConvertToUnixTime(clock->UtcNow());
  EXPECT_NEAR(stamp, exact, 32.0);
  // The expected text is worked out from the rounded stamp, since the label can only read that
  // one.
  EXPECT_EQ(rankText->text, offer_countdown::RankLabel(offer_countdown::Remaining(stamp, 2 * 86400 - 3600)));
  EXPECT_EQ(rankText->text.substr(0, 4), " 01:") << rankText->text;
  EXPECT_EQ(dailyText->text.substr(0, 4), " 29:") << dailyText->text;

  // Two hours on, the pack's one hour is over; its text dates from the first frame.
  clock->Advance(TimeSpan(2, 0, 0));
  engine.Frame(1.0f / 60.0f);
  const std::string kept = packText->text;
  EXPECT_NE(kept, "scene text");
  // A label still counting would change over this further hour.
  clock->Advance(TimeSpan(1, 0, 0));
  engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(packText->text, kept) << "past its end the label keeps its last text";
  EXPECT_TRUE(pack->gameObject()->activeSelf());

  // The digit that ends the key is the typePack set above.
  PlayerPrefs::SetInt("packVideosAdsBuyed2", 1);
  engine.Frame(1.0f / 60.0f);
  EXPECT_FALSE(pack->gameObject()->activeSelf()) << "a pack bought with videos hides its label";
  EXPECT_TRUE(daily->gameObject()->activeSelf()) << "the daily label has no hide test";
}

TEST_F(OfferLabels, NoFirstStartStoredKeepsTheScenesText) {
  Text* text = MakeLabel("Pack");
  auto* pack = text->gameObject()->AddComponent<HeroPack>();
  pack->countDownText = text;
  pack->packLifeTime = 7 * 86400;
  engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(text->text, "scene text");
}

}  // namespace
