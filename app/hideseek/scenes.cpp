// Scene registry of the executable: the game's scenes and a small demo used by the runner tests.
#include "app/hideseek/scenes.h"

#include "app/hideseek/demo_scene.h"
#include "engine/core/scene.h"
#include "samples/sample_scenes.h"
#include "scenes/game_scene.h"
#include "scenes/loader_scene.h"

namespace hideseek {

void RegisterScenes() {
  engine::SceneManager::RegisterScene("Demo", BuildDemoScene);
  engine::SceneManager::RegisterScene(kLoaderScene, BuildLoaderScene);
  RegisterGameScene();
  samples::RegisterSampleScenes();
}

// The loader waits a moment, then loads "GameScene" in the background.
std::string FirstScene() { return kLoaderScene; }

}  // namespace hideseek
