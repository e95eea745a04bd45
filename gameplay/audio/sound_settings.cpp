// Mute and vibration rules over the profile's keys.
#include "gameplay/audio/sound_settings.h"

#include "engine/prefs/prefs.h"
#include "gameplay/helper.h"

using engine::PlayerPrefs;

// Reads and writes integer flags in PlayerPrefs. Each toggle stores the new mute before returning
// it, and leaves applying it to an audio source to the caller.
bool StoredMusicMute() { return PlayerPrefs::GetInt(Helper::MusicMute, 0) == 1; }
bool StoredSoundMute() { return PlayerPrefs::GetInt(Helper::SoundMute, 0) == 1; }
bool StoredVibra() { return PlayerPrefs::GetInt(Helper::Vibra, 1) == 1; }

bool ToggleMusicMute(bool musicIsPlaying) {
  // Playing music gives a mute of 1, silent music gives 0, whatever was stored before.
  bool mute = musicIsPlaying;
  PlayerPrefs::SetInt(Helper::MusicMute, mute ? 1 : 0);
  return mute;
}

bool ToggleSoundMute(bool SFXmute) {
  bool mute = !SFXmute;
  PlayerPrefs::SetInt(Helper::SoundMute, mute ? 1 : 0);
  return mute;
}
