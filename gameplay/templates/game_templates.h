// The game's templates by name, built from the scene's editor data: the maps, the props, the
// parents, the weapons and the pooled effects.
#pragma once
#include "engine/core/gameobject.h"
#include "gameplay/data/scene_data.h"

// Registers a builder for every template the data names (a later call replaces them).
void RegisterGameTemplates(const SceneAssets& assets);

// The boss level's template (boss_template.cpp), registered under the data's name.
void RegisterBossTemplate(const BossData& boss);
// The boss's model alone, drawn only: the preview that stands in the lobby while the offer is open.
engine::GameObject* BuildBossModel(const BossData& boss, engine::Transform* parent);
