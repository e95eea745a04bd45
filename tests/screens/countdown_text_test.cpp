// The countdown's labels and the level timer's label, fill and hand over a whole limit.
#include <gtest/gtest.h>

#include <cmath>

#include "screens/countdown_text.h"

// Pins the exact strings and numbers that the countdown and level timer helpers return. They are
// called directly with plain values, so no engine or fixture is needed.
TEST(CountdownText, GoalTextsByLevelType) {
  EXPECT_EQ(GoalText(LevelType::NormalLevel, 40, "old"), "Find the hiding baby");
  EXPECT_EQ(GoalText(LevelType::HardLevel, 40, "old"), "Find the hiding baby in 40s");
  EXPECT_EQ(GoalText(LevelType::BonusLevel, 40, "old"), "Bonus Level");
  EXPECT_EQ(GoalText(LevelType::BossLevel, 40, "old"), "Boss Fight");
  // A stored level type outside the table leaves the label as it was.
  EXPECT_EQ(GoalText(static_cast<LevelType>(7), 40, "old"), "old");
}

TEST(CountdownText, StartingInCountsDown) {
  EXPECT_EQ(StartingInText(3), "STARTING IN 3");
  EXPECT_EQ(StartingInText(1), "STARTING IN 1");
}

TEST(CountdownText, TimerOverAThirtySecondLimit) {
  const int T = 30;
  EXPECT_EQ(LevelTimerText(30), "30");
  EXPECT_FLOAT_EQ(LevelTimerFill(30, T), 1.0f);
  EXPECT_FLOAT_EQ(LevelTimerHandAngle(30, T), 0.0f);

  EXPECT_EQ(LevelTimerText(29), "29");
  // One second gone from thirty is 1/30 of a turn, 360 / 30 = 12 degrees, negative because the
  // angle runs from 0 down to -360.
  EXPECT_FLOAT_EQ(LevelTimerHandAngle(29, T), -12.0f);
  EXPECT_FLOAT_EQ(LevelTimerFill(15, T), 0.5f);
  EXPECT_FLOAT_EQ(LevelTimerHandAngle(15, T), -180.0f);

  EXPECT_EQ(LevelTimerText(0), "0");
  EXPECT_FLOAT_EQ(LevelTimerFill(0, T), 0.0f);
  EXPECT_FLOAT_EQ(LevelTimerHandAngle(0, T), -360.0f);
}

TEST(CountdownText, ALimitWithoutTimeDoesNotDivideByZero) {
  // With a limit of 0 a plain division would be 0 / 0, which is NaN and fails isfinite. A negative
  // limit must also give exactly 0 for both values.
  for (int T : {0, -5}) {
    float fill = LevelTimerFill(0, T);
    float angle = LevelTimerHandAngle(0, T);
    EXPECT_TRUE(std::isfinite(fill) && std::isfinite(angle)) << "limit " << T;
    EXPECT_EQ(fill, 0.0f);
    EXPECT_EQ(angle, 0.0f);
  }
}
