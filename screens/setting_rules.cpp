// The nickname rule over the profile's key.
#include "screens/setting_rules.h"
#include "engine/core/app_log.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "gameplay/helper.h"

using engine::PlayerPrefs;

int NickNameLength(std::string_view text) {
  int units = 0;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length; 0 marks a byte that cannot start one.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    bool valid = len != 0 && i + len <= text.size();
    for (size_t k = 1; valid && k < len; ++k) valid = (static_cast<unsigned char>(text[i + k]) >> 6) == 0x2;
    if (!valid) {
      ++units;
      // Only one byte is skipped, so the scan resumes inside the broken sequence: E2 82 41 counts
      // three.
      ++i;
      continue;
    }
    units += len == 4 ? 2 : 1;
    i += len;
  }
  return units;
}

bool ChangeNickName(const std::string& text) {
  engine::AppLog::Log("Click Change");
  // Three emoji of two units each plus one letter make 7 and are stored; four such emoji make 8
  // and are refused.
  if (NickNameLength(text) > kMaxNickNameLength) return false;
  PlayerPrefs::SetString(Helper::PlayerNickName, text);
  return true;
}
