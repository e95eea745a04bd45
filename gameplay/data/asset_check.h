// The asset checker behind `hideseek-assets --check`: every data file of the game and the rules
// between them (catalogue, level table, prizes, maps, templates, pools).
#pragma once
#include <string>
#include <vector>

#include "engine/assets/asset_reader.h"

// The animator controllers and timelines the game loads by name (assets/anim/, assets/timelines/).
inline constexpr const char* kGameAnimators[] = {"Player", "Parent", "Cloud"};
inline constexpr const char* kGameTimelines[] = {"Intro", "BoosterCutScene", "Catch"};

// Every controller and timeline the game loads, and every other file of those folders, through the
// readers the game uses; a missing one is an error.
void CheckAnimationAssets(engine::ValidationResult& result);

// Reads everything under the assets root afresh; one "file: field: why" line per problem.
std::vector<std::string> CheckGameAssets();
