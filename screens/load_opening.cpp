// The loader's routine: a short wait, then the background load with the bar following it.
#include "screens/load_opening.h"

void LoadOpening::Start() { StartCoroutine(LoadYourAsyncScene()); }

engine::Routine LoadOpening::LoadYourAsyncScene() {
  co_await engine::WaitForSeconds(0.1f);
  std::shared_ptr<engine::AsyncOperation> operation = engine::SceneManager::LoadSceneAsync(_sceneName);
  // An unknown scene is logged by the load and never completes: stop instead of polling it.
  if (!engine::SceneManager::HasScene(_sceneName)) co_return;
  // The bar is not set in the frame that sees completion; by then this scene is being replaced.
  while (!operation->isDone) {
    if (loadingBar) loadingBar->fillAmount = operation->progress;
    co_await engine::NextFrame{};
  }
}

HS_METHODS(LoadOpening) { engine::MethodRegistry::AddRoutine("LoadYourAsyncScene", &LoadOpening::LoadYourAsyncScene); }
