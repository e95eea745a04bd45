// Decorations: the bob and the slide go 0.5 to one side in 0.4 s, across in 1.2 s and back in
// 0.4 s, for ever; the spin turns once every 5 s; other types stay still; all in game time.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "gameplay/tween_upandown.h"

using namespace engine;

namespace {

struct TweenUpandownTest : ::testing::Test {
  Engine engine;
  GameObject* deco = nullptr;

  TweenUpandown* Make(int type) {
    deco = GameObject::Create("Deco");
    deco->transform()->SetLocalPosition({2, 1, 3});
    auto* t = deco->AddComponent<TweenUpandown>();
    t->type = type;
    engine.Frame(0.0f);  // the first frame starts the tween
    return t;
  }
  void Advance(float seconds) { engine.RunSeconds(seconds, 0.05f); }
  Vector3 pos() const { return deco->transform()->localPosition(); }
};

}  // namespace

TEST_F(TweenUpandownTest, FirstFrameRecordsTheStartPose) {
  auto* t = Make(1);
  EXPECT_FLOAT_EQ(t->temp.x, 2.0f);
  EXPECT_FLOAT_EQ(t->temp.y, 1.0f);
  EXPECT_EQ(t->temp2, (Vector3{2, 1, 3}));
}

TEST_F(TweenUpandownTest, BobAndSlideFollowTheTwoSecondCycleForEver) {
  struct Case { int type; int axis; };  // axis 0: x, 1: y
  for (Case c : {Case{1, 1}, Case{2, 0}}) {
    SCOPED_TRACE(c.type);
    Make(c.type);
    auto along = [&] { return c.axis == 0 ? pos().x : pos().y; };
    const float centre = c.axis == 0 ? 2.0f : 1.0f;
    Advance(0.4f);
    EXPECT_NEAR(along(), centre - 0.5f, 1e-3f);
    Advance(0.6f);  // half way across
    EXPECT_NEAR(along(), centre, 1e-3f);
    Advance(0.6f);
    EXPECT_NEAR(along(), centre + 0.5f, 1e-3f);
    Advance(0.4f);
    EXPECT_NEAR(along(), centre, 1e-3f);
    Advance(20.0f + 0.4f);  // ten cycles later it is still going
    EXPECT_NEAR(along(), centre - 0.5f, 1e-3f);
    // The other coordinates never move.
    EXPECT_FLOAT_EQ(pos().z, 3.0f);
    EXPECT_FLOAT_EQ(c.axis == 0 ? pos().y : pos().x, c.axis == 0 ? 1.0f : 2.0f);
    Object::DestroyImmediate(deco);
  }
}

TEST_F(TweenUpandownTest, SpinTurnsOnceAboutTheVerticalEveryFiveSeconds) {
  Make(3);
  deco->transform()->SetRotation(Quaternion::identity());
  Advance(1.25f);
  EXPECT_NEAR(Quaternion::Angle(deco->transform()->rotation(), Quaternion::Euler(0, 90, 0)), 0.0f, 0.5f);
  Advance(1.25f);
  EXPECT_NEAR(Quaternion::Angle(deco->transform()->rotation(), Quaternion::Euler(0, 180, 0)), 0.0f, 0.5f);
  Advance(5.0f);
  EXPECT_NEAR(Quaternion::Angle(deco->transform()->rotation(), Quaternion::Euler(0, 180, 0)), 0.0f, 0.5f);
  EXPECT_EQ(pos(), (Vector3{2, 1, 3}));
}

TEST_F(TweenUpandownTest, OtherTypesStayStill) {
  for (int type : {0, 4, -1}) {
    Make(type);
    Advance(1.0f);
    EXPECT_EQ(pos(), (Vector3{2, 1, 3})) << type;
    EXPECT_EQ(deco->transform()->rotation(), Quaternion::identity()) << type;
  }
}

TEST_F(TweenUpandownTest, StopsWhileTheTimeScaleIsZero) {
  Make(1);
  Advance(0.2f);
  const float y = pos().y;
  Time::SetTimeScale(0.0f);
  Advance(1.0f);
  EXPECT_FLOAT_EQ(pos().y, y);
}
