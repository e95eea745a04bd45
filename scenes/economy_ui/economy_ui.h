// Builders of the economy screens of "GameScene": the item shop, the spin wheel with its reward
// panels, the stats panel's upgrade buttons and the role choice. Each is called once per scene
// build by the canvas builder, after the menu exists.
#pragma once

namespace engine {
class Transform;
class GameObject;
}  // namespace engine
class UIManager;
class MainMenuPanel;

// The shop and its card template; the menu's preview object becomes part of the shop screen.
void BuildShop(engine::Transform* canvas, UIManager* hub, MainMenuPanel* menu);
// The wheel screen (the menu's `luckySpinUI`) and the hub's spin payment panels.
void BuildSpinWheel(engine::Transform* canvas, UIManager* hub, MainMenuPanel* menu);
// The three upgrade buttons under the menu's `StatPanel`; the hub's `statsPanel`.
void BuildStats(UIManager* hub, MainMenuPanel* menu);
// The role panel (the menu's `chooseRole`) and the all-owned panel (the hub's `ChoseRolePanel2`).
void BuildRoleChoice(engine::Transform* canvas, UIManager* hub, MainMenuPanel* menu);
// The free-spin timer's object, kept across scene loads (a later copy destroys itself).
void BuildFreeSpinTimer();
