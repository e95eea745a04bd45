// The rules of the settings screen that need no screen: the nickname length limit. The stored
// music and sound mutes are the audio's (gameplay/audio/sound_settings.h).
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
