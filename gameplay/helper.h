// Helper: the player profile, typed accessors over the persisted key-value store.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "gameplay/game_types.h"

// Typed access to the saved profile. A getter supplies the default for a key that was never
// written, and a setter takes effect for the next reader straight away, so callers need not keep
// copies in step. No instance state is involved: Ins is only the way to reach the methods.
class Helper : public engine::Behaviour {
  HS_COMPONENT(Helper, engine::Behaviour)

 public:
  static inline engine::Ref<Helper> Ins;

  // These strings are the keys of players' saved data. Changing one makes the old value
  // unreachable and the getter returns its default, so a renamed "Level" would send everyone back
  // to level 0.
  static inline const std::string Level = "Level";
  static inline const std::string Coin = "Coin";
  static inline const std::string PLayerScore = "playerScore";
  static inline const std::string PlayerRank = "playerRank";
  static inline const std::string PlayerNickName = "PlayerNickName";
  static inline const std::string WeaponIndex = "WeaponIndex";
  static inline const std::string PetIndex = "PetIndex";
  static inline const std::string MusicMute = "MusicMute";
  // The spelling of the key, like that of "VibarIsOn" below, is part of the saved data and has to
  // stay as it is.
  static inline const std::string SoundMute = "SoungMute";
  static inline const std::string Vibra = "VibarIsOn";
  static inline const std::string WeaponType = "WeaponType";
  static inline const std::string TotalFoundItems = "TotalFoundItems";
  // A prefix and not a full key: SkinKey appends the kind, giving one entry per kind of skin.
  static inline const std::string SkinIndex = "Skin";
  static inline const std::string Rewardindex = "RewardIndex";
  static inline const std::string RewardType = "RewardType";
  static inline const std::string RewardProg = "RewardProg";
  static inline const std::string NumberAdsWatched = "NumberAdsWatched";

  Helper() { SetUpdateMask(engine::kWantsNone); }
  void Awake() override;

  int getLevel() const;
  void setLevel(int level);
  void LevelUp();
  int getCoin() const;
  void setCoin(int coin);
  void AddCoin(int coin);
  int getPlayerScore() const;
  void setPlayerScore(int score);
  int GetPlayerRank() const;
  void SetPlayerRank(int rank);
  std::string getName() const;
  void setName(const std::string& name);
  // An index is only meaningful together with getWeaponType; the two are stored separately, so a
  // weapon change has to write both.
  int getWeaponId() const;
  void setWeaponIndex(int index);
  TypeItem getWeaponType() const;
  void setWeaponType(TypeItem type);
  int GetSkinIndex(int SkinType) const;
  void SetSkin(int SkinType, int index);
  int GetItemsOwend(const std::string& type, int id) const;
  void SetItemsOwend(const std::string& type, int id, int isOwend);
  int getNumberAfsWatched(const std::string& type, int id) const;
  void AddNumberAdsWatched(const std::string& type, int id);
  int GetMusicMute() const;
  void SetMusicMute(int isMute);
  int GetSoundMute() const;
  void SetSoundMute(int isMute);
  bool getVibra() const;
  void setVibra(int isOn);
  int GetRewardIndex() const;
  void SetRewardIndex(int index);
  int GetRewardType() const;
  void SetRewardType(int Type);
  int GetRewardProg() const;
  void SetRewardProg(int prog);
  int getPetIndex() const;
  void setPetIndex(int index);
  int getTotalFoundItems() const;
  void setTotalFoundItems(int _TotalFoundItems);
  void addTotalFoundItems(int amount);

  // "item" + 5 gives "item5"; "Skin" + 1 gives "Skin1".
  static std::string ItemKey(const std::string& type, int id) { return type + std::to_string(id); }
  // The chosen skin is stored under "Skin0" and the owned flag of skin 0 under "skin0". Only the
  // capital letter tells them apart, so keep the case of both prefixes.
  static std::string SkinKey(int kind) { return SkinIndex + std::to_string(kind); }
};
