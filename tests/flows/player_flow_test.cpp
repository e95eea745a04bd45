// The player character in "GameScene", driven by pointer input as a finger would: it runs at full
// speed in the stick's direction and turns at most 400 degrees a second, a release swings the
// weapon (hit box on and off inside the attack lock), and the win, catch and revive poses.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/floating_joystick.h"
#include "gameplay/audio/sfx_script.h"
#include "gameplay/character.h"
#include "gameplay/game_controller1.h"
#include "gameplay/parents/parent_controller.h"
#include "gameplay/player_rig.h"
#include "scenes/game_scene.h"
#include "screens/game_play_ui.h"
#include "screens/ui_controller.h"
#include "screens/main_menu_panel.h"
#include "screens/ui_manager.h"
#include "support/game_scene_fixture.h"

using namespace engine;

namespace {

const Vector2 kPress{540, 500};  // an empty spot of the play screen

// Drives the player character through a real level by feeding pointer events and stepping whole
// frames, then reads the result off the scene. SetUp leaves level 3 being played before a test
// body runs. The helpers step a frame after each event, so one event is taken in before the next
// arrives, and pos() and yaw() read the transform afresh on each call.
struct PlayerFlow : testing_support::GameSceneFlowTest {
  void SetUp() override {
    GameSceneFlowTest::SetUp();
    LaunchLevel(3, 11);  // a normal level past the tutorial
    Play();
  }
  // A finger down, then dragged by `offset` pixels: the stick points that way.
  void Hold(Vector2 offset) {
    // The press gets a frame of its own at kPress before the drag, so a Hold takes two frames and
    // `offset` is measured from that spot.
    InputFeed::PointerDown(0, kPress);
    Frames(1);
    InputFeed::PointerMove(0, kPress + offset);
    Frames(1);
  }
  void Release() {
    // The finger lifts where it last was, so the release itself adds no drag. An x of exactly 0
    // counts as no position yet and falls back to kPress.
    InputFeed::PointerUp(0, Input::mousePosition().x == 0 ? kPress : Vector2{Input::mousePosition().x, Input::mousePosition().y});
    Frames(1);
  }
  Vector3 pos() const { return player()->transform()->position(); }
  float yaw() const { return player()->transform()->eulerAngles().y; }
};

}  // namespace

TEST_F(PlayerFlow, StickRunsAtFullSpeedInItsDirectionWhateverTheDeflection) {
  struct Case { Vector2 offset; Vector3 dir; };
  // A drag of 120 pixels and one of 6 must give the same speed. Screen up becomes world +z, and
  // the diagonal case expects a unit direction.
  for (Case c : {Case{{120, 0}, {1, 0, 0}}, Case{{0, 6}, {0, 0, 1}}, Case{{-40, -40}, {-0.70710678f, 0, -0.70710678f}}}) {
    SCOPED_TRACE(c.offset.x);
    Hold(c.offset);
    ASSERT_TRUE(hub()->floatingJoystick->held());
    // Measured after Hold, so the frames of the press and the drag stay out of the distance: 30
    // frames of 1/60 s at speed 8 make 4 units.
    const Vector3 p0 = pos();
    Frames(30);
    const Vector3 moved = pos() - p0;
    EXPECT_NEAR(moved.magnitude(), 8.0f * 30 * kDt, 0.05f);
    // The dot product of two unit vectors is their cosine, so 1e-3 allows about 2.6 degrees.
    EXPECT_NEAR(Vector3::Dot(moved.normalized(), c.dir), 1.0f, 1e-3f);
    EXPECT_TRUE(player()->animator->GetBool("isRunning"));
    EXPECT_TRUE(player()->footStepFX->activeSelf());
    EXPECT_TRUE(player()->footStepSound->activeSelf());
    InputFeed::PointerMove(0, kPress);  // back to the centre: standing, no footsteps
    Frames(2);
    EXPECT_FALSE(player()->animator->GetBool("isRunning"));
    EXPECT_FALSE(player()->footStepFX->activeSelf());
    EXPECT_FALSE(player()->footStepSound->activeSelf());
    const Vector3 p1 = pos();
    Frames(10);
    EXPECT_NEAR(Vector3::Distance(p1, pos()), 0.0f, 1e-3f);
    Release();
    // The lock lasts about half a second, 30 frames; 40 let it run out, or the next case would
    // start with a frozen player.
    Frames(40);  // the swing's lock ends
  }
}

TEST_F(PlayerFlow, TurnsAtMostFourHundredDegreesASecond) {
  player()->transform()->SetRotation(Quaternion::identity());  // facing +z
  Hold({-150, 0});  // run toward -x: a quarter turn to the left; the drag's frame turns once
  // DeltaAngle is signed: one frame to the left takes yaw from 0 to about 353.33, and the way back
  // to 0 is +6.67. A turn to the right would give -6.67 and fail.
  EXPECT_NEAR(Mathf::DeltaAngle(yaw(), 0.0f), 400.0f * kDt, 0.01f);
  float last = yaw();
  int frames = 1;
  // Thirteen full steps of 6.67 cover 86.67 degrees and the fourteenth only the remaining 3.33,
  // hence an upper limit per frame in the loop. The cap of 60 frames ends the test if the yaw
  // never arrives.
  while (std::fabs(Mathf::DeltaAngle(yaw(), 270.0f)) > 0.01f && frames < 60) {
    Frames(1);
    ++frames;
    EXPECT_LE(std::fabs(Mathf::DeltaAngle(last, yaw())), 400.0f * kDt + 0.01f);
    last = yaw();
  }
  // 90 degrees at 400 a second: 0.225 s, so 14 frames of 1/60 s.
  EXPECT_EQ(frames, 14);
}

TEST_F(PlayerFlow, ReleaseSwingsAndLocksForOneOverAttackSpeed) {
  Hold({100, 0});
  Frames(5);
  Release();
  ASSERT_TRUE(player()->frozen);
  EXPECT_TRUE(player()->rb->isKinematic());
  EXPECT_FALSE(player()->animator->GetBool("isRunning"));
  bool hitOn = false, hitOffAgain = false;
  int lockedFrames = 0;
  // The box starts off, so being off counts only after it has been seen on. The cap of 120 frames,
  // 2 s, keeps a lock that never ends from hanging the test.
  while (player()->frozen && lockedFrames < 120) {
    Frames(1);
    ++lockedFrames;
    if (player()->hitCollison->activeSelf()) hitOn = true;
    else if (hitOn) hitOffAgain = true;
  }
  EXPECT_TRUE(hitOn);
  EXPECT_TRUE(hitOffAgain) << "the box is off again before the lock ends";
  // The frame inside Release already belongs to the lock but is not counted, which the two frames
  // of tolerance absorb.
  EXPECT_NEAR(lockedFrames * kDt, 0.5f, 2 * kDt);
  EXPECT_FALSE(player()->rb->isKinematic());
}

TEST_F(PlayerFlow, SecondReleaseRestartsTheLock) {
  InputFeed::PointerDown(0, kPress);
  Frames(1);
  Release();
  Frames(5);  // about 0.1 s
  InputFeed::PointerDown(0, kPress);
  Frames(1);
  Release();
  const double second = engine->time;
  while (player()->rb->isKinematic() && engine->time - second < 2.0) Frames(1);
  // The second release comes 7 frames, about 0.12 s, after the first. If the first lock's end
  // still freed the player, only about 0.38 s would be measured here, well outside the tolerance.
  EXPECT_NEAR(engine->time - second, 0.5, 2 * kDt);
}

TEST_F(PlayerFlow, TapsOnHudButtonsAttackToo) {
  GameObject* boosters = hub()->gameplayPanel->BoostGroup.get();
  ASSERT_TRUE(boosters->activeInHierarchy());
  Vector3 at = boosters->transform()->position();
  InputFeed::PointerDown(0, {at.x, at.y});
  Frames(1);
  InputFeed::PointerUp(0, {at.x, at.y});
  Frames(1);
  EXPECT_TRUE(player()->frozen);
}

TEST_F(PlayerFlow, MutedEffectsShowTheFootstepDustButNoSound) {
  ASSERT_TRUE(SfxScript::SFXins && SfxScript::SFXins->SFXAudio);
  SfxScript::SFXins->SFXAudio->mute = true;
  Hold({100, 0});
  Frames(5);
  EXPECT_TRUE(player()->footStepFX->activeSelf());
  EXPECT_FALSE(player()->footStepSound->activeSelf());
}

TEST_F(PlayerFlow, WinPoseFacesYawMinus180EveryFrame) {
  gc()->GameWin(false);
  Frames(1);
  EXPECT_TRUE(player()->frozen);
  EXPECT_NEAR(std::fabs(Mathf::DeltaAngle(yaw(), 180.0f)), 0.0f, 0.01f);
  // Turned away on purpose: a pose applied once, at the win, would stay at 33 degrees.
  player()->transform()->SetRotation(Quaternion::Euler(0, 33, 0));
  Frames(1);
  EXPECT_NEAR(std::fabs(Mathf::DeltaAngle(yaw(), 180.0f)), 0.0f, 0.01f);
  EXPECT_TRUE(player()->animator->GetBool("isWin"));
  EXPECT_EQ(player()->animator->GetCurrentAnimatorStateInfo(0).name, "Win");
}

TEST_F(PlayerFlow, CatchSetsScaleThirteenAndEndsTheGameAReviveKeepsIt) {
  gc()->UpdateStatusOfPlayer("Size", 0);
  ParentController* mom = gc()->parentsController.at(0).get();
  // Called directly, with no frame stepped before the checks below, so the scale, the stage and
  // the camera switch must be done when Catch returns. Only the animator state needs frames.
  player()->Catch(mom);
  EXPECT_EQ(player()->transform()->localScale(), Vector3::one() * 13.0f);
  EXPECT_EQ(gc()->GameStage, GameStage::EndGame);
  EXPECT_TRUE(gc()->Catched);
  EXPECT_EQ(gc()->currentParentHoldBaby.get(), mom);
  EXPECT_FALSE(player()->hitSight->activeSelf());
  EXPECT_FALSE(gc()->cameraPlayGame->gameObject()->activeSelf());
  EXPECT_TRUE(gc()->cameraEndGame->gameObject()->activeSelf());
  Frames(2);
  EXPECT_EQ(player()->animator->GetCurrentAnimatorStateInfo(0).name, "Lose");
  player()->Revive();
  EXPECT_EQ(player()->transform()->localScale(), Vector3::one() * 13.0f);
  EXPECT_TRUE(player()->hitSight->activeSelf());
  EXPECT_TRUE(gc()->Weapon->activeSelf());
}

TEST_F(PlayerFlow, ReviceShieldsForThreeSeconds) {
  player()->Revice();
  EXPECT_TRUE(player()->shield->activeSelf());
  EXPECT_FALSE(player()->playerBox->enabled());
  // 2.9 s and then 0.2 s more bracket the 3 s limit from both sides.
  engine->RunSeconds(2.9f, kDt);
  EXPECT_FALSE(player()->playerBox->enabled());
  engine->RunSeconds(0.2f, kDt);
  EXPECT_FALSE(player()->shield->activeSelf());
  EXPECT_TRUE(player()->playerBox->enabled());
}

TEST_F(PlayerFlow, FocusChangesPutTheTimeScaleBackToOne) {
  for (bool focus : {false, true}) {
    // Stopped again for each direction, so losing the focus and gaining it must each restore the
    // scale by itself.
    Time::SetTimeScale(0.0f);
    engine->SendApplicationFocus(focus);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  }
}
