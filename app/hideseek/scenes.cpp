// Scene registry of the executable: the game's scenes and a small demo used by the runner tests.
#include "app/hideseek/scenes.h"

#include "app/hideseek/demo_scene.h"
#include "engine/core/scene.h"
#include "screens/loader_scene.h"

namespace hideseek {

void RegisterScenes() {
  engine::SceneManager::RegisterScene("Demo", BuildDemoScene);
  engine::SceneManager::RegisterScene(kLoaderScene, BuildLoaderScene);
}

// The loader becomes the first scene once "GameScene" is registered here.
std::string FirstScene() { return "Demo"; }

}  // namespace hideseek
