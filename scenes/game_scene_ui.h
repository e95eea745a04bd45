// The UI of "GameScene": the canvas with the hub, the main menu, the HUD, the settings screen and
// the other screens, laid out for a portrait phone (1080x1920 canvas units).
#pragma once

class UIManager;

// Builds the canvas and its event system; the hub is on the canvas object.
UIManager* BuildGameSceneUi();
