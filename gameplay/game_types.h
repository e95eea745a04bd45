// The game's shared enums (32-bit, with the member values the stored data relies on).
#pragma once
#include <cstdint>
#include <string>

enum class GameStage : int32_t { Lobby = 0, InGame = 1, Pause = 2, EndGame = 3 };
enum class LevelType : int32_t { NormalLevel = 0, HardLevel = 1, BonusLevel = 2, BossLevel = 3 };
enum class Parent : int32_t { Mom = 0, Dad = 1, Both = 2 };
enum class TargetClass : int32_t { SideTarget = 0, MainTarget = 1 };
enum class TypeItem : int32_t { hummer = 0, sword = 1 };
enum class TypeSkin : int32_t { Bim = 0, Mu = 1 };
// The member name is the prefix of an item's owned key ("item5", "skin0").
enum class TypeBtn : int32_t { skin = 0, item = 1 };
enum class ShopType : int32_t { Skin = 0, Weapon = 1 };
enum class TypeReward : int32_t { coin = 0, Weapon = 1 };
// A parent template's role (set on the template, read by nothing).
enum class ParentRole : int32_t { Mom = 0, Dad = 1 };
enum class CharacterType : int32_t { Player = 0, Enemy = 1 };
enum class SkinType : int32_t { Bim = 0, Mu = 1 };
enum class TypePay : int32_t { coin = 0, ads = 1, two = 2 };
enum class Combo : int32_t { good = 1, great = 2, perfect = 3, doubleKill = 4, multiKill = 5, ultraKill = 6 };

inline const char* TypeBtnName(TypeBtn t) { return t == TypeBtn::skin ? "skin" : "item"; }
const char* GameStageName(GameStage s);
const char* LevelTypeName(LevelType t);
