// Sound generators: oscillators with phase carried across frequency changes, envelopes, filtered
// noise and a small sequenced loop.
#include "engine/art/sound_art.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/core/math.h"

namespace engine::art {
namespace {

// Synthesises sounds as buffers of float samples and hands them over as audio clips. Tone and
// Chirp clamp their arguments and give Oscillate a frequency function, which it integrates into
// phase and shapes with Envelope::At; NoiseBurst filters random samples under the same envelope.
// Concat and MixInto combine finished buffers, and MusicLoop is built from many Tones placed
// through MixInto. Nothing is kept between calls: randomness comes from a generator seeded inside
// each call.
constexpr double kTwoPi = 6.283185307179586;

// NaN fails both comparisons, so it reaches the error and becomes 0. The upper limit also bounds
// memory: 30 s at 44100 Hz is 1,323,000 samples.
float ClampLength(const char* what, float seconds) {
  if (seconds >= 0 && seconds <= 30) return seconds;
  Debug::Errorf("{}: length {} s is outside 0..30; clamped", what, seconds);
  return std::isnan(seconds) ? 0.0f : Mathf::Clamp(seconds, 0.0f, 30.0f);
}

// NaN becomes 440 Hz. The lower bound keeps the result above zero, which Chirp needs for its
// ratio.
float ClampHz(const char* what, float hz) {
  if (hz >= 20 && hz <= 20000) return hz;
  Debug::Errorf("{}: frequency {} Hz is outside 20..20000; clamped", what, hz);
  return std::isnan(hz) ? 440.0f : Mathf::Clamp(hz, 20.0f, 20000.0f);
}

float Osc(Wave w, double phase) {  // phase in cycles
  // Subtracting the floor wraps the phase into one cycle, for negative phases too.
  const double f = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return static_cast<float>(std::sin(kTwoPi * f));
    case Wave::Square: return f < 0.5 ? 0.8f : -0.8f;  // a little softer: squares sound loud
    // Runs from -1 at f = 0 through 0 at 0.25 to 1 at 0.5, then back down.
    case Wave::Triangle: return static_cast<float>(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
    case Wave::Saw: return static_cast<float>(2 * f - 1) * 0.8f;
  }
  return 0;
}

// Frequency as a function of time, integrated into phase sample by sample.
template <class HzAt>
Pcm Oscillate(float seconds, Wave wave, const Envelope& env, float volume, HzAt hzAt) {
  Pcm p;
  const int n = static_cast<int>(std::lround(seconds * p.sampleRate));
  p.samples.resize(static_cast<size_t>(n));
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / p.sampleRate;
    p.samples[static_cast<size_t>(i)] = Osc(wave, phase) * env.At(t, seconds) * volume;
    // Adding each sample's advance, instead of computing hz * t, keeps the wave continuous while
    // the frequency changes. At 440 Hz the step is about 0.00998 cycles.
    phase += hzAt(t) / p.sampleRate;
  }
  return p;
}

// A xorshift generator. A state of zero would stay zero for good, so callers replace a zero seed
// before constructing it.
struct Rng {
  uint32_t s;
  float Next() {  // -1..1
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

}  // namespace

// Attack, decay and sustain give a level, and the release then scales whichever of them is
// current, so even a very short sound fades out. With the default envelope and a length of 1 s, t
// = 0.03 gives 1 - 0.3 * 0.025 / 0.05 = 0.85, and t = 0.96 gives 0.7 * 0.04 / 0.08 = 0.35. A zero
// attack, decay or release never reaches its division, because its comparison fails first.
float Envelope::At(float t, float length) const {
  if (t < 0 || t >= length) return 0;
  const float a = std::max(attack, 0.0f), d = std::max(decay, 0.0f), r = std::min(std::max(release, 0.0f), length);
  const float s = Mathf::Clamp01(sustain);
  float level;
  if (t < a) level = t / a;
  else if (t < a + d) level = 1 - (1 - s) * (t - a) / d;
  else level = s;
  const float untilEnd = length - t;
  if (untilEnd < r) level *= untilEnd / r;  // reaches 0 at the end
  return level;
}

Pcm Tone(float hz, float seconds, Wave wave, Envelope env, float volume) {
  hz = ClampHz("Tone", hz);
  seconds = ClampLength("Tone", seconds);
  return Oscillate(seconds, wave, env, volume, [hz](float) { return static_cast<double>(hz); });
}

Pcm Chirp(float fromHz, float toHz, float seconds, Wave wave, Envelope env, float volume) {
  fromHz = ClampHz("Chirp", fromHz);
  toHz = ClampHz("Chirp", toHz);
  seconds = ClampLength("Chirp", seconds);
  // Raising the ratio to the elapsed fraction gives equal musical steps in equal times: 200 to 800
  // Hz passes 400 Hz halfway, not 500.
  const double ratio = static_cast<double>(toHz) / fromHz;
  return Oscillate(seconds, wave, env, volume, [=](float t) {
    return seconds > 0 ? fromHz * std::pow(ratio, t / seconds) : static_cast<double>(fromHz);
  });
}

Pcm NoiseBurst(float seconds, Envelope env, float volume, float cutoffHz, uint32_t seed) {
  seconds = ClampLength("NoiseBurst", seconds);
  cutoffHz = ClampHz("NoiseBurst", cutoffHz);
  Pcm p;
  const int n = static_cast<int>(std::lround(seconds * p.sampleRate));
  p.samples.resize(static_cast<size_t>(n));
  Rng rng{seed ? seed : 1u};
  // The filter's share of each new sample, between 0 and 1: about 0.57 at 6000 Hz and 44100
  // samples a second. Lower cutoffs give a smaller share and a duller sound.
  const float k = 1.0f - std::exp(-static_cast<float>(kTwoPi) * cutoffHz / p.sampleRate);
  float y = 0;
  for (int i = 0; i < n; ++i) {
    y += k * (rng.Next() - y);
    p.samples[static_cast<size_t>(i)] = y * env.At(static_cast<float>(i) / p.sampleRate, seconds) * volume;
  }
  return p;
}

Pcm Concat(const Pcm& a, const Pcm& b, float gapSeconds) {
  if (a.sampleRate != b.sampleRate || a.channels != b.channels) {
    Debug::Errorf("Concat: {} Hz x {} and {} Hz x {} do not join; the first is kept", a.sampleRate, a.channels,
                  b.sampleRate, b.channels);
    return a;
  }
  Pcm out = a;
  // Rounded to whole frames before multiplying by the channels, so interleaved samples stay
  // aligned. A negative gap counts as none.
  const size_t gap = static_cast<size_t>(std::lround(std::max(gapSeconds, 0.0f) * a.sampleRate)) * a.channels;
  out.samples.resize(out.samples.size() + gap, 0.0f);
  out.samples.insert(out.samples.end(), b.samples.begin(), b.samples.end());
  return out;
}

Pcm MixInto(Pcm a, const Pcm& b, float atSeconds) {
  if (a.sampleRate != b.sampleRate || a.channels != b.channels) {
    Debug::Errorf("MixInto: {} Hz x {} and {} Hz x {} do not mix; the first is kept", a.sampleRate, a.channels,
                  b.sampleRate, b.channels);
    return a;
  }
  const size_t start = static_cast<size_t>(std::lround(std::max(atSeconds, 0.0f) * a.sampleRate)) * a.channels;
  if (a.samples.size() < start + b.samples.size()) a.samples.resize(start + b.samples.size(), 0.0f);
  // Clamping happens at every mix, so the order of mixing can matter: 0.8 + 0.5 is cut to 1, and
  // adding -0.5 then gives 0.5 instead of 0.8.
  for (size_t i = 0; i < b.samples.size(); ++i)
    a.samples[start + i] = Mathf::Clamp(a.samples[start + i] + b.samples[i], -1.0f, 1.0f);
  return a;
}

Pcm MusicLoop(float bpm, int bars, uint32_t seed, float volume) {
  bpm = Mathf::Clamp(std::isnan(bpm) ? 110.0f : bpm, 40.0f, 240.0f);
  bars = std::clamp(bars, 1, 32);
  const float beat = 60.0f / bpm;
  Pcm out;
  // At 120 bpm a beat is 0.5 s, so 8 bars take 16 s, or 705,600 samples.
  out.samples.assign(static_cast<size_t>(std::lround(bars * 4 * beat * out.sampleRate)), 0.0f);
  // Note 69 is 440 Hz and every 12 notes double the frequency, so 57 gives 220 Hz.
  auto midiHz = [](int note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); };
  // I - V - vi - IV in C major: root notes and triads.
  static const int kRoots[4] = {48, 43, 45, 41};
  static const int kTriads[4][3] = {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}};
  Rng rng{seed ? seed : 7u};
  auto place = [&](const Pcm& note, float at) {
    // Notes never run past the loop's end, so the join is silent on both sides.
    Pcm n = note;
    // Has to round exactly as MixInto does; a different start could make the mix grow the buffer
    // and change the loop's length.
    const size_t start = static_cast<size_t>(std::lround(at * out.sampleRate));
    if (start >= out.samples.size()) return;
    if (start + n.samples.size() > out.samples.size()) n.samples.resize(out.samples.size() - start);
    const size_t fade = std::min<size_t>(n.samples.size(), 256);
    // A linear fade over the last 256 samples, about 5.8 ms, with the very last one multiplied by
    // 0. It hides the cut when a note was shortened above.
    for (size_t i = 0; i < fade; ++i) n.samples[n.samples.size() - 1 - i] *= static_cast<float>(i) / fade;
    out = MixInto(std::move(out), n, at);
  };
  for (int bar = 0; bar < bars; ++bar) {
    const int chord = bar % 4;
    const float t0 = bar * 4 * beat;
    for (int b = 0; b < 4; ++b)  // bass on every beat
      place(Tone(midiHz(kRoots[chord]), beat * 0.9f, Wave::Triangle, {0.005f, 0.1f, 0.6f, 0.1f}, volume * 0.9f),
            t0 + b * beat);
    for (int k = 0; k < 3; ++k)  // a soft chord for the bar
      place(Tone(midiHz(kTriads[chord][k]), 4 * beat * 0.95f, Wave::Sine, {0.05f, 0.3f, 0.5f, 0.3f}, volume * 0.25f), t0);
    for (int s = 0; s < 8; ++s) {  // an arpeggio in eighths, up an octave now and then
      // The first draw shifts the position in the triad by 0 to 3, and the modulo keeps the index
      // valid even at the top value. The second exceeds 0.4 about 30% of the time and raises the
      // note an octave.
      const int note = kTriads[chord][(s + static_cast<int>((rng.Next() + 1) * 1.5f)) % 3] + (rng.Next() > 0.4f ? 12 : 0);
      place(Tone(midiHz(note), beat * 0.45f, Wave::Square, {0.003f, 0.06f, 0.35f, 0.06f}, volume * 0.22f),
            t0 + s * beat * 0.5f);
    }
  }
  return out;
}

std::shared_ptr<AudioClip> ToClip(const std::string& name, const Pcm& pcm) {
  auto clip = AudioClip::Create(name, pcm.frames(), pcm.channels, pcm.sampleRate);
  // An empty buffer still yields whatever clip Create returns, just without data being set.
  if (clip && !pcm.samples.empty()) clip->SetData(pcm.samples);
  return clip;
}

// When no clip could be created, nothing is registered and null is returned.
std::shared_ptr<AudioClip> RegisterClip(const std::string& name, const Pcm& pcm) {
  auto clip = ToClip(name, pcm);
  if (clip) AudioClip::Register(clip);
  return clip;
}

}  // namespace engine::art
