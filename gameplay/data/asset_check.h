// The asset checker behind `hideseek-assets --check`: every data file of the game and the rules
// between them (catalogue, level table, prizes, maps, templates, pools).
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_reader.h"
#include "engine/assets/text_asset.h"
#include "gameplay/data/game_files.h"

// Every controller and timeline the game loads (gameplay/data/game_files.h), and every other file
// of those folders, through the readers the game uses; a missing one is an error.
void CheckAnimationAssets(engine::ValidationResult& result);

// Why a file the game loads could not be had: "missing or unreadable (the game loads it)", or the
// reader's own reason ("larger than 16777216 bytes (the game refuses it)").
std::string UnreadableAsset(const std::string& why);

// A configuration file (`name` under the assets root, without ".json") read into its struct the way
// the game reads it; a missing one is an error.
template <class T>
void CheckConfigFile(const char* name, engine::ValidationResult& result) {
  const std::filesystem::path path = engine::AssetsRoot::Get() / (std::string(name) + ".json");
  std::string why;
  std::optional<engine::TextAsset> text = engine::TextAsset::LoadFile(path, &why);
  if (!text) {
    result.Add({engine::TextAsset::Label(path), "", UnreadableAsset(why)});
    return;
  }
  T value;
  result.Merge(engine::ReadJson(text->text, text->label, value));
}

// Reads everything under the assets root afresh; one "file: field: why" line per problem.
std::vector<std::string> CheckGameAssets();
