// The map's own first frame (one layout shown), the per-level enemy hand-over and the baby's skin.
#include "gameplay/level_manager.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "gameplay/game_controller1.h"

using namespace engine;

void LevelManager::Start() {
  if (layoutList.empty()) {
    Debug::Errorf("LevelManager '{}': the map has no layout to show", gameObject()->name);
    return;
  }
  int j = Random::Range(0, static_cast<int>(layoutList.size()));
  if (GameObject* layout = layoutList[static_cast<size_t>(j)].get()) layout->SetActive(true);
}

void LevelInfo::Start() {
  GameController1* gc = GameController1::Ins.get();
  if (!gc) return;
  if (isBoss) gc->currentNumberEnemy = 1;
  else gc->enemies = enemies;
}

namespace {
// A draw over [0, count - 1): the last entry of a list of two or more is never chosen.
void ShowOne(std::vector<Ref<GameObject>>& list, const char* what, const GameObject* owner) {
  if (list.empty()) {
    Debug::Errorf("RandomSkinForHideBB '{}': no {} to show", owner->name, what);
    return;
  }
  int i = Random::Range(0, static_cast<int>(list.size()) - 1);
  if (GameObject* g = list[static_cast<size_t>(i)].get()) g->SetActive(true);
}
}  // namespace

void RandomSkinForHideBB::Awake() {
  ShowOne(Hat, "hat", gameObject());
  ShowOne(Diaper, "diaper", gameObject());
}
