// Reading the screens' data files afresh through their own readers.
#include "screens/screen_assets_check.h"

#include "engine/assets/text_asset.h"
#include "screens/game_config.h"
#include "screens/load_json.h"

namespace {
template <class T>
void CheckFile(const char* name, engine::ValidationResult& result) {
  const std::filesystem::path path = engine::AssetsRoot::Get() / (std::string(name) + ".json");
  std::optional<engine::TextAsset> text = engine::TextAsset::LoadFile(path);
  if (!text) {
    result.Add({engine::TextAsset::Label(path), "", "missing or unreadable (the game loads it)"});
    return;
  }
  T value;
  result.Merge(engine::ReadJson(text->text, text->label, value));
}
}  // namespace

void CheckScreenAssets(engine::ValidationResult& result) {
  CheckFile<GameConfig>(GameConfig::kAsset, result);
  CheckFile<LoadJson::randomNamesList>(LoadJson::kRandomNamesAsset, result);
  CheckFile<LoadJson::alphabetNameList>(LoadJson::kAlphabetNamesAsset, result);
}
