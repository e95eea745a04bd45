// Finding and reading text assets under the assets root.
#include "engine/assets/text_asset.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// Picks the assets folder and reads a named file from it whole; the folder is worked out again on
// each load, so a changed override applies from the next one.
fs::path& Override() {
  static fs::path root;
  return root;
}
}  // namespace

fs::path AssetsRoot::Get() {
  if (!Override().empty()) return Override();
  // A variable set to an empty string counts as unset.
  if (const char* env = std::getenv("HS_ASSETS_DIR"); env && *env) return fs::path(env);
  return fs::path(HS_ASSETS_DIR);
}

void AssetsRoot::Set(fs::path root) { Override() = std::move(root); }

std::optional<TextAsset> TextAsset::Load(std::string_view name) {
  const fs::path root = AssetsRoot::Get();
  std::error_code ec;
  for (const char* ext : {"", ".json", ".txt"}) {
    std::string relative = std::string(name) + ext;
    fs::path file = root / relative;
    // Directories are passed over, so a folder "levels" does not hide "levels.json".
    if (!fs::is_regular_file(file, ec)) continue;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A failed open shows here; an empty file sets the fail bit on text, not on in, and loads as
    // an empty string.
    if (!in || in.bad()) {
      Debug::Errorf("TextAsset: cannot read {}", file.string());
      return std::nullopt;
    }
    return TextAsset{std::string(name), file, "assets/" + relative, std::move(text).str()};
  }
  Debug::Errorf("TextAsset: no asset '{}' under {} (tried no extension, .json, .txt)", name, root.string());
  return std::nullopt;
}

}  // namespace engine
