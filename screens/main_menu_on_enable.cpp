// The reachability probe and the component that runs it on enabling.
#include "screens/main_menu_on_enable.h"
#include "engine/core/app_log.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/net/http.h"
#include "screens/game_config.h"

engine::Routine CheckinternetConnecttion(engine::Ref<engine::GameObject> popupNoInternet) {
  const GameConfig& config = GameConfig::Get();
  std::shared_ptr<engine::HttpRequest> request = engine::HttpRequest::Get(config.probeUrl);
  // The probe would wait for ever on a network that swallows packets; a limit turns that into
  // the offline popup.
  request->timeout = config.probeTimeout;
  // Only the status counts: the answer itself is never read, so a huge or packed one costs nothing.
  request->maxResponseBytes = 0;
  co_await request->Send();
  if (request->result() == engine::HttpResult::Success) co_return;
  if (!popupNoInternet) {
    engine::AppLog::LogError("CheckinternetConnecttion: popupNoInternet is not set; the offline popup cannot show");
    co_return;
  }
  popupNoInternet->SetActive(true);
}

void MainMenuOnEnable::OnEnable() { StartCoroutine(CheckinternetConnecttion()); }

void MainMenuOnEnable::OnDisable() { temp = true; }

engine::Routine MainMenuOnEnable::CheckinternetConnecttion() { return ::CheckinternetConnecttion(popupNoInternet); }

void MainMenuOnEnable::TryAgain() { engine::SceneManager::LoadScene("GameScene"); }

engine::Routine MainMenuOnEnable::size() { co_await engine::WaitForSeconds(0.02f); }

HS_METHODS(MainMenuOnEnable) {
  engine::MethodRegistry::Add("TryAgain", &MainMenuOnEnable::TryAgain);
  engine::MethodRegistry::AddRoutine("CheckinternetConnecttion", &MainMenuOnEnable::CheckinternetConnecttion);
  engine::MethodRegistry::AddRoutine("size", &MainMenuOnEnable::size);
}
