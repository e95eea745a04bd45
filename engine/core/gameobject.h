// GameObject: a named, tagged, layered node with a Transform and components.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;
class GameObject;
GameObject* Instantiate(const GameObject* original);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent);
GameObject* Instantiate(const GameObject* original, Transform* parent, bool instantiateInWorldSpace);

class GameObject final : public Object {
 public:
  // Creates an object in the active scene (or under `parent`). During a scene build its creation
  // calls wait until the builder returns; otherwise they run inside AddComponent.
  static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
  // The same with a Transform subclass (the UI's rect transform).
  static GameObject* CreateWith(std::unique_ptr<Transform> transform, const std::string& name,
                                Transform* parent = nullptr);

  GameObject(const GameObject& o);
  ~GameObject() override;

  std::string tag = "Untagged";
  int layer = 0;  // 0..31

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);
  bool CompareTag(const std::string& t) const { return tag == t; }
  bool isTemplate() const;

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<A>(args)...)));
  }
  Component* AddComponent(std::unique_ptr<Component> c);

  template <class T> T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
    return out;
  }
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // The first active object with this name (or path from a root, "Canvas/MainMenu/Play").
  static GameObject* Find(const std::string& nameOrPath);
  static GameObject* FindWithTag(const std::string& tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

  // Calls the named method on every behaviour of this object that registered it.
  bool SendMessage(const std::string& method, const MethodArg& arg = {}) const;

  // Rises whenever any object gains or loses a component, a component or object is marked
  // destroyed, or a parent link changes: a lookup through components and parents (a collider's
  // rigid body) may be kept while it stays the same.
  static uint64_t structureVersion() { return structureVersion_; }
  static void StructureChanged() { ++structureVersion_; }
  // Rises whenever an object turns active or inactive in the hierarchy or a behaviour's enabled
  // flag changes.
  static uint64_t activationVersion() { return activationVersion_; }
  static void ActivationChanged() { ++activationVersion_; }

 private:
  friend class Engine;
  friend class Scene;
  friend class Transform;
  friend class Component;
  friend class Behaviour;
  GameObject();
  friend GameObject* Instantiate(const GameObject*);
  friend GameObject* Instantiate(const GameObject*, Vector3, Quaternion);
  friend GameObject* Instantiate(const GameObject*, Vector3, Quaternion, Transform*);
  friend GameObject* Instantiate(const GameObject*, Transform*, bool);
  static GameObject* CloneTree(const GameObject* src, Scene* dest, Transform* parent, bool keepWorld,
                               const Vector3* pos, const Quaternion* rot);
  void RefreshActiveInHierarchy(bool awakeAllowed);
  void DestroyComponent(Component* c);

  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool pendingCreation_ = false;  // created during a scene build, creation calls not yet run
  int sceneIndex_ = -1;
  int routineCount_ = 0;
  static inline uint64_t structureVersion_ = 1;
  static inline uint64_t activationVersion_ = 1;
};

template <class T> T* Component::GetComponent() const { return gameObject_ ? gameObject_->GetComponent<T>() : nullptr; }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T> T* Component::GetComponentInParent() const {
  return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && !isTemplate()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* c : transform_->children())
    if (auto* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}
template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_ && !isTemplate()) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* c : transform_->children())
    for (T* t : c->gameObject()->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}
template <class T> T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

// Copies of a template tree (field values and active state; references inside the tree point
// into the copy). The four placements the game uses:
GameObject* Instantiate(const GameObject* original);                                  // template's own placement
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent);
GameObject* Instantiate(const GameObject* original, Transform* parent, bool instantiateInWorldSpace);
inline GameObject* Instantiate(const GameObject* original, Transform* parent) { return Instantiate(original, parent, false); }

// Component versions return the matching component of the copy.
template <class T, class... A>
  requires std::is_base_of_v<Component, T>
T* Instantiate(const T* original, A&&... args) {
  if (!original) return nullptr;
  const GameObject* src = original->gameObject();
  GameObject* copy = Instantiate(src, std::forward<A>(args)...);
  if (!copy) return nullptr;
  // Same position in the component list of the same relative object.
  const auto& sc = src->components();
  for (size_t i = 0; i < sc.size(); ++i)
    if (sc[i].get() == original) return static_cast<T*>(copy->components()[i].get());
  return nullptr;
}

}  // namespace engine
