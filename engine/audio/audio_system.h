// The per-engine audio service: the mixer in use, the listener's pause and volume, and the
// frame hooks that advance the sources' playback clocks and send their settings to the mixer.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/core/object.h"

namespace engine {

class AudioSource;

class AudioSystem {
 public:
  AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The current engine's service when one exists; never creates one (safe during teardown).
  static AudioSystem* Find();

  // A null mixer until the front end sets another; null puts a fresh null mixer back. Voices
  // already playing stay with the mixer that started them.
  void SetMixer(std::shared_ptr<AudioMixerBackend> mixer);
  AudioMixerBackend& mixer() { return *mixer_; }
  std::shared_ptr<AudioMixerBackend> sharedMixer() const { return mixer_; }
  // The mixer as a null mixer, or null when another is in use.
  NullMixer* nullMixer() { return dynamic_cast<NullMixer*>(mixer_.get()); }

  // The listener: paused sources keep their place and still count as playing.
  bool paused = false;
  float volume = 1.0f;  // [Limit: 0..1]

  uint64_t NextVoiceId() { return nextVoice_++; }
  // A source's play start: written to the trace ({"type":"audio",...}) whichever mixer plays it,
  // so that window and headless runs list the same sounds, then handed to the mixer.
  void StartVoice(const VoiceStart& v);
  void Add(AudioSource* s);
  void Remove(AudioSource* s);

  // Frame start: playback clocks advance by the real time that passed (audio goes on at time
  // scale 0), so a clip ends at the first frame at or past its length.
  void Advance(float realDelta);
  // End of frame: volume, mute, pitch, loop and pause of every voice go to the mixer.
  void Sync();

 private:
  std::shared_ptr<AudioMixerBackend> mixer_;
  std::vector<Ref<AudioSource>> sources_;
  uint64_t nextVoice_ = 1;
};

}  // namespace engine
