// The playable director: signals in time order once a pass, activation tracks and their
// post-playback states, bindings by stream name, time modes, Evaluate, wrap modes, pausing and
// jumping, and the animation track feeding an animator.
#include <gtest/gtest.h>

#include "../anim/rig_fixture.h"
#include "engine/core/transform.h"
#include "engine/timeline/playable_director.h"

using namespace engine;

namespace {
const float kDt = 1.0f / 64;  // exact in binary: frame n is at exactly n/64 s

// Receives the timeline's signals and records them in order of arrival, each with the director's
// time at that moment. The tests read names, counts and times from it instead of watching the
// director from outside.
class SignalLog : public Behaviour {
  HS_COMPONENT(SignalLog, Behaviour)

 public:
  struct Entry {
    std::string name;
    double directorTime;
    std::string arg;
  };
  std::vector<Entry> entries;
  Ref<PlayableDirector> director;
  // Names the signal whose arrival stops the director from inside its own delivery. Left empty by
  // the tests that do not need it.
  std::string stopOn;

  void Rec(const std::string& name, const std::string& arg = "") {
    // The entry is stored before the possible Stop, so the stopping signal is itself on record and
    // its time is read before Stop can change it. Without a director the time is -1.
    entries.push_back({name, director ? director->time() : -1.0, arg});
    if (name == stopOn && director) director->Stop();
  }
  void BeginSetUp() { Rec("BeginSetUp"); }
  void CloseEyes() { Rec("CloseEyes"); }
  // The one signal with an argument. It is kept as text so that all entries have the same shape.
  void ChangeToHideObject(int n) { Rec("ChangeToHideObject", std::to_string(n)); }
  void EndSetUp() { Rec("EndSetUp"); }
  void OpenEyes() { Rec("OpenEyes"); }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& e : entries) out.push_back(e.name);
    return out;
  }
  int Count(const std::string& n) const {
    int c = 0;
    for (auto& e : entries) c += e.name == n;
    return c;
  }
};
// Signals are found by name, so each string has to match a "method" value in the timeline data
// exactly. A method missing here could not be reached by a signal.
HS_METHODS(SignalLog) {
  MethodRegistry::Add("BeginSetUp", &SignalLog::BeginSetUp);
  MethodRegistry::Add("CloseEyes", &SignalLog::CloseEyes);
  MethodRegistry::Add("ChangeToHideObject", &SignalLog::ChangeToHideObject);
  MethodRegistry::Add("EndSetUp", &SignalLog::EndSetUp);
  MethodRegistry::Add("OpenEyes", &SignalLog::OpenEyes);
}

// The names the intro timeline is expected to fire, in order. kIntroTimes runs parallel to it, so
// entry i of one belongs to entry i of the other.
const std::vector<std::string> kIntro = {"BeginSetUp", "CloseEyes", "ChangeToHideObject", "EndSetUp", "OpenEyes"};
const double kIntroTimes[] = {0.0, 0.5, 1.0, 2.0, 2.5};

// Puts one director on its own object and binds the intro's signal, activation and camera streams.
// Tests that need another timeline replace playableAsset and keep the bindings, which go by stream
// name.
struct DirectorFixture : animtest::RigFixture {
  GameObject* host = nullptr;
  PlayableDirector* director = nullptr;
  GameObject* receiver = nullptr;
  SignalLog* signals = nullptr;
  GameObject* cloud = nullptr;
  GameObject* camera = nullptr;
  int stops = 0;

  void SetUp() override {
    RigFixture::SetUp();
    host = GameObject::Create("IntroTimeline");
    director = host->AddComponent<PlayableDirector>();
    director->playableAsset = TimelineAsset::Load(animtest::DataPath("timelines/intro_test.json"));
    // Counts the stops through the event, which lets a test notice a second notification that the
    // state alone would hide.
    director->stopped.Add([this](PlayableDirector*) { ++stops; });
    receiver = GameObject::Create("Receiver");
    signals = receiver->AddComponent<SignalLog>();
    signals->director = director;
    cloud = GameObject::Create("Cloud");
    camera = GameObject::Create("CameraRig");
    director->SetGenericBinding("Events", receiver);
    director->SetGenericBinding("Cloud", cloud);
    director->SetGenericBinding("CameraRig", camera);
  }
  // The engine outlives this part of the fixture: its teardown stops the director.
  void TearDown() override {
    // The listener writes to stops, a member of this derived struct. That member is already gone
    // when the base part is taken down, so a stop reported then would write to a dead object.
    director->stopped.Clear();
    RigFixture::TearDown();
  }
  void Frames(int n, float dt = kDt) { engine.Run(n, dt); }
  // Builds a timeline from text within the test, so the tracks and times under test can be read
  // beside the checks.
  std::shared_ptr<TimelineAsset> Inline(const std::string& text) { return TimelineAsset::Parse(text, "inline.json"); }
};
}  // namespace

TEST_F(DirectorFixture, SignalsFireOnceEachInTimeOrderAtTheirTimes) {
  director->Play();
  EXPECT_EQ(director->state(), PlayState::Playing);
  // Three seconds, half a second beyond the intro's last signal at 2.5, so the end of the timeline
  // is certainly reached.
  Frames(64 * 3);
  // ASSERT and not EXPECT, because the loop below indexes the entries by position and needs all
  // five of them.
  ASSERT_EQ(signals->Names(), kIntro);
  for (size_t i = 0; i < kIntro.size(); ++i) {
    SCOPED_TRACE(kIntro[i]);
    // Delivered in the tick that reached the time (the director's time then, within a frame).
    EXPECT_GE(signals->entries[i].directorTime, kIntroTimes[i] - 1e-9);
    // The upper limit is one frame: a signal may be delivered late by less than a tick, but not a
    // whole tick later.
    EXPECT_LT(signals->entries[i].directorTime, kIntroTimes[i] + kDt + 1e-9);
  }
  EXPECT_EQ(signals->entries[2].arg, "3");
  // Wrap mode None: the end stops it once, back at the start; a new Play is a new pass.
  EXPECT_EQ(director->state(), PlayState::Stopped);
  EXPECT_EQ(director->time(), 0.0);
  EXPECT_EQ(stops, 1);
  director->Play();
  Frames(64 * 3);
  EXPECT_EQ(signals->Count("BeginSetUp"), 2);
  EXPECT_EQ(signals->Count("OpenEyes"), 2);
}

TEST_F(DirectorFixture, ActivationTrackShowsItsObjectInsideClipsOnly) {
  director->Play();
  Frames(1);
  EXPECT_FALSE(cloud->activeSelf());  // before 0.5
  // Frame 32 is exactly at 32/64 = 0.5, so the start of a clip counts as inside it. In the same
  // way frame 160 is exactly at 2.5, and the end counts as outside.
  Frames(31);
  EXPECT_TRUE(cloud->activeSelf());   // 0.5
  Frames(127);
  EXPECT_TRUE(cloud->activeSelf());   // 2.484
  Frames(1);
  // 2.5: the end of the clip and of the timeline; "Inactive" after playback.
  EXPECT_FALSE(cloud->activeSelf());
  EXPECT_EQ(director->state(), PlayState::Stopped);
}

TEST_F(DirectorFixture, PostPlaybackStateDecidesWhatStopLeaves) {
  struct Case {
    const char* state;
    bool initiallyActive;
    bool stopInsideTheClip;
    bool expected;
  };
  // Revert returns to the state from before Play, while LeaveAsIs keeps what the track set last.
  // At the end of the run that is off, because the clip ended at 0.5, and when stopped within the
  // clip it is on.
  const Case cases[] = {
      {"Active", false, false, true},       {"Inactive", true, true, false},
      {"Revert", true, false, true},        {"Revert", false, true, false},
      {"LeaveAsIs", true, false, false},    {"LeaveAsIs", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.state << (c.initiallyActive ? " from active" : " from inactive")
                                      << (c.stopInsideTheClip ? ", stopped in the clip" : ", run to the end"));
    director->playableAsset = Inline(std::string(R"({"duration": 1, "tracks": [{"type": "activation", "name": "Cloud",
        "postPlaybackState": ")") + c.state + R"(", "clips": [{"start": 0, "end": 0.5}]}]})");
    // Has to come before Play, because Revert goes back to the state found when playing starts.
    cloud->SetActive(c.initiallyActive);
    director->Play();
    if (c.stopInsideTheClip) {
      // Eight frames are 0.125 s, well within the clip that ends at 0.5. The other branch runs 70
      // frames, about 1.09 s, and so passes the duration of 1.
      Frames(8);
      ASSERT_TRUE(cloud->activeSelf());
      director->Stop();
    } else {
      Frames(70);
    }
    EXPECT_EQ(director->state(), PlayState::Stopped);
    EXPECT_EQ(cloud->activeSelf(), c.expected);
  }
}

TEST_F(DirectorFixture, BindingsGoByStreamNameAndCanBeChangedWhilePlaying) {
  director->playableAsset = Inline(R"({"duration": 5, "tracks": [{"type": "activation", "name": "Cloud",
      "postPlaybackState": "Revert", "clips": [{"start": 0, "end": 5}]}]})");
  GameObject* other = GameObject::Create("OtherCloud");
  cloud->SetActive(false);
  other->SetActive(false);
  EXPECT_EQ(director->GetGenericBinding("Cloud"), cloud);
  EXPECT_EQ(director->GetGenericBinding("Nothing"), nullptr);
  director->Play();
  Frames(2);
  EXPECT_TRUE(cloud->activeSelf());
  // Changes the target without stopping. The track must look up its binding again as it runs, or
  // the new object would never be switched on.
  director->SetGenericBinding("Cloud", other);
  Frames(2);
  EXPECT_TRUE(other->activeSelf());
  // Revert restores what was bound when playing started.
  director->Stop();
  EXPECT_FALSE(cloud->activeSelf());
  // The second object was off as well before it was bound, yet it stays on: it was not bound at
  // the start, so no earlier state was kept for it.
  EXPECT_TRUE(other->activeSelf());
  // A destroyed target reads as unbound and is skipped.
  Object::DestroyImmediate(other);
  EXPECT_EQ(director->GetGenericBinding("Cloud"), nullptr);
  director->Play();
  Frames(2);
  director->ClearGenericBinding("Cloud");
  // Binds by the output handle instead of the name. The timeline has a single track, so its first
  // output is the Cloud stream and both ways reach the same binding.
  director->SetGenericBinding(director->playableAsset->outputs()[0], cloud);
  Frames(1);
  EXPECT_TRUE(cloud->activeSelf());
}

TEST_F(DirectorFixture, GameTimeStandsStillAtTimeScaleZeroUnscaledGameTimeRuns) {
  GameObject* host2 = GameObject::Create("RealTimeline");
  auto* realtime = host2->AddComponent<PlayableDirector>();
  realtime->timeUpdateMode = DirectorUpdateMode::UnscaledGameTime;
  // Two directors share one timeline asset. Each keeps its own time and bindings, so one can stand
  // still while the other runs.
  realtime->playableAsset = director->playableAsset;
  GameObject* receiver2 = GameObject::Create("Receiver2");
  auto* signals2 = receiver2->AddComponent<SignalLog>();
  realtime->SetGenericBinding("Events", receiver2);
  engine.timeScale = 0;
  director->Play();
  realtime->Play();
  Frames(64 * 2);
  EXPECT_EQ(director->time(), 0.0);
  EXPECT_EQ(signals->Names(), (std::vector<std::string>{"BeginSetUp"}));  // the signal at 0 only
  // 128 frames of 1/64 s add up to exactly 2, so the signal at 2.0 is due in the last frame and is
  // counted below.
  EXPECT_DOUBLE_EQ(realtime->time(), 2.0);
  EXPECT_EQ(signals2->Count("EndSetUp"), 1);
  // Manual directors move only when told.
  director->timeUpdateMode = DirectorUpdateMode::Manual;
  engine.timeScale = 1;
  // The time scale is back at 1, so if the director still does not move, the cause is its Manual
  // mode and not the scaled clock.
  Frames(10);
  EXPECT_EQ(director->time(), 0.0);
}

TEST_F(DirectorFixture, EvaluateAppliesTheTracksAtTheTimeWithoutSignals) {
  // Setting the time changes nothing on the bound objects by itself; Evaluate is what applies the
  // tracks, and it does so without starting playback.
  director->SetTime(1.0);
  director->Evaluate();
  EXPECT_EQ(director->state(), PlayState::Stopped);
  EXPECT_TRUE(cloud->activeSelf());
  Vector3 p = camera->transform()->localPosition();
  EXPECT_NEAR(p.z, 0.0f, 1e-5f);
  EXPECT_NEAR(camera->transform()->localEulerAngles().y, 45.0f, 1e-3f);
  // Past the end of the activation clip at 2.5, so the cloud goes off again, while the camera
  // keeps its last pose.
  director->SetTime(2.6);
  director->Evaluate();
  EXPECT_FALSE(cloud->activeSelf());
  EXPECT_NEAR(camera->transform()->localPosition().z, 10.0f, 1e-5f);  // held after the last key
  EXPECT_TRUE(signals->entries.empty());
  // Play after a SetTime while stopped starts there.
  director->SetTime(1.9);
  director->Play();
  // Sixteen frames are a quarter of a second, from 1.9 to 2.15, and only the signal at 2.0 lies in
  // that stretch. The earlier ones must not be caught up on.
  Frames(16);
  EXPECT_EQ(signals->Names(), (std::vector<std::string>{"EndSetUp"}));
}

TEST_F(DirectorFixture, RewindStopAndEvaluateShowsTheFirstFrame) {
  director->Play();
  Frames(64 + 10);
  ASSERT_TRUE(cloud->activeSelf());
  // 74 frames are about 1.16 s, so three signals have been delivered. The count is kept to show
  // that going back to 0 does not fire the signal that sits there.
  size_t fired = signals->entries.size();
  // As a parent putting the player down does: time 0, stop, evaluate.
  director->SetTime(0);
  director->Stop();
  // Without this call the objects would keep what they had at the stop. It puts the camera back to
  // its first key at z = -10 and the cloud to its state before the clip.
  director->Evaluate();
  EXPECT_FALSE(cloud->activeSelf());
  EXPECT_NEAR(camera->transform()->localPosition().z, -10.0f, 1e-5f);
  EXPECT_EQ(signals->entries.size(), fired);
}

TEST_F(DirectorFixture, HoldStaysPlayingAtTheEndAndFiresTheLastSignalOnce) {
  director->extrapolationMode = DirectorWrapMode::Hold;
  director->Play();
  Frames(64 * 4);
  EXPECT_EQ(director->state(), PlayState::Playing);
  EXPECT_DOUBLE_EQ(director->time(), 2.5);
  // The signal lies exactly at the end, where the time now rests for 96 more frames. It must not
  // fire again in each of them.
  EXPECT_EQ(signals->Count("OpenEyes"), 1);
  EXPECT_EQ(stops, 0);
  EXPECT_NEAR(camera->transform()->localPosition().z, 10.0f, 1e-5f);
}

TEST_F(DirectorFixture, LoopWrapsTheTimeAndFiresEverySignalOncePerLoop) {
  director->extrapolationMode = DirectorWrapMode::Loop;
  director->Play();
  Frames(64 * 5 + 32);  // 5.5 s: passes start at 0, 2.5 and 5
  EXPECT_EQ(director->state(), PlayState::Playing);
  // 5.5 s is two passes of 2.5 and a rest of 0.5. The third pass has therefore just reached the
  // signal at 0.5 but not the one at 2.0, which explains counts of 3 and 2 below.
  EXPECT_NEAR(director->time(), 0.5, 1e-9);
  EXPECT_EQ(signals->Count("BeginSetUp"), 3);
  EXPECT_EQ(signals->Count("CloseEyes"), 3);
  EXPECT_EQ(signals->Count("EndSetUp"), 2);
  EXPECT_EQ(signals->Count("OpenEyes"), 2);
  // A tick longer than many loops fires each crossed loop's signals up to the cap.
  signals->entries.clear();
  director->Stop();
  director->playableAsset = Inline(R"({"duration": 0.02, "tracks": [{"type": "signal", "name": "Events",
      "signals": [{"time": 0.01, "method": "CloseEyes"}]}]})");
  director->Play();
  engine.Frame(1.0f / 3);  // about 16.7 loops
  // Sixteen whole loops take 0.32 s, and the remaining 0.0133 s also passes the signal at 0.01.
  // Without the cap the count would be 17.
  EXPECT_EQ(signals->Count("CloseEyes"), 16);
}

TEST_F(DirectorFixture, PauseFreezesTimeAndSignalsResumeGoesOn) {
  director->Play();
  Frames(48);  // 0.75
  EXPECT_EQ(signals->Count("CloseEyes"), 1);
  director->Pause();
  EXPECT_EQ(director->state(), PlayState::Paused);
  Frames(64);
  // A whole second of frames passed while paused and the time did not move, so nothing is caught
  // up on after Resume.
  EXPECT_DOUBLE_EQ(director->time(), 0.75);
  EXPECT_EQ(signals->Count("ChangeToHideObject"), 0);
  director->Resume();
  // Sixteen frames lead from 0.75 to exactly 1.0, where the next signal lies.
  Frames(16);
  EXPECT_EQ(signals->Count("ChangeToHideObject"), 1);
  // Play on a paused director resumes it too.
  director->Pause();
  director->Play();
  EXPECT_EQ(director->state(), PlayState::Playing);
  // The time is still 1.0: Play after a pause continues and does not start a new pass from 0.
  EXPECT_DOUBLE_EQ(director->time(), 1.0);
}

TEST_F(DirectorFixture, AJumpSkipsTheSignalsInBetweenAndStartsANewPassAtTheNewTime) {
  director->Play();
  Frames(1);
  // The jump goes from 1/64 over the signal at 0.5, which is dropped. The one exactly at 1.0 still
  // fires, because the new pass includes its starting time, and 64 frames later the time is 2.0.
  director->SetTime(1.0);
  Frames(64);
  EXPECT_EQ(signals->Names(), (std::vector<std::string>{"BeginSetUp", "ChangeToHideObject", "EndSetUp"}));
}

TEST_F(DirectorFixture, AStopFromASignalDropsTheRestOfThatTick) {
  director->playableAsset = Inline(R"({"tracks": [{"type": "signal", "name": "Events", "signals": [
      {"time": 0, "method": "BeginSetUp"}, {"time": 0.1, "method": "CloseEyes"}, {"time": 0.2, "method": "EndSetUp"}]}]})");
  signals->stopOn = "CloseEyes";
  director->Play();
  // One tick of 0.3 s covers all three signals, so the last one was already due when the second
  // one stopped the director. It must still be left out.
  engine.Frame(0.3f);
  EXPECT_EQ(signals->Names(), (std::vector<std::string>{"BeginSetUp", "CloseEyes"}));
  EXPECT_EQ(director->state(), PlayState::Stopped);
  // The stop came from within the tick, and the tick then finishes. It must not report the same
  // stop a second time.
  EXPECT_EQ(stops, 1);
}

TEST_F(DirectorFixture, SignalReceiversUnboundBoundToAComponentOrMissing) {
  // A signal track without a binding goes to the director's own object, so this component has to
  // sit on the host.
  auto* own = host->AddComponent<SignalLog>();
  auto* second = receiver->AddComponent<SignalLog>();
  director->playableAsset = Inline(R"({"tracks": [{"type": "signal", "signals": [{"time": 0, "method": "OpenEyes"}]},
      {"type": "signal", "name": "Events", "signals": [{"time": 0, "method": "EndSetUp"}]},
      {"type": "signal", "name": "Nobody", "signals": [{"time": 0, "method": "CloseEyes"}, {"time": 0.01, "method": "CloseEyes"}]}]})");
  // Bound to the GameObject, the signal would be offered to its components; bound to one
  // component, it goes there only. The fixture's own log on the same object must therefore stay
  // empty.
  director->SetGenericBinding("Events", second);  // only this component, not its neighbour
  director->SetGenericBinding("Nobody", cloud);
  director->Play();
  Frames(3);
  EXPECT_EQ(own->Names(), (std::vector<std::string>{"OpenEyes"}));
  EXPECT_EQ(second->Names(), (std::vector<std::string>{"EndSetUp"}));
  EXPECT_TRUE(signals->entries.empty());
  int errors = 0;
  for (auto& l : log.lines()) errors += l.text.find("Signal 'CloseEyes' of timeline '' has no receiver on 'Cloud'") != std::string::npos;
  // Two signals of this track are due within the three frames, but the missing receiver is
  // reported once and not for each of them.
  EXPECT_EQ(errors, 1);
}

TEST_F(DirectorFixture, PlaysWhenEnabledAndStopsWhenDisabled) {
  GameObject* later = GameObject::Create("Later");
  // Switched off before the component is added, so playback cannot start until the timeline and
  // binding are in place.
  later->SetActive(false);
  auto* d = later->AddComponent<PlayableDirector>();
  d->playableAsset = director->playableAsset;
  d->SetGenericBinding("Events", receiver);
  EXPECT_EQ(d->state(), PlayState::Stopped);
  later->SetActive(true);
  // Checked before any frame has run: switching the object on starts the director at once.
  EXPECT_EQ(d->state(), PlayState::Playing);
  Frames(40);
  later->SetActive(false);
  EXPECT_EQ(d->state(), PlayState::Stopped);
  // Forty frames are 0.625 s, enough for the signals at 0 and 0.5. Switching the object off then
  // stops the pass instead of pausing it.
  EXPECT_EQ(signals->Names(), (std::vector<std::string>{"BeginSetUp", "CloseEyes"}));
  d->playOnAwake = false;
  later->SetActive(true);
  EXPECT_EQ(d->state(), PlayState::Stopped);
}

TEST_F(DirectorFixture, ATrackSwitchingOffTheDirectorsOwnObjectStopsItSafely) {
  director->playableAsset = Inline(R"({"duration": 2, "tracks": [{"type": "activation", "name": "Self",
      "clips": [{"start": 0, "end": 0.5}]}, {"type": "signal", "name": "Events", "signals": [{"time": 1, "method": "EndSetUp"}]}]})");
  // The track controls the very object the director sits on. When the clip ends at 0.5, the
  // director disables itself in the middle of its own update and must stop there, so the signal at
  // 1 is never sent.
  director->SetGenericBinding("Self", host);
  director->Play();
  Frames(64 * 2);
  EXPECT_FALSE(host->activeSelf());
  EXPECT_EQ(director->state(), PlayState::Stopped);
  EXPECT_TRUE(signals->entries.empty());
}

TEST_F(DirectorFixture, ACopyKeepsItsBindingsIntoTheCopiedTree) {
  GameObject* tpl = nullptr;
  engine.BuildTemplates([&] {
    tpl = GameObject::Create("CatchTimeline");
    GameObject* prop = GameObject::Create("Prop", tpl->transform());
    auto* d = tpl->AddComponent<PlayableDirector>();
    d->playableAsset = Inline(R"({"duration": 1, "tracks": [{"type": "activation", "name": "Cloud",
        "clips": [{"start": 0, "end": 1}]}]})");
    // The binding points to a child of the template, so the copy must redirect it to its own child
    // of the same name. Otherwise playing the copy would switch the template's prop.
    d->SetGenericBinding("Cloud", prop);
    prop->SetActive(false);
  });
  GameObject* copy = Instantiate(tpl);
  auto* d = copy->GetComponent<PlayableDirector>();
  EXPECT_EQ(d->GetGenericBinding("Cloud"), copy->transform()->Find("Prop")->gameObject());
  EXPECT_EQ(d->state(), PlayState::Playing);  // plays on enable
  Frames(2);
  EXPECT_TRUE(copy->transform()->Find("Prop")->gameObject()->activeSelf());
  // The template's prop is still off, which shows that playing the copy reached only the copy's
  // tree.
  EXPECT_FALSE(tpl->transform()->Find("Prop")->gameObject()->activeSelf());
}

namespace {
// Records the arm's pose the IK pass sees: the timeline's pose must already be on the bones.
class ArmWatcher : public Behaviour {
  HS_COMPONENT(ArmWatcher, Behaviour)

 public:
  Ref<Transform> arm;
  std::vector<Quaternion> seen;
  // Each IK pass adds the arm's rotation at that moment. A pose applied only after the pass would
  // leave the state machine's pose here, even if the bones look right at the end of the frame.
  void OnAnimatorIK(int) override { seen.push_back(arm->localRotation()); }
};
}  // namespace

TEST_F(DirectorFixture, AnAnimationTrackFoundByStreamNameDrivesTheAnimatorThroughItsIKPass) {
  UseRig();
  auto* watcher = model->AddComponent<ArmWatcher>();
  watcher->arm = arm;
  // As a parent's first frame does: walk the outputs, bind "PLayerTrack" to the player's animator.
  for (const PlayableBinding& output : director->playableAsset->outputs())
    if (output.streamName == "PLayerTrack") director->SetGenericBinding(output, animator);
  director->Play();
  // Frame 32 is at 0.5 s, and half of the clip's 90 degree turn gives the 45 degrees expected
  // about Z.
  Frames(32);  // 0.5: the "Attack" state's clip, half way (0 -> 90 about Z)
  EXPECT_TRUE(arm->localRotation() == Quaternion::Euler(0, 0, 45));
  EXPECT_TRUE(watcher->seen.back() == Quaternion::Euler(0, 0, 45));
  EXPECT_EQ(State(), "Idle");  // the state machine runs underneath
  // Frame 96 is at 1.5 s. The clip lasts 0.5 s, so at half speed 0.25 s of it have been used,
  // again half of 90 degrees but now about X.
  Frames(64);  // 1.5: "Run" at half speed, 0.25 s in: half of 90 about X
  EXPECT_TRUE(arm->localRotation() == Quaternion::Euler(45, 0, 0));
  // The clips a timeline shows fire no events (Attack's would have by now).
  EXPECT_EQ(events->Count("activeWeapon"), 0);
  // Bound through the GameObject works the same; after the clips the animator is on its own.
  director->SetGenericBinding("PLayerTrack", model);
  // Set while the timeline is running. The state machine goes on underneath, so it can already be
  // in Run when the last clip ends.
  animator->SetBool("isRunning", true);
  Frames(40);  // 2.125: past the last clip, the state machine's Run
  EXPECT_EQ(State(), "Run");
  AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
  // The normalized time counts finished loops in its whole part. fmod keeps the current loop's
  // share, and 0.5 s is the clip's length, so a normalized time of 1.25 gives 0.125 s.
  float runTime = std::fmod(info.normalizedTime, 1.0f) * 0.5f;
  // A quarter of the way through the clip this expects a quarter of the way to 90 degrees. The
  // pose now comes from the animator alone, with nothing of the timeline left in it.
  EXPECT_TRUE(arm->localRotation() == Quaternion::Lerp(Quaternion::identity(), Quaternion::Euler(90, 0, 0), runTime / 0.5f));
}

TEST_F(DirectorFixture, PlayWithoutATimelineWarnsOnceAndStaysStopped) {
  director->playableAsset = nullptr;
  director->Play();
  // The second call meets the same missing timeline. It must neither start playback nor repeat the
  // warning, which is counted over the whole log below.
  director->Play();
  EXPECT_EQ(director->state(), PlayState::Stopped);
  int warnings = 0;
  for (auto& l : log.lines()) warnings += l.text.find("has no timeline to play") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}
