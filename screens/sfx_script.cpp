// Sound sources and their stored mutes. A second effect player or music holder in the same scene
// removes itself.
#include "screens/sfx_script.h"

#include "engine/core/gameobject.h"
#include "gameplay/helper.h"
#include "screens/setting_rules.h"

using namespace engine;

void SfxScript::Awake() {
  if (SFXins && SFXins.get() != this) {
    Object::Destroy(gameObject());
    return;
  }
  SFXins = this;
}

void SfxScript::Start() { SFXAudio = GetComponent<AudioSource>(); }

void SfxScript::playSoundByScript(const std::shared_ptr<AudioClip>& clip) {
  if (SFXAudio && clip) SFXAudio->PlayOneShot(clip);
}

void BgScript::Awake() {
  if (ins && ins.get() != this) {
    Object::Destroy(gameObject());
    return;
  }
  ins = this;
}

void BgScript::Start() { Audio = GetComponent<AudioSource>(); }

void AudioManager::Start() {
  Load();
  SFXLoad();
}

void AudioManager::Load() {
  mute = Helper::Ins && Helper::Ins->GetMusicMute() == 1;
  if (BgScript::ins && BgScript::ins->GetComponent<AudioSource>()) BgScript::ins->GetComponent<AudioSource>()->mute = mute;
}

void AudioManager::SFXLoad() {
  SFXmute = Helper::Ins && Helper::Ins->GetSoundMute() == 1;
  if (SfxScript::SFXins && SfxScript::SFXins->GetComponent<AudioSource>())
    SfxScript::SFXins->GetComponent<AudioSource>()->mute = SFXmute;
}

// Whether the music plays decides, not the stored value: music paused by the tap to play but not
// muted is started again and stored as audible.
void AudioManager::MusicTogger() {
  AudioSource* music = BgScript::ins ? BgScript::ins->GetComponent<AudioSource>() : nullptr;
  bool playing = music && music->isPlaying();
  mute = ToggleMusicMute(playing);
  if (!music) return;
  if (mute) {
    music->Pause();
  } else {
    // Load mutes the source of a scene that starts muted; playing it again must be heard.
    music->mute = false;
    music->Play();
  }
}

void AudioManager::SFXTogger() {
  SFXmute = ToggleSoundMute(SFXmute);
  if (SfxScript::SFXins && SfxScript::SFXins->GetComponent<AudioSource>())
    SfxScript::SFXins->GetComponent<AudioSource>()->mute = SFXmute;
}
