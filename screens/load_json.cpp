// Parsing the two name lists; a broken list is logged with its file and field and read as empty.
#include "screens/load_json.h"
#include "engine/core/app_log.h"

#include "engine/core/log.h"

namespace {

// A fresh list from the asset's text. Malformed text leaves the list empty; members of the wrong
// type are logged and the entries that did read are kept.
template <class List>
List Parse(const engine::TextAsset& asset, const char* field) {
  List list;
  if (asset.label.empty() && asset.text.empty()) {
    engine::AppLog::Errorf("LoadJson: {} has no text asset; the name list stays empty", field);
    return list;
  }
  engine::ValidationResult result = engine::ReadJson(asset.text, asset.label, list);
  if (!result.ok()) {
    result.LogErrors();
    bool parsed = true;
    for (const engine::AssetError& e : result.errors()) parsed = parsed && !e.field.empty();
    if (!parsed) list = List{};
  }
  return list;
}

}  // namespace

void LoadJson::Start() {
  nameList = Parse<randomNamesList>(textJson, "textJson");
  alphabetList = Parse<alphabetNameList>(textJson2, "textJson2");
}

void LoadJson::LoadRandomNames() { nameList = Parse<randomNamesList>(textJson, "textJson"); }

void LoadJson::LoadAlphabetNames() { alphabetList = Parse<alphabetNameList>(textJson2, "textJson2"); }
