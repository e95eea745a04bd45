// The intro and light-bolt cut-scene objects of "GameScene": their directors, signal receivers,
// the cloud and the cut-scene cameras' aim.
#pragma once
#include "engine/core/math.h"
#include "engine/core/transform.h"

class GameController1;

// Makes the intro (GameController1::TimeLine), the booster cut scene (CutSceneBooster) and the
// cloud (in front of `mainCamera`, so that it covers whichever view is live), and points the intro
// camera at the babies' line-up in front of `playerStart`.
void BuildCutScenes(GameController1* gc, engine::Vector3 playerStart, engine::Transform* mainCamera);
