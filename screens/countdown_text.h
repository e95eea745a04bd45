// What the start countdown and the level timer show: the goal label, "STARTING IN n", the
// seconds left, the clock's fill and the turn of its hand.
#pragma once
#include <string>

#include "gameplay/game_types.h"

// The goal label of a level type; a type without a goal keeps `current`.
std::string GoalText(LevelType levelType, int TimePlayHard, const std::string& current);
// "STARTING IN " followed by `count`.
std::string StartingInText(int count);
// The seconds left as plain digits ("29").
std::string LevelTimerText(float timer1);
// The clock's fill, `timer1` over the limit `Time`. A limit of 0 or less shows an empty clock.
float LevelTimerFill(float timer1, int Time);
// The hand's angle about z in degrees: one clockwise turn over the limit, from 0 down to -360.
// A limit of 0 or less leaves the hand at its start.
float LevelTimerHandAngle(float timer1, int Time);
