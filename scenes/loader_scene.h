// The loader scene: the first scene of the game; its LoadOpening loads "GameScene".
#pragma once

inline constexpr const char* kLoaderScene = "Loader";

// Builds a canvas with a backdrop, a "LOADING" label and the loading bar (a horizontal fill from
// the left), and the LoadOpening object that fills it.
void BuildLoaderScene();
