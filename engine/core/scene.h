// Scenes: owners of objects; the scene manager loads them by name from registered builders.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/events.h"
#include "engine/core/gameobject.h"

namespace engine {

class GameObject;
class Transform;

class Scene {
 public:
  explicit Scene(std::string n, bool templates = false) : name(std::move(n)), isTemplateStore(templates) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  std::string name;
  const bool isTemplateStore;
  bool isLoaded = true;

  std::vector<GameObject*> GetRootGameObjects() const;
  size_t objectCount() const { return objects_.size(); }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

 private:
  friend class Engine;
  friend class GameObject;
  friend class Transform;
  void Add(std::unique_ptr<GameObject> go);
  std::unique_ptr<GameObject> Remove(GameObject* go);
  void AddRoot(Transform* t);
  void RemoveRoot(Transform* t);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Transform*> roots_;
};

// Progress of a background load; `co_await op` in a routine waits for it.
class AsyncOperation {
 public:
  float progress = 0.0f;
  bool isDone = false;
  bool allowSceneActivation = true;
  Event<AsyncOperation&> completed;
};

class SceneManager {
 public:
  using Builder = std::function<void()>;
  // Builders create the scene's objects in order; creation calls run after the builder returns.
  static void RegisterScene(const std::string& name, Builder builder);
  static bool HasScene(const std::string& name);
  // Applied at the end of the frame.
  static void LoadScene(const std::string& name);
  // Reports progress over a few frames, then loads at the end of a frame.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  static Scene& GetActiveScene();
  static Event<Scene&>& sceneLoaded();
};

}  // namespace engine
