// Random ranges, inclusive ends, determinism and the shape of the vector draws.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

#include "engine/core/random.h"

using namespace engine;

namespace {
// A state whose next draw is exactly `r`: with the first word zero the step reduces to
// s3 ^ (s3 >> 19), which this inverts.
RandomState StateDrawing(uint32_t r) {
  RandomState s;
  EXPECT_TRUE(s.SetState({0, 1, 2, r ^ (r >> 19)}));
  return s;
}
}  // namespace

TEST(Random, IntRangeIsHalfOpenAndGivesAWhenEmpty) {
  struct Case { int a, b, lo, hi; };  // every draw in [lo, hi], and both lo and hi seen
  const Case cases[] = {
      {0, 1, 0, 0},   {0, 2, 0, 1},     {-3, 3, -3, 2}, {5, 5, 5, 5},
      {7, 3, 7, 7},   {-1, -5, -1, -1}, {0, 0, 0, 0},   {10, 11, 10, 10},
  };
  RandomState rng(7);
  for (const Case& c : cases) {
    std::map<int, int> seen;
    for (int i = 0; i < 2000; ++i) {
      int v = rng.Range(c.a, c.b);
      ASSERT_GE(v, c.lo) << "Range(" << c.a << ", " << c.b << ")";
      ASSERT_LE(v, c.hi) << "Range(" << c.a << ", " << c.b << ")";
      seen[v]++;
    }
    EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo + 1) << "Range(" << c.a << ", " << c.b << ")";
  }
}

TEST(Random, IntRangeOverTheWholeIntSpanNeverGivesTheUpperEnd) {
  RandomState rng(99);
  bool negative = false, positive = false;
  for (int i = 0; i < 1000; ++i) {
    int v = rng.Range(INT_MIN, INT_MAX);
    ASSERT_NE(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(Random, IntRangeIsUniform) {
  RandomState rng(2024);
  int counts[4] = {};
  for (int i = 0; i < 40000; ++i) counts[rng.Range(0, 4)]++;
  for (int c : counts) EXPECT_NEAR(c, 10000, 500);
}

TEST(Random, FloatRangeIncludesBothEnds) {
  struct Case { float a, b; uint32_t draw; float expected; };
  const Case cases[] = {
      {0.0f, 1.0f, 0x007FFFFFu, 1.0f},   // largest draw: the upper end exactly
      {0.0f, 1.0f, 0xFF800000u, 0.0f},   // smallest draw: the lower end
      {0.1f, 0.3f, 0x007FFFFFu, 0.3f},   // no rounding past the end with awkward values
      {0.1f, 0.3f, 0x00000000u, 0.1f},
      {-2.5f, 7.0f, 0xFFFFFFFFu, 7.0f},  // only the low 23 bits count
      {4.0f, 4.0f, 0x12345678u, 4.0f},
      {3.0f, 1.0f, 0x007FFFFFu, 1.0f},   // reversed bounds still stay between them
  };
  for (const Case& c : cases) {
    RandomState s = StateDrawing(c.draw);
    EXPECT_EQ(s.Range(c.a, c.b), c.expected) << c.a << ".." << c.b << " draw " << c.draw;
  }
  EXPECT_EQ(StateDrawing(0x007FFFFFu).value(), 1.0f);
  EXPECT_EQ(StateDrawing(0u).value(), 0.0f);
}

TEST(Random, FloatRangeStaysInsideAndSpreads) {
  RandomState rng(3);
  float lo = 10, hi = -10;
  for (int i = 0; i < 5000; ++i) {
    float v = rng.Range(-1.5f, 2.5f);
    ASSERT_GE(v, -1.5f);
    ASSERT_LE(v, 2.5f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, -1.4f);
  EXPECT_GT(hi, 2.4f);
}

TEST(Random, SameSeedSameSequenceInBothForms) {
  auto draw = [](auto&& next) {
    std::vector<float> out;
    for (int i = 0; i < 20; ++i) out.push_back(next(i));
    return out;
  };
  auto fromState = [&](int seed) {
    RandomState s(seed);
    return draw([&](int i) { return i % 2 ? s.Range(0.0f, 100.0f) : static_cast<float>(s.Range(0, 1000)); });
  };
  auto fromGlobal = [&](int seed) {
    Random::InitState(seed);
    return draw([&](int i) { return i % 2 ? Random::Range(0.0f, 100.0f) : static_cast<float>(Random::Range(0, 1000)); });
  };
  EXPECT_EQ(fromState(42), fromState(42));
  EXPECT_EQ(fromGlobal(42), fromState(42));
  EXPECT_NE(fromState(42), fromState(43));

  // A held stream does not disturb the global one.
  Random::InitState(5);
  float first = Random::value();
  Random::InitState(5);
  RandomState other(5);
  other.value();
  other.value();
  EXPECT_EQ(Random::value(), first);
}

TEST(Random, SequenceForASeedIsFixed) {
  // Replays store only the seed: a change of generator or seeding would alter every replay.
  RandomState s(12345);
  EXPECT_EQ(s.NextUInt(), 0x294B1DECu);
  EXPECT_EQ(s.NextUInt(), 0xDAF324CCu);
  EXPECT_EQ(s.NextUInt(), 0x2144297Fu);
}

TEST(Random, StateSaveAndRestoreResumesTheStream) {
  RandomState s(77);
  s.value();
  RandomState::Words saved = s.state();
  float a = s.value(), b = s.value();
  EXPECT_TRUE(s.SetState(saved));
  EXPECT_EQ(s.value(), a);
  EXPECT_EQ(s.value(), b);
  EXPECT_FALSE(s.SetState({0, 0, 0, 0}));
  EXPECT_NE(s.NextUInt(), 0u);
}

TEST(Random, VectorDrawsHaveTheirShape) {
  RandomState rng(11);
  float maxCircle = 0, maxSphere = 0;
  for (int i = 0; i < 2000; ++i) {
    Vector2 c = rng.insideUnitCircle();
    Vector3 in = rng.insideUnitSphere();
    Vector3 on = rng.onUnitSphere();
    Quaternion q = rng.rotation();
    ASSERT_LE(c.magnitude(), 1.0f + 1e-6f);
    ASSERT_LE(in.magnitude(), 1.0f + 1e-6f);
    ASSERT_NEAR(on.magnitude(), 1.0f, 1e-5f);
    ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    maxCircle = std::max(maxCircle, c.magnitude());
    maxSphere = std::max(maxSphere, in.magnitude());
  }
  EXPECT_GT(maxCircle, 0.95f);
  EXPECT_GT(maxSphere, 0.95f);
}

TEST(Random, InsideUnitCircleIsUniformOverTheArea) {
  // Half the area lies within radius 1/sqrt(2); drawing the radius uniformly would put far more there.
  RandomState rng(8);
  int inner = 0;
  for (int i = 0; i < 20000; ++i) inner += rng.insideUnitCircle().sqrMagnitude() < 0.5f ? 1 : 0;
  EXPECT_NEAR(inner, 10000, 400);
}
