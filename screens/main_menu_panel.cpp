// The menu's buttons that wait for the first level to be won, and its reachability probe.
#include "screens/main_menu_panel.h"

#include "engine/core/scene.h"
#include "screens/main_menu_on_enable.h"

void MainMenuPanel::EnableUILevelThanZezo() {
  if (spinButton) spinButton->SetActive(true);
  if (skinButton) skinButton->SetActive(true);
}

void MainMenuPanel::OnEnable() { StartCoroutine(CheckinternetConnecttion()); }

void MainMenuPanel::OnDisable() { temp = true; }

engine::Routine MainMenuPanel::CheckinternetConnecttion() { return ::CheckinternetConnecttion(popupNoInternet); }

void MainMenuPanel::TryAgain() { engine::SceneManager::LoadScene("GameScene"); }

HS_METHODS(MainMenuPanel) {
  engine::MethodRegistry::Add("TryAgain", &MainMenuPanel::TryAgain);
  engine::MethodRegistry::AddRoutine("CheckinternetConnecttion", &MainMenuPanel::CheckinternetConnecttion);
}
