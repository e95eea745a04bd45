// Audio sources against the null mixer: play, pause, stop, one-shots, mute, loop, the clip's end,
// clips by name and what reaches the trace.
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"

using namespace engine;

namespace {

// Turns frames into seconds in the tests below: 15 frames are 0.25 s, the length of Click, and 30
// frames are 0.5 s, the length of Half.
constexpr float kDt = 1.0f / 60.0f;

// GoogleTest builds a new fixture for each test, so the engine and the log capture start afresh
// every time. The clip registry is static and is not covered by that, which is why it is cleared
// by hand on both sides of a test.
struct AudioTest : ::testing::Test {
  Engine engine;
  LogCapture log;
  std::shared_ptr<AudioClip> music, click, half;
  void SetUp() override {
    Debug::SetConsoleEnabled(false);
    AudioClip::ClearRegistry();
    music = AudioClip::CreateSilent("Music", 2.0f);
    click = AudioClip::CreateSilent("Click", 0.25f);
    half = AudioClip::CreateSilent("Half", 0.5f);
    for (auto& c : {music, click, half}) AudioClip::Register(c);
  }
  void TearDown() override {
    AudioClip::ClearRegistry();
    Debug::SetConsoleEnabled(true);
  }
  // The object is switched off before the component is added and switched on only once the fields
  // are set. In the other order the source would be enabled while clip and playOnAwake still had
  // their defaults, and a play on awake would be missed.
  AudioSource* Source(const std::string& name, std::shared_ptr<AudioClip> clip = nullptr, bool playOnAwake = false) {
    auto* go = GameObject::Create(name);
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->playOnAwake = playOnAwake;
    go->SetActive(true);
    return s;
  }
  // Looks the record up again on every call and hands out a reference into the mixer, so a test
  // sees plays added since its last look. The engine must be running on the null mixer, as the
  // pointer is used unchecked.
  const std::vector<NullMixer::Play>& plays() { return Engine::Current().Service<AudioSystem>().nullMixer()->plays(); }
};

}  // namespace

TEST_F(AudioTest, PlayPauseUnPauseStop) {
  AudioSource* s = Source("BgMusic", music);
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  engine.Run(30, kDt);
  EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  engine.Run(60, kDt);
  EXPECT_NEAR(s->time(), 0.5f, 1e-4f) << "paused: the place is kept";
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  s->Pause();
  s->Play();  // on a paused source Play resumes rather than restarts
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
  // Pause, UnPause and the resuming Play add nothing to the record; only the first start counts.
  EXPECT_EQ(plays().size(), 1u);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FALSE(s->isPaused());
  EXPECT_EQ(s->time(), 0.0f);
  s->Pause();  // nothing plays: nothing to pause
  EXPECT_FALSE(s->isPaused());
}

// Unlike Play on a paused source, Play on a running one goes back to the start and counts as a new
// play.
TEST_F(AudioTest, PlayWhilePlayingRestartsAndIsRecordedAgain) {
  AudioSource* s = Source("BgMusic", music);
  s->volume = 0.7f;
  s->Play();
  engine.Run(30, kDt);
  s->Play();
  EXPECT_EQ(s->time(), 0.0f);
  ASSERT_EQ(plays().size(), 2u);
  const NullMixer::Play& p = plays()[1];
  EXPECT_EQ(p.clip, "Music");
  EXPECT_EQ(p.source, "BgMusic");
  EXPECT_FLOAT_EQ(p.volume, 0.7f);
  EXPECT_FALSE(p.oneShot);
  EXPECT_FALSE(p.muted);
  // Thirty frames were run before the second Play, and the record carries the frame of that call.
  EXPECT_EQ(p.frame, 30);
}

TEST_F(AudioTest, IsPlayingEndsAtTheFirstFrameAtOrPastTheClipLengthInRealTime) {
  for (float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    engine.timeScale = scale;  // audio goes on while game time stands still
    AudioSource* s = Source("Sfx", half);
    s->Play();
    // 29 frames are 0.483 s, still short of the 0.5 s clip; the single frame after them reaches
    // the end.
    engine.Run(29, kDt);
    EXPECT_TRUE(s->isPlaying());
    engine.Run(1, kDt);
    EXPECT_FALSE(s->isPlaying());
  }
}

TEST_F(AudioTest, PitchChangesHowFastTheClipRunsOut) {
  AudioSource* s = Source("Sfx", half);
  s->pitch = 2.0f;
  s->Play();
  // 15 frames are 0.25 s of real time, which at pitch 2 use up the full 0.5 s of the clip.
  engine.Run(15, kDt);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, LoopKeepsPlayingAndWraps) {
  AudioSource* s = Source("Steps", half);
  s->loop = true;
  s->Play();
  engine.Run(40, kDt);  // 0.6667 s into a 0.5 s loop
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 1.0f / 6.0f, 1e-4f);
  s->loop = false;  // read every frame: the current pass is the last
  // The source stood 0.167 s into its second pass; 20 more frames add 0.333 s and bring it to the
  // end at 0.5 s.
  engine.Run(20, kDt);
  EXPECT_FALSE(s->isPlaying());
  // Wrapping round is part of the same play and is not recorded again.
  EXPECT_EQ(plays().size(), 1u);
}

TEST_F(AudioTest, OneShotsUseTheVolumeScaleLeaveTheClipAloneAndOverlap) {
  AudioSource* s = Source("SFXAudio");
  s->volume = 0.8f;
  // The recorded volume is the source's volume times the scale: 0.8 * 0.5 = 0.4. The next call
  // leaves the scale out and gets the full 0.8.
  s->PlayOneShot(click, 0.5f);
  s->PlayOneShot(half);
  EXPECT_EQ(s->clip, nullptr);
  EXPECT_TRUE(s->isPlaying());
  ASSERT_EQ(plays().size(), 2u);
  EXPECT_EQ(plays()[0].clip, "Click");
  EXPECT_EQ(plays()[0].source, "SFXAudio");
  EXPECT_FLOAT_EQ(plays()[0].volume, 0.4f);
  EXPECT_TRUE(plays()[0].oneShot);
  EXPECT_FLOAT_EQ(plays()[1].volume, 0.8f);
  // Click runs out after these 15 frames while Half has 15 left, and the source counts as playing
  // until its last one-shot ends.
  engine.Run(15, kDt);
  EXPECT_TRUE(s->isPlaying()) << "the longer one-shot still plays";
  engine.Run(15, kDt);
  EXPECT_FALSE(s->isPlaying());
  // Music lasts 2 s, so only the Stop can be what silences it.
  s->PlayOneShot(music);
  s->Stop();
  EXPECT_FALSE(s->isPlaying()) << "Stop ends one-shots too";
}

TEST_F(AudioTest, MutedSourcesPlaySilentlyAndAreRecordedAsMuted) {
  AudioSource* s = Source("SFXAudio");
  s->mute = true;
  s->PlayOneShot(click);
  EXPECT_TRUE(s->isPlaying());
  ASSERT_EQ(plays().size(), 1u);
  EXPECT_TRUE(plays()[0].muted);
  EXPECT_FLOAT_EQ(plays()[0].volume, 1.0f) << "the volume asked for; muted says it is not heard";
}

// Both ways of disabling are tried, the object's and the component's own. The two recorded plays
// are the first activation and the second one; switching off records nothing.
TEST_F(AudioTest, PlayOnAwakeStartsOnEveryEnableAndDisablingStops) {
  AudioSource* s = Source("Footsteps", half, /*playOnAwake=*/true);
  EXPECT_TRUE(s->isPlaying());
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  s->gameObject()->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  s->SetEnabled(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(plays().size(), 2u);
}

// The copy is made while the original plays. It must start out silent, and its own Play and Stop
// must not reach the voice of the original.
TEST_F(AudioTest, ACopyDoesNotShareWhatTheOriginalPlays) {
  AudioSource* s = Source("Music", music);
  s->Play();
  auto* copy = Instantiate(s);
  EXPECT_FALSE(copy->isPlaying());
  copy->Play();
  copy->Stop();
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, BadCallsAreLoggedAndDoNothing) {
  EXPECT_EQ(AudioClip::Load("SpinWheels"), nullptr);
  EXPECT_TRUE(log.Contains("SpinWheels", LogLevel::Error));
  EXPECT_EQ(AudioClip::Load("Click"), click);
  EXPECT_EQ(AudioClip::Find("click"), nullptr) << "names are case-sensitive";

  AudioSource* s = Source("Sfx");
  s->Play();
  EXPECT_TRUE(log.Contains("Play without a clip", LogLevel::Warning));
  s->PlayOneShot(nullptr);
  EXPECT_TRUE(log.Contains("PlayOneShot without a clip", LogLevel::Error));
  // The clip is valid this time, so the inactive object is the only thing left to refuse the call.
  s->gameObject()->SetActive(false);
  s->PlayOneShot(click);
  EXPECT_TRUE(log.Contains("not active and enabled", LogLevel::Warning));
  EXPECT_FALSE(s->isPlaying());
  // None of the refused calls may leave a play in the record.
  EXPECT_TRUE(plays().empty());
}

TEST_F(AudioTest, ClipShapesAndSamples) {
  // A clip of zero samples is allowed; a negative count is not.
  EXPECT_NE(AudioClip::Create("ok", 0, 1, 44100), nullptr);
  struct Case { int samples, channels, frequency; };
  for (const Case& c : {Case{-1, 1, 44100}, Case{10, 0, 44100}, Case{10, 9, 44100}, Case{10, 2, 0}}) {
    // Cleared for each case, or the error of the case before would satisfy the check, as all of
    // them use the same name.
    log.Clear();
    EXPECT_EQ(AudioClip::Create("bad", c.samples, c.channels, c.frequency), nullptr);
    EXPECT_TRUE(log.Contains("'bad'", LogLevel::Error));
  }
  EXPECT_EQ(AudioClip::CreateSilent("neg", -1.0f), nullptr);
  auto c = AudioClip::Create("stereo", 3, 2, 100);
  // Samples are counted per channel: 3 at 100 per second last 0.03 s, whatever the number of
  // channels.
  EXPECT_FLOAT_EQ(c->length(), 0.03f);
  EXPECT_FALSE(c->hasData());
  // Data must fill the clip exactly, 3 samples * 2 channels = 6 values; three values are refused
  // and the clip stays as it was.
  EXPECT_FALSE(c->SetData({1, 2, 3}));
  EXPECT_TRUE(log.Contains("holds 6", LogLevel::Error));
  EXPECT_TRUE(c->SetData({1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(c->data()->size(), 6u);
}

TEST_F(AudioTest, ListenerPauseHoldsEverySourceInPlace) {
  AudioSource* s = Source("Sfx", half);
  s->Play();
  AudioListener::SetPause(true);
  EXPECT_TRUE(AudioListener::pause());
  engine.Run(60, kDt);
  // A listener pause differs from the source's own Pause: the source still reports that it plays,
  // only its time stands still.
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
  AudioListener::SetPause(false);
  // The 60 frames held back do not count, so the clip needs its full 30 frames from here.
  engine.Run(30, kDt);
  EXPECT_FALSE(s->isPlaying());
  // Volume is capped at 1.
  AudioListener::SetVolume(3.0f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(AudioTest, TraceHasPlayStartsOnly) {
  std::vector<nlohmann::json> lines;
  // The listener is a plain function with a user pointer, so the lambda captures nothing and gets
  // the vector through its second argument.
  Trace::SetListener([](const nlohmann::json& l, void* u) { static_cast<std::vector<nlohmann::json>*>(u)->push_back(l); },
                     &lines);
  AudioSource* s = Source("SFXAudio", music);
  s->Play();
  s->Pause();
  s->UnPause();
  s->PlayOneShot(click, 0.25f);
  // Click ends after 15 of these 20 frames, so the natural end of a clip is covered as well as the
  // Stop; neither may add a line.
  engine.Run(20, kDt);
  s->Stop();
  // Detached before the vector goes out of scope, since the trace holds its address.
  Trace::SetListener(nullptr, nullptr);
  std::vector<nlohmann::json> audio;
  for (auto& l : lines)
    if (l["type"] == "audio") audio.push_back(l);
  ASSERT_EQ(audio.size(), 2u);
  EXPECT_EQ(audio[0]["clip"], "Music");
  EXPECT_EQ(audio[0]["source"], "SFXAudio");
  EXPECT_EQ(audio[0]["oneShot"], false);
  EXPECT_EQ(audio[1]["clip"], "Click");
  // 0.25 has an exact binary form, so the float compares equal to the double in the JSON.
  EXPECT_EQ(audio[1]["volume"], 0.25);
  EXPECT_EQ(audio[1]["oneShot"], true);
  EXPECT_EQ(audio[1]["muted"], false);
}

// A headless run plays for hours (a soak, a benchmark of thousands of level loads): the null
// mixer's record keeps the latest plays, not every play of the process.
TEST_F(AudioTest, TheNullMixersRecordKeepsTheLatestPlaysOnly) {
  AudioSource* s = Source("SFXAudio", music);
  const size_t kept = NullMixer::kKeptPlays;
  // Odd turns play Click and even ones Half. The number of turns is even, so the last one is odd
  // and leaves Click just before the final Music.
  for (size_t i = 0; i < 10 * kept; ++i) s->PlayOneShot(i % 2 ? click : half, 1.0f);
  s->PlayOneShot(music, 0.5f);
  // The record may grow to twice the kept number before it is cut back, so the size is checked as
  // a range and not as one value.
  EXPECT_LE(plays().size(), 2 * kept);
  EXPECT_GE(plays().size(), kept);
  EXPECT_EQ(plays().back().clip, "Music");
  EXPECT_FLOAT_EQ(plays().back().volume, 0.5f);
  EXPECT_EQ(plays()[plays().size() - 2].clip, "Click");
}
