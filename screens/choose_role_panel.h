// ChooseRolePanel: the role choice before a level from the third level on. The offers and their
// videos are not built yet; the panel has its skip button, which starts the level.
#pragma once
#include "engine/ui/selectable.h"
#include "screens/ui_controller.h"

class ChooseRolePanel : public engine::Behaviour {
  HS_COMPONENT(ChooseRolePanel, engine::Behaviour)

 public:
  engine::Ref<engine::Button> Nothank;  // editor-set

  ChooseRolePanel() { SetUpdateMask(engine::kWantsNone); }
  void Awake() override;
  // Starts the level's start sequence (the intro, or at once on a bonus level) and hides the panel.
  void Next();
};

// Stand-ins of the shop and spin wheel screens: the menu opens them; they close themselves.
class SkinPanelManager : public UIController {
  HS_COMPONENT(SkinPanelManager, UIController)

 public:
  void SkinPanelInit() {}
};
