// Curve evaluation between and beyond keys, building helpers, and the JSON form with its errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <limits>

#include "engine/core/curve.h"
#include "engine/core/log.h"

using namespace engine;
using nlohmann::json;

namespace {
struct Sample { float t, expected; };
// Compares within 1e-5 to allow for float rounding; the label and time in the message tell which
// sample failed.
void ExpectSamples(const AnimationCurve& c, std::initializer_list<Sample> samples, const char* what) {
  for (const Sample& s : samples) EXPECT_NEAR(c.Evaluate(s.t), s.expected, 1e-5f) << what << " at t=" << s.t;
}
}  // namespace

// With no keys the result is 0 at any time. With one key it is that key's value, and its slopes of
// 3 have no effect because there is no segment to shape.
TEST(AnimationCurve, EmptyAndSingleKey) {
  AnimationCurve empty;
  ExpectSamples(empty, {{-1, 0}, {0, 0}, {5, 0}}, "empty");
  AnimationCurve one({Keyframe(2, 7, 3, 3)});
  ExpectSamples(one, {{-10, 7}, {2, 7}, {100, 7}}, "one key");
}

TEST(AnimationCurve, HermiteBetweenKeysAndClampedOutside) {
  // 1.5 lies a quarter of the way from 1 to 3, so the line gives 10 + 0.25 * 10 = 12.5. Times 0
  // and 9 take the value of the nearest key.
  ExpectSamples(AnimationCurve::Linear(1, 10, 3, 20), {{0, 10}, {1, 10}, {1.5f, 12.5f}, {2, 15}, {3, 20}, {9, 20}},
                "linear");
  // Flat tangents: the smoothstep shape.
  ExpectSamples(AnimationCurve::EaseInOut(0, 0, 1, 1), {{0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}},
                "ease in-out");
  // Tangents are slopes per second, so a two-second segment doubles their weight.
  AnimationCurve bump({Keyframe(0, 0, 0, 2), Keyframe(2, 0, 0, 0)});
  // Halfway along, the Hermite weight of the out tangent is 0.125. Times the slope 2 and the
  // segment length 2, that makes 0.5.
  ExpectSamples(bump, {{1, 0.5f}}, "out tangent");
  AnimationCurve three({Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 0)});
  ExpectSamples(three, {{1, 1}, {1.5f, 0.5f}, {2, 0}}, "three keys");
  ExpectSamples(AnimationCurve::Constant(0, 5, 3), {{-1, 3}, {2.5f, 3}, {6, 3}}, "constant");
}

// An infinite tangent on either end of a segment turns it into a step: the left value holds right
// up to the next key, and at that key's own time its value applies. The segment from 1 to 2 has
// finite tangents, so it climbs from 5 as usual.
TEST(AnimationCurve, InfiniteTangentHoldsTheKeyValue) {
  const float inf = std::numeric_limits<float>::infinity();
  AnimationCurve steps({Keyframe(0, 1, 0, inf), Keyframe(1, 5, inf, 0), Keyframe(2, 9)});
  ExpectSamples(steps, {{0.5f, 1}, {0.999f, 1}, {1, 5}}, "stepped");
  EXPECT_GT(steps.Evaluate(1.5f), 5.0f);
}

// The keys span 1 to 3, a period of 2. Loop takes 7.25 to 1.25, which has the value 0.25. PingPong
// runs every second period backwards, so 3.5 mirrors to 2.5 and gives 1.5. The mixed rows show
// that the pre mode acts before the first key and the post mode after the last, independently of
// each other.
TEST(AnimationCurve, WrapModes) {
  struct Case { CurveWrap pre, post; float t, expected; };
  // Keys (1, 0) and (3, 2), a straight line.
  const Case cases[] = {
      {CurveWrap::Clamp, CurveWrap::Clamp, 0.0f, 0.0f},     {CurveWrap::Clamp, CurveWrap::Clamp, 4.0f, 2.0f},
      {CurveWrap::Loop, CurveWrap::Loop, 3.5f, 0.5f},       {CurveWrap::Loop, CurveWrap::Loop, 0.5f, 1.5f},
      {CurveWrap::Loop, CurveWrap::Loop, 7.25f, 0.25f},     {CurveWrap::PingPong, CurveWrap::PingPong, 3.5f, 1.5f},
      {CurveWrap::PingPong, CurveWrap::PingPong, 0.5f, 0.5f}, {CurveWrap::PingPong, CurveWrap::PingPong, 5.5f, 0.5f},
      {CurveWrap::Loop, CurveWrap::Clamp, 0.5f, 1.5f},      {CurveWrap::Loop, CurveWrap::Clamp, 3.5f, 2.0f},
  };
  for (const Case& c : cases) {
    AnimationCurve curve = AnimationCurve::Linear(1, 0, 3, 2);
    curve.preWrapMode = c.pre;
    curve.postWrapMode = c.post;
    EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f)
        << CurveWrapName(c.pre) << "/" << CurveWrapName(c.post) << " at " << c.t;
  }
}

// Evaluation needs keys in time order, so the constructor sorts them and AddKey inserts in place,
// returning the new key's index, or -1 when a key already has that time.
TEST(AnimationCurve, KeysStaySortedAndAddKeyRefusesATakenTime) {
  AnimationCurve c({Keyframe(2, 20), Keyframe(0, 0)});
  ASSERT_EQ(c.length(), 2);
  EXPECT_EQ(c.keys()[0].time, 0);
  EXPECT_EQ(c.AddKey(1, 10), 1);
  EXPECT_EQ(c.AddKey(3, 30), 3);
  EXPECT_EQ(c.AddKey(1, 99), -1);
  EXPECT_EQ(c.length(), 4);
  // The refused key must not have replaced the old value: still 10, not 99.
  EXPECT_FLOAT_EQ(c.Evaluate(1), 10);
  c.RemoveKey(1);
  EXPECT_EQ(c.length(), 3);
  LogCapture log;
  Debug::SetConsoleEnabled(false);
  // With three keys left, index 7 is out of range; the call logs and changes nothing.
  c.RemoveKey(7);
  Debug::SetConsoleEnabled(true);
  EXPECT_EQ(c.length(), 3);
  EXPECT_TRUE(log.Contains("index 7", LogLevel::Error));
}

// Keys may be [time, value], [time, value, in, out] or objects, and the list may stand alone
// without the wrapping object. JSON has no infinite number, so a stepped tangent is written as the
// string "Infinity". In the PingPong row, 1.25 mirrors to 0.75 on a straight line from 0 to 1.
TEST(AnimationCurve, ReadsTheJsonForms) {
  struct Case { const char* text; float t, expected; };
  const Case cases[] = {
      {R"({"keys":[[0,0,1,1],[1,1,1,1]]})", 0.5f, 0.5f},
      {R"({"keys":[{"time":0,"value":0,"inTangent":1,"outTangent":1},{"time":1,"value":1,"inTangent":1,"outTangent":1}]})",
       0.5f, 0.5f},
      {R"({"keys":[{"time":0,"value":2},{"time":1,"value":4}]})", 0.5f, 3.0f},
      {R"([[0,2],[1,4]])", 0.5f, 3.0f},
      {R"({"keys":[[0,0,0,1],[1,1,1,0]],"preWrap":"Loop","postWrap":"PingPong"})", 1.25f, 0.75f},
      {R"({"keys":[[0,1,0,"Infinity"],[1,5,"Infinity",0]]})", 0.5f, 1.0f},
      {R"({"keys":[]})", 3.0f, 0.0f},
  };
  for (const Case& c : cases) {
    LogCapture log;
    // The second argument names where the data came from, for use in error messages.
    AnimationCurve curve = AnimationCurve::FromJson(json::parse(c.text), "test.json: speed");
    EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f) << c.text;
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << c.text;
  }
}

// One bad part rejects the whole curve, even when other keys are sound: in the fourth row the
// first key is valid, but the second has three numbers. The caller gets an empty curve, which
// evaluates to 0, and the error names both the source and the faulty part.
TEST(AnimationCurve, MalformedJsonLogsAndGivesAnEmptyCurve) {
  struct Case { const char* text; const char* fragment; };
  const Case cases[] = {
      {R"(42)", "\"keys\""},
      {R"({"kees":[[0,1],[1,2]]})", "\"keys\""},
      {R"({"keys":{"a":1}})", "\"keys\""},
      {R"({"keys":[[0,1],[1,2,3]]})", "keys[1]"},
      {R"({"keys":[[0,"one"]]})", "keys[0]"},
      {R"({"keys":[{"time":0}]})", "keys[0]"},
      {R"({"keys":[{"time":0,"value":1,"inTangent":"steep"}]})", "keys[0]"},
      {R"({"keys":[[0,1],[1,2]],"postWrap":"Bounce"})", "postWrap"},
      {R"({"keys":[[0,1],[1,2]],"preWrap":2})", "preWrap"},
  };
  Debug::SetConsoleEnabled(false);
  for (const Case& c : cases) {
    LogCapture log;
    AnimationCurve curve = AnimationCurve::FromJson(json::parse(c.text), "props.json: fall.curve");
    EXPECT_EQ(curve.length(), 0) << c.text;
    EXPECT_EQ(curve.Evaluate(0.5f), 0.0f) << c.text;
    EXPECT_TRUE(log.Contains("props.json: fall.curve", LogLevel::Error)) << c.text;
    EXPECT_TRUE(log.Contains(c.fragment, LogLevel::Error)) << c.text;
  }
  Debug::SetConsoleEnabled(true);
}

TEST(AnimationCurve, JsonRoundTrip) {
  const float inf = std::numeric_limits<float>::infinity();
  AnimationCurve c({Keyframe(0, 1, 0, inf), Keyframe(0.5f, 2, -1, 3), Keyframe(2, 0)});
  c.postWrapMode = CurveWrap::Loop;
  // Goes through text and not just the json object, because dump would write an infinite number as
  // null and the step would be lost.
  AnimationCurve back = AnimationCurve::FromJson(json::parse(c.ToJson().dump()), "round trip");
  ASSERT_EQ(back.length(), 3);
  EXPECT_EQ(back.keys()[0].outTangent, inf);
  EXPECT_EQ(back.keys()[1].inTangent, -1);
  EXPECT_EQ(back.postWrapMode, CurveWrap::Loop);
  // Samples the time before the first key, the held segment, the eased segment and the looped
  // range, where 3.3 reads as 1.3.
  for (float t : {-1.0f, 0.25f, 1.0f, 3.3f}) EXPECT_FLOAT_EQ(back.Evaluate(t), c.Evaluate(t)) << t;
}
