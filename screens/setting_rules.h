// The rules of the settings screen that need no screen: the nickname length limit, and the
// stored music and sound mutes. SettingPanel and AudioManager apply them to their controls.
#pragma once
#include <string>
#include <string_view>

// The longest nickname the settings screen stores, in UTF-16 code units.
inline constexpr int kMaxNickNameLength = 7;

// The length of UTF-8 text in UTF-16 code units (a character beyond the basic plane counts two);
// a byte that is not valid UTF-8 counts one, as the replacement character it becomes.
int NickNameLength(std::string_view text);
// The settings screen's name change: logs "Click Change" and stores `text` as "PlayerNickName"
// when it is at most 7 code units long (the empty text included). A longer text is dropped
// silently. True when stored.
bool ChangeNickName(const std::string& text);

// The stored mutes: only a stored 1 mutes.
bool StoredMusicMute();
bool StoredSoundMute();
// The music button: the music that plays is paused and muted, music that does not play (muted or
// merely paused) is played. Stores "MusicMute" and returns the new mute.
bool ToggleMusicMute(bool musicIsPlaying);
// The sound button: flips the effects' mute and stores "SoungMute". Returns the new mute.
bool ToggleSoundMute(bool SFXmute);
