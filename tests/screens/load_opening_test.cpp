// The loader scene: the wait in game time, the bar following the background load frame by frame,
// and what happens when the scene to load is unknown.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/graphic.h"
#include "scenes/loader_scene.h"
#include "screens/load_opening.h"

namespace {

struct LoaderTest : ::testing::Test {
  engine::Engine engine;
  engine::Ref<engine::Image> bar;
  LoadOpening* loader = nullptr;

  void SetUp() override {
    engine::SceneManager::RegisterScene(kLoaderScene, BuildLoaderScene);
    engine::SceneManager::RegisterScene("GameScene", [] { engine::GameObject::Create("Level"); });
    ASSERT_TRUE(engine.LoadSceneNow(kLoaderScene));
    engine::GameObject* go = engine::GameObject::Find("LoadOpening");
    ASSERT_NE(go, nullptr);
    loader = go->GetComponent<LoadOpening>();
    ASSERT_NE(loader, nullptr);
    bar = loader->loadingBar;
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->type, engine::ImageType::Filled);
    EXPECT_EQ(bar->fillMethod, engine::FillMethod::Horizontal);
    bar->fillAmount = -1;  // marks "not set yet"
  }
  std::string Active() { return engine::SceneManager::GetActiveScene().name; }
};

}  // namespace

TEST_F(LoaderTest, WaitsATenthOfASecondThenFillsTheBarEachFrameUntilGameSceneReplacesIt) {
  EXPECT_EQ(loader->_SceneName(), "GameScene");
  const float dt = 1 / 60.0f;
  std::vector<float> fills;
  double firstSetAt = -1;
  for (int i = 0; i < 30 && Active() == kLoaderScene; ++i) {
    engine.Frame(dt);
    if (!bar) break;  // the frame that completed the load replaced the scene
    if (bar->fillAmount >= 0) {
      if (firstSetAt < 0) firstSetAt = engine.time;
      fills.push_back(bar->fillAmount);
    }
  }
  EXPECT_EQ(Active(), "GameScene");
  EXPECT_FALSE(bar);
  ASSERT_GE(firstSetAt, 0);
  EXPECT_GE(firstSetAt, 0.1 - 1e-6);
  EXPECT_LT(firstSetAt, 0.1 + 2 * dt);
  // Set in the frame the load begins (near 0), then once per frame while the load reports progress.
  ASSERT_GE(fills.size(), 2u);
  EXPECT_FLOAT_EQ(fills.front(), 0.0f);
  for (size_t i = 1; i < fills.size(); ++i) EXPECT_GT(fills[i], fills[i - 1]);
  EXPECT_LT(fills.back(), 1.0f);
}

TEST_F(LoaderTest, TheWaitCountsGameTimeAndTheLoaderLeavesTheTimeScaleAlone) {
  engine.timeScale = 0;
  engine.Run(120);
  EXPECT_EQ(Active(), kLoaderScene);
  EXPECT_EQ(bar->fillAmount, -1);
  EXPECT_EQ(engine.timeScale, 0);
  engine.timeScale = 1;
  engine.Run(30);
  EXPECT_EQ(Active(), "GameScene");
}

TEST_F(LoaderTest, AnUnknownSceneIsLoggedAndTheLoaderStays) {
  loader->_sceneName = "NoSuchScene";
  engine::LogCapture log;
  engine.Run(30);
  EXPECT_TRUE(log.Contains("NoSuchScene", engine::LogLevel::Error));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_EQ(Active(), kLoaderScene);
  EXPECT_EQ(engine.routineCount(), 0u);
}
