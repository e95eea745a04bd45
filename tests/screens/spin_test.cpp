// The wheel's draw table and its time-left text.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/core/random.h"
#include "screens/spin.h"

using namespace engine;

namespace {

// Checks the wheel's draw first as a fixed table, with every roll from 1 to 100 and the two just
// outside it, then as a distribution over seeded random rolls. The text for the time left is
// tested on its own, from plain time spans.
TEST(SpinDraw, RollsMapToThePrizeTable) {
  struct Case { int from, to, prize; };
  const Case table[] = {{1, 1, 4}, {2, 3, 6}, {4, 15, 5}, {16, 20, 2}, {21, 21, 7}, {22, 50, 3}, {51, 100, 1}};
  for (const Case& c : table)
    for (int r = c.from; r <= c.to; ++r) EXPECT_EQ(Spin::PrizeForRoll(r), c.prize) << "roll " << r;
  EXPECT_EQ(Spin::PrizeForRoll(0), 0);
  EXPECT_EQ(Spin::PrizeForRoll(101), 0);
}

TEST(SpinDraw, TenThousandSeededDrawsFollowTheWeights) {
  Random::InitState(20261229);
  std::array<int, 8> count{};
  const int n = 10000;
  // The upper bound of an integer Range is excluded, so this rolls 1 to 100.
  for (int i = 0; i < n; ++i) ++count[static_cast<size_t>(Spin::PrizeForRoll(Random::Range(1, 101)))];
  // Prize 0 stands for a roll outside the table.
  EXPECT_EQ(count[0], 0);
  // Per cent of prizes 1..7, and a band of four standard deviations around each.
  const double percent[8] = {0, 50, 5, 29, 1, 12, 2, 1};
  // For prize 1 this allows 5000 give or take 200; for prize 4, 100 give or take about 40.
  for (int k = 1; k <= 7; ++k) {
    const double p = percent[k] / 100.0;
    const double sd = std::sqrt(n * p * (1 - p));
    EXPECT_NEAR(count[static_cast<size_t>(k)], n * p, 4 * sd) << "prize " << k;
  }
}

TEST(SpinLabel, TimeLeftKeepsHoursPastADayAndShowsNoneOnceDue) {
  EXPECT_EQ(Spin::TimeLeftText(TimeSpan(5, 59, 59)), "05:59:59");
  EXPECT_EQ(Spin::TimeLeftText(TimeSpan(1, 6, 0, 0)), "30:00:00");
  EXPECT_EQ(Spin::TimeLeftText(TimeSpan(0, 0, 0)), "00:00:00");
  EXPECT_EQ(Spin::TimeLeftText(TimeSpan(0, 0, -5)), "00:00:00");
  EXPECT_EQ(Spin::TimeLeftText(TimeSpan::FromSeconds(0.4)), "00:00:00");
}

}  // namespace
