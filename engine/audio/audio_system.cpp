// The audio service's source list, mixer and frame hooks.
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/trace.h"

namespace engine {

// Links the audio sources to the mixer in use and holds the pause and volume behind
// AudioListener's static calls. Creating it needs a current engine, whose hooks then run it twice
// a frame: clocks advance and ended voices stop at the start, settings go to the mixer at the end.
// Voice starts and stops go to the mixer at once, while a changed volume or pitch waits for the
// end of the frame.
AudioSystem::AudioSystem() : mixer_(std::make_shared<NullMixer>()) {
  Engine& e = Engine::Current();
  e.AddHook(Phase::FrameStart, [this] { Advance(Engine::Current().unscaledDeltaTime); });
  e.AddHook(Phase::EndOfFrame, [this] { Sync(); });
}

AudioSystem* AudioSystem::Find() {
  return Engine::HasCurrent() ? Engine::Current().FindService<AudioSystem>() : nullptr;
}

void AudioSystem::SetMixer(std::shared_ptr<AudioMixerBackend> mixer) {
  // mixer_ is never left null, as mixer() dereferences it unchecked.
  mixer_ = mixer ? std::move(mixer) : std::make_shared<NullMixer>();
}

void AudioSystem::StartVoice(const VoiceStart& v) {
  // Built only when a trace takes it: a window run without one pays nothing per sound.
  if (Trace::Enabled())
    Trace::Emit("audio", {{"clip", v.clip ? v.clip->name : std::string()},
                          {"source", v.sourceName},
                          {"volume", std::round(v.volume * 10000.0f) / 10000.0f},
                          {"oneShot", v.oneShot},
                          {"muted", v.muted}});
  mixer_->StartVoice(v);
}

void AudioSystem::Add(AudioSource* s) {
  // A source listed twice would have its clock advanced twice a frame.
  for (auto& r : sources_)
    if (r.get() == s) return;
  sources_.emplace_back(s);
}

void AudioSystem::Remove(AudioSource* s) {
  // Also sweeps out references whose source is gone.
  sources_.erase(std::remove_if(sources_.begin(), sources_.end(),
                                [s](const Ref<AudioSource>& r) { return !r || r.get() == s; }),
                 sources_.end());
}

void AudioSystem::Advance(float realDelta) {
  // A copy: nothing here calls game code, but a source may drop out of the list while walking.
  std::vector<Ref<AudioSource>> list = sources_;
  for (auto& r : list)
    if (r) r->Advance(realDelta, *this);
}

void AudioSystem::Sync() {
  // Clamped again because `volume` is a public field that can be set without SetVolume.
  mixer_->SetMasterVolume(std::clamp(volume, 0.0f, 1.0f));
  for (auto& r : sources_)
    if (r) r->Sync(*this);
}

bool AudioListener::pause() {
  // Reading goes through Find, so asking for the state creates no service.
  AudioSystem* sys = AudioSystem::Find();
  return sys && sys->paused;
}
void AudioListener::SetPause(bool paused) {
  // Without an engine the call is dropped, not kept for a later one.
  if (Engine::HasCurrent()) Engine::Current().Service<AudioSystem>().paused = paused;
}
float AudioListener::volume() {
  AudioSystem* sys = AudioSystem::Find();
  return sys ? sys->volume : 1.0f;
}
void AudioListener::SetVolume(float volume) {
  if (Engine::HasCurrent()) Engine::Current().Service<AudioSystem>().volume = std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace engine
