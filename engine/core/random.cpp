// xorshift128 streams and the draws built on them.
#include "engine/core/random.h"

#include <chrono>
#include <random>

namespace engine {

void RandomState::InitState(int seed) {
  // Each word from the last with the multiplier of the classic Mersenne Twister seeding, so that
  // small neighbouring seeds still give unrelated streams.
  words_.s0 = static_cast<uint32_t>(seed);
  words_.s1 = words_.s0 * 1812433253u + 1u;
  words_.s2 = words_.s1 * 1812433253u + 1u;
  words_.s3 = words_.s2 * 1812433253u + 1u;
}

bool RandomState::SetState(Words w) {
  if ((w.s0 | w.s1 | w.s2 | w.s3) == 0) return false;
  words_ = w;
  return true;
}

uint32_t RandomState::NextUInt() {
  uint32_t t = words_.s0 ^ (words_.s0 << 11);
  words_.s0 = words_.s1;
  words_.s1 = words_.s2;
  words_.s2 = words_.s3;
  words_.s3 = words_.s3 ^ (words_.s3 >> 19) ^ t ^ (t >> 8);
  return words_.s3;
}

int RandomState::Range(int a, int b) {
  if (b <= a) return a;
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
  // Draws in the short top slice of the 32-bit range would favour low values; drawing again keeps
  // every value equally likely.
  uint32_t limit = (0u - span) % span;
  uint32_t r = NextUInt();
  while (r < limit) r = NextUInt();
  return static_cast<int>(static_cast<int64_t>(a) + r % span);
}

float RandomState::value() { return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f; }

float RandomState::Range(float a, float b) {
  float t = value();
  // Written as a weighted sum so that t = 0 and t = 1 give a and b exactly.
  float v = (1.0f - t) * a + t * b;
  return Mathf::Clamp(v, std::min(a, b), std::max(a, b));
}

Vector2 RandomState::insideUnitCircle() {
  float angle = value() * 2.0f * Mathf::PI;
  float r = std::sqrt(value());
  return {std::cos(angle) * r, std::sin(angle) * r};
}

Vector3 RandomState::onUnitSphere() {
  float z = Range(-1.0f, 1.0f);
  float angle = value() * 2.0f * Mathf::PI;
  float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {std::cos(angle) * r, std::sin(angle) * r, z};
}

Vector3 RandomState::insideUnitSphere() {
  Vector3 dir = onUnitSphere();
  return dir * std::cbrt(value());
}

Quaternion RandomState::rotation() {
  // Uniform over all orientations (Shoemake's method).
  float u1 = value(), u2 = value(), u3 = value();
  float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
  float t2 = 2.0f * Mathf::PI * u2, t3 = 2.0f * Mathf::PI * u3;
  return Quaternion::Normalize({a * std::sin(t2), a * std::cos(t2), b * std::sin(t3), b * std::cos(t3)});
}

namespace {
int EntropySeed() {
  uint64_t mix = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  try {
    std::random_device rd;
    mix ^= (static_cast<uint64_t>(rd()) << 32) | rd();
  } catch (...) {
    // No entropy source: the clock alone still differs between runs.
  }
  return static_cast<int>(static_cast<uint32_t>(mix ^ (mix >> 32)));
}
}  // namespace

RandomState& Random::Global() {
  static RandomState state(EntropySeed());
  return state;
}

}  // namespace engine
