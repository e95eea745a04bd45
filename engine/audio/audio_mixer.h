// The mixer behind the audio sources: an interface the front end pulls stereo frames from, a
// software mixer of the clips' samples, and the null mixer of headless runs that records plays.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

struct VoiceStart {
  uint64_t id = 0;
  std::shared_ptr<const AudioClip> clip;
  std::string sourceName;  // the audio source's object
  float volume = 1.0f;     // as asked: the source's volume, times the scale of a one-shot
  float gain = 1.0f;       // what is heard: 0 while muted
  float pitch = 1.0f;
  bool loop = false;
  bool oneShot = false;
  bool muted = false;
};

// Voices are started, changed and stopped from the main thread; Mix may run on the audio thread.
class AudioMixerBackend {
 public:
  virtual ~AudioMixerBackend() = default;
  virtual void StartVoice(const VoiceStart& v) = 0;
  virtual void StopVoice(uint64_t id) = 0;
  // Sent every frame for every voice that plays (the source's fields are plain values).
  virtual void UpdateVoice(uint64_t id, float gain, float pitch, bool loop, bool paused) = 0;
  virtual void SetMasterVolume(float volume) = 0;
  // Writes `frames` interleaved stereo frames (left, right) at `sampleRate` Hz.
  virtual void Mix(float* out, int frames, int sampleRate) = 0;
};

// Sums the playing voices' samples (linear interpolation, pitch as a rate) into the buffer; mono
// goes to both sides, more than two channels keep the first two. The sum is clamped to -1..1.
// A clip without samples is silent. Voices that reach their end are dropped here too.
class SoftwareMixer : public AudioMixerBackend {
 public:
  void StartVoice(const VoiceStart& v) override;
  void StopVoice(uint64_t id) override;
  void UpdateVoice(uint64_t id, float gain, float pitch, bool loop, bool paused) override;
  void SetMasterVolume(float volume) override;
  void Mix(float* out, int frames, int sampleRate) override;
  size_t voiceCount() const;

 private:
  struct Voice {
    std::shared_ptr<const std::vector<float>> data;
    int channels = 1;
    int frequency = 44100;
    int frames = 0;
    double position = 0;  // in clip frames
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool paused = false;
  };
  mutable std::mutex m_;
  std::unordered_map<uint64_t, Voice> voices_;
  float master_ = 1.0f;
};

// Headless: silence, and a record of the latest play starts (every one is written to the trace).
class NullMixer : public AudioMixerBackend {
 public:
  // The record holds at least this many of the latest plays and at most twice as many.
  static constexpr size_t kKeptPlays = 256;
  struct Play {
    std::string clip;
    std::string source;
    float volume = 1.0f;
    bool oneShot = false;
    bool muted = false;
    bool loop = false;
    double time = 0;  // game seconds
    int frame = 0;
  };

  void StartVoice(const VoiceStart& v) override;
  void StopVoice(uint64_t) override {}
  void UpdateVoice(uint64_t, float, float, bool, bool) override {}
  void SetMasterVolume(float) override {}
  void Mix(float* out, int frames, int sampleRate) override;

  const std::vector<Play>& plays() const { return plays_; }
  void Clear() { plays_.clear(); }

 private:
  std::vector<Play> plays_;
};

}  // namespace engine
