// GoldenSceneTest: "GameScene" drawn in the offscreen window for the golden pictures: the fonts and
// the window checked (the test skips without them), the network off so that the menu's probe fails
// the same way every run, and each scene started with the vendor SDKs of a headless run, so that no
// ad placeholder covers a picture.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/net/http.h"
#include "engine/platform/window.h"
#include "engine/prefs/prefs.h"
#include "scenes/game_scene.h"
#include "support/golden.h"
#include "support/headless_sdks.h"
#include "support/offscreen_window.h"

namespace testing_support {

class GoldenSceneTest : public ::testing::Test {
 public:
  static constexpr int kWidth = 270, kHeight = 480;
  static constexpr float kDt = 1.0f / 60.0f;
  using Prefs = std::initializer_list<std::pair<const char*, int>>;

  std::unique_ptr<engine::Window> window;

  void SetUp() override {
    std::string why;
    window = OpenGoldenWindow(kWidth, kHeight, &why);
    if (!window) GTEST_SKIP() << why;
    engine::Debug::SetConsoleEnabled(false);
    engine::PlayerPrefs::DeleteAll();
    engine::HttpClient::SetOffline(true);
  }
  void TearDown() override {
    engine::HttpClient::SetOffline(false);
    engine::PlayerPrefs::DeleteAll();
    engine::Debug::SetConsoleEnabled(true);
  }

  // `body` run on "GameScene" started in the window with these ints on top of what is stored
  // (nothing, unless the caller stored it), random seeded with 7, after `frames` frames. The store
  // is emptied after, for the next scene.
  template <class Body>
  void Scene(Prefs prefs, int frames, Body body) {
    for (auto& [key, value] : prefs) engine::PlayerPrefs::SetInt(key, value);
    HeadlessSdks sdks;
    engine::Engine engine;
    window->Attach(engine);
    engine::Random::InitState(7);
    RegisterGameScene();
    ASSERT_TRUE(engine.LoadSceneNow("GameScene"));
    engine.Run(frames, kDt);
    body(engine);
    window->Detach();
    engine::PlayerPrefs::DeleteAll();
  }

  // The window's frame against tests/golden/<name> (see golden.h for `channelSlack`).
  void CheckGolden(const std::string& name, int channelSlack = 0) {
    ExpectGolden(window->ReadPixels(), kWidth, kHeight, name, channelSlack);
  }
};

}  // namespace testing_support
