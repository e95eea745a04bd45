// UI template trees.
#include "screens/templates/ui_templates.h"

#include "engine/core/templates.h"
#include "screens/game_play_ui.h"

using namespace engine;

void RegisterUiTemplates() {
  Templates::Register("TargetIcon", [] {
    GameObject* root = GameObject::Create("TargetIcon");
    auto* ui = root->AddComponent<TargetUI>();
    ui->CompleteUI = GameObject::Create("CompleteUI", root->transform());
    return root;
  });
}
