// Scene object storage and the static scene-manager front.
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

// Stores a scene's game objects and its list of root transforms, and forwards SceneManager calls
// to the current Engine. The scene owns the objects through objects_, while roots_ only refers to
// transforms, so Remove has to clear the entry there too. Each object records its position in
// objects_, which lets Remove find it without a search.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (Transform* t : roots_)
    if (!t->gameObject()->IsDestroyed()) out.push_back(t->gameObject());
  return out;
}

void Scene::Add(std::unique_ptr<GameObject> go) {
  go->scene_ = this;
  go->sceneIndex_ = static_cast<int>(objects_.size());
  objects_.push_back(std::move(go));
}

// Hands ownership to the caller, or returns null when the stored index does not lead to this
// object.
std::unique_ptr<GameObject> Scene::Remove(GameObject* go) {
  int i = go->sceneIndex_;
  if (i < 0 || i >= static_cast<int>(objects_.size()) || objects_[static_cast<size_t>(i)].get() != go) return nullptr;
  std::unique_ptr<GameObject> out = std::move(objects_[static_cast<size_t>(i)]);
  // Keep creation order (Find and iteration rely on it): erase, then renumber the tail.
  objects_.erase(objects_.begin() + i);
  // Removing index 1 of four moves the objects at 2 and 3 to 1 and 2.
  for (size_t k = static_cast<size_t>(i); k < objects_.size(); ++k) objects_[k]->sceneIndex_ = static_cast<int>(k);
  // Makes a second Remove fail the range check.
  out->sceneIndex_ = -1;
  RemoveRoot(out->transform());
  return out;
}

void Scene::AddRoot(Transform* t) {
  if (std::find(roots_.begin(), roots_.end(), t) == roots_.end()) roots_.push_back(t);
}

void Scene::RemoveRoot(Transform* t) { roots_.erase(std::remove(roots_.begin(), roots_.end(), t), roots_.end()); }

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
  Engine::Current().RegisterScene(name, std::move(builder));
}
bool SceneManager::HasScene(const std::string& name) { return Engine::Current().HasScene(name); }
void SceneManager::LoadScene(const std::string& name) { Engine::Current().RequestLoad(name); }
// The caller and the load request share op, so a routine can await it.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  Engine::Current().RequestLoad(name, op);
  return op;
}
Scene& SceneManager::GetActiveScene() { return Engine::Current().activeScene(); }
Event<Scene&>& SceneManager::sceneLoaded() { return Engine::Current().sceneLoaded; }

}  // namespace engine
