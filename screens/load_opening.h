// LoadOpening: the loader scene's one component; after 0.1 s it loads "GameScene" in the
// background and fills the loading bar with the load's progress.
#pragma once
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/ui/graphic.h"

class LoadOpening : public engine::Behaviour {
  HS_COMPONENT(LoadOpening, engine::Behaviour)

 public:
  std::string _sceneName = "GameScene";
  std::shared_ptr<engine::AsyncOperation> _asyncOperation;  // unused: the routine keeps its own
  engine::Ref<engine::Image> loadingBar;                     // editor-set, a filled image

  LoadOpening() { SetUpdateMask(engine::kWantsNone); }
  const std::string& _SceneName() const { return _sceneName; }

  void Start() override;
  engine::Routine LoadYourAsyncScene();
};
