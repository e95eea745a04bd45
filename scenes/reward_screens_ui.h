// The canvas parts of the reward loop in "GameScene": the win screen with its multiplier bar,
// reward bar and claim panel; the rank list; the game-over screen; the HUD's booster buttons; and
// the carton box the player hides in.
#pragma once

namespace engine {
class Transform;
class RectTransform;
}  // namespace engine
class Character;
class GameController1;
class GamePlayUI;
class UIManager;

// Each screen starts hidden, so that its panel wakes and binds its buttons when it is first shown.
void BuildWinScreen(engine::Transform* canvas, UIManager* hub);
void BuildRankList(engine::Transform* canvas, UIManager* hub);
void BuildGameOverScreen(engine::Transform* canvas, UIManager* hub);
// The three booster buttons in the HUD's `BoostGroup`, hidden until the countdown shows them.
void BuildBoosters(GamePlayUI* hud, engine::RectTransform* boostGroup);
// The carton box over the player, hidden; the controller's `CartonBox` and `PlayerMesh`.
void BuildCartonBox(GameController1* gc, Character* player);
