// Text assets by name from the assets folder, and where that folder is.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class AssetsRoot {
 public:
  // SetRoot's folder, else the HS_ASSETS_DIR environment variable, else the folder the build names.
  static std::filesystem::path Get();
  // An empty path goes back to the environment and the build's folder.
  static void Set(std::filesystem::path root);
};

struct TextAsset {
  std::string name;             // as asked for: "data/names"
  std::filesystem::path path;   // the file read
  std::string label;            // the file as errors show it: "assets/data/names.json"
  std::string text;

  // Finds `name` under the assets root as given, then with ".json", then with ".txt". A missing or
  // unreadable file logs an error and gives nullopt.
  static std::optional<TextAsset> Load(std::string_view name);
};

}  // namespace engine
