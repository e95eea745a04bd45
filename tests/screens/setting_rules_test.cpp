// The nickname limit in UTF-16 code units, and the stored mutes and their buttons.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "gameplay/audio/sound_settings.h"
#include "screens/setting_rules.h"

using engine::PlayerPrefs;

namespace {
struct SettingRulesTest : ::testing::Test {
  void SetUp() override { PlayerPrefs::DeleteAll(); }
};
}  // namespace

TEST_F(SettingRulesTest, NickNamesUpToSevenCodeUnitsAreStored) {
  const struct {
    const char* name;
    int units;
  } cases[] = {
      {"", 0},
      {"Seven77", 7},
      {"Eight888", 8},
      {"Zo\xC3\xAB" "1234", 7},                 // e with diaeresis: two bytes, one unit
      {"\xE5\x90\x8D\xE5\x89\x8D", 2},          // two CJK characters, three bytes each
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80" "a", 7},  // three emoji: two units each
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 8},
      {"ab\xFF" "cd", 5},                        // a stray byte counts as one replacement character
      {"\xE5\x90", 2},                           // a cut sequence: two stray bytes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NickNameLength(c.name), c.units) << c.name;
    PlayerPrefs::SetString("PlayerNickName", "Before");
    engine::LogCapture log;
    bool stored = ChangeNickName(c.name);
    EXPECT_TRUE(log.Contains("Click Change", engine::LogLevel::Info));
    EXPECT_EQ(stored, c.units <= 7) << c.name;
    EXPECT_EQ(PlayerPrefs::GetString("PlayerNickName"), stored ? c.name : "Before") << c.name;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);
  }
}

TEST_F(SettingRulesTest, OnlyAStoredOneMutes) {
  EXPECT_FALSE(StoredMusicMute());
  EXPECT_FALSE(StoredSoundMute());
  PlayerPrefs::SetInt("MusicMute", 2);
  PlayerPrefs::SetInt("SoungMute", 1);
  EXPECT_FALSE(StoredMusicMute());
  EXPECT_TRUE(StoredSoundMute());
}

TEST_F(SettingRulesTest, MusicButtonFollowsWhetherMusicPlaysNotTheStore) {
  PlayerPrefs::SetInt("MusicMute", 0);
  // Paused by the tap to play but not muted: the button plays it again.
  EXPECT_FALSE(ToggleMusicMute(false));
  EXPECT_EQ(PlayerPrefs::GetInt("MusicMute", -1), 0);
  EXPECT_TRUE(ToggleMusicMute(true));
  EXPECT_EQ(PlayerPrefs::GetInt("MusicMute", -1), 1);
}

TEST_F(SettingRulesTest, SoundButtonFlipsAndStores) {
  EXPECT_TRUE(ToggleSoundMute(false));
  EXPECT_EQ(PlayerPrefs::GetInt("SoungMute", -1), 1);
  EXPECT_FALSE(ToggleSoundMute(true));
  EXPECT_EQ(PlayerPrefs::GetInt("SoungMute", -1), 0);
}
