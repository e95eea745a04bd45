// The software mixer: samples, channels, rate and pitch, ends and loops, gain, clamp, and the
// source settings that reach it through the audio service.
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"

using namespace engine;

namespace {

// Mixes short hand-made clips in the software mixer and compares the output with values worked out
// by hand. The helpers build a clip, wrap it as a voice and pull interleaved stereo frames. Clips
// and output both default to 100 Hz, so at pitch 1 one output frame uses one clip sample. Each Mix
// call moves the voices on, so the number and order of calls decide what the next one returns. The
// last test goes through an audio source and engine frames instead.
std::shared_ptr<const AudioClip> Clip(std::vector<float> samples, int channels = 1, int frequency = 100) {
  auto c = AudioClip::Create("c", static_cast<int>(samples.size()) / channels, channels, frequency);
  c->SetData(std::move(samples));
  return c;
}

VoiceStart Voice(uint64_t id, std::shared_ptr<const AudioClip> clip, float gain = 1.0f, float pitch = 1.0f,
                 bool loop = false) {
  VoiceStart v;
  v.id = id;
  v.clip = std::move(clip);
  v.gain = gain;
  v.pitch = pitch;
  v.loop = loop;
  return v;
}

std::vector<float> Mix(AudioMixerBackend& m, int frames, int rate = 100) {
  // Filled with 99 so that a sample the mixer leaves unwritten, or adds to instead of overwriting,
  // shows up as wrong.
  std::vector<float> out(static_cast<size_t>(frames) * 2, 99.0f);
  m.Mix(out.data(), frames, rate);
  return out;
}

std::vector<float> Left(const std::vector<float>& stereo) {
  std::vector<float> l;
  for (size_t i = 0; i < stereo.size(); i += 2) l.push_back(stereo[i]);
  return l;
}

void ExpectFloats(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << "at " << i;
}

}  // namespace

TEST(SoftwareMixer, MonoToBothSidesStereoKeptEndsDropTheVoice) {
  SoftwareMixer m;
  m.StartVoice(Voice(1, Clip({0.1f, 0.2f, 0.3f})));
  ExpectFloats(Mix(m, 5), {0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0, 0, 0, 0});
  EXPECT_EQ(m.voiceCount(), 0u);
  m.StartVoice(Voice(2, Clip({0.1f, -0.1f, 0.2f, -0.2f}, 2)));
  ExpectFloats(Mix(m, 2), {0.1f, -0.1f, 0.2f, -0.2f});
  ExpectFloats(Mix(m, 1), {0, 0});  // after its end the voice is gone
}

TEST(SoftwareMixer, RateAndPitchResample) {
  struct Case { float pitch; int rate; std::vector<float> left; };
  const Case cases[] = {
      {1.0f, 200, {0.0f, 0.05f, 0.1f, 0.15f}},  // half speed against the output: interpolated
      {2.0f, 100, {0.0f, 0.2f, 0.4f, 0.6f}},    // every second sample
      {-1.0f, 100, {0.0f, 0.1f, 0.2f, 0.3f}},   // the size of the pitch counts
  };
  for (const Case& c : cases) {
    SoftwareMixer m;
    // A voice advances by pitch * clip rate / output rate: 1 * 100 / 200 = 0.5 sample per frame,
    // so the second frame lies halfway between 0.0 and 0.1.
    m.StartVoice(Voice(1, Clip({0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f}), 1.0f, c.pitch));
    ExpectFloats(Left(Mix(m, 4, c.rate)), c.left);
  }
}

TEST(SoftwareMixer, LoopGainMasterPauseAndClamp) {
  SoftwareMixer m;
  m.StartVoice(Voice(1, Clip({0.2f, 0.4f}), 0.5f, 1.0f, /*loop=*/true));
  // Five frames of a two-sample loop end after sample 0, which leaves sample 1 for the next call:
  // 0.4 * 0.5 gain * 0.5 master = 0.1.
  ExpectFloats(Left(Mix(m, 5)), {0.1f, 0.2f, 0.1f, 0.2f, 0.1f});
  m.SetMasterVolume(0.5f);
  ExpectFloats(Left(Mix(m, 1)), {0.1f});  // the loop went on from where it was: sample 1
  m.UpdateVoice(1, 1.0f, 1.0f, true, /*paused=*/true);
  ExpectFloats(Left(Mix(m, 2)), {0, 0});
  m.SetMasterVolume(1.0f);
  m.UpdateVoice(1, 1.0f, 1.0f, true, false);
  // Voice 1 now has gain 1 and gives 0.2 or 0.4, so with 0.9 the sum is at least 1.1.
  m.StartVoice(Voice(2, Clip({0.9f, 0.9f}), 1.0f, 1.0f, true));
  ExpectFloats(Left(Mix(m, 2)), {1.0f, 1.0f});  // the sum is clamped
  m.StopVoice(1);
  m.StopVoice(2);
  m.StopVoice(77);  // unknown: nothing
  EXPECT_EQ(m.voiceCount(), 0u);
}

TEST(SoftwareMixer, ClipsWithoutSamplesAreSilentAndStillEnd) {
  SoftwareMixer m;
  // 0.03 s at 100 Hz is 3 samples: one is left after two frames, and the next call runs past it.
  m.StartVoice(Voice(1, AudioClip::CreateSilent("s", 0.03f, 1, 100)));
  ExpectFloats(Left(Mix(m, 2)), {0, 0});
  EXPECT_EQ(m.voiceCount(), 1u);
  Mix(m, 2);
  EXPECT_EQ(m.voiceCount(), 0u);
  // A loop over no samples has nowhere to wrap to, yet Mix must still return, with silence.
  m.StartVoice(Voice(2, AudioClip::Create("empty", 0, 1, 100), 1.0f, 1.0f, true));
  ExpectFloats(Left(Mix(m, 2)), {0, 0});
  m.Mix(nullptr, 4, 100);  // nothing to write to: nothing happens
  std::vector<float> out(4, 5.0f);
  // At rate 0 no voice can be stepped, but the buffer is still cleared.
  m.Mix(out.data(), 2, 0);
  ExpectFloats(out, {0, 0, 0, 0});
}

TEST(SoftwareMixer, SourceSettingsReachItAtTheEndOfTheFrame) {
  Engine engine;
  auto mixer = std::make_shared<SoftwareMixer>();
  Engine::Current().Service<AudioSystem>().SetMixer(mixer);
  auto clip = AudioClip::Create("tone", 1000, 1, 100);
  clip->SetData(std::vector<float>(1000, 0.5f));
  auto* go = GameObject::Create("Src");
  go->SetActive(false);
  auto* s = go->AddComponent<AudioSource>();
  s->clip = clip;
  s->volume = 0.5f;
  go->SetActive(true);  // plays on awake
  // No frame has run yet: a start reaches the mixer at once, while the later setting changes are
  // read after a Frame. 0.5 sample * 0.5 volume = 0.25.
  ExpectFloats(Left(Mix(*mixer, 1)), {0.25f});
  s->mute = true;
  engine.Frame(1.0f / 60.0f);
  ExpectFloats(Left(Mix(*mixer, 1)), {0.0f});
  s->mute = false;
  s->Pause();
  engine.Frame(1.0f / 60.0f);
  ExpectFloats(Left(Mix(*mixer, 1)), {0.0f});
  s->UnPause();
  AudioListener::SetVolume(0.5f);
  engine.Frame(1.0f / 60.0f);
  // Sample, source volume and listener volume multiply: 0.5 * 0.5 * 0.5 = 0.125.
  ExpectFloats(Left(Mix(*mixer, 1)), {0.125f});
  s->Stop();
  EXPECT_EQ(mixer->voiceCount(), 0u);
}
