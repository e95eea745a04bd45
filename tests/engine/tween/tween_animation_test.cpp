// The data-configured tween component: autoplay, methods by name, copies and colour targets.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/tween_animation.h"

using namespace engine;

namespace {
// With frames of a tenth of a second, Step(5) is half of a one-second tween, so expected values
// can be read off as fractions of the end value.
constexpr float kDt = 0.1f;

// Stands in for a UI graphic: a component with a colour.
class Tint : public Behaviour {
  HS_COMPONENT(Tint, Behaviour)
 public:
  Color color = Color::white();
};

// Google Test builds a new fixture for each test, so a test starts with an Engine of its own and
// no tweens left from the one before.
struct TweenAnimationTest : ::testing::Test {
  Engine engine;
  void Step(int frames = 1) { engine.Run(frames, kDt); }

  // The fields are filled in after AddComponent has returned and before a frame runs, so the
  // component has to read them late: at its first frame when autoplay is on, otherwise at DOPlay.
  // Linear ease over one second makes the motion 0.2 units in y per frame.
  TweenAnimation* Make(GameObject* go, bool autoplay) {
    auto* a = go->AddComponent<TweenAnimation>();
    a->type = TweenAnimationType::LocalMove;
    a->endValueV3 = {0, 2, 0};
    a->duration = 1.0f;
    a->ease = Ease::Linear;
    a->autoplay = autoplay;
    return a;
  }
};
}  // namespace

TEST_F(TweenAnimationTest, AutoplayStartsOnEnableOtherwiseItWaitsForDOPlayByName) {
  GameObject* a = GameObject::Create("auto");
  GameObject* b = GameObject::Create("manual");
  Make(a, true);
  TweenAnimation* manual = Make(b, false);
  // Half a second in, the autoplaying object is at half of 2, which is 1, while the manual one has
  // not left 0.
  Step(5);
  EXPECT_NEAR(a->transform()->localPosition().y, 1.0f, 1e-4f);
  EXPECT_NEAR(b->transform()->localPosition().y, 0.0f, 1e-4f);
  EXPECT_TRUE(CallMethod(*manual, "DOPlay"));
  Step(5);
  EXPECT_NEAR(b->transform()->localPosition().y, 1.0f, 1e-4f);
  EXPECT_TRUE(CallMethod(*manual, "DOPause"));
  // Paused frames must not count towards the tween. Another five frames of play after this pause
  // bring it from 1 to exactly 2, not past its end.
  Step(5);
  EXPECT_NEAR(b->transform()->localPosition().y, 1.0f, 1e-4f);
  manual->DOPlay();
  Step(5);
  EXPECT_NEAR(b->transform()->localPosition().y, 2.0f, 1e-4f);
}

TEST_F(TweenAnimationTest, EndlessSearchMotionIsPausedAndPlayedAgain) {
  GameObject* parent = GameObject::Create("parent");
  auto* search = parent->AddComponent<TweenAnimation>();
  search->type = TweenAnimationType::Rotate;
  // A full turn in two seconds is 18 degrees per frame, hence 90 after five frames. Since 360
  // degrees ends at the starting orientation, a tween that took the shortest way would not turn at
  // all.
  search->endValueV3 = {0, 360, 0};
  search->duration = 2.0f;
  search->ease = Ease::Linear;
  search->loops = -1;
  search->autoplay = false;
  search->DOPlay();
  Step(5);
  float y = parent->transform()->eulerAngles().y;
  EXPECT_NEAR(y, 90.0f, 0.05f);
  search->DOPause();
  Step(5);
  EXPECT_NEAR(parent->transform()->eulerAngles().y, y, 0.05f);
  search->DOPlay();
  Step(5);
  EXPECT_NEAR(parent->transform()->eulerAngles().y, 180.0f, 0.05f);
}

TEST_F(TweenAnimationTest, RestartKillAndCompleteByName) {
  GameObject* go = GameObject::Create("g");
  TweenAnimation* anim = Make(go, true);
  // Without this the tween would be removed once completed, and the DORestart that follows
  // DOComplete would have nothing to rewind.
  anim->autoKill = false;
  Step(5);
  CallMethod(*anim, "DORestart");
  // No frame has run since DORestart, so the restart itself must write the start value back.
  EXPECT_NEAR(go->transform()->localPosition().y, 0.0f, 1e-4f);
  Step(2);
  // Two frames have brought y to 0.4. Completing jumps to the end value at once, without waiting
  // for an update.
  CallMethod(*anim, "DOComplete");
  EXPECT_NEAR(go->transform()->localPosition().y, 2.0f, 1e-4f);
  CallMethod(*anim, "DORestart");
  // A plain kill leaves the object where it is, so y stays at the 0 that the restart wrote and
  // does not jump to 2.
  CallMethod(*anim, "DOKill");
  EXPECT_FALSE(anim->tween().IsActive());
  Step(5);
  EXPECT_NEAR(go->transform()->localPosition().y, 0.0f, 1e-4f);
  anim->DOPlay();  // a killed tween stays dead
  Step(2);
  EXPECT_NEAR(go->transform()->localPosition().y, 0.0f, 1e-4f);
}

TEST_F(TweenAnimationTest, CopiesGetTheirOwnTweenAndDestroyKillsIt) {
  GameObject* tpl = nullptr;
  engine.BuildTemplates([&] {
    tpl = GameObject::Create("template");
    // The template has autoplay on, yet it must still be at 0 after ten frames: it is there to be
    // copied, not to run. Relative makes {0, 2, 0} an offset, so a copy rises from where it was
    // placed.
    Make(tpl, true)->relative = true;
  });
  GameObject* a = Instantiate(tpl, Vector3{5, 0, 0}, Quaternion::identity());
  Step(5);
  // The second copy starts five frames after the first. With separate tweens the first ends at 2
  // while this one is at 1; a shared tween could not give both values.
  GameObject* b = Instantiate(tpl, Vector3{-5, 0, 0}, Quaternion::identity());
  Step(5);
  EXPECT_NEAR(a->transform()->localPosition().y, 2.0f, 1e-4f);
  EXPECT_NEAR(b->transform()->localPosition().y, 1.0f, 1e-4f);
  EXPECT_NEAR(tpl->transform()->localPosition().y, 0.0f, 1e-4f);
  // The handle is fetched while the component still exists, so that the tween can be asked about
  // after its owner is gone.
  TweenHandle bt = b->GetComponent<TweenAnimation>()->tween();
  Object::Destroy(b);
  Step();
  EXPECT_FALSE(bt.IsActive());
}

TEST_F(TweenAnimationTest, FadeNeedsAColourAndUsesARegisteredResolver) {
  GameObject* go = GameObject::Create("label");
  auto* fade = go->AddComponent<TweenAnimation>();
  {
    LogCapture logs;
    // The error is expected, so it is kept off the console while the capture still records it.
    Debug::SetConsoleEnabled(false);
    fade->type = TweenAnimationType::Fade;
    fade->autoplay = false;
    fade->DOPlay();
    Debug::SetConsoleEnabled(true);
    EXPECT_TRUE(logs.Contains("TweenAnimation on 'label': type Fade", LogLevel::Error));
  }
  // A resolver returns false for an object it cannot serve. On success it fills in how to read and
  // write the colour, and names the component as target. The lambdas hold a bare Tint pointer, so
  // the target is what lets the tween stop before it calls them on a destroyed component.
  TweenAnimation::AddColorResolver([](GameObject& g, TweenColorAccess& out) {
    auto* tint = g.GetComponent<Tint>();
    if (!tint) return false;
    out.get = [tint] { return tint->color; };
    out.set = [tint](Color c) { tint->color = c; };
    out.target = tint;
    return true;
  });
  GameObject* img = GameObject::Create("image");
  Tint* tint = img->AddComponent<Tint>();
  auto* f = img->AddComponent<TweenAnimation>();
  f->type = TweenAnimationType::Fade;
  f->endValueFloat = 0.0f;
  f->duration = 0.5f;
  f->ease = Ease::Linear;
  f->autoplay = false;
  f->DOPlay();
  Step(2);
  // Alpha goes from 1 to 0 in 0.5 s, so 0.2 s leaves 1 - 0.4 = 0.6. A fade touches alpha alone,
  // which is why red is still 1.
  EXPECT_NEAR(tint->color.a, 0.6f, 1e-4f);
  EXPECT_FLOAT_EQ(tint->color.r, 1.0f);
  Object::Destroy(tint);  // the graphic goes, its object stays: the tween must stop writing
  Step(5);
  EXPECT_FALSE(f->tween().IsActive());
}
