// LoadJson: the name loader; reads the random-name and alphabet-name lists from their JSON text
// assets (assets/data/names_random.json, assets/data/names_alphabet.json).
#pragma once
#include <string>
#include <vector>

#include "engine/assets/asset_reader.h"
#include "engine/assets/text_asset.h"
#include "engine/core/component.h"

class LoadJson : public engine::Behaviour {
  HS_COMPONENT(LoadJson, engine::Behaviour)

 public:
  // JSON member names are the field names.
  struct randomNames {
    std::string name;
    friend void ReadAsset(engine::AssetReader& r, randomNames& n) { r.Read("name", n.name); }
  };
  struct randomNamesList {
    std::vector<LoadJson::randomNames> randomNames;
    friend void ReadAsset(engine::AssetReader& r, randomNamesList& l) { r.Read("randomNames", l.randomNames); }
  };
  struct alphabetName {
    std::string alphabetT;
    friend void ReadAsset(engine::AssetReader& r, alphabetName& n) { r.Read("alphabetT", n.alphabetT); }
  };
  struct alphabetNameList {
    std::vector<LoadJson::alphabetName> alphabetName;
    friend void ReadAsset(engine::AssetReader& r, alphabetNameList& l) { r.Read("alphabetName", l.alphabetName); }
  };

  static inline const char* const kRandomNamesAsset = "data/names_random";
  static inline const char* const kAlphabetNamesAsset = "data/names_alphabet";

  engine::TextAsset textJson;   // the random-name list (editor-set)
  engine::TextAsset textJson2;  // the alphabet-name list (editor-set)
  randomNamesList nameList;
  alphabetNameList alphabetList;

  LoadJson() { SetUpdateMask(engine::kWantsNone); }
  void Start() override;

  void LoadRandomNames();
  void LoadAlphabetNames();
};
