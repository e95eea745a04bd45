// Finding and reading text assets under the assets root.
#include "engine/assets/text_asset.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// Turns asset names into files under one root folder and reads them whole, up to kMaxBytes. The
// override kept here is shared by all lookups, and while it is empty the environment or the
// build's folder decides. The root is worked out anew on each call, so a changed override counts
// from the next lookup. Load tries several file names and logs failures; LoadFile reads one given
// path and leaves reporting to its caller.
fs::path& Override() {
  static fs::path root;
  return root;
}
}  // namespace

fs::path AssetsRoot::Get() {
  if (!Override().empty()) return Override();
  // A variable set to nothing counts as unset; an empty root would make names relative to the
  // working directory.
  if (const char* env = std::getenv("HS_ASSETS_DIR"); env && *env) return fs::path(env);
  return fs::path(HS_ASSETS_DIR);
}

void AssetsRoot::Set(fs::path root) { Override() = std::move(root); }

std::string TextAsset::Why(const TextFile& file) {
  return file.problem == FileProblem::CannotOpen ? "missing or unreadable" : file.Why();
}

std::optional<TextAsset> TextAsset::Load(std::string_view name, std::string* why) {
  const fs::path root = AssetsRoot::Get();
  std::error_code ec;
  for (const char* ext : {"", ".json", ".txt"}) {
    std::string relative = std::string(name) + ext;
    fs::path file = root / relative;
    // Skipping directories lets "data/names" reach data/names.json even when a folder data/names
    // exists.
    if (!fs::exists(file, ec) || fs::is_directory(file, ec)) continue;
    TextFile read = ReadTextFile(file, kMaxBytes);
    // The first file that exists decides: if x.json is too large, x.txt is not tried.
    if (!read.text) {
      Debug::Errorf("TextAsset: {}: {}", file.string(), read.Why());
      if (why) *why = Why(read);
      return std::nullopt;
    }
    return TextAsset{std::string(name), file, "assets/" + relative, std::move(*read.text)};
  }
  Debug::Errorf("TextAsset: no asset '{}' under {} (tried no extension, .json, .txt)", name, root.string());
  if (why) *why = "missing or unreadable";
  return std::nullopt;
}

fs::path ResolveNamedAsset(std::string_view folder, const std::string& nameOrPath) {
  // The size test makes ".json" alone a bare name, giving <folder>/.json.json.
  bool isPath = nameOrPath.find('/') != std::string::npos ||
                (nameOrPath.size() > 5 && nameOrPath.compare(nameOrPath.size() - 5, 5, ".json") == 0);
  if (isPath) return fs::path(nameOrPath);
  return AssetsRoot::Get() / std::string(folder) / (nameOrPath + ".json");
}

std::string TextAsset::Label(const fs::path& path) {
  std::error_code ec;
  fs::path root = fs::weakly_canonical(AssetsRoot::Get(), ec);
  fs::path full = fs::weakly_canonical(path, ec);
  if (!ec && !root.empty()) {
    fs::path rel = full.lexically_relative(root);
    // A leading ".." means outside the root: /a/other/x.json against /a/assets gives
    // ../other/x.json.
    if (!rel.empty() && *rel.begin() != "..") return "assets/" + rel.generic_string();
  }
  return path.string();
}

std::optional<TextAsset> TextAsset::LoadFile(const fs::path& path, std::string* why) {
  TextFile read = ReadTextFile(path, kMaxBytes);
  if (!read.text) {
    if (why) *why = Why(read);
    return std::nullopt;
  }
  return TextAsset{path.string(), path, Label(path), std::move(*read.text)};
}

}  // namespace engine
