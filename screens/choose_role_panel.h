// The role choice before a level, from the third level on: ChooseRolePanel offers weapons the
// player does not own, one per role button (ChooseRoleButton); a watched video lends that weapon
// for this attempt. Whatever is tapped, the level starts at once. ChoseRole2 takes the panel's
// place when every weapon is owned and shows the weapon in the hand.
#pragma once
#include <vector>

#include "engine/ui/selectable.h"
#include "gameplay/data/game_data.h"
#include "screens/ui_controller.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
class ChooseRoleButton;

class ChooseRolePanel : public engine::Behaviour {
  HS_COMPONENT(ChooseRolePanel, engine::Behaviour)

 public:
  std::vector<engine::Ref<ChooseRoleButton>> RoleButton;  // in display order; its length caps the offers
  std::vector<Item*> ItemUnOwend;  // the offers (entries of the shared catalogue)
  std::vector<int> type;           // each offer's list position in the catalogue's weapons
  engine::Ref<engine::Button> Nothank;

  ChooseRolePanel() { SetUpdateMask(engine::kWantsNone); }
  // Collects the offers from the stored ownership (any value but 0 is owned).
  void Awake() override;
  // Starts the level's start sequence (the intro, or at once on a bonus level) and hides the panel.
  void Next();
};

class ChooseRoleButton : public engine::Behaviour {
  HS_COMPONENT(ChooseRoleButton, engine::Behaviour)

 public:
  engine::Ref<engine::Image> IconImage;
  engine::Ref<engine::Text> RoleText;  // editor-set; nothing writes it
  engine::Ref<engine::Button> SelectRoleBtn;
  Item* thisItemData = nullptr;
  int typeWeapon = 0;

  ChooseRoleButton() { SetUpdateMask(engine::kWantsNone); }
  void Awake() override;
  void SetRole(Item* item, int listPosition);
  // Asks for the "Choose_Role" video and starts the level at once, without waiting for it.
  void OnClickSelectRole();
};

class ChoseRole2 : public engine::Behaviour {
  HS_COMPONENT(ChoseRole2, engine::Behaviour)

 public:
  engine::Ref<engine::Image> imageWeapon;

  ChoseRole2() { SetUpdateMask(engine::kWantsNone); }
  void OnEnable() override;
};
