// The role choice: three offers of weapons not owned, each unlocked for the attempt by a video,
// and the no-thanks button; and the panel that shows the weapon in the hand when all are owned.
#include <string>

#include "engine/core/gameobject.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/data/game_data.h"
#include "screens/choose_role_panel.h"
#include "scenes/economy_ui/economy_sprites.h"
#include "scenes/economy_ui/economy_ui.h"
#include "scenes/ui_kit.h"
#include "screens/main_menu_panel.h"
#include "screens/ui_manager.h"

using namespace engine;
using namespace ui_kit;

// Makes two dialogs on the canvas: one with three offer buttons for ChooseRolePanel, one with a
// single weapon picture for ChoseRole2. The components get plain pointers to their widgets, while
// the menu keeps the first root and the hub the second, so those two fields are how the dialogs
// are reached later. Both ways into the level end in ChooseRolePanel::Next, as the second dialog's
// PLAY hides its own dialog and then calls it. The menu and the hub are used without a null test,
// so both must exist by now.
void BuildRoleChoice(Transform* canvas, UIManager* hub, MainMenuPanel* menu) {
  RegisterEconomySprites(ItemScriptable::Get());
  RectTransform* root = nullptr;
  RectTransform* box = Dialog("chooseRole", canvas, {980, 940}, "CHOOSE A ROLE", &root);
  auto* role = root->gameObject()->AddComponent<ChooseRolePanel>();
  Label("Hint", box, {0.5f, 1}, {900, 70}, {0, -190}, 40, "Watch a video to try a new weapon in this level");
  for (int i = 0; i < 3; ++i) {
    // The factor i - 1 puts the centres at -305, 0 and 305. Buttons 280 wide then stand 25 apart,
    // and the row takes 890 of the box's 980.
    Button* b = MakeButton("RoleButton" + std::to_string(i + 1), box, {0.5f, 0.5f}, {280, 400},
                           {static_cast<float>(i - 1) * 305.0f, 10}, Color(0.85f, 0.88f, 0.94f), "");
    auto* rb = b->gameObject()->AddComponent<ChooseRoleButton>();
    rb->SelectRoleBtn = b;
    rb->IconImage = Fill(At("IconImage", b->transform(), {0.5f, 0.5f}, {200, 200}, {0, 50}), Color::white());
    rb->RoleText = Label("RoleText", b->transform(), {0.5f, 0}, {260, 60}, {0, 120}, 40, "TRY IT");
    RectTransform* badge = At("Video", b->transform(), {0.5f, 0}, {250, 70}, {0, 50});
    Fill(badge, kVideo);
    Fill(At("Ad", badge, {0, 0.5f}, {56, 56}, {36, 0}), Color::white(), false, "ui_ad");
    Label("Text", badge, {0.5f, 0.5f}, {184, 60}, {31, 0}, 30, "WATCH AD", Color::white());
    role->RoleButton.emplace_back(rb);
  }
  role->Nothank = MakeButton("Nothank", box, {0.5f, 0}, {520, 140}, {0, 110}, kPlay, "NO, THANKS");
  menu->chooseRole = root->gameObject();

  RectTransform* ownedRoot = nullptr;
  RectTransform* ownedBox = Dialog("ChoseRole2", canvas, {820, 760}, "YOUR WEAPON", &ownedRoot);
  auto* owned = ownedRoot->gameObject()->AddComponent<ChoseRole2>();
  owned->imageWeapon = Fill(At("imageWeapon", ownedBox, {0.5f, 0.5f}, {260, 260}, {0, 20}), Color::white());
  Label("Message", ownedBox, {0.5f, 0.5f}, {760, 70}, {0, -160}, 40, "Every weapon is yours!");
  // The click comes long after this function has returned, so the handler holds Refs and tests
  // each before use.
  Ref<ChooseRolePanel> roleRef = role;
  Ref<GameObject> ownedRef = ownedRoot->gameObject();
  // Its way on starts the level as the role panel's no-thanks does.
  MakeButton("Next", ownedBox, {0.5f, 0}, {420, 130}, {0, 100}, kPlay, "PLAY")->onClick.AddListener([roleRef, ownedRef] {
    if (ownedRef) ownedRef->SetActive(false);
    if (roleRef) roleRef->Next();
  });
  hub->ChoseRolePanel2 = ownedRoot->gameObject();
}
