// The menus' reachability probe (MainMenuOnEnable and MainMenuPanel) against a local server that
// answers, refuses or stays silent, and the configuration it reads.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/assets/asset_reader.h"
#include "engine/assets/data_assets.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/methods.h"
#include "engine/core/scene.h"
#include "engine/net/http.h"
#include "screens/game_config.h"
#include "screens/main_menu_on_enable.h"
#include "screens/main_menu_panel.h"
#include "support/local_http_server.h"

using testing_support::LocalHttpServer;

namespace {

// Drives the menus' probe over real connections to a local server and watches whether a popup
// becomes active. The fixture makes a hidden popup and a hidden menu that carries the probe;
// ProbeAt writes the address and time limit into the shared GameConfig and then enables the menu,
// which starts the request. PumpUntil keeps running frames until the awaited result appears, since
// the network works in wall time. The fixture saves GameConfig and restores it, so one test's
// address does not reach the next. Separate tests check how the configuration itself is read.
struct ProbeTest : ::testing::Test {
  engine::Engine engine;
  GameConfig saved = GameConfig::Get();
  engine::GameObject* popup = engine::GameObject::Create("popupNoInternet");
  engine::GameObject* menu = engine::GameObject::Create("MainMenu");
  MainMenuOnEnable* probe = nullptr;

  ProbeTest() { engine::Debug::SetConsoleEnabled(false); }
  ~ProbeTest() override {
    GameConfig::Get() = saved;
    engine::Debug::SetConsoleEnabled(true);
  }
  void SetUp() override {
    popup->SetActive(false);
    // The menu is hidden before the component is added, so no probe starts until the popup and the
    // configuration are set.
    menu->SetActive(false);
    probe = menu->AddComponent<MainMenuOnEnable>();
    probe->popupNoInternet = popup;
  }
  // Enables the menu (which starts a probe) against `url`.
  void ProbeAt(const std::string& url, int timeout = 5) {
    GameConfig::Get().probeUrl = url;
    GameConfig::Get().probeTimeout = timeout;
    // Enabling comes last because it starts the probe, which needs the values written above.
    menu->SetActive(true);
  }
  // Frames until `done` holds; false after `seconds` of wall time (a guard, not a measurement).
  bool PumpUntil(const std::function<bool()>& done, double seconds = 10.0) {
    // A steady clock is used so that a change of the system time cannot shorten or stretch the
    // guard.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      engine.Frame(1 / 60.0f);
      // Frames advance game time without waiting, so this short real pause gives the network time
      // to make progress.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // Also true before any request has started, so callers wait for the server to count a connection
  // as well.
  bool ProbesFinished() { return engine.Service<engine::HttpClient>().running() == 0; }
};

}  // namespace

TEST_F(ProbeTest, AnAnswerBelow400ShowsNoPopupAndAnErrorStatusShowsIt) {
  const struct {
    const char* status;
    bool popup;
  } cases[] = {{"200 OK", false}, {"301 Moved Permanently", false}, {"404 Not Found", true},
               {"503 Service Unavailable", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // A new server for each case starts its count at 0, so one connection means this case's own
    // request.
    LocalHttpServer server(testing_support::HttpResponse(c.status));
    popup->SetActive(false);
    ProbeAt(server.url());
    ASSERT_TRUE(PumpUntil([&] { return server.connections() == 1 && ProbesFinished(); }));
    // A few more frames let the component act on the finished request; otherwise the cases that
    // expect no popup could pass too early.
    engine.Run(3);
    EXPECT_EQ(popup->activeSelf(), c.popup);
    // Hidden again so that the next ProbeAt really changes the state and starts another probe.
    menu->SetActive(false);
  }
}

TEST_F(ProbeTest, ARefusedConnectionShowsThePopup) {
  ProbeAt(LocalHttpServer::RefusingUrl());
  EXPECT_TRUE(PumpUntil([&] { return popup->activeSelf(); }));
}

TEST_F(ProbeTest, ASilentServerShowsThePopupAfterTheTimeLimit) {
  LocalHttpServer server("", LocalHttpServer::Mode::Silent);
  ProbeAt(server.url(), 1);
  ASSERT_TRUE(PumpUntil([&] { return server.connections() == 1; }));
  engine.Run(2);
  EXPECT_FALSE(popup->activeSelf());  // connected and waiting: not offline yet
  EXPECT_TRUE(PumpUntil([&] { return popup->activeSelf(); }, 15.0));
}

TEST_F(ProbeTest, HidingTheMenuWhileTheProbeWaitsShowsNothing) {
  LocalHttpServer server("", LocalHttpServer::Mode::Silent);
  ProbeAt(server.url(), 1);
  ASSERT_TRUE(PumpUntil([&] { return server.connections() == 1; }));
  menu->SetActive(false);
  ASSERT_TRUE(PumpUntil([&] { return ProbesFinished(); }));
  // 1200 ms is longer than the 1 s limit, so a timeout that was still pending would have come due
  // before the last frames.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  engine.Run(5);
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_TRUE(probe->temp);
}

TEST_F(ProbeTest, EveryEnablingProbesAgain) {
  LocalHttpServer server(testing_support::HttpResponse("200 OK"));
  ProbeAt(server.url());
  ASSERT_TRUE(PumpUntil([&] { return server.connections() == 1 && ProbesFinished(); }));
  menu->SetActive(false);
  menu->SetActive(true);
  // The count adds up over the server's life, so 2 means that the second enabling sent a request
  // of its own.
  ASSERT_TRUE(PumpUntil([&] { return server.connections() == 2 && ProbesFinished(); }));
  engine.Run(3);
  EXPECT_FALSE(popup->activeSelf());
}

TEST_F(ProbeTest, WithoutAPopupTheFailureIsLogged) {
  // With no popup to show, the failed probe must end in a logged error and not in a null access.
  probe->popupNoInternet = nullptr;
  engine::LogCapture log;
  ProbeAt(LocalHttpServer::RefusingUrl());
  EXPECT_TRUE(PumpUntil([&] { return log.Contains("popupNoInternet is not set", engine::LogLevel::Error); }));
}

TEST_F(ProbeTest, RetryReloadsTheGameScene) {
  engine::SceneManager::RegisterScene("GameScene", [] { engine::GameObject::Create("level"); });
  ASSERT_TRUE(engine::CallMethod(*probe, "TryAgain"));
  engine.Run(1);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "GameScene");
}

TEST(GameConfigTest, ShippedConfigReadsCleanly) {
  const engine::ValidationResult& result = engine::DataAssets::Result<GameConfig>(GameConfig::kAsset);
  EXPECT_TRUE(result.ok());
  // rfind with start position 0 can match only at the very beginning, so a result of 0 means the
  // address starts with this prefix.
  EXPECT_EQ(GameConfig::Get().probeUrl.rfind("https://", 0), 0u);
  EXPECT_GE(GameConfig::Get().probeTimeout, 1);
}

TEST(GameConfigTest, ATimeLimitOutsideItsRangeIsAnErrorAndKeepsTheDefault) {
  for (const char* text : {R"({"probeTimeout": 0})", R"({"probeTimeout": 301})", R"({"probeTimeout": "ten"})"}) {
    // A new config for each text, so the 10 checked below is the constructed default and not a
    // value left by an earlier round. The texts cover a value below the range, one above it and
    // one of the wrong type.
    GameConfig config;
    engine::ValidationResult result = engine::ReadJson(text, "assets/config/game.json", config);
    EXPECT_TRUE(result.Mentions("assets/config/game.json: probeTimeout")) << text;
    EXPECT_EQ(config.probeTimeout, 10) << text;
  }
}

TEST_F(ProbeTest, TheMainMenuProbesWithItsOwnPopup) {
  engine::GameObject* menuObject = engine::GameObject::Create("Menu");
  menuObject->SetActive(false);
  auto* panel = menuObject->AddComponent<MainMenuPanel>();
  engine::GameObject* menuPopup = engine::GameObject::Create("MenuPopup");
  menuPopup->SetActive(false);
  panel->popupNoInternet = menuPopup;
  GameConfig::Get().probeUrl = LocalHttpServer::RefusingUrl();
  GameConfig::Get().probeTimeout = 5;
  panel->_SetActive(true);
  EXPECT_TRUE(PumpUntil([&] { return menuPopup->activeSelf(); }));
  // The fixture's menu stays inactive in this test, so only the panel's probe runs and its failure
  // must not touch the other popup.
  EXPECT_FALSE(popup->activeSelf()) << "each probing component shows its own popup";
  panel->_SetActive(false);
  EXPECT_TRUE(panel->temp);

  engine::SceneManager::RegisterScene("GameScene", [] { engine::GameObject::Create("level"); });
  ASSERT_TRUE(engine::CallMethod(*panel, "TryAgain"));
  engine.Run(1);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "GameScene");
}
