// Placeholder sounds made in code: tones, chirps and noise bursts with envelopes, and a music
// loop that joins end to start without a click. They become clips of the audio registry; the game
// registers its own under the names it uses.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
}

namespace engine::art {

enum class Wave { Sine, Square, Triangle, Saw };

// Attack, decay and release in seconds; sustain as a level 0..1. The release is inside the
// sound's length (a sound is silent at its last sample).
struct Envelope {
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.7f;
  float release = 0.08f;
  // The level at `t` of a sound `length` seconds long.
  float At(float t, float length) const;
};

struct Pcm {
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved, -1..1
  int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
  float seconds() const { return static_cast<float>(frames()) / static_cast<float>(sampleRate); }
};

// Lengths are clamped to 0..30 s and frequencies to 20..20000 Hz, with a logged error.
Pcm Tone(float hz, float seconds, Wave wave = Wave::Sine, Envelope env = {}, float volume = 0.5f);
// A glide from one frequency to another (exponential, as the ear hears pitch).
Pcm Chirp(float fromHz, float toHz, float seconds, Wave wave = Wave::Sine, Envelope env = {}, float volume = 0.5f);
// White noise through a one-pole low-pass at `cutoffHz`; the same seed gives the same burst.
Pcm NoiseBurst(float seconds, Envelope env = {0.002f, 0.05f, 0.3f, 0.1f}, float volume = 0.5f,
               float cutoffHz = 6000.0f, uint32_t seed = 1);
// `b` after `a` with `gapSeconds` of silence between (same rate and channels; else a logged error and a).
Pcm Concat(const Pcm& a, const Pcm& b, float gapSeconds = 0);
// Sum of `b` into `a` starting `atSeconds` in, clamped to -1..1 (a grows to fit).
Pcm MixInto(Pcm a, const Pcm& b, float atSeconds = 0);
// A loop of `bars` bars of four beats at `bpm`: bass, chords and an arpeggio over a four-chord
// progression, the pattern varied by `seed`. Every note ends inside the loop, so it repeats cleanly.
Pcm MusicLoop(float bpm = 110, int bars = 8, uint32_t seed = 7, float volume = 0.35f);

// An audio clip of the samples; RegisterClip also puts it in the registry under `name`.
std::shared_ptr<AudioClip> ToClip(const std::string& name, const Pcm& pcm);
std::shared_ptr<AudioClip> RegisterClip(const std::string& name, const Pcm& pcm);

}  // namespace engine::art
