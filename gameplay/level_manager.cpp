// The map's own first frame (one layout shown), the per-level enemy hand-over and the baby's skin.
#include "gameplay/level_manager.h"
#include "engine/core/app_log.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/nav/nav_agent.h"
#include "gameplay/destroyable_object_script.h"
#include "gameplay/game_controller1.h"
#include "gameplay/master_level.h"

using namespace engine;

void LevelManager::Start() {
  if (layoutList.empty()) {
    engine::AppLog::Errorf("LevelManager '{}': the map has no layout to show", gameObject()->name);
  } else {
    int j = Random::Range(0, static_cast<int>(layoutList.size()));
    if (GameObject* layout = layoutList[static_cast<size_t>(j)].get()) layout->SetActive(true);
  }
  // The parents walk on the map as it now stands: floor, walls, furniture and the shown layout.
  NavSystem::Get().BakeFromColliders(gameObject());
}

// Side prop i is a copy of the i-th template left after the babies took theirs, dropped at a
// random point of the area and turned by a whole number of degrees.
void LevelManager::spawner() {
  Transform* center = centerAreaRandomSpawm.get();
  if (!masterLevel || !center) {
    engine::AppLog::Errorf("LevelManager '{}': no level set-up or side-prop area to fill", gameObject()->name);
    return;
  }
  const auto& elements = masterLevel->elements;
  for (int i = 0; i < 20; ++i) {
    if (i >= static_cast<int>(elements.size()) || !elements[static_cast<size_t>(i)]) {
      engine::AppLog::Errorf("LevelManager '{}': side prop {} has no template ({} left)", gameObject()->name, i, elements.size());
      return;
    }
    float x = Random::Range(-size.x / 2.0f, size.x / 2.0f);
    float z = Random::Range(-size.z / 2.0f, size.z / 2.0f);
    int yaw = Random::Range(0, 360);
    Instantiate(elements[static_cast<size_t>(i)].get(), center->position() + Vector3(x, 0.0f, z),
                Quaternion::Euler(0.0f, static_cast<float>(yaw), 0.0f), center);
  }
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
    engine::AppLog::Errorf("RandomSkinForHideBB '{}': no {} to show", owner->name, what);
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
