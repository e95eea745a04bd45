// The game's templates by name, built from the scene's editor data: the maps, the props, the
// parents, the weapons and the pooled effects.
#pragma once
#include "gameplay/data/scene_data.h"

// Registers a builder for every template the data names (a later call replaces them).
void RegisterGameTemplates(const SceneAssets& assets);
