// Pools of pre-made inactive copies of one template, and the effect that switches itself off.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/templates.h"

class ObjectPooling : public engine::Behaviour {
  HS_COMPONENT(ObjectPooling, engine::Behaviour)

 public:
  engine::TemplateRef prefab;
  // Copies added by Start and again by each Create call. GetObject needs at least two in the list;
  // with fewer it logs an error and returns a loose inactive copy, or null without a template.
  int numberSpawn = 0;

  ObjectPooling() { SetUpdateMask(engine::kWantsNone); }
  void Start() override;

  // A copy, active. The cursor rotates over all copies but the newest (see the .cpp).
  engine::GameObject* GetObject();
  void CreateObjects(int amount);
  void Create();
  void DestroyInactiveObjects();
  // Copies held under `root` (which is about to be freed) come back free under the pool holder.
  void TakeBackFrom(engine::Transform* root);

  const std::vector<engine::Ref<engine::GameObject>>& copies() const { return list; }
  int cursor() const { return index; }

 private:
  std::vector<engine::Ref<engine::GameObject>> list;
  // Copies added per growth. GetObject returns the first of them at once.
  int appendNumbers = 1;
  // Slot that the next GetObject call tries first.
  int index = 0;
};

// The wait starts anew on each enable, so a reused copy gets its full time again.
class AutoDisableParticle : public engine::Behaviour {
  HS_COMPONENT(AutoDisableParticle, engine::Behaviour)

 public:
  float t = 1.0f;  // seconds of game time before the object switches itself off
  AutoDisableParticle() { SetUpdateMask(engine::kWantsNone); }
  void OnEnable() override;

 private:
  engine::Routine DisableLater();
};

// Fixed-size pools the game declares; nothing uses them.
class ObjectPool : public engine::Behaviour {
  HS_COMPONENT(ObjectPool, engine::Behaviour)
 public:
  static inline engine::Ref<ObjectPool> SharedInstance;
  std::vector<engine::Ref<engine::GameObject>> pooledObjects;
  engine::TemplateRef objectToPool;
  // Both the number of copies made in Start and the upper limit of the search in GetPooledObject.
  int amountToPool = 0;
  ObjectPool() { SetUpdateMask(engine::kWantsNone); }
  void Awake() override { SharedInstance = this; }
  void Start() override;
  engine::GameObject* GetPooledObject();
};

class ObjectPoolExplose : public engine::Behaviour {
  HS_COMPONENT(ObjectPoolExplose, engine::Behaviour)
 public:
  static inline engine::Ref<ObjectPoolExplose> SharedInstanceExplose;
  std::vector<engine::Ref<engine::GameObject>> pooledObjectsExplose;
  engine::TemplateRef objectToPoolExplose;
  int amountToPool = 0;
  ObjectPoolExplose() { SetUpdateMask(engine::kWantsNone); }
  void Awake() override { SharedInstanceExplose = this; }
  void Start() override;
  engine::GameObject* GetPooledObject3();
};

class ObjectPoolIcePrison : public engine::Behaviour {
  HS_COMPONENT(ObjectPoolIcePrison, engine::Behaviour)
 public:
  static inline engine::Ref<ObjectPoolIcePrison> SharedInstanceni;
  std::vector<engine::Ref<engine::GameObject>> pooledObjects;
  engine::TemplateRef objectToPool;
  int amountToPool = 0;
  ObjectPoolIcePrison() { SetUpdateMask(engine::kWantsNone); }
  void Awake() override { SharedInstanceni = this; }
  void Start() override;
  engine::GameObject* GetPooledObject();
};
