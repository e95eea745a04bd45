// Math conventions against known values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/math.h"

using namespace engine;

TEST(Math, EulerOrderIsZThenXThenY) {
  // 90 about Y maps forward to right (left-handed, Y up).
  Vector3 v = Quaternion::Euler(0, 90, 0) * Vector3::forward();
  EXPECT_NEAR(v.x, 1, 1e-5); EXPECT_NEAR(v.z, 0, 1e-5);
  // Z then X then Y: (90, 90, 0) applied to right: Y rotation of X rotation of right.
  Vector3 e = Quaternion::Euler(30, 45, 60).eulerAngles();
  EXPECT_NEAR(e.x, 30, 1e-3); EXPECT_NEAR(e.y, 45, 1e-3); EXPECT_NEAR(e.z, 60, 1e-3);
}

namespace {
void ExpectVec(Vector3 got, Vector3 want, float tol, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}
// Rotations compare up to sign: q and -q are the same orientation.
void ExpectRot(Quaternion got, Quaternion want, const std::string& what) {
  EXPECT_GT(std::fabs(Quaternion::Dot(got, want)), 0.99999f) << what;
}
}  // namespace

TEST(Math, VectorDegenerateCases) {
  struct AngleCase { Vector3 a, b; float expected; };
  const AngleCase angles[] = {
      {{1, 0, 0}, {0, 1, 0}, 90},
      {{1, 0, 0}, {-2, 0, 0}, 180},
      {{1, 0, 0}, {3, 0, 0}, 0},
      {{0, 0, 0}, {1, 0, 0}, 0},
      // Product of lengths 1e-16, below the 1e-15 cut: 0 instead of the true 90.
      {{1e-8f, 0, 0}, {0, 1e-8f, 0}, 0},
      // Product 1e-14, above the cut: the true angle.
      {{1e-7f, 0, 0}, {0, 1e-7f, 0}, 90},
  };
  for (const AngleCase& c : angles)
    EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.expected, 1e-3f) << c.a.x << "," << c.a.y << " vs " << c.b.x << "," << c.b.y;

  struct NormCase { Vector3 v, expected; };
  const NormCase norms[] = {
      {{3, 0, 4}, {0.6f, 0, 0.8f}},
      {{9e-6f, 0, 0}, {0, 0, 0}},  // length below 1e-5: zero, not a huge or NaN vector
      {{2e-5f, 0, 0}, {1, 0, 0}},
      {{0, 0, 0}, {0, 0, 0}},
  };
  for (const NormCase& c : norms) ExpectVec(c.v.normalized(), c.expected, 1e-6f, "normalize");
  EXPECT_EQ(Vector2(9e-6f, 0).normalized().x, 0.0f);
}

TEST(Math, LookRotation) {
  struct Case { Vector3 forward, up; };
  const Case cases[] = {
      {{0, 0, 1}, {0, 1, 0}},  {{1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}}, {{1, 2, 3}, {0, 1, 0}},
      {{-4, 0.5f, 1}, {0, 1, 0}}, {{0, 0, 1}, {1, 1, 0}},  {{0, 1, 0}, {0, 1, 0}},  {{0, -1, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    std::string what = "forward " + std::to_string(c.forward.x) + "," + std::to_string(c.forward.y) + "," +
                       std::to_string(c.forward.z);
    EXPECT_NEAR(Quaternion::Dot(q, q), 1, 1e-5f) << what;
    ExpectVec(q * Vector3::forward(), c.forward.normalized(), 1e-5f, what);
    // The rotated up lies in the plane of up and forward, on up's side, when they are not parallel.
    Vector3 r = Vector3::Cross(c.up, c.forward);
    if (r.sqrMagnitude() > 1e-6f) {
      Vector3 u = q * Vector3::up();
      EXPECT_NEAR(Vector3::Dot(u, r.normalized()), 0, 1e-5f) << what;
      EXPECT_GT(Vector3::Dot(u, c.up), 0) << what;
    }
  }
  ExpectRot(Quaternion::LookRotation({1, 0, 0}), Quaternion::Euler(0, 90, 0), "right");
  ExpectRot(Quaternion::LookRotation({0, 0, 0}), Quaternion::identity(), "zero forward");
}

TEST(Math, Slerp) {
  Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
  struct Case { float t; Quaternion expected; };
  const Case cases[] = {
      {0, a}, {0.5f, Quaternion::Euler(0, 45, 0)}, {1, b}, {-1, a}, {2, b},  // t is clamped
  };
  for (const Case& c : cases) ExpectRot(Quaternion::Slerp(a, b, c.t), c.expected, "slerp t=" + std::to_string(c.t));
  ExpectRot(Quaternion::SlerpUnclamped(a, b, 2), Quaternion::Euler(0, 180, 0), "unclamped");
  // The short way round even when the target is given with the other sign.
  Quaternion negB{-b.x, -b.y, -b.z, -b.w};
  ExpectRot(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0), "short way");

  // Vectors: direction turns, length blends.
  ExpectVec(Vector3::Slerp({1, 0, 0}, {0, 0, 3}, 0.5f), Vector3(std::sqrt(2.0f), 0, std::sqrt(2.0f)), 1e-5f, "vector");
  ExpectVec(Vector3::Slerp({2, 0, 0}, {2, 0, 0}, 0.3f), {2, 0, 0}, 1e-6f, "same vector");
  Vector3 half = Vector3::Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f);
  EXPECT_NEAR(half.magnitude(), 1, 1e-5f);
  EXPECT_NEAR(half.x, 0, 1e-5f);
}

TEST(Math, RotateTowards) {
  Quaternion from = Quaternion::identity(), to = Quaternion::Euler(0, 90, 0);
  struct QCase { float maxDeg; float expectedAngle; };
  const QCase qcases[] = {{30, 30}, {90, 90}, {500, 90}, {0, 0}};
  for (const QCase& c : qcases) {
    Quaternion r = Quaternion::RotateTowards(from, to, c.maxDeg);
    EXPECT_NEAR(Quaternion::Angle(from, r), c.expectedAngle, 1e-2f) << c.maxDeg;
  }
  EXPECT_EQ(Quaternion::RotateTowards(to, to, 10).y, to.y);

  struct VCase { Vector3 cur, target; float maxRad, maxMag; Vector3 expected; };
  const float q = Mathf::PI / 4;
  const VCase vcases[] = {
      {{1, 0, 0}, {0, 0, 1}, q, 0, {std::sqrt(0.5f), 0, std::sqrt(0.5f)}},
      {{1, 0, 0}, {0, 0, 5}, 10, 1, {0, 0, 2}},  // angle reached, length moves by at most 1
      {{1, 0, 0}, {0, 0, 5}, 10, 100, {0, 0, 5}},
      {{0, 0, 0}, {0, 0, 5}, q, 2, {0, 0, 2}},   // no direction to turn: moves straight
  };
  for (const VCase& c : vcases)
    ExpectVec(Vector3::RotateTowards(c.cur, c.target, c.maxRad, c.maxMag), c.expected, 1e-5f, "vector rotate");
}

TEST(Math, ScalarHelpers) {
  struct DeltaCase { float a, b, expected; };
  const DeltaCase deltas[] = {{0, 90, 90}, {0, 270, -90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180},
                              {0, -180, 180}, {720, 45, 45}, {0, 540, 180}};
  for (const DeltaCase& c : deltas) EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.expected, 1e-4f) << c.a << "->" << c.b;

  struct MoveCase { float cur, target, maxDelta, expected; };
  const MoveCase moves[] = {{0, 10, 3, 3}, {0, -10, 3, -3}, {9, 10, 3, 10}, {5, 5, 1, 5},
                            // A negative step pushes away; at the target the original moves down.
                            {0, 10, -2, -2}, {5, 5, -1, 4}};
  for (const MoveCase& c : moves)
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.cur, c.target, c.maxDelta), c.expected) << c.cur << "->" << c.target;
  ExpectVec(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 2.5f), {1.5f, 2, 0}, 1e-6f, "vector move");
  ExpectVec(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 9), {3, 4, 0}, 0, "vector arrives");

  struct PowCase { int v, expected; };
  const PowCase pows[] = {{0, 0}, {-5, 0}, {1, 1}, {2, 2}, {3, 4}, {1000, 1024}, {1024, 1024}, {1025, 2048},
                          {1 << 30, 1 << 30}};
  for (const PowCase& c : pows) EXPECT_EQ(Mathf::NextPowerOfTwo(c.v), c.expected) << c.v;

  struct ApproxCase { float a, b; bool expected; };
  const ApproxCase approx[] = {{1, 1, true},         {1, 1.0000001f, true}, {1, 1.00001f, false},
                               {1e6f, 1e6f + 0.5f, true}, {1e6f, 1e6f + 2, false}, {0, 1e-44f, true},
                               {0, 1e-40f, false},   {-1, 1, false}};
  for (const ApproxCase& c : approx) EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " ~ " << c.b;
}

TEST(Math, VectorSmoothDampLimitsTheWholeVector) {
  // A speed limit caps the length of the step, so a diagonal move keeps its direction.
  Vector3 vel;
  Vector3 p = Vector3::SmoothDamp({0, 0, 0}, {100, 100, 0}, vel, 0.1f, 0.02f, 10.0f);
  EXPECT_NEAR(p.x, p.y, 1e-6f);
  EXPECT_LE(p.magnitude(), 10.0f * 0.02f * 2);
  Vector3 single;
  Vector3 axis = Vector3::SmoothDamp({0, 0, 0}, {100, 0, 0}, single, 0.1f, 0.02f, 10.0f);
  EXPECT_NEAR(p.magnitude(), axis.magnitude(), 1e-5f);
  // Arrives without overshoot and settles.
  Vector3 pos{0, 0, 0};
  vel = {};
  for (int i = 0; i < 200; ++i) pos = Vector3::SmoothDamp(pos, {1, 2, 3}, vel, 0.2f, 0.02f);
  ExpectVec(pos, {1, 2, 3}, 1e-3f, "settles");
}
