// Audio source playback state: the clip's voice, the one-shots, pause, and what goes to the mixer.
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// Float steps of a frame's time add up a hair short of a whole clip; within this it has ended.
constexpr double kEndTolerance = 1e-5;
}  // namespace

// Asks for no updates of its own: the audio service drives playback through Advance and Sync.
AudioSource::AudioSource() { SetUpdateMask(kWantsNone); }

// Voices and the paused state start empty; with copied voice ids, stopping the copy would silence
// the original.
AudioSource::AudioSource(const AudioSource& o)
    : Behaviour(o),
      clip(o.clip),
      volume(o.volume),
      pitch(o.pitch),
      loop(o.loop),
      mute(o.mute),
      playOnAwake(o.playOnAwake) {}

void AudioSource::OnEnable() {
  // Joins the service before playing, so the new voice's clock is advanced from the next frame
  // start.
  Engine::Current().Service<AudioSystem>().Add(this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  StopAll();
  paused_ = false;
  if (AudioSystem* sys = AudioSystem::Find()) sys->Remove(this);
}

bool AudioSource::CanPlay(const char* what) const {
  if (isActiveAndEnabled()) return true;
  Debug::Warnf("AudioSource '{}': {} on a source that is not active and enabled is ignored",
               gameObject() ? gameObject()->name : name, what);
  return false;
}

float AudioSource::Gain(const Voice& v) const {
  // Only the volume is clamped, not the product: volume 0.5 at scale 3 gives 1.5, while a negative
  // scale gives 0.
  return mute ? 0.0f : std::max(0.0f, std::clamp(volume, 0.0f, 1.0f) * v.scale);
}

// The caller sets v.clip and v.scale first, as both go into the start message. The id is new each
// time, so a restarted clip is a new voice to the mixer.
void AudioSource::StartVoice(Voice& v, AudioSystem& sys, bool oneShot) {
  v.id = sys.NextVoiceId();
  v.time = 0.0;
  v.active = true;
  VoiceStart start;
  start.id = v.id;
  start.clip = v.clip;
  start.sourceName = gameObject()->name;
  // Same sum as Gain but without mute, so a muted start still reports the volume asked for.
  start.volume = std::max(0.0f, std::clamp(volume, 0.0f, 1.0f) * v.scale);
  start.gain = Gain(v);
  start.pitch = pitch;
  start.loop = !oneShot && loop;
  start.oneShot = oneShot;
  start.muted = mute;
  sys.StartVoice(start);
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  if (paused_) {
    paused_ = false;
    // With only one-shots paused there is no clip to resume, so they go on and the clip starts
    // from its beginning.
    if (main_.active) return;
  }
  if (!clip) {
    Debug::Warnf("AudioSource '{}': Play without a clip", gameObject()->name);
    return;
  }
  AudioSystem& sys = Engine::Current().Service<AudioSystem>();
  // Must come before main_ is reset, which loses the id needed to stop the old voice.
  if (main_.active) sys.mixer().StopVoice(main_.id);
  main_ = Voice{};
  main_.clip = clip;
  StartVoice(main_, sys, false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot) {
    Debug::Errorf("AudioSource '{}': PlayOneShot without a clip", gameObject() ? gameObject()->name : name);
    return;
  }
  if (!CanPlay("PlayOneShot")) return;
  Voice v;
  v.clip = oneShot;
  v.scale = volumeScale;
  StartVoice(v, Engine::Current().Service<AudioSystem>(), true);
  shots_.push_back(std::move(v));
}

void AudioSource::Pause() {
  // An idle source does not become paused, so a one-shot started later is not held back.
  if (main_.active || !shots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::Stop() {
  StopAll();
  paused_ = false;
}

void AudioSource::StopAll() {
  AudioSystem* sys = AudioSystem::Find();
  // Without a service there is no mixer to tell, and just the local state is cleared.
  if (sys && main_.active) sys->mixer().StopVoice(main_.id);
  if (sys)
    for (auto& s : shots_) sys->mixer().StopVoice(s.id);
  main_ = Voice{};
  shots_.clear();
}

bool AudioSource::isPlaying() const { return !paused_ && (main_.active || !shots_.empty()); }

void AudioSource::Advance(float realDelta, AudioSystem& sys) {
  if (paused_ || sys.paused) return;
  // Follows the mixer's rate: 0.1 s at pitch 2 or -2 moves the clock 0.2 s.
  double step = static_cast<double>(realDelta) * std::fabs(pitch);
  if (main_.active) {
    // The length comes from the voice's own clip, so assigning `clip` during play does not move
    // the end.
    double len = main_.clip->length();
    main_.time += step;
    if (main_.time >= len - kEndTolerance) {
      // A looping clip of zero length ends here instead of reaching fmod with a zero divisor.
      if (loop && len > 0.0) {
        main_.time = std::fmod(main_.time, len);
        // A remainder a hair below the length is really a finished lap, so it counts as the start.
        if (main_.time >= len - kEndTolerance) main_.time = 0.0;
      } else {
        sys.mixer().StopVoice(main_.id);
        main_ = Voice{};
      }
    }
  }
  for (auto it = shots_.begin(); it != shots_.end();) {
    it->time += step;
    if (it->time >= it->clip->length() - kEndTolerance) {
      sys.mixer().StopVoice(it->id);
      it = shots_.erase(it);
    } else {
      ++it;
    }
  }
}

void AudioSource::Sync(AudioSystem& sys) {
  // The two pauses are joined only for the mixer; paused_ stays as it was when the listener
  // resumes.
  bool pausedNow = paused_ || sys.paused;
  if (main_.active) sys.mixer().UpdateVoice(main_.id, Gain(main_), pitch, loop, pausedNow);
  for (auto& s : shots_) sys.mixer().UpdateVoice(s.id, Gain(s), pitch, false, pausedNow);
}

}  // namespace engine
