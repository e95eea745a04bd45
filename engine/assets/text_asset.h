// Text assets by name from the assets folder, and where that folder is.
#pragma once
#include <cstdint>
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
  // A file given by its path (tests and tools); its label is "assets/..." when it lies under the
  // assets root, else the path as given. Nothing is logged: a missing file gives nullopt.
  static std::optional<TextAsset> LoadFile(const std::filesystem::path& path);
  // The label LoadFile gives the file at `path`.
  static std::string Label(const std::filesystem::path& path);
  // Files larger than this are refused unread; no asset comes near it.
  static constexpr std::uintmax_t kMaxBytes = 16u << 20;
};

// Where an asset named in code lies: a bare name ("player") is <root>/<folder>/player.json; a name
// with a '/' or ending in ".json" is a path as given.
std::filesystem::path ResolveNamedAsset(std::string_view folder, const std::string& nameOrPath);

}  // namespace engine
