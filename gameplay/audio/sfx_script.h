// The game's sound: the effect player (SfxScript), the music holder (BgScript) and the music and
// sound switch (AudioManager), each a single instance of "GameScene".
#pragma once
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

class SfxScript : public engine::Behaviour {
  HS_COMPONENT(SfxScript, engine::Behaviour)

 public:
  static inline engine::Ref<SfxScript> SFXins;
  engine::Ref<engine::AudioSource> SFXAudio;  // the component's own source, taken on the first frame
  std::shared_ptr<engine::AudioClip> WinSFX, count321, CoinPlus, RewardSFX, CollectSFX, BreakThings;
  std::shared_ptr<engine::AudioClip> Click, Click2, StartGameCrewmate, StartGameImp, LoseSFX;

  SfxScript() { SetUpdateMask(engine::kWantsNone); }
  void Awake() override;
  void Start() override;
  // Plays `clip` once on the effect source.
  void playSoundByScript(const std::shared_ptr<engine::AudioClip>& clip);
  // `Click` or `Click2` once, then the game controller's click haptic.
  void ClickSound();
  void ClickSoundX();
  void CollectSoundFx();
  // One of the two start sounds, drawn at random.
  void StartGameSFX();
};

class BgScript : public engine::Behaviour {
  HS_COMPONENT(BgScript, engine::Behaviour)

 public:
  static inline engine::Ref<BgScript> ins;
  engine::Ref<engine::AudioSource> Audio;  // the music, taken on the first frame

  BgScript() { SetUpdateMask(engine::kWantsNone); }
  void Awake() override;
  void Start() override;
};

// Short vibration pulses, given only when `vibra` is set.
class HapticController : public engine::Behaviour {
  HS_COMPONENT(HapticController, engine::Behaviour)

 public:
  static inline engine::Ref<HapticController> Ins;
  bool vibra = false;  // editor-set

  HapticController() { SetUpdateMask(engine::kWantsNone); }
  void Awake() override { Ins = this; }
  void ClickHaptic();  // medium
  void LightHaptic();
  // A heavy impact 0.1 s of game time later.
  engine::Routine Haptic();
};

// The effect clips and the music, made in code until recorded ones exist: registered under the
// names the scene looks up, once per process.
void RegisterScreenSounds();

class AudioManager : public engine::Behaviour {
  HS_COMPONENT(AudioManager, engine::Behaviour)

 public:
  static inline engine::Ref<AudioManager> Ins;
  static inline bool mute = false;  // the music is muted; for the process, set by every scene
  bool SFXmute = false;

  AudioManager() { SetUpdateMask(engine::kWantsNone); }
  void Awake() override { Ins = this; }
  void Start() override;
  // The stored music and sound settings, applied to the two sources.
  void Load();
  void SFXLoad();
  // The settings screen's buttons: switch the music or the effects and store the choice.
  void MusicTogger();
  void SFXTogger();
};
