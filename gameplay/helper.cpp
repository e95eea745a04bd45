// The profile holds nothing itself: every getter reads the store, every setter writes it at once.
#include "gameplay/helper.h"

#include <limits>

#include "engine/core/saturating.h"
#include "engine/prefs/prefs.h"

using engine::PlayerPrefs;

// The latest Helper to wake becomes Ins. Callers have to allow for none: MasterLevel::LoadLevel
// falls back to level 0 when Ins is empty.
void Helper::Awake() { Ins = this; }

int Helper::getLevel() const { return PlayerPrefs::GetInt(Level, 0); }
void Helper::setLevel(int level) { PlayerPrefs::SetInt(Level, level); }
// The last level index stays the last: a wrap would send the player back to a negative level.
void Helper::LevelUp() {
  // The limit is tested before the addition because overflowing a signed int is undefined. A
  // stored 4 becomes 5, while 2147483647 is written back unchanged.
  const int level = PlayerPrefs::GetInt(Level, 0);
  PlayerPrefs::SetInt(Level, level == std::numeric_limits<int>::max() ? level : level + 1);
}
int Helper::getCoin() const { return PlayerPrefs::GetInt(Coin, 0); }
void Helper::setCoin(int coin) { PlayerPrefs::SetInt(Coin, coin); }
// A read, add and write on the stored balance, where a missing key counts as 0. The sum goes
// through SaturatedSum because a plain int addition could overflow on a very large balance.
void Helper::AddCoin(int coin) { PlayerPrefs::SetInt(Coin, engine::SaturatedSum(PlayerPrefs::GetInt(Coin, 0), coin)); }
int Helper::getPlayerScore() const { return PlayerPrefs::GetInt(PLayerScore, 0); }
void Helper::setPlayerScore(int score) { PlayerPrefs::SetInt(PLayerScore, score); }
// A profile with no stored rank reads as 9999. The default is only returned, not written, so the
// key stays absent until SetPlayerRank.
int Helper::GetPlayerRank() const { return PlayerPrefs::GetInt(PlayerRank, 9999); }
void Helper::SetPlayerRank(int rank) { PlayerPrefs::SetInt(PlayerRank, rank); }
std::string Helper::getName() const { return PlayerPrefs::GetString(PlayerNickName, "You"); }
void Helper::setName(const std::string& name) { PlayerPrefs::SetString(PlayerNickName, name); }
int Helper::getWeaponId() const { return PlayerPrefs::GetInt(WeaponIndex, 0); }
void Helper::setWeaponIndex(int index) { PlayerPrefs::SetInt(WeaponIndex, index); }
// The weapon type is stored as the enum's number, 0 for hummer and 1 for sword, so renumbering
// TypeItem would change what existing profiles have equipped.
TypeItem Helper::getWeaponType() const { return static_cast<TypeItem>(PlayerPrefs::GetInt(WeaponType, 0)); }
void Helper::setWeaponType(TypeItem type) { PlayerPrefs::SetInt(WeaponType, static_cast<int>(type)); }
// The default of -1 keeps "nothing chosen" apart from a stored index 0. Each skin type has its own
// key.
int Helper::GetSkinIndex(int SkinType) const { return PlayerPrefs::GetInt(SkinKey(SkinType), -1); }
void Helper::SetSkin(int SkinType, int index) { PlayerPrefs::SetInt(SkinKey(SkinType), index); }
int Helper::GetItemsOwend(const std::string& type, int id) const { return PlayerPrefs::GetInt(ItemKey(type, id), 0); }
void Helper::SetItemsOwend(const std::string& type, int id, int isOwend) {
  PlayerPrefs::SetInt(ItemKey(type, id), isOwend);
}
// This reads the same key as GetItemsOwend, so the ad count and the owned value are one stored
// number. Writing either changes what both getters return.
int Helper::getNumberAfsWatched(const std::string& type, int id) const {
  return PlayerPrefs::GetInt(ItemKey(type, id), 0);
}
// Adds one to that shared number: on an item with nothing stored, the first call makes both
// getters return 1. SetItemsOwend overwrites the count.
void Helper::AddNumberAdsWatched(const std::string& type, int id) {
  std::string k = ItemKey(type, id);
  PlayerPrefs::SetInt(k, engine::SaturatedSum(PlayerPrefs::GetInt(k, 0), 1));
}
int Helper::GetMusicMute() const { return PlayerPrefs::GetInt(MusicMute, 0); }
void Helper::SetMusicMute(int isMute) { PlayerPrefs::SetInt(MusicMute, isMute); }
int Helper::GetSoundMute() const { return PlayerPrefs::GetInt(SoundMute, 0); }
void Helper::SetSoundMute(int isMute) { PlayerPrefs::SetInt(SoundMute, isMute); }
// Vibration is on until the player turns it off, and only a stored 1 counts as on; setVibra(2)
// would read back as false.
bool Helper::getVibra() const { return PlayerPrefs::GetInt(Vibra, 1) == 1; }
void Helper::setVibra(int isOn) { PlayerPrefs::SetInt(Vibra, isOn); }
// The reward index starts at 1 on a new profile, unlike the reward type and progress, which start
// at 0.
int Helper::GetRewardIndex() const { return PlayerPrefs::GetInt(Rewardindex, 1); }
void Helper::SetRewardIndex(int index) { PlayerPrefs::SetInt(Rewardindex, index); }
int Helper::GetRewardType() const { return PlayerPrefs::GetInt(RewardType, 0); }
void Helper::SetRewardType(int Type) { PlayerPrefs::SetInt(RewardType, Type); }
int Helper::GetRewardProg() const { return PlayerPrefs::GetInt(RewardProg, 0); }
void Helper::SetRewardProg(int prog) { PlayerPrefs::SetInt(RewardProg, prog); }
int Helper::getPetIndex() const { return PlayerPrefs::GetInt(PetIndex, 0); }
void Helper::setPetIndex(int index) { PlayerPrefs::SetInt(PetIndex, index); }
int Helper::getTotalFoundItems() const { return PlayerPrefs::GetInt(TotalFoundItems, 0); }
void Helper::setTotalFoundItems(int v) { PlayerPrefs::SetInt(TotalFoundItems, v); }
void Helper::addTotalFoundItems(int amount) {
  PlayerPrefs::SetInt(TotalFoundItems, engine::SaturatedSum(PlayerPrefs::GetInt(TotalFoundItems, 0), amount));
}
