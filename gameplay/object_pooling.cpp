// Pool rotation and growth, kept exactly as the game relies on it: the cursor wraps modulo the
// number of copies minus one, so the newest copy is handed out when made and joins the rotation
// only after the next growth.
#include "gameplay/object_pooling.h"
#include "engine/core/app_log.h"

#include "engine/core/log.h"
#include "gameplay/game_controller1.h"

using namespace engine;

void ObjectPooling::Start() { CreateObjects(numberSpawn); }

// Adds another numberSpawn copies to those already pooled; it doesn't replace them.
void ObjectPooling::Create() { CreateObjects(numberSpawn); }

// Appends copies without touching the cursor, which GetObject relies on when it grows the pool. A
// missing template adds nothing.
void ObjectPooling::CreateObjects(int amount) {
  GameObject* tpl = prefab.get();
  if (!tpl) {
    engine::AppLog::Errorf("ObjectPooling '{}': template '{}' is missing", gameObject()->name, prefab.name);
    return;
  }
  GameObject* holderObject = GameController1::Ins ? GameController1::Ins->poolHolder.get() : nullptr;
  Transform* holder = holderObject ? holderObject->transform() : nullptr;
  for (int i = 0; i < amount; ++i) {
    GameObject* copy = Instantiate(tpl);
    copy->SetActive(false);
    if (holder) copy->transform()->SetParent(holder, true);
    list.push_back(copy);
  }
}

// Hands out the copy under the cursor, switched on, and moves the cursor along. Failure paths
// return a copy that is still switched off, or null without a template, so callers must handle
// both.
GameObject* ObjectPooling::GetObject() {
  // Any failure: the message to the log and a loose inactive copy that does not join the pool.
  auto fail = [&](const char* why) -> GameObject* {
    engine::AppLog::Errorf("ObjectPooling '{}' (template '{}'): {}", gameObject()->name, prefab.name, why);
    GameObject* tpl = prefab.get();
    if (!tpl) return nullptr;
    GameObject* copy = Instantiate(tpl);
    copy->SetActive(false);
    return copy;
  };
  if (list.empty()) return fail("the pool is empty");
  if (index < 0 || index >= static_cast<int>(list.size())) return fail("the cursor is out of range");
  if (!list[static_cast<size_t>(index)]) return fail("a pooled copy was destroyed");
  // Only the copy under the cursor is tested. If it is still in use the pool grows, even when
  // other copies are free.
  if (list[static_cast<size_t>(index)]->activeInHierarchy()) {
    // Taken before the growth, the old size is the position of the first new copy.
    index = static_cast<int>(list.size());
    CreateObjects(appendNumbers);
    if (index >= static_cast<int>(list.size())) return fail("the pool could not grow");
  }
  GameObject* obj = list[static_cast<size_t>(index)].get();
  int modulus = static_cast<int>(list.size()) - 1;
  if (modulus <= 0) return fail("a pool needs at least two copies");  // modulo by zero
  // With three copies the cursor goes 0, 1, 0 and copy 2 waits. If copy 0 is then busy and one
  // copy is appended, the index becomes 3, copy 3 is handed out, and (3 + 1) % 3 leaves the cursor
  // at 1.
  index = (index + 1) % modulus;
  obj->SetActive(true);
  return obj;
}

void ObjectPooling::DestroyInactiveObjects() {
  // Walking backwards keeps the positions still to be visited valid after an erase.
  for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
    GameObject* g = list[static_cast<size_t>(i)].get();
    if (g && !g->activeInHierarchy()) {
      list.erase(list.begin() + i);
      Object::Destroy(g);
    }
  }
}

// MasterLevel calls this before destroying a level object, since pooled copies parented under it
// would be destroyed with it. The copies stay in the list, switched off and moved to the holder,
// ready to be handed out again.
void ObjectPooling::TakeBackFrom(Transform* root) {
  if (!root) return;
  GameObject* holderObject = GameController1::Ins ? GameController1::Ins->poolHolder.get() : nullptr;
  Transform* holder = holderObject ? holderObject->transform() : nullptr;
  for (const Ref<GameObject>& copy : list) {
    if (!copy || !copy->transform()->IsChildOf(root)) continue;
    copy->SetActive(false);
    copy->transform()->SetParent(holder, true);
  }
}

// The countdown starts on each activation, so a pooled effect switches itself off and its copy
// becomes free for reuse.
void AutoDisableParticle::OnEnable() { StartCoroutine(DisableLater()); }

Routine AutoDisableParticle::DisableLater() {
  co_await WaitForSeconds(t);
  gameObject()->SetActive(false);
}

namespace {
// A missing template leaves the list empty without a log message, and FirstFree then returns null.
template <class Vec>
void Fill(Vec& list, const TemplateRef& tpl, int amount) {
  list.clear();
  GameObject* t = tpl.get();
  if (!t) return;
  for (int i = 0; i < amount; ++i) {
    GameObject* c = Instantiate(t);
    c->SetActive(false);
    list.push_back(c);
  }
}
// Returns the first inactive copy but doesn't activate it: until the caller does, the next call
// returns the same one. These pools never grow, so null means every copy is in use or gone.
template <class Vec>
GameObject* FirstFree(Vec& list, int amount) {
  // The size is checked as well as the amount because the list may hold fewer copies, for example
  // before Start has filled it.
  for (int i = 0; i < amount && i < static_cast<int>(list.size()); ++i)
    if (list[static_cast<size_t>(i)] && !list[static_cast<size_t>(i)]->activeInHierarchy()) return list[static_cast<size_t>(i)].get();
  return nullptr;
}
}  // namespace

void ObjectPool::Start() { Fill(pooledObjects, objectToPool, amountToPool); }
GameObject* ObjectPool::GetPooledObject() { return FirstFree(pooledObjects, amountToPool); }
void ObjectPoolExplose::Start() { Fill(pooledObjectsExplose, objectToPoolExplose, amountToPool); }
GameObject* ObjectPoolExplose::GetPooledObject3() { return FirstFree(pooledObjectsExplose, amountToPool); }
void ObjectPoolIcePrison::Start() { Fill(pooledObjects, objectToPool, amountToPool); }
GameObject* ObjectPoolIcePrison::GetPooledObject() { return FirstFree(pooledObjects, amountToPool); }
