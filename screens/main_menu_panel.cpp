// The menu's buttons that wait for the first level to be won.
#include "screens/main_menu_panel.h"

void MainMenuPanel::EnableUILevelThanZezo() {
  if (spinButton) spinButton->SetActive(true);
  if (skinButton) skinButton->SetActive(true);
}
