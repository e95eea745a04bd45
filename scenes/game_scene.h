// The "GameScene" builder: one life of it is one level attempt.
#pragma once

// Creates the scene's objects (the scene manager calls it on every load of "GameScene").
void BuildGameScene();
// Registers "GameScene" with the scene manager.
void RegisterGameScene();
