// Text assets by name from the assets folder, and where that folder is.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/text_file.h"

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
  // unreadable file logs an error and gives nullopt, with the reason in `why` ("missing or
  // unreadable", "larger than 16777216 bytes", ...).
  static std::optional<TextAsset> Load(std::string_view name, std::string* why = nullptr);
  // A file given by its path (tests and tools); its label is "assets/..." when it lies under the
  // assets root, else the path as given. Nothing is logged: a file that cannot be read gives nullopt
  // and the reason in `why`.
  static std::optional<TextAsset> LoadFile(const std::filesystem::path& path, std::string* why = nullptr);
  // The label LoadFile gives the file at `path`.
  static std::string Label(const std::filesystem::path& path);
  // Files larger than this are refused; no asset comes near it.
  static constexpr std::uintmax_t kMaxBytes = kMaxTextBytes;
  // The reason an asset file could not be had, as the checker and the game report it.
  static std::string Why(const TextFile& file);
};

// Where an asset named in code lies: a bare name ("player") is <root>/<folder>/player.json; a name
// with a '/' or ending in ".json" is a path as given.
std::filesystem::path ResolveNamedAsset(std::string_view folder, const std::string& nameOrPath);

}  // namespace engine
