// Eases against the published curve values, and their names as data writes them.
#include <gtest/gtest.h>

#include "engine/tween/ease.h"

using namespace engine;

namespace {
// Samples each listed ease at fixed points and compares it with a table, then sends the same eases
// through EaseName and ParseEase. Both tests loop over kCases, so one new row covers an ease in
// both. A row stores the results at 0.25, 0.5 and 0.75; the ends need no columns, since each
// listed curve starts at 0 and finishes at 1.
struct EaseCase {
  Ease ease;
  float at25, at50, at75;
};

// Values of the standard equations (overshoot 1.70158, elastic period 0.3 / 0.45 in-out).
const EaseCase kCases[] = {
    {Ease::Linear, 0.250000f, 0.500000f, 0.750000f},
    {Ease::InSine, 0.076120f, 0.292893f, 0.617317f},
    {Ease::OutSine, 0.382683f, 0.707107f, 0.923880f},
    {Ease::InOutSine, 0.146447f, 0.500000f, 0.853553f},
    {Ease::InQuad, 0.062500f, 0.250000f, 0.562500f},
    {Ease::OutQuad, 0.437500f, 0.750000f, 0.937500f},
    {Ease::InOutQuad, 0.125000f, 0.500000f, 0.875000f},
    {Ease::InCubic, 0.015625f, 0.125000f, 0.421875f},
    {Ease::OutCubic, 0.578125f, 0.875000f, 0.984375f},
    {Ease::InOutCubic, 0.062500f, 0.500000f, 0.937500f},
    {Ease::InBack, -0.064137f, -0.087698f, 0.182590f},
    {Ease::OutBack, 0.817410f, 1.087697f, 1.064137f},
    {Ease::InOutBack, -0.099682f, 0.500000f, 1.099682f},
    {Ease::InBounce, 0.027344f, 0.234375f, 0.527344f},
    {Ease::OutBounce, 0.472656f, 0.765625f, 0.972656f},
    {Ease::InOutBounce, 0.117188f, 0.500000f, 0.882812f},
    {Ease::InElastic, -0.005524f, -0.015625f, 0.088388f},
    {Ease::OutElastic, 0.911612f, 1.015625f, 1.005524f},
    {Ease::InOutElastic, 0.011969f, 0.500000f, 0.988031f},
};
}  // namespace

TEST(EaseTest, MatchesKnownValuesAndEndsAtZeroAndOne) {
  for (const EaseCase& c : kCases) {
    SCOPED_TRACE(EaseName(c.ease));
    EXPECT_NEAR(EvaluateEase(c.ease, 0.25f), c.at25, 2e-5f);
    // Results may leave the 0 to 1 range: OutBack gives about 1.088 here and InBack about -0.088,
    // so clamping the output would break these rows.
    EXPECT_NEAR(EvaluateEase(c.ease, 0.50f), c.at50, 2e-5f);
    EXPECT_NEAR(EvaluateEase(c.ease, 0.75f), c.at75, 2e-5f);
    EXPECT_NEAR(EvaluateEase(c.ease, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(EvaluateEase(c.ease, 1.0f), 1.0f, 1e-6f);
  }
}

TEST(EaseTest, NamesRoundTripAndUnknownNamesAreRejected) {
  for (const EaseCase& c : kCases) {
    // For the Linear row this start value already equals the expected one, so there only the
    // return value shows that parsing worked.
    Ease parsed = Ease::Linear;
    ASSERT_TRUE(ParseEase(EaseName(c.ease), parsed)) << EaseName(c.ease);
    EXPECT_EQ(parsed, c.ease);
  }
  // Starts as something other than Linear, so a failed parse that reset its output to Linear would
  // be noticed. Rejecting the lowercase spelling shows that case matters.
  Ease kept = Ease::OutBack;
  EXPECT_FALSE(ParseEase("outback", kept));
  EXPECT_FALSE(ParseEase("", kept));
  EXPECT_EQ(kept, Ease::OutBack);
}
