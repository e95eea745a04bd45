// The free-spin timer over an injected clock: the stored 64-bit form, the six-hour cycle, a change
// of time zone, a daylight-saving change, the clock set back, unreadable and out-of-range values,
// the random reward and the one instance kept across scene loads.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs.h"
#include "screens/daily_reward_manager.h"

using namespace engine;

namespace {

struct FreeSpinTimer : ::testing::Test {
  std::shared_ptr<FakeClock> clock =
      std::make_shared<FakeClock>(DateTime(2026, 3, 20, 9, 30, 0, DateTimeKind::Utc), TimeSpan(1, 0, 0));
  ScopedClock scoped{clock};
  Engine engine;
  DailyRewardManager* timer = nullptr;

  void SetUp() override {
    Debug::SetConsoleEnabled(false);
    PlayerPrefs::DeleteAll();
    DailyRewardManager::Instance = nullptr;
    timer = GameObject::Create("DailyRewardManager")->AddComponent<DailyRewardManager>();
  }
  void TearDown() override {
    DailyRewardManager::Instance = nullptr;
    PlayerPrefs::DeleteAll();
    Debug::SetConsoleEnabled(true);
  }
  std::string Stored() const { return PlayerPrefs::GetString(DailyRewardManager::NextRewardTimePPK, ""); }
};

// A real clock moves between two readings: with nothing stored a free spin is still due, every time.
TEST(FreeSpinTimerOnAMovingClock, NothingStoredIsDueHoweverTheClockTicks) {
  struct Ticking : Clock {
    mutable DateTime now{2026, 3, 20, 9, 30, 0, DateTimeKind::Utc};
    DateTime UtcNow() const override { return now = now + TimeSpan::FromTicks(1); }
    TimeSpan LocalUtcOffset(DateTime) const override { return TimeSpan(1, 0, 0); }
  };
  ScopedClock scoped{std::make_shared<Ticking>()};
  Engine engine;
  Debug::SetConsoleEnabled(false);
  PlayerPrefs::DeleteAll();
  DailyRewardManager::Instance = nullptr;
  auto* timer = GameObject::Create("DailyRewardManager")->AddComponent<DailyRewardManager>();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(timer->CanRewardNow());
  EXPECT_EQ(timer->TimeUntilNextReward(), TimeSpan::Zero());
  DailyRewardManager::Instance = nullptr;
  Debug::SetConsoleEnabled(true);
}

TEST_F(FreeSpinTimer, FirstRunAllowsASpinAndAResetWaitsSixHours) {
  EXPECT_TRUE(timer->CanRewardNow());
  EXPECT_EQ(timer->TimeUntilNextReward(), TimeSpan::Zero());

  timer->ResetNextRewardTime();
  ASSERT_FALSE(Stored().empty());
  EXPECT_EQ(Stored()[0], '-') << "a local value has bit 63 set: " << Stored();
  EXPECT_EQ(Stored().size(), 20u) << "a minus sign and 19 digits for a date of this century";
  // Its absolute value is 2^63 minus the instant's UTC ticks.
  const DateTime due = clock->UtcNow() + TimeSpan(6, 0, 0);
  EXPECT_EQ(std::stoll(Stored()), static_cast<int64_t>(static_cast<uint64_t>(due.Ticks()) | (uint64_t{1} << 63)));
  EXPECT_EQ(timer->TimeUntilNextReward(), TimeSpan(6, 0, 0));
  EXPECT_FALSE(timer->CanRewardNow());

  clock->Advance(TimeSpan(5, 59, 59));
  EXPECT_FALSE(timer->CanRewardNow());
  EXPECT_EQ(timer->TimeUntilNextReward(), TimeSpan(0, 0, 1));
  clock->Advance(TimeSpan(0, 0, 1));
  EXPECT_TRUE(timer->CanRewardNow());
  clock->Advance(TimeSpan(30, 0, 0));
  EXPECT_TRUE(timer->CanRewardNow()) << "free spins do not pile up, but one stays due";
  EXPECT_LT(timer->TimeUntilNextReward(), TimeSpan::Zero());
}

TEST_F(FreeSpinTimer, ZonesDaylightSavingAndTheClockGoingBack) {
  timer->ResetNextRewardTime();
  clock->Advance(TimeSpan(2, 0, 0));
  // Flying three zones west leaves the instant where it was.
  clock->SetOffset(TimeSpan(-2, 0, 0));
  EXPECT_EQ(timer->TimeUntilNextReward(), TimeSpan(4, 0, 0));

  // Summer time starting between now and the instant: both sides are read as local clock times,
  // so the hour skipped shows in the time left.
  const DateTime now = clock->UtcNow();
  clock->SetOffsetRule(FakeClock::Transitions(TimeSpan(1, 0, 0), {{now + TimeSpan(1, 0, 0), TimeSpan(2, 0, 0)}}));
  EXPECT_EQ(timer->TimeUntilNextReward(), TimeSpan(5, 0, 0));
  clock->Advance(TimeSpan(4, 0, 0));
  EXPECT_TRUE(timer->CanRewardNow()) << "the clock has passed the stored local time";

  // The device clock set back a day after a reset: more than a day is left, and it counts.
  clock->SetOffset(TimeSpan(1, 0, 0));
  timer->ResetNextRewardTime();
  clock->Advance(TimeSpan(-24, 0, 0));
  EXPECT_EQ(timer->TimeUntilNextReward(), TimeSpan(30, 0, 0));
  EXPECT_FALSE(timer->CanRewardNow());
}

TEST_F(FreeSpinTimer, UnreadableOrOutOfRangeValuesCountAsNone) {
  // Not a number, past the 64-bit range, past the calendar's end (unspecified and local forms).
  const std::string cases[] = {"soon",    "12abc", "99999999999999999999", "-", " -5", "3155378976000000000",
                               "-6067984420854775809"};
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    PlayerPrefs::SetString(DailyRewardManager::NextRewardTimePPK, text);
    EXPECT_TRUE(timer->CanRewardNow());
    EXPECT_EQ(timer->TimeUntilNextReward(), TimeSpan::Zero());
  }
  // A plain tick count (bit 63 clear) is read as it stands.
  const DateTime later = clock->LocalNow() + TimeSpan(1, 0, 0);
  PlayerPrefs::SetString(DailyRewardManager::NextRewardTimePPK, std::to_string(later.Ticks()));
  EXPECT_EQ(timer->TimeUntilNextReward(), TimeSpan(1, 0, 0));
  // SaveNextRewardTime writes the local form whatever kind it is given.
  timer->SaveNextRewardTime(clock->UtcNow() + TimeSpan(0, 30, 0));
  EXPECT_EQ(Stored()[0], '-');
  EXPECT_EQ(timer->TimeUntilNextReward(), TimeSpan(0, 30, 0));
}

TEST_F(FreeSpinTimer, RandomRewardIsAMultipleOfFiveInItsBounds) {
  Random::InitState(3);
  bool sawTop = false;
  for (int i = 0; i < 2000; ++i) {
    const int r = timer->GetRandomReward();
    EXPECT_GE(r, 50);
    EXPECT_LE(r, 100);
    EXPECT_EQ(r % 5, 0);
    sawTop |= r == 100;
  }
  EXPECT_TRUE(sawTop);
}

TEST_F(FreeSpinTimer, ALaterCopyDestroysItselfAndTheFirstSurvivesLoads) {
  ASSERT_EQ(DailyRewardManager::Instance.get(), timer);
  Ref<GameObject> second = GameObject::Create("DailyRewardManager");
  second->AddComponent<DailyRewardManager>();
  engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(DailyRewardManager::Instance.get(), timer);
  EXPECT_FALSE(second) << "the second copy is gone";

  SceneManager::RegisterScene("Other", [] { GameObject::Create("Something"); });
  ASSERT_TRUE(engine.LoadSceneNow("Other"));
  engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(DailyRewardManager::Instance.get(), timer) << "kept across the load";
}

}  // namespace
