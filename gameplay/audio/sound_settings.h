// The stored music and sound mutes. AudioManager applies them to the two sources and the settings
// screen's switches call it.
#pragma once

// The stored mutes: only a stored 1 mutes.
bool StoredMusicMute();
bool StoredSoundMute();
// The music button: the music that plays is paused and muted, music that does not play (muted or
// merely paused) is played. Stores "MusicMute" and returns the new mute.
bool ToggleMusicMute(bool musicIsPlaying);
// The sound button: flips the effects' mute and stores "SoungMute". Returns the new mute.
bool ToggleSoundMute(bool SFXmute);
