// Sound sources and their stored mutes. A second effect player or music holder in the same scene
// removes itself.
#include "gameplay/audio/sfx_script.h"
#include "engine/core/app_log.h"

#include "engine/art/sound_art.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "gameplay/audio/sound_settings.h"
#include "gameplay/game_controller1.h"
#include "gameplay/helper.h"
#include "gameplay/ui_port.h"
#include "sdk/haptics/haptics.h"

using namespace engine;

void SfxScript::Awake() {
  if (SFXins && SFXins.get() != this) {
    Object::Destroy(gameObject());
    return;
  }
  SFXins = this;
  // Taken on creation too: the sound switch applies the stored mute on its own first frame.
  SFXAudio = GetComponent<AudioSource>();
}

void SfxScript::Start() { SFXAudio = GetComponent<AudioSource>(); }

void SfxScript::playSoundByScript(const std::shared_ptr<AudioClip>& clip) {
  if (SFXAudio && clip) SFXAudio->PlayOneShot(clip);
}

void SfxScript::ClickSound() {
  playSoundByScript(Click);
  if (GameController1::Ins) GameController1::Ins->ClickHaptic();
}

void SfxScript::ClickSoundX() {
  playSoundByScript(Click2);
  if (GameController1::Ins) GameController1::Ins->ClickHaptic();
}

void SfxScript::CollectSoundFx() { playSoundByScript(CollectSFX); }

void SfxScript::StartGameSFX() { playSoundByScript(Random::Range(0, 2) == 0 ? StartGameCrewmate : StartGameImp); }

void HapticController::ClickHaptic() {
  if (vibra) sdk::Haptics::MediumImpact();
}

void HapticController::LightHaptic() {
  if (vibra) sdk::Haptics::LightImpact();
}

Routine HapticController::Haptic() {
  Ref<HapticController> self = this;
  co_await WaitForSeconds(0.1f);
  if (self && self->vibra) sdk::Haptics::HeavyImpact();
}

void RegisterScreenSounds() {
  static bool done = false;
  if (done) return;
  done = true;
  using namespace engine::art;
  const Envelope blip{0.002f, 0.03f, 0.4f, 0.04f};
  RegisterClip("Click", Tone(880, 0.08f, Wave::Square, blip, 0.25f));
  RegisterClip("Click2", Tone(660, 0.08f, Wave::Square, blip, 0.25f));
  RegisterClip("StartGameCrewmate", Chirp(330, 880, 0.5f, Wave::Triangle));
  RegisterClip("StartGameImp", Chirp(880, 330, 0.5f, Wave::Saw, {}, 0.35f));
  RegisterClip("WinSFX", Concat(Concat(Tone(523, 0.25f), Tone(659, 0.25f)), Tone(784, 0.6f)));
  RegisterClip("LoseSFX", Chirp(440, 110, 1.0f, Wave::Saw, {}, 0.35f));
  RegisterClip("RewardSFX", Concat(Tone(988, 0.12f, Wave::Triangle), Tone(1319, 0.4f, Wave::Triangle)));
  RegisterClip("CoinPlus", Concat(Tone(1319, 0.06f, Wave::Square, blip, 0.2f), Tone(1760, 0.15f, Wave::Square, blip, 0.2f)));
  RegisterClip("CollectSFX", Chirp(600, 1500, 0.3f, Wave::Sine));
  RegisterClip("BreakThings", NoiseBurst(0.4f));
  // Three beeps a second apart and a higher fourth: the 3-2-1 and the start.
  Pcm count = Tone(660, 0.15f);
  for (int i = 0; i < 2; ++i) count = Concat(count, Tone(660, 0.15f), 0.85f);
  RegisterClip("count321", Concat(count, Tone(1320, 0.4f), 0.85f));
  RegisterClip("BgMusic", MusicLoop(110, 8, 7));
}

void BgScript::Awake() {
  if (ins && ins.get() != this) {
    Object::Destroy(gameObject());
    return;
  }
  ins = this;
  Audio = GetComponent<AudioSource>();
}

void BgScript::Start() { Audio = GetComponent<AudioSource>(); }

void AudioManager::Start() {
  Load();
  SFXLoad();
}


void AudioManager::Load() {
  mute = Helper::Ins && Helper::Ins->GetMusicMute() == 1;
  AudioSource* music = BgScript::ins ? BgScript::ins->Audio.get() : nullptr;
  if (mute) {
    if (music) music->Pause();
    engine::AppLog::Log("Mute");
  } else {
    if (music) music->Play();
  }
  if (UIPort* ui = UIPort::Ins) ui->ShowMusicMute(mute);
}

void AudioManager::SFXLoad() {
  SFXmute = Helper::Ins && Helper::Ins->GetSoundMute() == 1;
  if (SfxScript::SFXins && SfxScript::SFXins->SFXAudio) SfxScript::SFXins->SFXAudio->mute = SFXmute;
  if (UIPort* ui = UIPort::Ins) ui->ShowSoundMute(SFXmute);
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
    // A source muted by other means must be heard when the player asks for the music.
    music->mute = false;
    music->Play();
  }
}

void AudioManager::SFXTogger() {
  SFXmute = ToggleSoundMute(SFXmute);
  if (SfxScript::SFXins && SfxScript::SFXins->GetComponent<AudioSource>())
    SfxScript::SFXins->GetComponent<AudioSource>()->mute = SFXmute;
}
