// Random numbers with the original engine's range rules: one process-wide stream (Random) and
// streams that code holds itself (RandomState). Both are xorshift128 and deterministic for a seed.
#pragma once
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class RandomState {
 public:
  // The four words of the generator; all zero would stick at zero, InitState never yields that.
  struct Words { uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0; };

  RandomState() { InitState(0); }
  explicit RandomState(int seed) { InitState(seed); }

  // Seeds the stream the way the original spreads one seed over the four words.
  void InitState(int seed);
  Words state() const { return words_; }
  // An all-zero state is refused (it would only ever draw zero) and leaves the stream as it was.
  bool SetState(Words w);

  uint32_t NextUInt();
  // Uniform over a .. b-1; a when b <= a.
  int Range(int a, int b);
  // Uniform over [a, b] with both ends reachable; the order of a and b does not matter.
  float Range(float a, float b);
  // [0, 1], both ends included (23 bits of the draw).
  float value();
  Vector2 insideUnitCircle();
  Vector3 insideUnitSphere();
  Vector3 onUnitSphere();
  Quaternion rotation();

 private:
  Words words_;
};

// The process-wide stream. Seeded from the system's entropy at start-up; tests and replays call
// InitState. Main thread only, like the rest of the game.
class Random {
 public:
  static void InitState(int seed) { Global().InitState(seed); }
  static RandomState::Words state() { return Global().state(); }
  static bool SetState(RandomState::Words w) { return Global().SetState(w); }
  static int Range(int a, int b) { return Global().Range(a, b); }
  static float Range(float a, float b) { return Global().Range(a, b); }
  static float value() { return Global().value(); }
  static Vector2 insideUnitCircle() { return Global().insideUnitCircle(); }
  static Vector3 insideUnitSphere() { return Global().insideUnitSphere(); }
  static Vector3 onUnitSphere() { return Global().onUnitSphere(); }
  static Quaternion rotation() { return Global().rotation(); }

  static RandomState& Global();
};

}  // namespace engine
