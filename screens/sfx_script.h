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

  SfxScript() { SetUpdateMask(engine::kWantsNone); }
  void Awake() override;
  void Start() override;
  // Plays `clip` once on the effect source.
  void playSoundByScript(const std::shared_ptr<engine::AudioClip>& clip);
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
