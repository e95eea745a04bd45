// The asset checker behind `hideseek-assets --check`: every data file of the game and the rules
// between them (catalogue, level table, prizes, maps, templates, pools).
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_reader.h"
#include "engine/assets/text_asset.h"

// The animator controllers and timelines the game loads by name (assets/anim/, assets/timelines/).
inline constexpr const char* kGameAnimators[] = {"Player", "Parent", "Cloud"};
inline constexpr const char* kGameTimelines[] = {"Intro", "BoosterCutScene", "Catch"};

// Every controller and timeline the game loads, and every other file of those folders, through the
// readers the game uses; a missing one is an error.
void CheckAnimationAssets(engine::ValidationResult& result);

// A configuration file (`name` under the assets root, without ".json") read into its struct the way
// the game reads it; a missing one is an error.
template <class T>
void CheckConfigFile(const char* name, engine::ValidationResult& result) {
  const std::filesystem::path path = engine::AssetsRoot::Get() / (std::string(name) + ".json");
  std::optional<engine::TextAsset> text = engine::TextAsset::LoadFile(path);
  if (!text) {
    result.Add({engine::TextAsset::Label(path), "", "missing or unreadable (the game loads it)"});
    return;
  }
  T value;
  result.Merge(engine::ReadJson(text->text, text->label, value));
}

// Reads everything under the assets root afresh; one "file: field: why" line per problem.
std::vector<std::string> CheckGameAssets();
