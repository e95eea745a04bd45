// GameController1: the controller of one level attempt (one life of "GameScene"), single instance
// GameController1::Ins. Its stage, the scene start, the win and loss paths, the reloads, and the
// equipment and parent-spawning operations (in equipment.cpp).
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/datetime.h"
#include "engine/core/gameobject.h"
#include "engine/core/templates.h"
#include "gameplay/data/game_data.h"
#include "gameplay/game_types.h"

namespace engine {
class VirtualCamera;
class AudioClip;
}  // namespace engine
class Character;
class MasterLevel;
class ObjectPooling;
class ParentController;
class SfxScript;
class UIPort;

// The stage field: reads as a GameStage; every assignment also writes {"type":"stage"} to the trace.
class GameStageField {
 public:
  GameStageField& operator=(GameStage s);
  operator GameStage() const { return value_; }

 private:
  GameStage value_ = GameStage::Lobby;
};

class GameController1 : public engine::Behaviour {
  HS_COMPONENT(GameController1, engine::Behaviour)

 public:
  static inline engine::Ref<GameController1> Ins;

  // State of the attempt.
  GameStageField GameStage;
  LevelType levelType = LevelType::NormalLevel;
  int level = 0;               // the stored level index, read on the first frame
  bool isGameWin = false;
  bool isRevived = false;      // the attempt's one continue was used
  bool Catched = false;
  engine::Ref<ParentController> currentParentHoldBaby;
  std::vector<engine::Ref<ParentController>> parentsController;  // in spawn order
  float LastTimeAds = 0.0f;    // game seconds
  int CoinTaken = 0;           // coins picked up in this attempt
  Item* currentWeapon = nullptr;             // the equipped entry of the shared catalogue
  engine::Ref<engine::GameObject> Weapon;    // the spawned model
  std::vector<engine::Ref<engine::Transform>> ParentInitPos;
  std::vector<engine::Ref<Character>> enemies;
  int currentNumberEnemy = 0;
  bool isSetting = false;
  float startTime = 0.0f;      // game seconds when play started (the end of the countdown)
  int vibra = 0;  // the controller's own haptics (and the win screen's); the scene sets it from "VibarIsOn"

  // Editor references.
  engine::Ref<UIPort> uiManger;  // the UI hub (UIManager)
  engine::Ref<MasterLevel> masterLevel;
  engine::Ref<SfxScript> sfxins;
  ItemScriptable* itemsData = nullptr;  // the shared catalogue
  engine::Ref<engine::GameObject> TimeLine;         // the intro timeline object
  engine::Ref<engine::GameObject> CutSceneBooster;  // the booster cut-scene timeline object
  engine::Ref<engine::VirtualCamera> cameraStartGame, cameraPlayGame, cameraEndGame, cutSceneCam, CutSceneBoosterCam;
  engine::Ref<engine::GameObject> player;
  engine::Ref<Character> charactor;
  engine::Ref<ObjectPooling> destroyTree, coinGroup, babyPool, VfxLightBolt, VfxSmoke;
  engine::Ref<engine::GameObject> poolHolder;  // parent of every pooled copy
  std::vector<std::shared_ptr<engine::AudioClip>> HitFx;  // hit sounds by TypeItem
  engine::Ref<engine::GameObject> Hand;  // tutorial hand
  engine::Ref<engine::GameObject> Tut;   // tutorial object
  engine::TemplateRef levelBoss;
  engine::Ref<engine::GameObject> levelResource;  // the boss level's copy
  engine::Ref<engine::GameObject> levelBossDisplayObject;
  engine::TemplateRef cointEffectPrefab, coinPrefab, namcham;
  engine::Ref<engine::Transform> baseCoin;
  engine::Ref<engine::GameObject> noticeNotEnoughMoney;
  engine::Ref<engine::GameObject> CartonBox, PlayerMesh;

  GameController1() { SetUpdateMask(engine::kWantsUpdate); }

  void Awake() override;
  void Start() override;
  void Update() override;  // the debug keys, with the developer switch only

  void LoadNormal();
  void DoneSelectRole();
  void GameWin(bool winBoss);
  engine::Routine waitToWin(bool winBoss);
  void GameOver();
  void RevivePlayer();
  void ChangeCameraFollow(bool _isInGame);
  void SetTartgetOfCamera();
  engine::Routine RetryLevelx();
  engine::Routine RetryLevelD(float delay);
  void RetryLevel();
  void ResetGameScene();
  void RetryLevelDelay(float delay);
  void TimePause();
  void TimeResume();
  void NumberOfStar(int s);
  void RateUsConfirm();
  void OpenUrl();
  void FinishTutorial();
  void IntoFightBoss();
  void LoadBoss();
  void turnOffBossDemo();
  void stopLevelBoss();
  void loseLevelBoss();
  void PickUpCoin(int amount);
  void CoinEffect(engine::GameObject* temp);
  void collectCoin2();
  void sapwnCoinNamcham(engine::GameObject* a);
  void NamCham();
  void showNoticeDontHaveMoney();
  void reloadSkinButon();
  void ClickHaptic();
  void LightHaptic();
  void Haptic();
  void RandomNumbersDifferent(std::vector<int>& output, int min, int max);
  // Seconds from 2000-01-01 00:00:00 to `time`, its clock fields read as they are.
  static double ConvertToUnixTime(engine::DateTime time);

  // Equipment, stat boosts and parents (equipment.cpp).
  engine::GameObject* GenWeapon(int type, int WeaponIndex);
  void GenSkin();
  void ChangeWeapon(int type, int WeaponIndex, bool OnceTime);
  void FristSetItems();
  void UpdateStatusOfPlayer(const std::string& name, int time);
  void ParentFilter(Parent parent, engine::GameObject* _momPerfab, engine::GameObject* _dadPerfab);
  void SpawmParent(engine::GameObject* perfabOfThisParent, int i, engine::Transform* initPos);

  static inline const std::string kStoreLink = "market://details?id=com.quorbel";

 private:
  engine::Routine HapticLater();
  // The new weapon model at its hand offset.
  static void PlaceWeapon(engine::GameObject* weapon);
  // The game time minus startTime is what the level-end events carry (see the .cpp).
  float LevelTime() const;

  engine::Ref<engine::GameObject> crrHat, crrDiaper;
};
