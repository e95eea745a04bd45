// A prop's first frame: the pooled objects it shows when broken.
#include "gameplay/destroyable_object_script.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "gameplay/coin_list.h"
#include "gameplay/game_controller1.h"
#include "gameplay/object_pooling.h"

using namespace engine;

namespace {
// A pooled copy made a child of the prop, keeping its local values or its world placement.
GameObject* TakeFrom(ObjectPooling* pool, Transform* prop, bool keepLocal) {
  GameObject* g = pool ? pool->GetObject() : nullptr;
  if (g) g->transform()->SetParent(prop, !keepLocal);
  return g;
}
}  // namespace

void DestroyableObjectScript::Start() {
  GameController1* gc = GameController1::Ins.get();
  if (!gc) return;
  Debug::LogError(gc->coinGroup ? gc->coinGroup->gameObject()->name : std::string());
  if (GameObject* group = TakeFrom(gc->coinGroup.get(), transform(), true)) {
    if (auto* list = group->GetComponent<CoinList>())
      for (auto& c : list->coin) CoinShow.push_back(c);
    Vector3 p = transform()->position();
    group->transform()->SetPosition(Vector3(p.x, 0.5f, p.z));
  }
  if (targetClass != TargetClass::MainTarget) return;
  Debug::Errorf("Get baby {}", Time::time());
  // Where the baby sits inside the prop is the pooled copy's own local position.
  BabyHide = TakeFrom(gc->babyPool.get(), transform(), true);
  if (BabyHide) BabyHide->transform()->SetLocalScale(Vector3(3, 3, 3));
  Vfx = gc->VfxSmoke ? gc->VfxSmoke->GetObject() : nullptr;
  VFXLightBolt = gc->VfxLightBolt ? gc->VfxLightBolt->GetObject() : nullptr;
  for (GameObject* fx : {Vfx.get(), VFXLightBolt.get()}) {
    if (!fx) continue;
    fx->SetActive(false);
    fx->transform()->SetParent(transform(), true);
    fx->transform()->SetPosition(transform()->position());
  }
  if (BabyHide) BabyHide->SetActive(true);
}
