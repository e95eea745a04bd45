// Audio sources: a clip played, paused and stopped, one-shots on top with a volume scale, mute
// and loop. Whether a source plays follows the clip's length and the real time that passed, so
// it holds headless too.
#pragma once
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Behaviour {
  HS_COMPONENT(AudioSource, Behaviour)

 public:
  AudioSource();
  // Settings only; what the original plays stays with it.
  AudioSource(const AudioSource& o);

  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;  // [Limit: 0..1, clamped when used]
  float pitch = 1.0f;   // playback rate; its size counts, 0 holds the place
  bool loop = false;    // the clip (one-shots never loop)
  bool mute = false;    // voices play on silently, one-shots started while muted too
  bool playOnAwake = true;  // plays `clip` every time the source is enabled

  // Plays `clip` from its start; on a paused source it resumes instead. A source that is not
  // active and enabled does nothing (logged as a warning), as does a source without a clip.
  void Play();
  // Pauses the clip and the one-shots; UnPause (or Play) resumes them where they were.
  void Pause();
  void UnPause();
  // Stops the clip and the one-shots.
  void Stop();
  // Plays another clip once on this source at volume * volumeScale, leaving `clip` alone.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);

  // True while the clip or a one-shot plays and the source is not paused (the listener's pause
  // does not count).
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Seconds into the clip being played (0 when it does not play).
  float time() const { return main_.active ? static_cast<float>(main_.time) : 0.0f; }

  void OnEnable() override;
  void OnDisable() override;

  // The audio service's frame calls.
  void Advance(float realDelta, AudioSystem& sys);
  void Sync(AudioSystem& sys);

 private:
  struct Voice {
    uint64_t id = 0;
    std::shared_ptr<AudioClip> clip;
    double time = 0.0;  // seconds into the clip; double so that a clip's end lands on its frame
    float scale = 1.0f;
    bool active = false;
  };
  float Gain(const Voice& v) const;
  void StartVoice(Voice& v, AudioSystem& sys, bool oneShot);
  void StopAll();
  bool CanPlay(const char* what) const;

  Voice main_;
  std::vector<Voice> shots_;
  bool paused_ = false;
};

}  // namespace engine
