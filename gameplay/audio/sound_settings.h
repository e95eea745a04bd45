// The stored music and sound mutes and the vibration setting. AudioManager applies the mutes to
// the two sources and the settings screen's switches call it; the haptics follow the vibration.
#pragma once

// The stored mutes: only a stored 1 mutes.
bool StoredMusicMute();
bool StoredSoundMute();
// The stored vibration setting ("VibarIsOn", on when absent): only a stored 1 is on, as the
// profile reads it.
bool StoredVibra();
// The music button: the music that plays is paused and muted, music that does not play (muted or
// merely paused) is played. Stores "MusicMute" and returns the new mute.
bool ToggleMusicMute(bool musicIsPlaying);
// The sound button: flips the effects' mute and stores "SoungMute". Returns the new mute.
bool ToggleSoundMute(bool SFXmute);
