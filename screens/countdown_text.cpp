// Texts and clock values of the start countdown and the level timer.
#include "screens/countdown_text.h"

#include "engine/core/culture.h"

std::string GoalText(LevelType levelType, int TimePlayHard, const std::string& current) {
  switch (levelType) {
    case LevelType::NormalLevel: return "Find the hiding baby";
    case LevelType::HardLevel: return "Find the hiding baby in " + std::to_string(TimePlayHard) + "s";
    case LevelType::BonusLevel: return "Bonus Level";
    case LevelType::BossLevel: return "Boss Fight";
  }
  return current;
}

std::string StartingInText(int count) { return "STARTING IN " + std::to_string(count); }

std::string LevelTimerText(float timer1) {
  return engine::Culture::Current().Format(static_cast<double>(timer1), "G");
}

// The limit comes from the level table; 0 would divide by zero, so a clock without time is shown
// empty with its hand at the start.
float LevelTimerFill(float timer1, int Time) {
  if (Time <= 0) return 0.0f;
  return timer1 / static_cast<float>(Time);
}

float LevelTimerHandAngle(float timer1, int Time) {
  if (Time <= 0) return 0.0f;
  float T = static_cast<float>(Time);
  return (T - timer1) * -360.0f / T;
}
